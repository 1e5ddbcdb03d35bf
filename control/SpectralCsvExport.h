#pragma once
// The spectral CSV export: every test of the data list, stored or not
// stored yet, as one column each of a transposed table, numbered as the list
// numbers its rows. The first column holds the labels (the first readable
// test's parameter names, the wavelengths and the flicker sample indices),
// every test adds one column of cells.

#include <functional>
#include <vector>

#include "control/ListedTest.h"
#include "platform/CString.h"
#include "records/SpectDataInfo.h"

class CKOLMDoc;

struct SpectralCsvOptions {
    int step = 1;             // nm between wavelength rows, and between flicker samples
    int language = 0;         // ParameterLanguage of the labels
    bool photonFlux = false;  // the photon-flux rows (the spectrum pane's SHOWPPFRQE copy)
};

// Reads the test into the record; false when the database does not return it.
using SpectralCsvLoader = std::function<bool(const ListedTest& test, CSpectDataInfo& record)>;
// Told after each test written, with the number written and the number of
// tests; returning false cancels the export. Called on the exporting thread.
using SpectralCsvProgress = std::function<bool(int written, int total)>;

enum class SpectralCsvResult { Written, NotCreated, Cancelled, Failed };

// Writes the tests, in that order, to `path` as UTF-16LE text with a
// byte-order mark and CR LF line ends; nothing but the mark without tests. A
// test the loader does not return keeps its column, empty, its number
// saying that it cannot be read (in the labels' language); when none is
// returned, the numbers' line is all there is. The wavelength rows run from
// gridStart to gridEnd (the smallest start and the largest end of the tests).
//
// Each test is read once and its cells go straight to scratch files a run of
// tests at a time, so memory does not grow with the number of tests; the
// lines are then put together in a file beside `path` that is renamed to it
// at the end. A cancelled or failed export leaves no file of its own, and a
// file already at `path` untouched.
SpectralCsvResult WriteSpectralCsv(const CString& path, const std::vector<ListedTest>& tests, int gridStart,
                                   int gridEnd, const SpectralCsvLoader& load, const SpectralCsvOptions& options,
                                   const SpectralCsvProgress& progress = {});

// Every test of the document's data list in the list's order, as above: a
// stored test as the working database gives it, a reading not stored yet
// with its own values. The grid spans the working database's tests and the
// readings listed.
SpectralCsvResult SaveSpectralCsv(CKOLMDoc& doc, const CString& path, const SpectralCsvOptions& options,
                                  const SpectralCsvProgress& progress = {});
