/*
 * Drives the calibration of a connected instrument: it reads the stored standard values, starts
 * and stops the measuring worker, writes edited values or a loaded file image, and saves the
 * result. OnInitDialog has to enter calibration mode and read the calibration data and integration
 * time before m_dataRead becomes true, and the commands that write to the instrument are held back
 * until then. A calibration file takes two steps: LoadCalibrationFile checks it and keeps the
 * image, and OnBnClickedWriteCal sends that image and drops it.
 */
#include "dialogs/CDlgCalibration.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QTreeWidget>

#include "dialogs/CalibrationChartView.h"
#include "dialogs/CalibrationRules.h"
#include "dialogs/ToolDialogControls.h"
#include "link/MeterLink.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "records/StandardListFile.h"
#include "records/TestSetting.h"
#include "resources/ResourceIds.h"

CDlgCalibration::CDlgCalibration(QWidget* parent) : CalibrationDialogBase(IDD_CALIBRATION, parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_chart, 0, 0, 6, 1);
    layout->addWidget(m_valueList, 0, 1, 6, 1);

    auto* params = new QGroupBox(this);
    AddControl(params, IDC_CAL_PARAM_GROUP);
    auto* paramLayout = new QGridLayout(params);
    paramLayout->addWidget(AddLabel(this, IDC_CAL_CCT_LABEL), 0, 0);
    paramLayout->addWidget(AddEdit(this, IDC_CAL_STD_CCT), 0, 1);
    paramLayout->addWidget(AddLabel(this, IDC_CAL_STD_LABEL), 1, 0);
    paramLayout->addWidget(AddEdit(this, IDC_CAL_STD_VALUE), 1, 1);
    paramLayout->addWidget(AddLabel(this, IDC_CAL_TIME_LABEL), 2, 0);
    paramLayout->addWidget(AddEdit(this, IDC_CAL_INTEG_TIME), 2, 1);
    paramLayout->addWidget(AddCheck(this, IDC_CAL_AUTO_INTEG, [this] { OnBnClickedAutoIntegral(); }), 3, 0);
    paramLayout->addWidget(AddButton(this, IDC_CAL_WRITE, [this] { OnBnClickedWrite(); }), 3, 1);
    layout->addWidget(params, 0, 2);

    auto* bands = new QGroupBox(this);
    AddControl(bands, IDC_CAL_TYPE_GROUP);
    auto* bandLayout = new QHBoxLayout(bands);
    bandLayout->addWidget(AddButton(this, IDC_CAL_STANDARD_BAND, [this] { OnBnClickedStandardBand(); }));
    bandLayout->addWidget(AddButton(this, IDC_CAL_UV_BAND, [this] { OnBnClickedUvBand(); }));
    layout->addWidget(bands, 1, 2);

    layout->addWidget(AddButton(this, IDC_CAL_START, [this] { OnBnClickedStart(); }), 2, 2);
    layout->addWidget(AddButton(this, IDC_CAL_STOP, [this] { OnBnClickedStop(); }), 3, 2);
    layout->addWidget(AddButton(this, IDC_CAL_SAVE, [this] { OnBnClickedSave(); }), 4, 2);
    auto* files = new QHBoxLayout;
    files->addWidget(AddButton(this, IDC_CAL_OPEN_FILE, [this] { OnBnClickedOpenCal(); }));
    files->addWidget(AddButton(this, IDC_CAL_WRITE_FILE, [this] { OnBnClickedWriteCal(); }));
    layout->addLayout(files, 5, 2);

    EnableRunButtons(true, false, false);
    EnableDlgItem(IDC_CAL_STANDARD_BAND, FALSE);
    EnableDlgItem(IDC_CAL_UV_BAND, FALSE);
    // No image is loaded yet; LoadCalibrationFile enables this button.
    EnableDlgItem(IDC_CAL_WRITE_FILE, FALSE);
}

void CDlgCalibration::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CAL_STD_CCT, m_stdCct);
    DDX_Text(pDX, IDC_CAL_STD_VALUE, m_stdIlluminance);
    DDX_Text(pDX, IDC_CAL_INTEG_TIME, m_integTime);
    DDX_Check(pDX, IDC_CAL_AUTO_INTEG, m_autoInteg);
}

void CDlgCalibration::EnableRunButtons(bool start, bool stop, bool save)
{
    // Nothing is sent to the instrument before its calibration data was read:
    // writing unread zeros would erase its calibration.
    EnableDlgItem(IDC_CAL_START, start && m_dataRead);
    // Stop follows its argument alone, while Start, Save and Write also need m_dataRead, whatever
    // the caller asks for.
    EnableDlgItem(IDC_CAL_STOP, stop);
    EnableDlgItem(IDC_CAL_SAVE, save && m_dataRead);
    EnableDlgItem(IDC_CAL_WRITE, start && m_dataRead);
}

