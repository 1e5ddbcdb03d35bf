#include "records/RecordFields.h"

#include "records/SpectDataInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace {

FieldRef MakeRef(int& value) { return &value; }
FieldRef MakeRef(float& value) { return &value; }
FieldRef MakeRef(CString& value) { return &value; }
template <std::size_t N>
FieldRef MakeRef(float (&values)[N]) {
    return std::span<float>(values, N);
}
template <std::size_t N>
FieldRef MakeRef(BYTE (&values)[N]) {
    return std::span<BYTE>(values, N);
}
template <std::size_t N>
FieldRef MakeRef(char (&values)[N]) {
    return std::span<BYTE>(reinterpret_cast<BYTE*>(values), N);
}

template <class T>
constexpr FieldType TypeOf() {
    using E = std::remove_all_extents_t<T>;
    if constexpr (std::is_same_v<T, int>) {
        return FieldType::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return FieldType::Float;
    } else if constexpr (std::is_same_v<T, CString>) {
        return FieldType::Text;
    } else if constexpr (std::is_same_v<E, float>) {
        return FieldType::FloatArray;
    } else {
        static_assert(std::is_same_v<E, BYTE> || std::is_same_v<E, char>, "unsupported field type");
        return FieldType::Bytes;
    }
}

template <class T>
constexpr std::size_t CountOf() {
    return std::is_array_v<T> ? std::extent_v<T> : 1;
}

#define FIELD(group, member)                                                          \
    RecordField {                                                                     \
        #member, FieldGroup::group, TypeOf<decltype(CSpectDataInfo::member)>(),        \
            CountOf<decltype(CSpectDataInfo::member)>(),                              \
            [](CSpectDataInfo& r) { return MakeRef(r.member); }                       \
    }
#define MARK(column, member)                                                          \
    RecordField {                                                                     \
        column, FieldGroup::Mark, FieldType::Text, 1,                                 \
            [](CSpectDataInfo& r) { return MakeRef(r.Mark.member); }                  \
    }
#define T(member) FIELD(Test, member)

const RecordField kFields[] = {
    FIELD(Identity, SN), FIELD(Identity, SysType), FIELD(Identity, TypeCode),
    FIELD(LoadResult, LoadAccepted), FIELD(State, ID), FIELD(State, HasData),
    FIELD(Derived, SpectPeak), T(BarCode),
    // The terminating zero after the ten name bytes is not data.
    RecordField{"ModelBytes", FieldGroup::Identity, FieldType::Bytes, 10,
                [](CSpectDataInfo& r) -> FieldRef { return std::span<BYTE>(reinterpret_cast<BYTE*>(r.ModelBytes), 10); }},
    FIELD(Identity, Ver), FIELD(Identity, HeaderBytes), FIELD(Identity, TestType),

    T(Lux1), T(Lux2), T(Lux3), T(Lux4), T(Lux5), T(Lux6), T(Lux7), T(Lux8), T(Lux9), T(Lux10),
    T(Lux11), T(Lux12), T(LuxMax), T(LuxMin), T(LuxAvg12), T(LuxAvg13),

    T(PAR), T(PPFD), T(YPFD), T(Ep), T(Eb), T(Ey), T(Er), T(ErbRatio), T(DLI), T(CLI), T(Lx),
    T(Efc), T(CCT), T(Duv), T(x), T(y), T(x10), T(y10), T(u), T(v), T(u2), T(v2), T(Sdcm),
    T(Flux), T(Efficiency), T(RadiaFlux), T(Intensity), T(RadiaIntensity), T(L), T(Fl), T(Le),
    T(Rf), T(Rg), T(Ebh), T(B_Tmax), T(B_Rg), T(Ebi), T(Aop), T(EchA), T(EchB), T(Ra), T(Ri),
    T(Ee), T(SP), T(DominantWave), T(Purity), T(HalfWidth), T(PeakWave), T(CentreWave),
    T(CentroidWave), T(RRatio), T(GRatio), T(BRatio), T(Freq), T(MD), T(fPF), T(FI),
    T(EffectiveLux), T(PeakLux), T(LuxIntegral), T(FlashTime), T(y0), T(dy),
    T(fX), T(fY), T(fZ), T(fTlci), T(ESuv), T(Euvc), T(Euvb), T(Euva), T(Euv), T(Eg), T(Eir),
    T(Efr), T(Ec), T(ImportBand), T(Ec1), T(Ec2), T(Ec3), T(BluePeak), T(GreenPeak), T(RedPeak),
    T(Ebp), T(Egp), T(Erp), T(PhotonNum),
    T(IntegTime), T(VPeak), T(VDark), T(VDarkDAC),
    T(DateText), T(TimeText), T(TestDate), T(TestTime),
    T(Spect1nmData), FIELD(Derived, Spect5nmData), T(FlickerData),
    T(WaveStartF), T(WaveEndF), T(WaveStart), T(WaveEnd),

    T(SignalP), T(Transmittance), T(VisibleTransmittance), T(Absorptivity), T(T_UV), T(T_B),
    T(T_G), T(T_R), T(T_IR), T(CustomTransmittance), T(CustomAbsorptivity), T(CIE_L), T(CIE_a),
    T(CIE_b), T(CIE_C), T(CIE_H), T(Red), T(Green), T(Blue), T(CutOffWave), T(B660), T(Kv660),
    T(Kn660), T(K660), T(Reserve2_660), T(Reserve3_660), T(Bek), T(PPFD_UV), T(PPFD_B),
    T(PPFD_G), T(PPFD_R), T(PPFD_IR), T(Kppfv), T(PPFD_FR), T(PPE), T(EREG), T(EBEG),
    T(Voltage), T(Current), T(Power), T(Pf), T(Gp), T(Eir1), T(Eir2), T(Ese), T(Erc), T(Erce),
    T(Ec12), T(Erg), T(Ebg), T(Ircp), T(CLa), T(CS), T(EML), T(Eeml), T(EmlRatio), T(EdiLx),
    T(CQS), T(SSI), T(C_LUX), T(CPFD), T(CPFD_UV), T(CPFD_B), T(CPFD_G), T(CPFD_R),

    FIELD(Derived, PhotonSpectrum),
    MARK("Model", m_model), MARK("Manu", m_manufacturer), MARK("Operator", m_operator),
    MARK("Temperature", m_temperature), MARK("Humi", m_humidity), MARK("Remark", m_remark),
    FIELD(State, Checked),
};

