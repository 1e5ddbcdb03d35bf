#pragma once
// Which decoder reads a reply's kind part, and which body writes and reads a
// test file, for each type code.

#include <cstddef>
#include <span>

#include "platform/WinTypes.h"
#include "records/InstrumentType.h"

class CArchive;
class CSpectDataInfo;

// Reads the kind part from `pos` with the given spectrum point count; false
// when the reply is too short for it.
using KindDecoder = bool (*)(std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record, int points);
// Writes or reads a test-file body, by the archive's direction.
using KindFileBody = void (*)(CArchive& ar, CSpectDataInfo& record, int points);

template <class Handler>
struct KindBodyChoice {
    enum Status {
        HeaderOnly,  // the type code has no kind body: nothing follows the header
        Built,       // `handler` reads (and writes) the body
    };
    Status status = HeaderOnly;
    Handler handler = nullptr;
};

// The spectrum point count that replies and files of this version and type
// carry: 671 below firmware 1220, 901 from it, always 671 for 504 and 600..605.
int SpectrumPointCount(int ver, InstrumentType typeCode);

KindBodyChoice<KindDecoder> ReplyBodyOf(InstrumentType typeCode);
KindBodyChoice<KindFileBody> FileBodyOf(InstrumentType typeCode);