BOOL CDlgCalibration::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Cleared first, with the run buttons off, so that each early return below leaves Start, Write
    // and Save disabled.
    m_dataRead = false;
    EnableRunButtons(false, false, false);
    if (m_pMeterLink == nullptr)
        return FALSE;
    const bool hasMeasureType = m_pMeterLink->MultiModeModel() != 0;
    CString model;
    DWORD serial = 0;
    m_pMeterLink->ConnectMeter(model, serial);
    // The test type is read only from a multi-mode model; for others m_photoMode keeps the value
    // it had when StandardUnit receives it.
    if (hasMeasureType) {
        TestSetting setting;
        m_pMeterLink->ReadTestSetting(setting);
        m_photoMode = setting.testType;
    }
    // The rows follow the numeric values of StandardUnit's result, which indexes the table
    // directly: 1 gives "Flux(lm)" in English. A new or reordered unit needs the same change here.
    static constexpr const char16_t* kStandardLabels[][2] = {
        {u"E(lx)", u"照度(lx)"}, {u"Flux(lm)", u"光通量(lm)"}, {u"L(cd/m2)", u"亮度(cd/m2)"}};
    const int unit = static_cast<int>(StandardUnit(hasMeasureType, model, m_photoMode));
    SetDlgItemText(IDC_CAL_STD_LABEL, kStandardLabels[unit][g_english ? 0 : 1]);

    if (m_pMeterLink->EnterCalibrationMode() != 0) {
        AfxMessageBox(u"Can't enter the calibration mode!");
        return FALSE;
    }
    // Recorded before the reads that can still fail, so the flag is right even when this method
    // returns early.
    m_calibrationModeEntered = true;
    if (m_pMeterLink->ReadCalibrationData(m_stdCct, m_stdIlluminance) != 0) {
        AfxMessageBox(u"Read the calibration data failed!");
        return FALSE;
    }
    if (m_pMeterLink->ReadIntegrationTime(m_integTime, m_autoInteg) != 0) {
        AfxMessageBox(u"Read integral time failed!");
        return FALSE;
    }
    // Both reads have succeeded, so the fields hold the instrument's own values. This has to come
    // before the EnableRunButtons call below, which would otherwise keep Start and Write disabled.
    m_dataRead = true;
    UpdateData(FALSE);
    EnableDlgItem(IDC_CAL_INTEG_TIME, m_autoInteg == 0);
    InitValueList();
    // The dialog opens as if the standard band were selected: its button is off, and the UV button
    // is offered only for a UV model. The two band handlers then swap the buttons.
    const bool uv = IsUvModel(model);
    EnableDlgItem(IDC_CAL_STANDARD_BAND, FALSE);
    EnableDlgItem(IDC_CAL_UV_BAND, uv);
    EnableRunButtons(true, false, false);
    return TRUE;
}

// Sets the one control directly: a full UpdateData(FALSE) would also overwrite a standard value or
// CCT that the operator has typed but not yet written.
void CDlgCalibration::OnReading(const CSpectDataInfo& reading)
{
    m_integTime = reading.IntegTime;
    ShowReading(reading);
    SetDlgItemText(IDC_CAL_INTEG_TIME, FormatControlNumber(m_integTime, 6));
}

void CDlgCalibration::OnBnClickedStart()
{
    int ready = 0, trigger = 0;
    m_pMeterLink->ReadTestState(ready, trigger);
    // With trigger at 1 the stop command is skipped and the worker starts at once. With 0, which
    // is also the starting value if the read sets nothing, the stop is sent first, and a negative
    // answer abandons the start with the buttons unchanged.
    if (trigger <= 0 && m_pMeterLink->StopCalibration() < 0)
        return;
    EnableRunButtons(false, true, false);
    StartWorker();
}

void CDlgCalibration::OnBnClickedStop()
{
    StopWorker();
    // Up to three tries, each failure shown with its code. After the third the buttons stay as
    // they were during the run, so Stop can be pressed again; Save is offered only after a stop
    // that succeeded.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int r = m_pMeterLink->StopCalibration();
        if (r >= 0) {
            EnableRunButtons(true, false, true);
            return;
        }
        AfxMessageBox(FormatText(u"Calibration stop failed!\nError code is %d!", r));
    }
}

void CDlgCalibration::OnBnClickedSave()
{
    // A field that cannot be converted keeps the dialog open, and nothing is saved.
    if (!UpdateData(TRUE))
        return;
    if (m_pMeterLink->SaveCalibration() != 0)
        ToolMessage(u"The calibration could not be saved in the instrument!", u"仪器未能保存定标数据！");
    EndDialog(IDOK);
}

