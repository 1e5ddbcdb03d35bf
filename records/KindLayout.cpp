/*
 * Moves values between a record and a reply or an archive by walking a kind's ordered row list, so
 * that order, widths and version limits come from data. Each row's gate is tested against the
 * record's Ver, which must be set before the call, as must TypeCode for decoding and TestType for
 * the slot functions. Decoding measures the whole part first and copies only when it fits; the
 * file walk takes its direction from the archive. The slot functions wrap these two walks and pass
 * quantities through shared fields.
 */
#include "records/KindLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Archive.h"
#include "records/OldFirmwareUnits.h"

namespace {

float ReadFloat(const BYTE* p)
{
    // Assembling the bytes by hand works for any alignment and host byte order: 00 00 80 3F gives
    // 0x3F800000, which is 1.0f. The casts come before the shifts because a BYTE would otherwise
    // be promoted to a signed int, and a high byte shifted by 24 could reach its sign bit.
    std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Never more points than the record holds, whatever the caller passes.
int Points(int points) { return std::clamp(points, 0, kSpect1nmSize); }

// A spectrum row has a count of 0 in its own data, so its length must come from the caller's point
// count.
int RowCount(const LayoutRow& row, int points) { return row.shape == RowShape::Spectrum ? Points(points) : row.count; }

}  // namespace

const KindLayout& LayoutOfType(std::span<const LayoutVariant> variants, int typeCode)
{
    // The last variant is left out of the search because it is the fallback whatever codes it
    // lists. An empty list would make size() - 1 wrap round.
    for (const LayoutVariant& variant : variants.first(variants.size() - 1))
        if (std::ranges::find(variant.typeCodes, typeCode) != variant.typeCodes.end())
            return *variant.layout;
    return *variants.back().layout;
}

// Must apply the same gates and the same point limit as the loop in DecodeKindBody, which trusts
// this sum and checks no bounds per row. One float and a 671-point spectrum give 4 + 2684 = 2688
// bytes.
std::size_t RowsLength(std::span<const LayoutRow> rows, int ver, int points)
{
    std::size_t length = 0;
    for (const LayoutRow& row : rows)
        if (row.gate.Holds(ver))
            length += row.Width(Points(points));
    return length;
}

std::size_t ReplyEnd(const KindLayout& layout, std::size_t pos, int ver, int points)
{
    if (ver < layout.replyFromVer)
        return pos;
    return pos + RowsLength(layout.reply, ver, points);
}

bool DecodeKindBody(const KindLayout& layout, std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                    int points)
{
    const int ver = record.Ver;
    const std::size_t end = ReplyEnd(layout, pos, ver, points);
    // The only bounds check of the decode, made before the record or pos changes. The second
    // comparison catches a sum that wrapped round.
    if (end > reply.size() || pos > end)
        return false;
    // Below replyFromVer the length is zero whatever the rows say. Without this return the loop
    // would still read rows whose gates hold, and their bytes have not been checked.
    if (end == pos)
        return true;

    const bool keepMilliseconds =
        std::ranges::find(layout.integTimeInMilliseconds, record.TypeCode) != layout.integTimeInMilliseconds.end();
    for (const LayoutRow& row : layout.reply) {
        if (!row.gate.Holds(ver))
            continue;
        const int count = RowCount(row, points);
        if (row.shape == RowShape::Bytes) {
            std::memcpy(row.bytes(record), reply.data() + pos, static_cast<std::size_t>(count));
            pos += static_cast<std::size_t>(count);
            continue;
        }
        float* target = row.floats(record);
        for (int i = 0; i < count; ++i, pos += 4)
            target[i] = ReadFloat(reply.data() + pos);
        // For type codes not listed in integTimeInMilliseconds, a reply value of 20000 is kept as
        // 20. File bodies store the kept value, so they need no such division.
        if (row.integrationTime && !keepMilliseconds)
            target[0] /= 1000.0f;
    }
    return true;
}

void SerializeKindBody(const KindLayout& layout, CArchive& ar, CSpectDataInfo& record, int points,
                       std::span<const float* const> storedAsIs)
{
    const int ver = record.Ver;
    // Nothing is transferred below this version, so a load leaves the record's fields as they
    // were.
    if (ver < layout.fileFromVer)
        return;
    const bool storing = ar.IsStoring();
    // The division by ten happens on storing only, and only for single floats: 1234.5 goes out as
    // 123.45. A load leaves the tenths in the record for the caller to multiply.
    const bool tenthUnits = ver <= kLastTenthUnitFirmware;
    for (const LayoutRow& row : layout.file) {
        if (!row.gate.Holds(ver))
            continue;
        const int count = RowCount(row, points);
        if (row.shape == RowShape::Bytes) {
            BYTE* bytes = row.bytes(record);
            for (int i = 0; i < count; ++i) {
                if (storing)
                    ar << bytes[i];
                else
                    ar >> bytes[i];
            }
            continue;
        }
        float* values = row.floats(record);
        // Every value the reader made by multiplying by ten comes back exactly
        // from its single-precision tenth.
        const bool tenfold = storing && tenthUnits && count == 1 && IsOldFirmwareTenfoldField(record, values) &&
                             std::ranges::find(storedAsIs, values) == storedAsIs.end();
        for (int i = 0; i < count; ++i) {
            if (storing)
                ar << (tenfold ? values[i] / 10.0f : values[i]);
            else
                ar >> values[i];
        }
        // Runs on loading only, so storing writes negative values unchanged. A NaN is not below
        // zero and stays.
        if (!storing && row.clampNegativeOnLoad)
            std::replace_if(
                values, values + count, [](float v) { return v < 0.0f; }, 0.0f);
    }
}

std::span<const SlotQuantity> SlotQuantitiesOf(std::span<const TestTypeSlots> slots, int testType)
{
    for (const TestTypeSlots& entry : slots)
        if (std::ranges::find(entry.testTypes, testType) != entry.testTypes.end())
            return entry.quantities;
    return {};
}

bool DecodeKindBodyInSlots(const KindLayout& layout, std::span<const TestTypeSlots> slots, std::span<const BYTE> reply,
                           std::size_t& pos, CSpectDataInfo& record, int points)
{
    const std::span<const SlotQuantity> quantities = SlotQuantitiesOf(slots, record.TestType);
    std::vector<float> kept;
    // Saves the slots before the walk overwrites them; kept[i] belongs to quantities[i].
    for (const SlotQuantity& q : quantities)
        kept.push_back(*q.slot(record));

    const std::size_t start = pos;
    if (!DecodeKindBody(layout, reply, pos, record, points))
        return false;
    // No kind part was read, so the slots still hold old values, which must not be copied into the
    // quantities.
    if (pos == start)
        return true;
    // With 3 in the slot beforehand and 50 in the reply, the quantity becomes 50 and the slot
    // returns to 3, or stays 50 with replyFillsSlot. A slot may appear only once in a list, since
    // it is restored before the next entry is handled.
    for (std::size_t i = 0; i < quantities.size(); ++i) {
        const SlotQuantity& q = quantities[i];
        *q.quantity(record) = *q.slot(record);
        if (!q.replyFillsSlot)
            *q.slot(record) = kept[i];
    }
    return true;
}

void SerializeKindBodyInSlots(const KindLayout& layout, std::span<const TestTypeSlots> slots, CArchive& ar,
                              CSpectDataInfo& record, int points)
{
    // Without this return, slots or quantities would be overwritten although the file has no body.
    if (record.Ver < layout.fileFromVer)
        return;
    const std::span<const SlotQuantity> quantities = SlotQuantitiesOf(slots, record.TestType);
    if (ar.IsStoring()) {
        // A slot is written as a tenth only when it carries a quantity that the
        // reader multiplies by ten (as the earlier program writes these files).
        std::vector<const float*> storedAsIs;
        for (const SlotQuantity& q : quantities) {
            *q.slot(record) = *q.quantity(record);
            // The question is put about the quantity, but the slot's address is recorded, because
            // SerializeKindBody compares the addresses of the fields it walks.
            if (!IsOldFirmwareTenfoldField(record, q.quantity(record)))
                storedAsIs.push_back(q.slot(record));
        }
        SerializeKindBody(layout, ar, record, points, storedAsIs);
        return;
    }
    SerializeKindBody(layout, ar, record, points);
    // The quantities come out of their slots as stored; only the slots
    // themselves get the caller's unit fix-up.
    for (const SlotQuantity& q : quantities)
        *q.quantity(record) = *q.slot(record);
}
