/*
 * Edits the program's settings together with the test settings of a connected instrument.
 * OnInitDialog fills the lists, shows the stored settings and then reads the instrument; OnOK
 * checks the values, writes the instrument and closes. m_linkReady gates the device traffic of
 * that path: a failed read clears it, which skips the later reads and the write on OK. Program
 * settings are exchanged directly with the record behind m_pSetting each time the controls are
 * read back, click handlers included, while the logo path waits in m_logoPath and the instrument's
 * values in m_testSetting until OK.
 */
#include "dialogs/CDlgSystemSet.h"

#include <array>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>

#include "dialogs/LogoImage.h"
#include "dialogs/SystemSettingRules.h"
#include "dialogs/ToolDialogControls.h"
#include "link/GetPhotoEle.h"
#include "link/MeterLink.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/ConnectedInstrument.h"
#include "resources/ResourceIds.h"

namespace {

// The caption of the dialog's refusals, in the interface's language.
const char16_t* ErrorCaption() { return g_english ? u"Error" : u"错误"; }

using S = CSysSettingInfo;
using T = TestSetting;

// Settings edits and checks bound to the settings record, and the test
// settings bound to the instrument's block; label ids carry the captions.
struct IntBinding {
    UINT label;
    UINT id;
    int S::*field;
};
// The constructor places these in two rows of two, and the next fields start at row 2, so a fifth
// entry would need a new start row.
constexpr IntBinding kTimingEdits[] = {
    {IDC_SYS_INTERVAL_LABEL, 1259, &S::m_addMinute},
    {IDC_SYS_SECOND_LABEL, 1261, &S::m_addSecond},
    {IDC_SYS_DURATION_LABEL, 1254, &S::m_testHour},
    {IDC_SYS_MINUTE_LABEL, 1256, &S::m_testMinute},
};

struct TestIntBinding {
    UINT label;
    UINT id;
    int T::*field;
};
constexpr TestIntBinding kTestSettingEdits[] = {
    {IDC_SYS_MAX_AUTO_LABEL, 1381, &T::maxAutoIntegrationMs},
    {IDC_SYS_AVERAGE_LABEL, 1376, &T::averageCount},
    {IDC_SYS_WAVE_LABEL, 1047, &T::startWavelength},
    {IDC_SYS_WAVE_TO_LABEL, 1048, &T::endWavelength},
};

struct FloatBinding {
    UINT label;
    UINT id;
    float T::*field;
};
constexpr FloatBinding kElectricalEdits[] = {
    {IDC_SYS_VOLTAGE_LABEL, 1146, &T::voltage},   {IDC_SYS_CURRENT_LABEL, 1147, &T::current},
    {IDC_SYS_POWER_LABEL, 1148, &T::power},       {IDC_SYS_PF_LABEL, 1149, &T::powerFactor},
    {IDC_SYS_DISTANCE_LABEL, 1150, &T::distance},
};

struct CheckBinding {
    UINT id;
    int S::*field;
};
constexpr CheckBinding kPrintChecks[] = {
    {1676, &S::m_printHeadFoot}, {1222, &S::m_multiPagePrint}, {1166, &S::m_showPpfRqe},
    {1163, &S::m_printColor},    {1195, &S::m_multiSpect},     {1165, &S::m_showRValue},
};

struct TextBinding {
    UINT label;
    UINT id;
    CString S::*field;
};
constexpr TextBinding kHeaderEdits[] = {
    {IDC_SYS_TITLE_LABEL, 1678, &S::m_title},     {IDC_SYS_FOOTER_LABEL, 1375, &S::m_footer},
    {IDC_SYS_COMPANY_LABEL, 1645, &S::m_company}, {IDC_SYS_WEBSITE_LABEL, 1646, &S::m_website},
    {IDC_SYS_TEL_LABEL, 1647, &S::m_tel},         {IDC_SYS_FAX_LABEL, 1648, &S::m_fax},
};

// The controls that follow the meter's enable check, 1141, which is itself left out so that it can
// be ticked again.
constexpr UINT kMeterControls[] = {1145, 1142, 1143, 1144};

QGroupBox* AddGroup(CDialog* dialog, UINT id, QGridLayout* into, int row, int column)
{
    auto* group = new QGroupBox(dialog);
    dialog->AddControl(group, id);
    new QGridLayout(group);
    into->addWidget(group, row, column);
    return group;
}

// The cast is valid only for a group made by AddGroup, which gives it a QGridLayout.
QGridLayout* GridOf(QGroupBox* group) { return static_cast<QGridLayout*>(group->layout()); }

QComboBox* AddCombo(CDialog* dialog, UINT id, bool editable)
{
    auto* combo = new QComboBox(dialog);
    combo->setEditable(editable);
    dialog->AddControl(combo, id);
    return combo;
}

}  // namespace

