/*
 * Describes the members of a measurement record in one table, so that generic code can list, find,
 * copy and compare them without naming each one. A table row holds a name, a group, a type, an
 * element count and an accessor that returns a typed reference into a given record. CopyField and
 * FieldEquals apply one row to two records and therefore get the same kind of reference from both.
 * The references point into the record itself and are valid only while it exists.
 */
#include "records/RecordFields.h"

#include "records/SpectDataInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace {

// The overload chosen by the member's declared type decides which alternative the FieldRef holds:
// a pointer for a single value, a span for an array.
FieldRef MakeRef(int& value) { return &value; }
FieldRef MakeRef(float& value) { return &value; }
FieldRef MakeRef(CString& value) { return &value; }
template <std::size_t N>
FieldRef MakeRef(float (&values)[N])
{
    return std::span<float>(values, N);
}
template <std::size_t N>
FieldRef MakeRef(BYTE (&values)[N])
{
    return std::span<BYTE>(values, N);
}
// Character arrays travel as raw bytes over their full length N, including a terminating zero and
// whatever follows it.
template <std::size_t N>
FieldRef MakeRef(char (&values)[N])
{
    return std::span<BYTE>(reinterpret_cast<BYTE*>(values), N);
}

// Must agree with the MakeRef overloads, because the table stores this type beside the accessor's
// reference.
template <class T>
constexpr FieldType TypeOf()
{
    using E = std::remove_all_extents_t<T>;
    // The single types are tested on T itself, so an int array is not taken for an Int; it ends at
    // the static_assert below.
    if constexpr (std::is_same_v<T, int>) {
        return FieldType::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return FieldType::Float;
    } else if constexpr (std::is_same_v<T, CString>) {
        return FieldType::Text;
    } else if constexpr (std::is_same_v<E, float>) {
        return FieldType::FloatArray;
    } else {
        // Stops the build when a member of another type, such as double, is added to the table.
        static_assert(std::is_same_v<E, BYTE> || std::is_same_v<E, char>, "unsupported field type");
        return FieldType::Bytes;
    }
}

template <class T>
constexpr std::size_t CountOf()
{
    // A single value counts as 1, while an array gives its number of elements, not bytes:
    // float[16] yields 16.
    return std::is_array_v<T> ? std::extent_v<T> : 1;
}

// The look-up name is the member's own spelling, so renaming a member also changes the name
// FindRecordField accepts. The decltype keeps array bounds, which TypeOf and CountOf need.
#define FIELD(group, member)                                                                                           \
    RecordField                                                                                                        \
    {                                                                                                                  \
#member, FieldGroup::group, TypeOf < decltype(CSpectDataInfo::member)>(),                                      \
            CountOf < decltype(CSpectDataInfo::member)>(), [](CSpectDataInfo & r) { return MakeRef(r.member); }        \
    }
// Mark texts get an explicit name that differs from the member: "Humi" finds m_humidity, and the
// name "m_humidity" finds nothing.
#define MARK(column, member)                                                                                           \
    RecordField                                                                                                        \
    {                                                                                                                  \
        column, FieldGroup::Mark, FieldType::Text, 1, [](CSpectDataInfo& r) { return MakeRef(r.Mark.member); }         \
    }
#define TEST_DATA(member) FIELD(Test, member)

