#pragma once
// A test file on disk holding one record, as Save As writes it.

#include <fstream>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "records/SpectDataInfo.h"

inline void WriteTestFileOf(const CSpectDataInfo& record, const std::string& path)
{
    std::vector<BYTE> bytes;
    CArchive ar(bytes, CArchive::store);
    // Serialize takes the record in both directions; storing leaves it as it is.
    CSpectDataInfo copy = record;
    copy.Serialize(ar);
    ar.Close();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
