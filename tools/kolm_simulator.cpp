// Runs the instrument simulator on a pseudo-terminal until interrupted, so the
// program can be tried without an instrument:
//   kolm_simulator [--model NAME] [--serial N] [--firmware N] [--address N]
//                  [--legacy-only | --framed-only] [--sample-ms N]
//                  [--body FILE] [--link PATH] [--meter-link PATH]
// It is one instrument of the model (VENK-470 unless given; --models lists
// them all, one of each kind, each with its kind and type code) at the
// firmware version (1220 unless given):
// its identification, its measurements, laid out as the model's kind sends
// them at that firmware, and its settings all belong to that model. --body
// answers every measurement with the file's bytes instead.
// The first line written is the device path; --link also makes PATH a
// symbolic link to it. --meter-link also serves an electrical meter of the
// model "RV68x" (230.1 V, 0.352 A, 80.2 W, power factor 0.98) on a second
// pseudo-terminal and links PATH to it; its device path is the second line. Start the program with KOLM_SERIAL_PORTS set to that path
// (and KOLM_SERIAL_SCAN=0 to leave the machine's own serial ports alone).
// SIGUSR1 presses the instrument's key for a single test, SIGUSR2 for a continuous one.

#include "tests/support/InstrumentSimulator.h"
#include "tests/support/MeterSimulator.h"
#include "tests/support/SimModel.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_keyPressed = 0;

void OnSignal(int) { g_stop = 1; }

void OnKey(int signal) { g_keyPressed = signal == SIGUSR1 ? 1 : 2; }

bool ParseNumber(const char* text, long& out)
{
    const std::string s = text;
    const bool hex = s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0;
    const char* first = s.data() + (hex ? 2 : 0);
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), out, hex ? 16 : 10);
    return ec == std::errc() && end == s.data() + s.size();
}

void PutFloat(std::vector<uint8_t>& bytes, size_t at, float value) { std::memcpy(bytes.data() + at, &value, 4); }

// The meter's reply to its read request: little-endian floats at fixed places.
std::vector<uint8_t> MeterReply()
{
    std::vector<uint8_t> reply(24, 0);
    reply[0] = 0x55;
    reply[1] = 0x01;
    reply[2] = 0x10;
    PutFloat(reply, 3, 230.1f);
    PutFloat(reply, 7, 0.352f);
    PutFloat(reply, 11, 80.2f);
    PutFloat(reply, 19, 0.98f);
    return reply;
}

bool LinkTo(const std::string& target, const std::string& link)
{
    ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) == 0)
        return true;
    std::cerr << "kolm_simulator: cannot create " << link << ": " << std::strerror(errno) << "\n";
    return false;
}

int Usage()
{
    std::cerr << "usage: kolm_simulator [--model NAME] [--serial N] [--firmware N] [--address N]\n"
                 "                      [--legacy-only | --framed-only] [--sample-ms N]\n"
                 "                      [--body FILE] [--link PATH] [--meter-link PATH]\n"
                 "       kolm_simulator --models\n";
    return 2;
}

void ListModels(std::ostream& out)
{
    for (const SimModel& m : SimModels())
        out << DescribeSimModel(m) << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string modelName = "VENK-470";
    long firmware = 1220;
    std::string link;
    std::string meterLink;
    std::optional<std::vector<uint8_t>> body;
    std::optional<uint32_t> serial;
    std::optional<uint8_t> address;
    int sampleMs = 300;
    bool legacy = true, framed = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--models") {
            ListModels(std::cout);
            return 0;
        } else if (arg == "--legacy-only") {
            framed = false;
        } else if (arg == "--framed-only") {
            legacy = false;
        } else if (!hasValue) {
            return Usage();
        } else if (arg == "--model") {
            modelName = argv[++i];
        } else if (arg == "--link") {
            link = argv[++i];
        } else if (arg == "--meter-link") {
            meterLink = argv[++i];
        } else if (arg == "--body") {
            std::ifstream file(argv[++i], std::ios::binary);
            if (!file) {
                std::cerr << "kolm_simulator: cannot read " << argv[i] << "\n";
                return 1;
            }
            body.emplace(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } else if (!ParseNumber(argv[i + 1], number) || number < 0) {
            return Usage();
        } else if (arg == "--serial") {
            serial = static_cast<uint32_t>(number);
            ++i;
        } else if (arg == "--firmware" && number <= 0xFFFF) {
            firmware = number;
            ++i;
        } else if (arg == "--address") {
            address = static_cast<uint8_t>(number);
            ++i;
        } else if (arg == "--sample-ms") {
            sampleMs = static_cast<int>(number);
            ++i;
        } else {
            return Usage();
        }
    }
    const SimModel* model = FindSimModel(modelName);
    if (!model) {
        std::cerr << "kolm_simulator: there is no model " << modelName << "; the models are:\n";
        ListModels(std::cerr);
        return 2;
    }

    SimInstrument instrument = SimulatedInstrument(*model, static_cast<uint16_t>(firmware));
    instrument.sampleTimeMs = sampleMs;
    instrument.speaksLegacy = legacy;
    instrument.speaksFramed = framed;
    if (serial)
        instrument.serial = *serial;
    if (address)
        instrument.address = *address;
    if (body) {
        instrument.measurementBody = *body;
        instrument.measurementSource = nullptr;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnKey);
    std::signal(SIGUSR2, OnKey);
    InstrumentSimulator simulator(instrument);
    if (!link.empty() && !LinkTo(simulator.Path(), link))
        return 1;
    std::cout << simulator.Path() << std::endl;
    std::unique_ptr<MeterSimulator> meter;
    if (!meterLink.empty()) {
        meter = std::make_unique<MeterSimulator>();
        meter->Answer({0x55, 0x01, 0x10, 0x66}, MeterReply());
        if (!LinkTo(meter->Path(), meterLink)) {
            if (!link.empty())
                ::unlink(link.c_str());
            return 1;
        }
        std::cout << meter->Path() << std::endl;
    }
    while (!g_stop) {
        if (const int mode = g_keyPressed; mode != 0) {
            g_keyPressed = 0;
            simulator.Configure([mode](SimInstrument& s) { s.trigger = mode; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!link.empty())
        ::unlink(link.c_str());
    if (!meterLink.empty())
        ::unlink(meterLink.c_str());
    return 0;
}