void CDlgCalibration::OnBnClickedWrite()
{
    if (!m_dataRead || !UpdateData(TRUE))
        return;
    if (!IsWritableStandardCct(m_stdCct)) {
        ToolMessage(u"The standard CCT must lie between 0 and 32767 K.", u"标准色温须在0到32767 K之间。");
        return;
    }
    if (!AllFinite({m_stdIlluminance, m_integTime})) {
        ToolMessage(u"The standard value and the integration time must be finite numbers.",
                    u"标准值和积分时间必须为有限数。");
        return;
    }
    // All three commands are sent even when an earlier one fails, and the results are judged
    // together. The failure message can therefore mean that some of the values were accepted.
    const int written = m_pMeterLink->WriteCalibrationData(m_stdCct, m_stdIlluminance);
    Sleep(100);
    const int timeSet = m_pMeterLink->SetIntegrationTime(m_integTime);
    Sleep(100);
    const int autoSet = m_pMeterLink->SetAutoIntegration(m_autoInteg);
    if (written != 0 || timeSet != 0 || autoSet != 0)
        ToolMessage(u"Writing the calibration values failed!", u"写入定标参数失败！");
}

void CDlgCalibration::OnBnClickedAutoIntegral()
{
    // Brings the new state of the check box into m_autoInteg, which the next line depends on: the
    // time can be typed only while automatic integration is off.
    UpdateData(TRUE);
    EnableDlgItem(IDC_CAL_INTEG_TIME, m_autoInteg == 0);
}

void CDlgCalibration::OnBnClickedStandardBand()
{
    if (!m_dataRead)
        return;
    if (m_pMeterLink->SelectStandardBand() != 0) {
        ToolMessage(u"Selecting the standard band failed!", u"切换标准波段失败！");
        return;
    }
    // The buttons change only once the instrument has accepted the band, so after a failure the
    // same choice can be tried again.
    EnableDlgItem(IDC_CAL_STANDARD_BAND, FALSE);
    EnableDlgItem(IDC_CAL_UV_BAND, TRUE);
}

void CDlgCalibration::OnBnClickedUvBand()
{
    if (!m_dataRead)
        return;
    if (m_pMeterLink->SelectUvBand() != 0) {
        ToolMessage(u"Selecting the UV band failed!", u"切换紫外波段失败！");
        return;
    }
    EnableDlgItem(IDC_CAL_STANDARD_BAND, TRUE);
    EnableDlgItem(IDC_CAL_UV_BAND, FALSE);
}

void CDlgCalibration::OnBnClickedOpenCal()
{
    const QString path =
        ChooseOpenFileName(this, QStringLiteral("文件 (*.venk *.vnk);;文件 (*.csv)"), FileDialogKind::CalibrationFile);
    if (!path.isEmpty())
        LoadCalibrationFile(FromQString(path));
}

bool CDlgCalibration::LoadCalibrationFile(const CString& path)
{
    QFile file(ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(FormatText(u"File could not be opened %d\n", static_cast<int>(file.error())));
        return false;
    }
    QByteArray text = file.readAll();
    // Only the text before the first zero byte is converted; whatever follows it is ignored.
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    std::vector<std::uint8_t> image = HexTextToBytes(std::string_view(text.constData(), text.size()));
    // A negative count would become a huge size when converted, so it is taken as 0 and refused
    // below.
    const std::size_t points = static_cast<std::size_t>(m_pointCount > 0 ? m_pointCount : 0);
    if (points == 0 || image.size() < 4 * points) {
        ToolMessage(u"The calibration file is too short for the connected instrument.",
                    u"定标文件太短，与所连接的仪器不符。");
        return false;
    }
    // With 100 points, fewer than 400 bytes are refused and 410 are expected. An image of 405
    // bytes is loaded only after a Yes and is then padded with zeros to 410; one of 450 bytes is
    // kept at its full length after a Yes.
    if (image.size() != 4 * points + 10 &&
        ToolMessage(u"The calibration file has an unexpected size. Load it anyway?",
                    u"定标文件的大小与仪器不符，仍要打开吗？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    image.resize(std::max(image.size(), 4 * points + 10), 0);
    // Reached only when every check has passed, so a rejected file leaves an image loaded earlier
    // in place.
    m_uploadImage = std::move(image);
    AfxMessageBox(u"Open File success!");
    // The image goes only to an instrument that entered calibration mode.
    EnableDlgItem(IDC_CAL_WRITE_FILE, m_dataRead);
    return true;
}

void CDlgCalibration::OnBnClickedWriteCal()
{
    if (!m_dataRead || m_uploadImage.empty())
        return;
    // On failure the image and the enabled button remain, so the upload can be repeated. After a
    // success the image is dropped, and a file has to be opened again before the next upload.
    if (m_pMeterLink->WriteCalibrationFile(m_uploadImage) != 0) {
        ToolMessage(u"Writing the calibration file failed!", u"写入定标文件失败！");
        return;
    }
    AfxMessageBox(u"Write File success!");
    m_uploadImage.clear();
    EnableDlgItem(IDC_CAL_WRITE_FILE, FALSE);
}
