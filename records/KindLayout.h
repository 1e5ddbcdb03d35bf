#pragma once
// The engine behind every instrument kind's reply decoder and file body.
//
// A kind's layout is data: an ordered list of rows, each naming one record
// field (a float, a block of floats, raw text bytes or the 1 nm spectrum) and
// the firmware versions that carry it. One walker reads a reply, and one walker
// writes or reads a test-file body, along such a list. The reply order and the
// file order are separate lists because some kinds order their fields
// differently in the two.

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <tuple>
#include <type_traits>

#include "platform/WinTypes.h"
#include "records/SpectDataInfo.h"

class CArchive;

// Firmware versions that carry a row: from <= Ver < below, except the versions
// gapFrom <= Ver < gapBelow.
struct FirmwareGate {
    int from = 0;
    int below = INT_MAX;
    int gapFrom = 0;
    int gapBelow = 0;

    constexpr bool Holds(int ver) const { return ver >= from && ver < below && !(ver >= gapFrom && ver < gapBelow); }
};

constexpr FirmwareGate FromVer(int ver) { return {ver}; }
constexpr FirmwareGate BelowVer(int ver) { return {0, ver}; }
constexpr FirmwareGate OutsideVer(int gapFrom, int gapBelow) { return {0, INT_MAX, gapFrom, gapBelow}; }

enum class RowShape : std::uint8_t {
    Floats,    // `count` little-endian floats
    Bytes,     // `count` raw bytes (date and time texts)
    Spectrum,  // the spectrum point count of the record's version and type
};

struct LayoutRow {
    RowShape shape;
    float* (*floats)(CSpectDataInfo&);
    BYTE* (*bytes)(CSpectDataInfo&);
    int count;
    FirmwareGate gate;
    bool integrationTime;      // the reply value is scaled to milliseconds
    bool clampNegativeOnLoad;  // values read from a file below 0 are kept as 0

    constexpr std::size_t Width(int points) const
    {
        return shape == RowShape::Spectrum ? 4u * static_cast<std::size_t>(points)
               : shape == RowShape::Bytes  ? static_cast<std::size_t>(count)
                                           : 4u * static_cast<std::size_t>(count);
    }
};

namespace layout_detail {

template <auto Member>
using FieldType = std::remove_cvref_t<decltype(std::declval<CSpectDataInfo&>().*Member)>;

template <class T>
using ElementType = std::remove_cvref_t<decltype(*std::data(std::declval<T&>()))>;

template <class T>
constexpr int CountOf()
{
    if constexpr (std::is_array_v<T>)
        return static_cast<int>(std::extent_v<T>);
    else
        return static_cast<int>(std::tuple_size_v<T>);
}

template <auto Member>
float* FloatsOf(CSpectDataInfo& record)
{
    if constexpr (std::is_same_v<FieldType<Member>, float>)
        return &(record.*Member);
    else
        return std::data(record.*Member);
}

template <auto Member>
BYTE* BytesOf(CSpectDataInfo& record)
{
    return reinterpret_cast<BYTE*>(std::data(record.*Member));
}

}  // namespace layout_detail

// One row for a record field: a float, a float array (all its elements in
// order) or a byte array.
template <auto Member>
constexpr LayoutRow Row(FirmwareGate gate = {})
{
    using T = layout_detail::FieldType<Member>;
    if constexpr (std::is_same_v<T, float>) {
        return {RowShape::Floats,
                &layout_detail::FloatsOf<Member>,
                nullptr,
                1,
                gate,
                Member == &CSpectDataInfo::IntegTime,
                false};
    } else if constexpr (std::is_same_v<layout_detail::ElementType<T>, float>) {
        return {RowShape::Floats,
                &layout_detail::FloatsOf<Member>,
                nullptr,
                layout_detail::CountOf<T>(),
                gate,
                false,
                false};
    } else {
        static_assert(sizeof(layout_detail::ElementType<T>) == 1, "a row is floats or bytes");
        return {RowShape::Bytes, nullptr, &layout_detail::BytesOf<Member>, layout_detail::CountOf<T>(), gate,
                false,           false};
    }
}

// The 1 nm spectrum: as many points as the record's version and type carry.
constexpr LayoutRow SpectrumRow()
{
    return {RowShape::Spectrum, &layout_detail::FloatsOf<&CSpectDataInfo::Spect1nmData>, nullptr, 0, {}, false, false};
}

// The same, for files whose negative points (detector noise) are read back as 0.
constexpr LayoutRow SpectrumRowClampedOnLoad()
{
    LayoutRow row = SpectrumRow();
    row.clampNegativeOnLoad = true;
    return row;
}

