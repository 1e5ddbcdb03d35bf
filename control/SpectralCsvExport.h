#pragma once
// The spectral CSV export: every test of the working database, and the
// readings pending for it, as one column each of a transposed table. The
// first column holds the labels (the first test's parameter names, the
// wavelengths and the flicker sample indices), every test adds one column of
// cells.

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
// byte-order mark and CR LF line ends; nothing but the mark when no test is
// returned. A test the loader does not return keeps its column, empty. The
// wavelength rows run from gridStart to gridEnd (the smallest start and the
// largest end of the tests).
//
// Each test is read once and its cells go straight to scratch files a run of
// tests at a time, so memory does not grow with the number of tests; the
// lines are then put together in a file beside `path` that is renamed to it
// at the end. A cancelled or failed export leaves no file of its own, and a
// file already at `path` untouched.
SpectralCsvResult WriteSpectralCsv(const CString& path, const std::vector<ListedTest>& tests, int gridStart,
                                   int gridEnd, const SpectralCsvLoader& load, const SpectralCsvOptions& options,
                                   const SpectralCsvProgress& progress = {});

// Every test of the document's working database, in id order, then the
// readings pending for it with their own values, as above; the grid spans
// them all.
SpectralCsvResult SaveSpectralCsv(CKOLMDoc& doc, const CString& path, const SpectralCsvOptions& options,
                                  const SpectralCsvProgress& progress = {});
