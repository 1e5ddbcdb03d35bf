#pragma once
// The text of the CIE tables in data/, built into the test support library by
// its CMakeLists.txt: one header line, then "wavelength,value..." rows.

extern const char kCsv_cie1931_2deg_1nm[];
extern const char kCsv_cie_scotopic_v_1nm[];
extern const char kCsv_cie_tcs_5nm[];
extern const char kCsv_cie_daylight_components_5nm[];