CDlgSystemSet::CDlgSystemSet(QWidget* parent) : CDialog(IDD_SYSTEM_SET, parent), m_logo(new QLabel(this))
{
    // COM1 to COM8 serve until OnInitDialog replaces them with the ports the link reports; without
    // a link they stay.
    for (int n = 1; n <= 8; ++n)
        m_ports.push_back(FormatText(u"COM%d", n));
    for (const char16_t* model : {u"QM205", u"QM205(9bit)", u"QM206", u"QM220", u"QM405", u"VQM700", u"QM921", u"JT302",
                                  u"RV68x", u"yBN40/70-5"})
        m_meterModels.emplace_back(model);

    auto* layout = new QGridLayout(this);
    QGroupBox* test = AddGroup(this, IDC_SYS_TEST_GROUP, layout, 0, 0);
    int row = 0;
    for (const IntBinding& b : kTimingEdits) {
        // Label and edit pairs run two to a line: entry 3 goes to row 1, label in column 2 and
        // edit in column 3.
        GridOf(test)->addWidget(AddLabel(this, b.label), row / 2, 2 * (row % 2));
        GridOf(test)->addWidget(AddEdit(this, b.id), row / 2, 2 * (row % 2) + 1);
        ++row;
    }
    row = 2;
    for (const TestIntBinding& b : kTestSettingEdits) {
        GridOf(test)->addWidget(AddLabel(this, b.label), row, 0);
        GridOf(test)->addWidget(AddEdit(this, b.id), row++, 1);
    }
    GridOf(test)->addWidget(AddLabel(this, IDC_SYS_SIGNAL_LABEL), row, 0);
    QComboBox* signal = AddCombo(this, 1385, false);
    // The position is the stored value of opticalSignalType, 0 to 2, so the order must be the same
    // in both languages.
    signal->addItems({g_english ? QStringLiteral("DC") : QStringLiteral("DC 直流"), QStringLiteral("AC 50Hz"),
                      QStringLiteral("AC 60Hz")});
    GridOf(test)->addWidget(signal, row++, 1);
    GridOf(test)->addWidget(AddLabel(this, IDC_SYS_TEST_TYPE_LABEL), row, 0);
    // Left empty here, because its entries depend on the instrument type and are added in
    // OnInitDialog.
    GridOf(test)->addWidget(AddCombo(this, 1182, false), row++, 1);
    for (const FloatBinding& b : kElectricalEdits) {
        GridOf(test)->addWidget(AddLabel(this, b.label), row, 0);
        GridOf(test)->addWidget(AddEdit(this, b.id), row++, 1);
    }
    GridOf(test)->addWidget(AddCheck(this, 1189), row++, 0, 1, 2);
    GridOf(test)->addWidget(AddCheck(this, 1190, [this] { OnBnClickedSpectrumFlickerTogether(); }), row, 0, 1, 2);

    QGroupBox* print = AddGroup(this, IDC_SYS_PRINT_GROUP, layout, 0, 1);
    row = 0;
    for (const CheckBinding& b : kPrintChecks)
        GridOf(print)->addWidget(AddCheck(this, b.id), row++, 0);

    QGroupBox* header = AddGroup(this, IDC_SYS_HEADER_GROUP, layout, 1, 0);
    row = 0;
    for (const TextBinding& b : kHeaderEdits) {
        GridOf(header)->addWidget(AddLabel(this, b.label), row, 0);
        GridOf(header)->addWidget(AddEdit(this, b.id), row++, 1);
    }
    GridOf(header)->addWidget(AddLabel(this, IDC_SYS_LOGO_LABEL), row, 0);
    m_logo->setFixedSize(160, 60);
    m_logo->setFrameShape(QFrame::Box);
    AddControl(m_logo, 1658);
    GridOf(header)->addWidget(m_logo, row, 1);
    GridOf(header)->addWidget(AddButton(this, 1640, [this] { OnBnClickedBrowseLogo(); }), row, 2);

    QGroupBox* meter = AddGroup(this, IDC_SYS_METER_GROUP, layout, 1, 1);
    GridOf(meter)->addWidget(AddCheck(this, 1141, [this] { OnBnClickedEnableElectrical(); }), 0, 0, 1, 2);
    GridOf(meter)->addWidget(AddCheck(this, 1145, [this] { OnBnClickedAutoCommunication(); }), 1, 0, 1, 2);
    GridOf(meter)->addWidget(AddLabel(this, IDC_SYS_METER_TYPE_LABEL), 2, 0);
    // Editable, like the port below, so that a model missing from the list can be typed.
    GridOf(meter)->addWidget(AddCombo(this, 1142, true), 2, 1);
    GridOf(meter)->addWidget(AddLabel(this, IDC_SYS_PORT_LABEL), 3, 0);
    GridOf(meter)->addWidget(AddCombo(this, 1143, true), 3, 1);
    GridOf(meter)->addWidget(AddButton(this, 1144, [this] { OnBnClickedSearch(); }), 4, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(this, IDC_OK, [this] { OnOK(); });
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, 2, 0, 1, 2);
}