// The order here is the order in which RecordFields hands out the rows. A record member without a
// row stays out of reach of the look-up and of code that walks this table.
const RecordField kFields[] = {
    FIELD(Identity, SN),
    FIELD(Identity, SysType),
    FIELD(Identity, TypeCode),
    FIELD(LoadResult, LoadAccepted),
    FIELD(State, ID),
    FIELD(State, HasData),
    FIELD(Derived, SpectPeak),
    TEST_DATA(BarCode),
    // The terminating zero after the ten name bytes is not data.
    RecordField{
        "ModelBytes", FieldGroup::Identity, FieldType::Bytes, 10,
        [](CSpectDataInfo& r) -> FieldRef { return std::span<BYTE>(reinterpret_cast<BYTE*>(r.ModelBytes), 10); }},
    FIELD(Identity, Ver),
    FIELD(Identity, HeaderBytes),
    FIELD(Identity, TestType),

    TEST_DATA(Lux1),
    TEST_DATA(Lux2),
    TEST_DATA(Lux3),
    TEST_DATA(Lux4),
    TEST_DATA(Lux5),
    TEST_DATA(Lux6),
    TEST_DATA(Lux7),
    TEST_DATA(Lux8),
    TEST_DATA(Lux9),
    TEST_DATA(Lux10),
    TEST_DATA(Lux11),
    TEST_DATA(Lux12),
    TEST_DATA(LuxMax),
    TEST_DATA(LuxMin),
    TEST_DATA(LuxAvg12),
    TEST_DATA(LuxAvg13),

    TEST_DATA(PAR),
    TEST_DATA(PPFD),
    TEST_DATA(YPFD),
    TEST_DATA(Ep),
    TEST_DATA(Eb),
    TEST_DATA(Ey),
    TEST_DATA(Er),
    TEST_DATA(ErbRatio),
    TEST_DATA(DLI),
    TEST_DATA(CLI),
    TEST_DATA(Lx),
    TEST_DATA(Efc),
    TEST_DATA(CCT),
    TEST_DATA(Duv),
    TEST_DATA(x),
    TEST_DATA(y),
    TEST_DATA(x10),
    TEST_DATA(y10),
    TEST_DATA(u),
    TEST_DATA(v),
    TEST_DATA(u2),
    TEST_DATA(v2),
    TEST_DATA(Sdcm),
    TEST_DATA(Flux),
    TEST_DATA(Efficiency),
    TEST_DATA(RadiaFlux),
    TEST_DATA(Intensity),
    TEST_DATA(RadiaIntensity),
    TEST_DATA(L),
    TEST_DATA(Fl),
    TEST_DATA(Le),
    TEST_DATA(Rf),
    TEST_DATA(Rg),
    TEST_DATA(Ebh),
    TEST_DATA(B_Tmax),
    TEST_DATA(B_Rg),
    TEST_DATA(Ebi),
    TEST_DATA(Aop),
    TEST_DATA(EchA),
    TEST_DATA(EchB),
    TEST_DATA(Ra),
    TEST_DATA(Ri),
    TEST_DATA(Ee),
    TEST_DATA(SP),
    TEST_DATA(DominantWave),
    TEST_DATA(Purity),
    TEST_DATA(HalfWidth),
    TEST_DATA(PeakWave),
    TEST_DATA(CentreWave),
    TEST_DATA(CentroidWave),
    TEST_DATA(RRatio),
    TEST_DATA(GRatio),
    TEST_DATA(BRatio),
    TEST_DATA(Freq),
    TEST_DATA(MD),
    TEST_DATA(fPF),
    TEST_DATA(FI),
    TEST_DATA(EffectiveLux),
    TEST_DATA(PeakLux),
    TEST_DATA(LuxIntegral),
    TEST_DATA(FlashTime),
    TEST_DATA(y0),
    TEST_DATA(dy),
    TEST_DATA(fX),
    TEST_DATA(fY),
    TEST_DATA(fZ),
    TEST_DATA(fTlci),
    TEST_DATA(ESuv),
    TEST_DATA(Euvc),
    TEST_DATA(Euvb),
    TEST_DATA(Euva),
    TEST_DATA(Euv),
    TEST_DATA(Eg),
    TEST_DATA(Eir),
    TEST_DATA(Efr),
    TEST_DATA(Ec),
    TEST_DATA(ImportBand),
    TEST_DATA(Ec1),
    TEST_DATA(Ec2),
    TEST_DATA(Ec3),
    TEST_DATA(BluePeak),
    TEST_DATA(GreenPeak),
    TEST_DATA(RedPeak),
    TEST_DATA(Ebp),
    TEST_DATA(Egp),
    TEST_DATA(Erp),
    TEST_DATA(PhotonNum),
    TEST_DATA(IntegTime),
    TEST_DATA(VPeak),
    TEST_DATA(VDark),
    TEST_DATA(VDarkDAC),
    TEST_DATA(DateText),
    TEST_DATA(TimeText),
    TEST_DATA(TestDate),
    TEST_DATA(TestTime),
    TEST_DATA(Spect1nmData),
    FIELD(Derived, Spect5nmData),
    TEST_DATA(FlickerData),
    TEST_DATA(WaveStartF),
    TEST_DATA(WaveEndF),
    TEST_DATA(WaveStart),
    TEST_DATA(WaveEnd),

    TEST_DATA(SignalP),
    TEST_DATA(Transmittance),
    TEST_DATA(VisibleTransmittance),
    TEST_DATA(Absorptivity),
    TEST_DATA(T_UV),
    TEST_DATA(T_B),
    TEST_DATA(T_G),
    TEST_DATA(T_R),
    TEST_DATA(T_IR),
    TEST_DATA(CustomTransmittance),
    TEST_DATA(CustomAbsorptivity),
    TEST_DATA(CIE_L),
    TEST_DATA(CIE_a),
    TEST_DATA(CIE_b),
    TEST_DATA(CIE_C),
    TEST_DATA(CIE_H),
    TEST_DATA(Red),
    TEST_DATA(Green),
    TEST_DATA(Blue),
    TEST_DATA(CutOffWave),
    TEST_DATA(B660),
    TEST_DATA(Kv660),
    TEST_DATA(Kn660),
    TEST_DATA(K660),
    TEST_DATA(Reserve2_660),
    TEST_DATA(Reserve3_660),
    TEST_DATA(Bek),
    TEST_DATA(PPFD_UV),
    TEST_DATA(PPFD_B),
    TEST_DATA(PPFD_G),
    TEST_DATA(PPFD_R),
    TEST_DATA(PPFD_IR),
    TEST_DATA(Kppfv),
    TEST_DATA(PPFD_FR),
    TEST_DATA(PPE),
    TEST_DATA(EREG),
    TEST_DATA(EBEG),
    TEST_DATA(Voltage),
    TEST_DATA(Current),
    TEST_DATA(Power),
    TEST_DATA(Pf),
    TEST_DATA(Gp),
    TEST_DATA(Eir1),
    TEST_DATA(Eir2),
    TEST_DATA(Ese),
    TEST_DATA(Erc),
    TEST_DATA(Erce),
    TEST_DATA(Ec12),
    TEST_DATA(Erg),
    TEST_DATA(Ebg),
    TEST_DATA(Ircp),
    TEST_DATA(CLa),
    TEST_DATA(CS),
    TEST_DATA(EML),
    TEST_DATA(Eeml),
    TEST_DATA(EmlRatio),
    TEST_DATA(EdiLx),
    TEST_DATA(CQS),
    TEST_DATA(SSI),
    TEST_DATA(C_LUX),
    TEST_DATA(CPFD),
    TEST_DATA(CPFD_UV),
    TEST_DATA(CPFD_B),
    TEST_DATA(CPFD_G),
    TEST_DATA(CPFD_R),
    MARK("Model", m_model),
    MARK("Manu", m_manufacturer),
    MARK("Operator", m_operator),
    MARK("Temperature", m_temperature),
    MARK("Humi", m_humidity),
    MARK("Remark", m_remark),
    FIELD(State, Checked),
    FIELD(Options, TransmittanceOption),
    FIELD(Options, ReflectanceOption),
    FIELD(Options, SampleModeOption),
};

