/*
 * Turns the text of an instrument CSV file into a test record by line position, so the order of
 * the field tables is the file format. ImportMeterCsv loads the file and passes its text to
 * ParseMeterCsv, which takes five leading lines, one line for each entry of the model's table,
 * then the spectrum, whose length comes from the wavelength range just read. The result is built
 * in a local record and copied to the caller's only after the last check and question, so a
 * refused file changes nothing there.
 */
#include "control/MeterCsvImport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CFile.h"
#include "platform/CodePage.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/NumberText.h"
#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "records/SpectDataSerialize.h"

namespace {

constexpr int kModelBytes = 10;
constexpr std::size_t kValueBytes = 99;  // a value is converted into at most this many bytes
constexpr std::size_t kHeaderTextBytes = 23;
constexpr int kMaxValueCommas = 9;
// An instrument CSV file is a few kilobytes; anything far larger is not one.
constexpr std::uint64_t kMaxFileBytes = 16u << 20;

// The lines of the file as a text-mode read gives them: LF ends a line and a
// CR before it goes with it.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    // An empty line still counts as a line, which keeps the parse by position in step, while a
    // line break at the very end adds none.
    bool Next(std::string& line)
    {
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        const std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
        // A last line without LF runs to the end of the text. The end > m_pos test keeps an empty
        // line from looking at the byte before it.
        if (end == std::string_view::npos)
            end = m_text.size();
        else if (end > m_pos && m_text[end - 1] == '\r')
            --end;
        line.assign(m_text.substr(m_pos, end - m_pos));
        m_pos = next;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string Trimmed(const std::string& line)
{
    // Only spaces are cut. A line of nothing else returns early, since substr would throw with
    // npos as its start.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::string Capped(std::string value) { return value.size() > kValueBytes ? value.substr(0, kValueBytes) : value; }

// The value of a line outside the spectral section: the text after the last
// comma, but never after more than nine.
std::string FieldValue(const std::string& line)
{
    // "Lx,lx,123.4" gives "123.4", and a line without a comma gives all its text. With eleven
    // commas the search stops at the ninth, so the value still holds the last two.
    const std::string text = Trimmed(line);
    std::size_t at = std::string::npos;
    for (int commas = 0; commas < kMaxValueCommas; ++commas) {
        const std::size_t next = text.find(',', at == std::string::npos ? 0 : at + 1);
        if (next == std::string::npos)
            break;
        at = next;
    }
    return Capped(at == std::string::npos ? text : text.substr(at + 1));
}

// The value of a spectral line: after the first comma, without its last character.
std::string SpectralValue(const std::string& line)
{
    // "380,0.0125," gives "0.0125"; FieldValue would find nothing after that line's last comma.
    // The trim comes first, so the character dropped is the last one that is not a space.
    const std::string text = Trimmed(line);
    const std::size_t comma = text.find(',');
    std::string value = comma == std::string::npos ? text : text.substr(comma + 1);
    if (!value.empty())
        value.pop_back();
    return Capped(value);
}

float Number(const std::string& value) { return float(ParseDouble(AnsiToCString(value))); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The fields of lines 6 on, in file order; null for a line that is skipped.
std::vector<float*> VenkMFields(CSpectDataInfo& r)
{
    std::vector<float*> f{&r.Lx, &r.Efc, &r.CCT, &r.Duv, &r.x, &r.y, &r.u, &r.v, &r.u2, &r.v2, &r.Sdcm, &r.Ra};
    // One line for each element of Ri: another array size would shift every field after it to a
    // different line.
    for (float& ri : r.Ri)
        f.push_back(&ri);
    // The closing null uses up the line between the last value and the spectrum; without it that
    // line would be taken as the first sample.
    f.insert(f.end(),
             {&r.Ee,      &r.Ebh,       &r.Bek,       &r.SP,         &r.Rg,           &r.Rf,       &r.DominantWave,
              &r.Purity,  &r.HalfWidth, &r.PeakWave,  &r.CentreWave, &r.CentroidWave, &r.RRatio,   &r.GRatio,
              &r.BRatio,  &r.fX,        &r.fY,        &r.fZ,         &r.fTlci,        &r.Freq,     &r.MD,
              &r.fPF,     &r.FI,        &r.Eb,        &r.Ey,         &r.Er,           &r.Euv,      &r.Efr,
              &r.Eir,     &r.Ec,        &r.ErbRatio,  &r.PAR,        &r.EchA,         &r.EchB,     &r.PPFD,
              &r.PPFD_UV, &r.PPFD_B,    &r.PPFD_G,    &r.PPFD_R,     &r.PPFD_IR,      &r.Kppfv,    &r.PPFD_FR,
              &r.YPFD,    &r.Ep,        &r.IntegTime, &r.VPeak,      &r.VDark,        &r.VDarkDAC, &r.Voltage,
              &r.Current, &r.Power,     &r.Pf,        &r.WaveStartF, &r.WaveEndF,     nullptr});
    return f;
}

// The UV model orders PPFD_FR before Kppfv and repeats the range; the values
// of its second range lines are the ones that stay.
std::vector<float*> VenkUvFields(CSpectDataInfo& r)
{
    std::vector<float*> f{&r.ESuv,    &r.Euvc,   &r.Euvb,   &r.Euva,     &r.Eb,      &r.Ey,      &r.Er,    &r.Euv,
                          &r.Efr,     &r.Eir,    &r.Ec,     &r.ErbRatio, &r.PAR,     &r.EchA,    &r.EchB,  &r.PPFD,
                          &r.PPFD_UV, &r.PPFD_B, &r.PPFD_G, &r.PPFD_R,   &r.PPFD_IR, &r.PPFD_FR, &r.Kppfv, &r.YPFD,
                          &r.Ep,      &r.Lx,     &r.Efc,    &r.CCT,      &r.Duv,     &r.x,       &r.y,     &r.u,
                          &r.v,       &r.u2,     &r.v2,     &r.Sdcm,     &r.Ra};
    for (float& ri : r.Ri)
        f.push_back(&ri);
    f.insert(f.end(),
             {&r.Ee,           &r.SP,         &r.DominantWave, &r.Purity, &r.HalfWidth, &r.PeakWave,   &r.CentreWave,
              &r.CentroidWave, &r.RRatio,     &r.GRatio,       &r.BRatio, &r.fX,        &r.fY,         &r.fZ,
              &r.fTlci,        &r.IntegTime,  &r.VPeak,        &r.VDark,  &r.VDarkDAC,  &r.WaveStartF, &r.WaveEndF,
              &r.WaveStartF,   &r.WaveStartF, &r.WaveEndF,     nullptr});
    return f;
}

CString Text(const char16_t* english, const char16_t* chinese) { return g_english ? english : chinese; }

void Warn(const CString& text) { KMessageBox(text, Text(u"Warning", u"警告"), MB_OK | MB_ICONWARNING); }

}  // namespace

MeterCsvStatus ParseMeterCsv(std::string_view text, CSpectDataInfo& record)
{
    LineReader lines(text);
    std::string line;

    // Line 1: the model, whose tenth byte may carry the sub-type.
    if (!lines.Next(line))
        return MeterCsvStatus::Truncated;
    char model[kModelBytes + 1] = {};
    const std::string modelValue = FieldValue(line);
    std::memcpy(model, modelValue.data(), std::min<std::size_t>(modelValue.size(), kModelBytes));
    int subType = 0;
    // "VENK-470M" has nine characters, which leaves the tenth byte for the sub-type; clearing it
    // lets the name compare equal. In "VENK-470UV" that byte is the final V, so the name matches
    // only while IsSubTypeByte does not claim that letter.
    if (IsSubTypeByte(model[9])) {
        subType = static_cast<signed char>(model[9]);
        model[9] = 0;
    }
    const CString name = AnsiToCString(model);
    const bool venkM = name.CompareNoCase(u"VENK-470M") == 0;
    if (!venkM && name.CompareNoCase(u"VENK-470UV") != 0)
        return MeterCsvStatus::Unsupported;
    // The record is written from here on; an unsupported model leaves it as it was. ModelBytes
    // must not be larger than the eleven bytes of the local buffer.
    std::memcpy(record.ModelBytes, model, sizeof record.ModelBytes);
    record.TestType = subType;
    record.TypeCode = GetInstrumentType(name);
    record.SysType = name;

    // Line 2: the version "d.dd.d".
    if (!lines.Next(line))
        return MeterCsvStatus::Truncated;
    const std::string ver = FieldValue(line);
    // The size is tested first so that the indexes up to 5 exist. "1.23.4" has its digits at 0, 2,
    // 3 and 5 and gives 1000 + 200 + 30 + 4 = 1234.
    if (ver.size() < 6 || !IsDigit(ver[0]) || !IsDigit(ver[2]) || !IsDigit(ver[3]) || !IsDigit(ver[5]))
        return MeterCsvStatus::BadVersion;
    record.Ver = 1000 * (ver[0] - '0') + 100 * (ver[2] - '0') + 10 * (ver[3] - '0') + (ver[5] - '0');

    // Lines 3 to 5: header text, date and time.
    if (!lines.Next(line))
        return MeterCsvStatus::Truncated;
    const std::string header = FieldValue(line).substr(0, kHeaderTextBytes);
    // Cleared first, so that a short header is followed by zeros.
    std::fill(std::begin(record.HeaderBytes), std::end(record.HeaderBytes), BYTE(0));
    std::memcpy(record.HeaderBytes, header.data(), header.size());
    for (CString* field : {&record.TestDate, &record.TestTime}) {
        if (!lines.Next(line))
            return MeterCsvStatus::Truncated;
        *field = AnsiToCString(FieldValue(line));
    }

    // The pointers lead into record. Entries and lines advance together: a null entry still reads
    // its line, only without storing it.
    for (float* field : venkM ? VenkMFields(record) : VenkUvFields(record)) {
        if (!lines.Next(line))
            return MeterCsvStatus::Truncated;
        if (field != nullptr)
            *field = Number(FieldValue(line));
    }
    // The section length follows from the range, so the range must be sound first.
    if (!SetWaveRange(record))
        return MeterCsvStatus::BadRange;

    // Both ends count: 380 to 780 gives 401 samples. Samples past the array are not stored, but
    // their lines must still be there for the file to be complete.
    const float span = record.WaveEndF - record.WaveStartF + 1;
    for (int i = 0; float(i) < span; ++i) {
        if (!lines.Next(line))
            return MeterCsvStatus::Truncated;
        if (i < kSpect1nmSize)
            record.Spect1nmData[i] = Number(SpectralValue(line));
    }
    // For these two sub-types the values read as Lx, Efc and Ee also serve as Flux, Efficiency and
    // RadiaFlux; the first three fields keep them too.
    if (venkM && (record.TestType == 1 || record.TestType == 2)) {
        record.Flux = record.Lx;
        record.Efficiency = record.Efc;
        record.RadiaFlux = record.Ee;
    }
    return MeterCsvStatus::Accepted;
}

MeterCsvStatus ImportMeterCsv(const CString& path, const CSpectDataInfo& current, CSpectDataInfo& imported)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return MeterCsvStatus::Unreadable;
    std::string text;
    const std::uint64_t size = file.GetLength();
    // Tested before the buffer is sized, so an oversized file costs no memory and the casts below
    // cannot cut the length.
    if (size > kMaxFileBytes) {
        Warn(Text(u"This file is not an instrument CSV file:\n", u"该文件不是仪器的CSV文件：\n") + path);
        return MeterCsvStatus::Unsupported;
    }
    text.resize(std::size_t(size));
    // Shrunk to what was really read, so a short read leaves no zero bytes to be parsed.
    text.resize(file.Read(text.data(), UINT(text.size())));
    file.Close();

    // A fresh record: the import carries nothing of the test on screen.
    CSpectDataInfo record;
    const MeterCsvStatus status = ParseMeterCsv(text, record);
    switch (status) {
    case MeterCsvStatus::Accepted:
        break;
    case MeterCsvStatus::Unsupported:
        // Yes and No both leave the file out.
        KMessageBox(Text(u"Opening this type of file is not supported!\nAre you sure?",
                         u"不支持打开该类型文件，\n是否关闭信息框？"),
                    Text(u"Warning", u"警告"), MB_YESNO | MB_ICONWARNING);
        return status;
    case MeterCsvStatus::BadVersion:
        Warn(Text(u"The version in this file is not valid:\n", u"该文件的版本无效：\n") + path);
        return status;
    case MeterCsvStatus::BadRange:
        Warn(Text(u"The wavelength range in this file is not valid:\n", u"该文件的波长范围无效：\n") + path);
        return status;
    case MeterCsvStatus::Truncated:
        Warn(Text(u"This file ends before its spectral data is complete:\n", u"该文件的光谱数据不完整：\n") + path);
        return status;
    default:
        return status;
    }
    // Asked last, once the file has parsed, and only when a test with data of another type is
    // held. current is not read after this nor imported written before it, so both may be the same
    // object.
    if (current.HasData != 0 && record.TypeCode != current.TypeCode && !UserAcceptsTypeChange())
        return MeterCsvStatus::TypeRefused;

    record.LoadAccepted = 1;
    imported = record;
    return MeterCsvStatus::Accepted;
}
