#pragma once
// One test: the identity of the instrument that made it, every quantity it
// reported, the spectra, the flicker waveform, date and time, and the state the
// program derives from them. One layout serves every instrument kind; a kind
// fills the fields its reply carries and leaves the rest at their initial values.
//
// Every plain-data field is also listed in the field registry
// (records/RecordFields.h), which the database, the copies and the tests walk.
// A new field must be added there too.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "records/GamutPoint.h"
#include "records/MarkInfo.h"
#include "records/OnDemandSpectrum.h"
#include "records/Tm30CalcHandle.h"

#include <vector>

class CArchive;

inline constexpr int kSpect1nmSize = 901;
inline constexpr int kSpect5nmSize = 181;
inline constexpr int kFlickerSize = 400;
inline constexpr int kRiCount = 15;
static_assert(OnDemandSpectrum::size() == kSpect1nmSize);

class CSpectDataInfo {
public:
    // Copies and assignment copy every field (value semantics). The partial
    // copies the document and threads use are CopyRecord and CopyRecordIdentity.
    CSpectDataInfo() = default;

    // Identity and state.
    int SN = 0;
    CString SysType;       // model name: ModelBytes as text, sub-type byte cleared
    int TypeCode = 0;      // InstrumentType; selects the kind layout
    int LoadAccepted = 0;  // 1 when the last file load was taken, 0 when refused
    int ID = 0;            // database id, 0 while not stored
    int HasData = 0;
    float SpectPeak = 0.0f;  // largest 1 nm value in range (1.0 when 0); set by CopyRecord
    CString BarCode;
    char ModelBytes[11] = {};   // ten model-name bytes, then a zero; byte 9 may carry the sub-type
    int Ver = 0;                // firmware version
    BYTE HeaderBytes[24] = {};  // stored unchanged, never interpreted
    int TestType = 0;           // sub-type or measurement mode

    // Multi-point illuminance.
    float Lux1 = 0, Lux2 = 0, Lux3 = 0, Lux4 = 0, Lux5 = 0, Lux6 = 0;
    float Lux7 = 0, Lux8 = 0, Lux9 = 0, Lux10 = 0, Lux11 = 0, Lux12 = 0;
    float LuxMax = 0, LuxMin = 0, LuxAvg12 = 0, LuxAvg13 = 0;

    // Measured quantities.
    float PAR = 0, PPFD = 0, YPFD = 0, Ep = 0, Eb = 0, Ey = 0, Er = 0, ErbRatio = 0;
    float DLI = 0, CLI = 0, Lx = 0, Efc = 0, CCT = 0, Duv = 0;
    float x = 0, y = 0, x10 = 0, y10 = 0, u = 0, v = 0, u2 = 0, v2 = 0;
    float Sdcm = 0, Flux = 0, Efficiency = 0, RadiaFlux = 0, Intensity = 0, RadiaIntensity = 0;
    float L = 0, Fl = 0, Le = 0;
    float Rf = 0, Rg = 0;  // overwritten by the TM-30 update
    float Ebh = 0, B_Tmax = 0, B_Rg = 0, Ebi = 0, Aop = 0, EchA = 0, EchB = 0, Ra = 0;
    float Ri[kRiCount] = {};  // R1..R15
    float Ee = 0, SP = 0, DominantWave = 0, Purity = 0, HalfWidth = 0, PeakWave = 0;
    float CentreWave = 0, CentroidWave = 0, RRatio = 0, GRatio = 0, BRatio = 0;
    float Freq = 0, MD = 0, fPF = 0, FI = 0;

    // Flash values.
    float EffectiveLux = 0, PeakLux = 0, LuxIntegral = 0, FlashTime = 0, y0 = 0, dy = 0;

    float fX = 0, fY = 0, fZ = 0, fTlci = 0, ESuv = 0, Euvc = 0, Euvb = 0, Euva = 0, Euv = 0;
    float Eg = 0, Eir = 0, Efr = 0, Ec = 0, ImportBand = 0, Ec1 = 0, Ec2 = 0, Ec3 = 0;
    float BluePeak = 0, GreenPeak = 0, RedPeak = 0, Ebp = 0, Egp = 0, Erp = 0, PhotonNum = 0;

    // Instrument status.
    float IntegTime = 10.0f;  // ms
    float VPeak = 0, VDark = 0, VDarkDAC = 0;