// Joins row lists into one, so that kinds can share runs of rows (the shared
// runs are in records/LayoutRowRuns.h).
template <std::size_t... N>
constexpr std::array<LayoutRow, (N + ...)> JoinRows(const std::array<LayoutRow, N>&... parts)
{
    std::array<LayoutRow, (N + ...)> rows{};
    std::size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + next), next += N), ...);
    return rows;
}

// A kind's reply order and file order, and when each is carried at all.
struct KindLayout {
    std::span<const LayoutRow> reply;
    std::span<const LayoutRow> file;
    int replyFromVer;  // below this version the reply carries no kind part
    int fileFromVer;   // below this version the file body is empty
    // Type codes whose reply integration time is already in milliseconds.
    std::span<const int> integTimeInMilliseconds;
};

// A kind whose replies change layout at a firmware version: `older` below
// `fromVer`, `newer` from it on.
struct FirmwareLayouts {
    int fromVer;
    const KindLayout* older;
    const KindLayout* newer;

    constexpr const KindLayout& Of(int ver) const { return ver >= fromVer ? *newer : *older; }
};

// One layout of a kind whose fields depend on the record's type code.
struct LayoutVariant {
    std::span<const int> typeCodes;
    const KindLayout* layout;
};

// The layout of the first variant that lists `typeCode`; the last variant
// serves every code that no earlier one lists. `variants` is never empty.
const KindLayout& LayoutOfType(std::span<const LayoutVariant> variants, int typeCode);

// Bytes the rows occupy at the firmware version and spectrum point count.
std::size_t RowsLength(std::span<const LayoutRow> rows, int ver, int points);

// Where a decoder that starts at `pos` stops; `pos` itself when the version
// carries no kind part.
std::size_t ReplyEnd(const KindLayout& layout, std::size_t pos, int ver, int points);

// Reads the kind part of a reply starting at `pos` into the record and
// advances `pos` past it. Returns false, reading nothing, when the reply holds
// fewer bytes than the layout needs at the record's `Ver`.
bool DecodeKindBody(const KindLayout& layout, std::span<const BYTE> reply, std::size_t& pos, CSpectDataInfo& record,
                    int points);

// Writes (archive storing) or reads (archive loading) the kind body of a test
// file. Archive errors propagate. For firmware up to 1200 the values that the
// reader multiplies by ten are written divided by ten, so that a file reopens
// with the values it was saved with; `storedAsIs` lists fields written whole
// because they carry a quantity the reader does not multiply.
void SerializeKindBody(const KindLayout& layout, CArchive& ar, CSpectDataInfo& record, int points,
                       std::span<const float* const> storedAsIs = {});

// A quantity that some test types of a kind carry in one of the generic
// slots (Lx, Efc, Ee): the reply sends it there and the file stores it there.
struct SlotQuantity {
    float* (*slot)(CSpectDataInfo&);
    float* (*quantity)(CSpectDataInfo&);
    bool replyFillsSlot;  // the reply value stays in the slot as well
};

template <auto Slot, auto Quantity>
constexpr SlotQuantity Carry(bool replyFillsSlot = false)
{
    return {&layout_detail::FloatsOf<Slot>, &layout_detail::FloatsOf<Quantity>, replyFillsSlot};
}

// The quantities that the listed test types carry in the slots.
struct TestTypeSlots {
    std::span<const int> testTypes;
    std::span<const SlotQuantity> quantities;
};

// The quantities of the first entry listing `testType`; none when no entry
// lists it, so that the slots carry their own values.
std::span<const SlotQuantity> SlotQuantitiesOf(std::span<const TestTypeSlots> slots, int testType);

// As DecodeKindBody, but each reply value in a slot goes to the quantity that
// the record's TestType chooses; the slot keeps its earlier value unless the
// quantity says otherwise.
bool DecodeKindBodyInSlots(const KindLayout& layout, std::span<const TestTypeSlots> slots, std::span<const BYTE> reply,
                           std::size_t& pos, CSpectDataInfo& record, int points);

// As SerializeKindBody, with the record's chosen quantities copied into their
// slots before storing (the copies stay in the record) and out of them after
// loading. Up to firmware 1200 a slot carrying a quantity that the reader does
// not multiply by ten (radiant flux, radiant intensity) is stored whole and
// copied out unmultiplied.
void SerializeKindBodyInSlots(const KindLayout& layout, std::span<const TestTypeSlots> slots, CArchive& ar,
                              CSpectDataInfo& record, int points);
