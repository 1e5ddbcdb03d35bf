// Builds the two standard tables the program loads at start-up from the public
// CIE tables kept in data/:
//   XYZ1NM.STD  401 records of x-bar, y-bar, z-bar as little-endian float32 (380-780 nm)
//   V2.STD      "NUM:401", then one line "<wavelength>  <V'>" per nanometre
// Usage: gen_std_tables <cie1931_2deg_1nm.csv> <cie_scotopic_v_1nm.csv> <output folder>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadCieTable.h"

namespace {

void PutFloatLE(std::ostream& out, float v)
{
    uint32_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gen_std_tables <xyz csv> <scotopic csv> <output folder>\n";
        return 2;
    }
    std::vector<std::vector<float>> xyz, v2;
    if (!ReadTable(argv[1], 3, xyz) || !ReadTable(argv[2], 1, v2))
        return 1;
    const std::string folder = std::string(argv[3]) + "/";

    std::ofstream bin(folder + "XYZ1NM.STD", std::ios::binary | std::ios::trunc);
    for (const auto& row : xyz)
        for (float v : row)
            PutFloatLE(bin, v);
    if (!bin) {
        std::cerr << "cannot write XYZ1NM.STD\n";
        return 1;
    }

    std::ofstream text(folder + "V2.STD", std::ios::binary | std::ios::trunc);
    text << "NUM:" << kRows << "\r\n";
    for (int i = 0; i < kRows; ++i) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v2[i][0], std::chars_format::fixed);
        text << (kFirstNm + i) << "  " << std::string(buf, r.ptr) << "\r\n";
    }
    if (!text) {
        std::cerr << "cannot write V2.STD\n";
        return 1;
    }
    return 0;
}