// Picks the byte layout in which the instrument's test settings are read. Multi-mode models win
// over the type-25 question. Call it only with m_pMeterLink set: HasMeasureType answers false for
// null, and the next step asks the link.
TestSetting::Layout CDlgSystemSet::Layout() const
{
    if (HasMeasureType())
        return TestSetting::Layout::MultiMode;
    return m_pMeterLink->Type25Model() ? TestSetting::Layout::Type25 : TestSetting::Layout::Plain;
}

bool CDlgSystemSet::HasMeasureType() const { return m_pMeterLink != nullptr && m_pMeterLink->MultiModeModel() != 0; }

void CDlgSystemSet::DoDataExchange(CDataExchange* pDX)
{
    // Without a settings record nothing at all is exchanged, the test settings included.
    if (m_pSetting == nullptr)
        return;
    CSysSettingInfo& s = *m_pSetting;
    // A timing part is stored only once it is in range.
    for (const IntBinding& b : kTimingEdits) {
        // The local takes the typed number first; exchanging with the field directly would leave a
        // refused number in the live record.
        int value = s.*b.field;
        DDX_Text(pDX, b.id, value);
        DDV_MinMaxInt(pDX, value, 0, CSysSettingInfo::kMaxTimingPart);
        if (!pDX->Failed())
            s.*b.field = value;
    }
    for (const TestIntBinding& b : kTestSettingEdits)
        DDX_Text(pDX, b.id, m_testSetting.*b.field);
    DDX_CBIndex(pDX, 1385, m_testSetting.opticalSignalType);
    // Without entries the list carries no measurement type: the value read
    // from the instrument goes back unchanged.
    if (static_cast<QComboBox*>(GetDlgItem(1182))->count() > 0)
        DDX_CBIndex(pDX, 1182, m_testSetting.testType);
    for (const FloatBinding& b : kElectricalEdits)
        DDX_Text(pDX, b.id, m_testSetting.*b.field);
    DDX_Check(pDX, 1189, s.m_isBarcode);
    DDX_Check(pDX, 1190, s.m_flickerWithSpectrum);
    for (const CheckBinding& b : kPrintChecks)
        DDX_Check(pDX, b.id, s.*b.field);
    for (const TextBinding& b : kHeaderEdits)
        DDX_Text(pDX, b.id, s.*b.field);
    DDX_Check(pDX, 1141, s.m_enableEle);
    DDX_Check(pDX, 1145, s.m_eleAuto);
    DDX_CBString(pDX, 1142, s.m_eleType);
    DDX_CBString(pDX, 1143, s.m_eleComPort);
}