#undef TEST_DATA
#undef MARK
#undef FIELD

// Keeps the kind of reference and only adds const to what it points at: float* becomes const
// float*, and span<float> becomes span<const float> of the same length.
ConstFieldRef ToConst(const FieldRef& ref)
{
    return std::visit(
        [](auto p) -> ConstFieldRef {
            if constexpr (std::is_pointer_v<decltype(p)>) {
                return static_cast<std::add_const_t<std::remove_pointer_t<decltype(p)>>*>(p);
            } else {
                return std::span<const typename decltype(p)::element_type>(p);
            }
        },
        ref);
}

}  // namespace

// Reuses the one accessor of the row for read-only records, so the table needs no second set of
// accessors.
ConstFieldRef RecordField::Ref(const CSpectDataInfo& record) const
{
    // The accessors only take an address; nothing is written through it here.
    return ToConst(ref(const_cast<CSpectDataInfo&>(record)));
}

// Returns a view of the static table, not a copy, so its rows stay valid for the rest of the
// program.
std::span<const RecordField> RecordFields() { return kFields; }

// Compares whole names with case, in table order, so "x" does not find "fX". An unknown name gives
// a null pointer that the caller has to check.
const RecordField* FindRecordField(std::string_view name)
{
    for (const RecordField& field : kFields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

// Copies one member and leaves the rest of the destination record untouched. Values derived from
// that member are not recalculated here.
void CopyField(const RecordField& field, CSpectDataInfo& destination, const CSpectDataInfo& source)
{
    FieldRef to = field.Ref(destination);
    ConstFieldRef from = field.Ref(source);
    // Both references come from the same row, so the source holds the const counterpart of the
    // destination's type and std::get does not throw.
    std::visit(
        [&](auto dst) {
            using D = decltype(dst);
            if constexpr (std::is_pointer_v<D>) {
                *dst = *std::get<const std::remove_pointer_t<D>*>(from);
            } else {
                // Source and destination are the same fixed-size array member, so their lengths
                // match and the copy stays inside the destination.
                auto src = std::get<std::span<const typename D::element_type>>(from);
                std::copy(src.begin(), src.end(), dst.begin());
            }
        },
        to);
}

// Tells whether one member is identical in both records. Numbers are compared by their bytes, not
// with the == operator, so there is no tolerance for rounding.
bool FieldEquals(const RecordField& field, const CSpectDataInfo& a, const CSpectDataInfo& b)
{
    ConstFieldRef ra = field.Ref(a);
    ConstFieldRef rb = field.Ref(b);
    return std::visit(
        [&](auto pa) -> bool {
            using P = decltype(pa);
            // Has to come before the general pointer case: a string object must be compared by its
            // text, as its own bytes need not match for equal texts.
            if constexpr (std::is_same_v<P, const CString*>) {
                return *pa == *std::get<P>(rb);
            } else if constexpr (std::is_pointer_v<P>) {
                // For floats this means that a NaN equals a NaN with the same bits, whereas 0.0
                // and -0.0 count as different.
                return std::memcmp(pa, std::get<P>(rb), sizeof(*pa)) == 0;
            } else {
                auto pb = std::get<P>(rb);
                // The full array takes part, so two character arrays with the same text but
                // different bytes after the terminating zero are unequal.
                return std::memcmp(pa.data(), pb.data(), pa.size_bytes()) == 0;
            }
        },
        ra);
}
