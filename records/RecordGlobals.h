#pragma once
// Process-wide values shared by the record code, the link, the tables and the
// application, each with its one writer named.

#include "records/ConnectedInstrument.h"

#include <atomic>

// The instrument on the port. Writer: the connection thread alone, from a
// successful identification and the first decoded measurement (then, for a
// type-25 model, the options of its test settings); it clears the value
// whenever it starts looking for the instrument again (through
// CMeterLink::AdoptInstrument and DropInstrument). Readers: the link's reply
// lengths, test-setting layout and calibration image size, the test
// commands' sampling mode, the settings, calibration and lux dialogs (their
// model flags and point count), and the test thread, which gives each test
// taken the options (the tables, charts, report and exports read them from
// the test). Decoding, opening a file, loading rows, printing and exporting
// never change it.
ConnectedInstrument TheConnectedInstrument();
void SetConnectedInstrument(const ConnectedInstrument& instrument);

// 1 once the File Open command has read a test file, never cleared: a type-25
// test file read afterwards is taken in sample mode. Writer: File Open.
// Reader: the test-file reader.
extern std::atomic<int> g_loadingFile;

// Bar-code test mode. Writers: loading the settings at start and the System
// Setting command.
extern std::atomic<int> g_barcodeMode;
