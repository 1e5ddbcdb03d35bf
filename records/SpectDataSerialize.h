#pragma once
// The common 36-byte header of test files ("*.venk", "*.vnk"), and the
// question a file of another instrument type asks (ArchiveQuestion).

class CArchive;
class CSpectDataInfo;

// Sets the sub-type byte (byte 9 of the model name) in the record as test
// files carry it, then writes the ten model bytes, the low 16 bits of the
// firmware version and the 24 header bytes.
void StoreTestFileHeader(CArchive& ar, CSpectDataInfo& record);

// Asks whether the current tests may be archived for a file of another
// instrument type; true on Yes.
bool UserAcceptsTypeChange();
