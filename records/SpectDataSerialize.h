#pragma once
// The common 36-byte header of test files ("*.venk", "*.vnk").

class CArchive;
class CSpectDataInfo;

// Sets the sub-type byte (byte 9 of the model name) in the record as test
// files carry it, then writes the ten model bytes, the low 16 bits of the
// firmware version and the 24 header bytes.
void StoreTestFileHeader(CArchive& ar, CSpectDataInfo& record);