BOOL CDlgSystemSet::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool english = g_english != 0;
    QStringList types;
    // Three outcomes are possible: three entries for 23 and 223, four for 11, 111, 211, 311 or a
    // multi-mode model, and none otherwise. The position is the value of testType, so the order
    // matters; an empty list makes DoDataExchange leave testType alone.
    if (m_typeCode == 23 || m_typeCode == 223) {
        types = english ? QStringList{"Illuminance", "Flux (Small Sphere)", "Flux (Big Sphere)"}
                        : QStringList{"照度", "光通量（小球）", "光通量（大球）"};
    } else {
        m_aModel = m_typeCode == 11 || m_typeCode == 111 || m_typeCode == 211 || m_typeCode == 311;
        if (m_aModel || HasMeasureType())
            types = english ? QStringList{"Illuminance", "Luminance", "Flux", "Intensity"}
                            : QStringList{"照度", "亮度", "光通量", "光强"};
    }
    auto* typeList = static_cast<QComboBox*>(GetDlgItem(1182));
    typeList->clear();
    typeList->addItems(types);
    auto* models = static_cast<QComboBox*>(GetDlgItem(1142));
    auto* ports = static_cast<QComboBox*>(GetDlgItem(1143));
    models->clear();
    ports->clear();
    for (const CString& m : m_meterModels)
        models->addItem(ToQString(m));
    // The enumerated serial devices, so USB adapters can be chosen as well.
    if (m_pMeterLink != nullptr) {
        m_pMeterLink->EnumComPorts();
        // The reported ports replace the default COM names and are also the ones OnBnClickedSearch
        // tries.
        m_ports = m_pMeterLink->Ports();
    }
    for (const CString& p : m_ports)
        ports->addItem(ToQString(p));
    // The spectrum-and-flicker check exists in the Chinese dialog only.
    ShowDlgItem(1190, !english);
    // Selecting by index or text needs the combo entries, so the values go out only after the
    // lists are filled.
    UpdateData(FALSE);
    EnableMeterControls();
    if (m_pSetting != nullptr)
        m_logoPath = m_pSetting->m_logoFile;
    DrawLogo(m_logoPath);
    // The test-setting layout follows the firmware: without it the
    // instrument's settings are neither read nor written.
    if (m_linkReady && m_firmwareVersion == ConnectedInstrument::kUnknownFirmware) {
        AfxMessageBox(LoadResString(IDS_FIRMWARE_UNKNOWN), MB_ICONWARNING);
        m_linkReady = 0;
    }
    // The reads run in sequence, and each one may clear m_linkReady; hence the flag is tested
    // again before every further step.
    ReadInstrumentSysData();
    if (m_linkReady) {
        // Parsed with the connected instrument's firmware; a type-25 instrument's
        // selection byte is kept as it reported it, to be sent back unchanged.
        std::array<BYTE, TestSetting::kBlockSize> raw{};
        if (m_pMeterLink->ReadTestSettingRaw(raw) != 0) {
            AfxMessageBox(u"Read test setting failed!", MB_ICONERROR);
            m_linkReady = 0;
        } else {
            // Parsing depends on both firmware and layout; WriteInstrumentSettings must pack with
            // the same pair, or bytes would land in other fields.
            m_testSetting.Parse(raw.data(), m_firmwareVersion, Layout());
            if (Layout() == TestSetting::Layout::Type25)
                m_testSetting.testType = raw[static_cast<std::size_t>(TestSetting::ModelPartOffset(m_firmwareVersion))];
        }
    }
    if (m_linkReady && (m_typeCode == 601 || m_typeCode == 602 || m_typeCode == 604)) {
        BYTE mode = 0;
        // The mode is read into a byte first, so the record changes only after a successful read.
        if (m_pMeterLink->ReadFlickTestMode(mode) == 0 && m_pSetting != nullptr) {
            m_pSetting->m_flickerWithSpectrum = mode;
        } else {
            AfxMessageBox(u"Read flick test mode failed!", MB_ICONERROR);
            m_linkReady = 0;
        }
    }
    // Shows what the instrument returned; the first exchange could show only the stored settings
    // and defaults.
    UpdateData(FALSE);
    // The four codes that set m_aModel show the list but keep it locked; the electrical values
    // depend on the multi-mode answer alone.
    EnableDlgItem(1182, HasMeasureType() && !m_aModel);
    for (const FloatBinding& b : kElectricalEdits)
        EnableDlgItem(b.id, HasMeasureType());
    return TRUE;
}

void CDlgSystemSet::EnableMeterControls()
{
    const bool on = m_pSetting != nullptr && m_pSetting->m_enableEle != 0;
    for (UINT id : kMeterControls)
        EnableDlgItem(id, on);
}

void CDlgSystemSet::OnBnClickedEnableElectrical()
{
    // The tick must reach m_enableEle before EnableMeterControls looks at it.
    UpdateData(TRUE);
    EnableMeterControls();
}

void CDlgSystemSet::OnBnClickedAutoCommunication() { UpdateData(TRUE); }

void CDlgSystemSet::ReadInstrumentSysData()
{
    if (!m_linkReady)
        return;
    std::array<BYTE, CMeterLink::kSysDataBytes> block{};
    // A result of 0 is success. On failure m_sysData keeps its earlier contents, and the cleared
    // flag stops the reads that follow.
    if (m_pMeterLink->ReadSysData(block) != 0) {
        AfxMessageBox(u"Read sys data failed!", MB_ICONERROR);
        m_linkReady = 0;
        return;
    }
    m_sysData.FromBlock(block.data());
}