    char DateText[11] = {};  // "2024-05-17" and a zero, as sent or stored
    char TimeText[9] = {};   // "09:30:05" and a zero
    CString TestDate, TestTime;

    float Spect1nmData[kSpect1nmSize] = {};  // element i belongs to WaveStart + i nm
    float Spect5nmData[kSpect5nmSize] = {};  // 0..80: 380..780 nm in 5 nm steps
    float FlickerData[kFlickerSize] = {};
    float WaveStartF = 380.0f, WaveEndF = 780.0f;
    int WaveStart = 380, WaveEnd = 780;  // the same range truncated toward zero

    float SignalP = 0, Transmittance = 0, VisibleTransmittance = 0, Absorptivity = 0;
    float T_UV = 0, T_B = 0, T_G = 0, T_R = 0, T_IR = 0;
    float CustomTransmittance = 0, CustomAbsorptivity = 0;
    float CIE_L = 0, CIE_a = 0, CIE_b = 0, CIE_C = 0, CIE_H = 0;
    float Red = 0, Green = 0, Blue = 0, CutOffWave = 0;
    float B660 = 0, Kv660 = 0, Kn660 = 0, K660 = 0, Reserve2_660 = 0, Reserve3_660 = 0;
    float Bek = 0, PPFD_UV = 0, PPFD_B = 0, PPFD_G = 0, PPFD_R = 0, PPFD_IR = 0;
    float Kppfv = 0, PPFD_FR = 0, PPE = 0, EREG = 0, EBEG = 0;
    float Voltage = 0, Current = 0, Power = 0, Pf = 0;  // external electrical meter
    float Gp = 0;
    float Eir1 = 0, Eir2 = 0, Ese = 0, Erc = 0, Erce = 0, Ec12 = 0, Erg = 0, Ebg = 0, Ircp = 0;
    float CLa = 0, CS = 0, EML = 0, Eeml = 0, EmlRatio = 0, EdiLx = 0, CQS = 0, SSI = 0;
    float C_LUX = 0, CPFD = 0, CPFD_UV = 0, CPFD_B = 0, CPFD_G = 0, CPFD_R = 0;

    // Spectral photon values for the chart, element i at WaveStart + i nm;
    // filled by the spectrum pane when it draws the record, held only from then
    // (0 before). No file or database row carries them.
    OnDemandSpectrum PhotonSpectrum;

    // TM-30 state: only the TM-30 update touches it.
    Tm30CalcHandle Tm30Calc;
    std::vector<GamutPoint> GamutTest;
    std::vector<GamutPoint> GamutRef;

    CMarkInfo Mark;
    int Checked = 1;  // check mark in the data list

    // The options of a type-25 instrument that gave the test (1 = on, 0 =
    // off, and every reader takes them so): its options when the test was
    // taken, or those an opened type-25 file implies. Copied and stored with
    // the test (the database's side table); a test file keeps none.
    int TransmittanceOption = 0;
    int ReflectanceOption = 0;
    int SampleModeOption = 0;

    // Copies the test from source to destination: identity, measured values,
    // spectra, date and time, ID, HasData, Checked, the type-25 options and
    // the texts. SpectPeak is
    // recomputed; PhotonSpectrum is copied over the range within 300..950 nm
    // (reading 0 there when the source has none).
    // The destination keeps its LoadAccepted, 5 nm spectrum, TM-30 state and mark.
    static void CopyRecord(CSpectDataInfo& destination, const CSpectDataInfo& source);
    // Copies only what names the instrument: TypeCode, model bytes, SysType,
    // Ver, TestType, SN, SpectPeak (1.0 when 0), ID, WaveStart and WaveEnd.
    static void CopyRecordIdentity(CSpectDataInfo& destination, const CSpectDataInfo& source);
    // The sample-mode option set on a type-25 test: a sample's transmittance
    // or reflectance, not a light source.
    bool Type25Sample() const { return TypeCode == 25 && SampleModeOption == 1; }
    void ClearGamutPolygons();

    // Test-file form (records/SpectDataSerialize.cpp).
    void Serialize(CArchive& ar);
    // Fills Spect5nmData from Spect1nmData (records/Resample5nm.cpp).
    void ResampleTo5nm();
    // Recomputes Rf, Rg and the gamut polygons.
    void UpdateTm30();
};
