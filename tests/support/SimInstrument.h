#pragma once
// What the instrument simulator models: the instrument's identity and stored
// values, the faults it can be told to make, and the requests it received.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SimInstrument {
    // An instrument calibrated against a 500 lx standard (coefficient 1.0), its
    // colour corrections per CCT band (2000-10000 K) and per dominant-wavelength
    // band (380-780 nm) all zero.
    static std::array<uint8_t, 196> CorrectionBlock();

    std::string model = "VENK-470";  // up to 10 characters on the wire
    uint32_t serial = 123456;
    uint16_t firmware = 1220;
    bool speaksLegacy = true;
    bool speaksFramed = true;
    uint8_t address = 0x8C;  // the legacy address it answers to

    // Test state. After a start-sampling request the instrument reports ready
    // once sampleTimeMs have passed, until sampling is stopped.
    int ready = 0;
    int trigger = 0;  // reported once by the next legacy test-state read (a key press)
    int sampleTimeMs = 0;
    int sampling = 0;  // last sampling mode started, 0 when stopped

    uint32_t integrationUs = 100000;
    uint8_t autoIntegration = 0;  // 1: automatic integration on

    std::vector<uint8_t> measurementBody;  // empty: a 36-byte header of model and firmware, then zeros
    // When set, asked for each measurement instead, with the instrument as it is then.
    std::function<std::vector<uint8_t>(const SimInstrument&)> measurementSource;
    std::vector<uint8_t> flickerWave = std::vector<uint8_t>(800);
    // Wavelength limits 380.0 and 780.0 nm at 18..21 and 38..41.
    std::array<uint8_t, 60> sysData{0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0x00, 0x00, 0xBE,
                                    0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x43, 0x44};
    std::array<uint8_t, 196> correctData = CorrectionBlock();
    // Block without echo bytes: 5000 ms automatic limit, one spectrum per test, 380 to 780 nm.
    std::vector<uint8_t> testSetting = {0, 0, 0, 0, 0, 0, 0, 0x88, 0x13, 0x01, 0, 0, 0, 0x7C, 0x01, 0x0C, 0x03};
    // Bytes of the block a read sends: the block as last written, then zeros
    // (a write sends fewer bytes than a read brings); 0: the block as it is.
    std::size_t testSettingLength = 0;
    // The standard lamp of the system calibration: illuminant A at 1000 lx.
    int16_t calibrationCct = 2856;
    float calibrationIlluminance = 1000;  // travels as the 32 bits of a float
    uint8_t flickTestMode = 0;
    uint8_t acceptance = 1;  // payload byte 0 of framed set and write replies
    std::array<uint8_t, 2> wifi{0, 0xC4};
    std::array<uint8_t, 5> battery{0x0F, 0xA0, 0x00, 0x00, 0x50};

    // Filled by the link's writes.
    std::vector<uint8_t> calibrationFile;
    int calibrationMode = 0;  // 1 after enter calibration (spectra are then taken every sampleTimeMs), 0 after exit
    int lastCalibrationControl = 0;
    int savedCalibrations = 0;
};

// Faults applied to every reply while set.
struct SimFaults {
    int silentRequests = 0;               // the next n requests get no answer; -1: none ever does
    bool lineCut = false;                 // requests never reach the instrument: no answer, no effect
    std::vector<uint8_t> silentCommands;  // requests with these command codes get no answer
    std::vector<uint8_t> noise;           // sent before each reply
    int dropLastBytes = 0;                // the reply stops short by this many bytes
    bool badCheck = false;                // framed replies: wrong check byte
    bool wrongCommand = false;            // framed replies: another command code (check byte right)
};

struct SimRequest {
    bool framed = false;
    bool checkOk = true;  // framed requests: the check byte matched
    uint8_t address = 0;  // legacy requests
    uint8_t command = 0;
    std::vector<uint8_t> payload;  // after [address][command], or the frame's payload
    std::vector<uint8_t> raw;      // every byte of the request
    // When its last byte was read, and when its reply was written out in
    // full (the same time when it got none), with the reply's length.
    std::chrono::steady_clock::time_point received{};
    std::chrono::steady_clock::time_point answered{};
    size_t replyBytes = 0;
};