#undef T
#undef MARK
#undef FIELD

ConstFieldRef ToConst(const FieldRef& ref) {
    return std::visit([](auto p) -> ConstFieldRef {
        if constexpr (std::is_pointer_v<decltype(p)>) {
            return static_cast<std::add_const_t<std::remove_pointer_t<decltype(p)>>*>(p);
        } else {
            return std::span<const typename decltype(p)::element_type>(p);
        }
    }, ref);
}

}  // namespace

ConstFieldRef RecordField::Ref(const CSpectDataInfo& record) const {
    // The accessors only take an address; nothing is written through it here.
    return ToConst(ref(const_cast<CSpectDataInfo&>(record)));
}

std::span<const RecordField> RecordFields() {
    return kFields;
}

const RecordField* FindRecordField(std::string_view name) {
    for (const RecordField& field : kFields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

void CopyField(const RecordField& field, CSpectDataInfo& destination, const CSpectDataInfo& source) {
    FieldRef to = field.Ref(destination);
    ConstFieldRef from = field.Ref(source);
    std::visit([&](auto dst) {
        using D = decltype(dst);
        if constexpr (std::is_pointer_v<D>) {
            *dst = *std::get<const std::remove_pointer_t<D>*>(from);
        } else {
            auto src = std::get<std::span<const typename D::element_type>>(from);
            std::copy(src.begin(), src.end(), dst.begin());
        }
    }, to);
}

bool FieldEquals(const RecordField& field, const CSpectDataInfo& a, const CSpectDataInfo& b) {
    ConstFieldRef ra = field.Ref(a);
    ConstFieldRef rb = field.Ref(b);
    return std::visit([&](auto pa) -> bool {
        using P = decltype(pa);
        if constexpr (std::is_same_v<P, const CString*>) {
            return *pa == *std::get<P>(rb);
        } else if constexpr (std::is_pointer_v<P>) {
            return std::memcmp(pa, std::get<P>(rb), sizeof(*pa)) == 0;
        } else {
            auto pb = std::get<P>(rb);
            return std::memcmp(pa.data(), pb.data(), pa.size_bytes()) == 0;
        }
    }, ra);
}
