#pragma once
// The spectral CSV export: every test of the working database as one column of
// a transposed table. The first column holds the labels (the first test's
// parameter names, the wavelengths and the flicker sample indices), every test
// adds one column of cells.

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"

class CKOLMDoc;

struct SpectralCsvOptions {
    int step = 1;                 // nm between wavelength rows, and between flicker samples
    int language = 0;             // ParameterLanguage of the labels
    bool photonFlux = false;      // the photon-flux rows (the spectrum pane's SHOWPPFRQE copy)
    int transmittanceOption = 0;  // caption of a type-25 spectrum
};

// Reads the test `id` into the record; false when the database does not return it.
using SpectralCsvLoader = std::function<bool(int id, CSpectDataInfo& record)>;

// The CSV text (lines ended by CR LF) of the tests `ids`, in that order; empty
// when there is none. A test the loader does not return keeps its column, empty.
std::u16string BuildSpectralCsv(const std::vector<int>& ids, const SpectralCsvLoader& load,
                                const SpectralCsvOptions& options);

// Writes every test of the document's working database to `path` as UTF-16LE
// with a byte-order mark. 1 when written, 0 when the file cannot be created.
int SaveSpectralCsv(CKOLMDoc& doc, const CString& path, const SpectralCsvOptions& options);
