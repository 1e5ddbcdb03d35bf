/*
 * Reads the system block field by field at fixed byte offsets, low byte first. The offsets leave
 * no padding between fields and differ from the member order, so the block cannot be copied over
 * the struct.
 */
#include "records/InstrumentSysData.h"

#include "records/LittleEndian.h"

void InstrumentSysData::FromBlock(const BYTE* block)
{
    sysWord0 = ReadLe16(block);
    // Four bytes wide, covering 2 to 5, which is why the next word starts at 6.
    sysValue2 = ReadLe32(block + 2);
    sysWord6 = ReadLe16(block + 6);
    sysWord8 = ReadLe16(block + 8);
    sysWord10 = ReadLe16(block + 10);
    sysWord12 = ReadLe16(block + 12);
    sysWord14 = ReadLe16(block + 14);
    sysWord16 = ReadLe16(block + 16);
    minWavelength = ReadLeFloat(block + 18);
    sysFloat22 = ReadLeFloat(block + 22);
    sysFloat26 = ReadLeFloat(block + 26);
    sysFloat30 = ReadLeFloat(block + 30);
    sysFloat34 = ReadLeFloat(block + 34);
    maxWavelength = ReadLeFloat(block + 38);
    sysFloat42 = ReadLeFloat(block + 42);
    sysFloat46 = ReadLeFloat(block + 46);
    sysFloat50 = ReadLeFloat(block + 50);
    sysFloat54 = ReadLeFloat(block + 54);
    // Offsets 58 and 59 are the last ones read, so the caller must supply all 60 bytes.
    sysByte58 = block[58];
    sysByte59 = block[59];
}