// The checks come before the instrument is written: a refused number, wavelength range or field
// value keeps the dialog open with no test settings sent. Needs m_pSetting to be set.
void CDlgSystemSet::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // This check runs with or without a connection, using the limits held in m_sysData; the field
    // check below matters only when something will be sent.
    if (const auto error = WavelengthRangeError(m_testSetting, m_sysData.minWavelength, m_sysData.maxWavelength)) {
        KMessageBox(*error, ErrorCaption(), MB_ICONERROR);
        return;
    }
    // Values that do not fit their field are refused before anything is sent.
    if (m_linkReady) {
        if (const auto error = TestSettingOutOfRange(m_testSetting, g_english != 0)) {
            KMessageBox(*error, ErrorCaption(), MB_ICONERROR);
            return;
        }
    }
    m_pSetting->m_logoFile = m_logoPath;
    WriteInstrumentSettings();
    // The accepted voltage and current are also kept in the settings record, connected or not.
    m_pSetting->m_vfSet = m_testSetting.voltage;
    m_pSetting->m_ifSet = m_testSetting.current;
    EndDialog(IDOK);
}

void CDlgSystemSet::WriteInstrumentSettings()
{
    if (!m_linkReady)
        return;
    const TestSetting::Layout layout = HasMeasureType()              ? TestSetting::Layout::MultiMode
                                       : m_pMeterLink->Type25Model() ? TestSetting::Layout::Type25
                                                                     : TestSetting::Layout::Plain;
    BYTE block[TestSetting::kBlockSize];
    // Pack returns the length to send, which goes to the link in place of the full block size.
    const int length = m_testSetting.Pack(block, m_firmwareVersion, layout);
    m_pMeterLink->WriteTestSetting(length, block);
}

void CDlgSystemSet::OnBnClickedSearch()
{
    UpdateData(TRUE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CGetPhotoEle meter;
    // The first port that answers with 0 is stored and ends the search; if none answers, the
    // earlier port stays. The loop leaves with break, not return, because the override cursor set
    // above must be restored.
    for (const CString& port : m_ports) {
        float v = 0, i = 0, p = 0, pf = 0;
        if (meter.ReadMeterValues(m_pSetting->m_eleType, port, v, i, p, pf) == 0) {
            m_pSetting->m_eleComPort = port;
            UpdateData(FALSE);
            break;
        }
    }
    QApplication::restoreOverrideCursor();
}

BOOL CDlgSystemSet::DrawLogo(const CString& path)
{
    const QImage image = LoadLogoImage(path);
    // A picture that cannot be loaded leaves the label as it is.
    if (image.isNull())
        return FALSE;
    // Scaling to the label ignores the proportions: a 600 by 600 image becomes 160 by 60.
    m_logo->setPixmap(QPixmap::fromImage(image.scaled(m_logo->size())));
    return TRUE;
}

void CDlgSystemSet::OnBnClickedBrowseLogo()
{
    const QString path =
        ChooseOpenFileName(this, QStringLiteral("Image Files(*.bmp *.jpg *.jpeg *.png);;All Files(*.*)"),
                           FileDialogKind::Image, ToQString(m_logoPath));
    if (path.isEmpty())
        return;
    // Loaded once just to test it; the path is taken over only if an image results, so a wrong
    // choice keeps the present logo.
    if (LoadLogoImage(FromQString(path)).isNull()) {
        KMessageBox(u"This is not an image file!\nPlease choose again.", ErrorCaption(), MB_ICONWARNING);
        return;
    }
    // Only the dialog's own path changes here; OnOK passes it to the settings record, so Cancel
    // keeps the old one.
    m_logoPath = FromQString(path);
    DrawLogo(m_logoPath);
}

void CDlgSystemSet::OnBnClickedSpectrumFlickerTogether()
{
    if (m_pSetting == nullptr || m_pMeterLink == nullptr)
        return;
    // Flips the recorded mode, 0 to 1 or 1 to 0, and sends it to the instrument at once without
    // waiting for OK. Any other value is neither flipped nor sent.
    int& mode = m_pSetting->m_flickerWithSpectrum;
    if (mode == 0 || mode == 1) {
        mode = 1 - mode;
        m_pMeterLink->WriteFlickTestMode(static_cast<BYTE>(mode));
    }
    UpdateData(TRUE);
}
