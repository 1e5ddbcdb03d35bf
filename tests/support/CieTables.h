#pragma once
// The CIE tables the simulator computes with, parsed once from the text built
// into the library (see CieTableText.h). Rows run from 380 nm upward.

#include <string_view>
#include <vector>

using CieRows = std::vector<std::vector<double>>;

struct CieTables {
    CieRows observer;  // CIE 1931 2 degree x-bar, y-bar, z-bar; 1 nm, 380-780
    CieRows scotopic;  // CIE 1951 V'; 1 nm, 380-780
    CieRows samples;   // CIE 13.3 test colour samples TCS01-TCS15; 5 nm, 380-780
    CieRows daylight;  // daylight components S0, S1, S2; 5 nm, 380-780
};

const CieTables& Cie();

// The value columns of a CSV table: one header line, then "wavelength,v1,...,vN"
// rows with `columns` values each. Throws std::runtime_error on a row that does
// not fit.
CieRows ParseCieTable(std::string_view csv, int columns);
