// The supply, the reading of a result and the progress display.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "link/GetPhotoEle.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "records/SysSettingInfo.h"

// ---- Results and the supply ----

int TestControl::ReadTestResult(CSpectDataInfo& record)
{
    bool decoded = false;
    return ReadResult(record, decoded);
}

// Returns 1 only for a usable result, while decoded tells whether a measurement was read at all.
// With type 4 at firmware 1209 it returns 0 with decoded true, so ConnectThread stops retrying and
// still adopts the version.
int TestControl::ReadResult(CSpectDataInfo& record, bool& decoded)
{
    decoded = false;
    // Saved before the meter exchange, which writes straight into the record and may fail partway;
    // the failure branch puts all four back together.
    const float voltage = record.Voltage;
    const float current = record.Current;
    const float power = record.Power;
    const float pf = record.Pf;
    if (m_link.ReadMeasurement(record) != 0)
        return 0;
    decoded = true;
    // The waveform read's result is not checked: a failure here does not fail the reading.
    if (record.TypeCode == 601 || record.TypeCode == 602 || record.TypeCode == 604)
        m_link.ReadFlickerWaveform(record);
    if (NeedsNewerFirmware(record.TypeCode, record.Ver))
        return 0;

    // Unlike SupplyConfigured, this does not ask for the QM921: other meter types are read here
    // too, though never switched on or off.
    const CSysSettingInfo settings = m_doc.Settings();
    if (settings.m_enableEle && settings.m_eleAuto) {
        // A stop or the exit cuts the meter's exchange short: the values read before stay.
        if (m_meters->ReadMeterValues(settings.m_eleType, settings.m_eleComPort, record.Voltage, record.Current,
                                      record.Power, record.Pf, [this] { return StopWanted(); }) == 0) {
            // Guards the division: flux 800 at power 10 gives 80, while at zero power the
            // efficiency already in the record stays.
            if (record.Power > 0)
                record.Efficiency = record.Flux / record.Power;
        } else {
            record.Voltage = voltage;
            record.Current = current;
            record.Power = power;
            record.Pf = pf;
        }
    }

    // Columns are retitled only when the document holds data and the test type differs from the
    // last usable reading's.
    const bool hasData = m_doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData != 0; });
    if (hasData && record.TestType != m_lastMeasureMode)
        m_ui.RetitleColumns(record);
    m_lastMeasureMode = record.TestType;
    return 1;
}

// Returns 0 once a try is answered, otherwise the last try's error; -1 also means that no
// switchable supply is configured and nothing was sent.
int TestControl::PowerSourceOn()
{
    const CSysSettingInfo s = m_doc.Settings();
    if (!SupplyConfigured(s))
        return -1;
    int r = -1;
    // A stop cuts the try under way short, and the tries after it send
    // nothing; the stop path switches the supply off.
    const ExchangeStop stop = [this] { return StopWanted(); };
    for (int i = 0; i < 3 && r != 0; ++i)
        r = m_meters->SetMeterOutput(s.m_eleComPort, s.m_ifSet, s.m_vfSet, 5.0f, stop);
    return r;
}

// Switches off by setting the voltage to 0 with the current setting unchanged; results are as for
// PowerSourceOn.
int TestControl::PowerSourceOff()
{
    const CSysSettingInfo s = m_doc.Settings();
    if (!SupplyConfigured(s))
        return -1;
    int r = -1;
    // Never cut short: the operator's safety comes before a prompt stop or exit.
    for (int i = 0; i < 3 && r != 0; ++i)
        r = m_meters->SetMeterOutput(s.m_eleComPort, s.m_ifSet, 0.0f, 5.0f);
    return r;
}

void TestControl::ReportSilentSupply(const CSysSettingInfo& settings)
{
    const CString& model = settings.m_eleType;
    const CString& port = settings.m_eleComPort;
    FailureBox(g_english
                   ? CString(u"The power supply ") + model + u" on " + port +
                         u" did not answer when it was switched on!\nThe test was not started; the supply "
                         u"was told to switch off."
                   : CString(u"电源") + model + u"（端口" + port + u"）开启时无应答！\n测试未开始，已通知电源关闭。");
}

void TestControl::SetTestProgressRange() { m_ui.SetProgressRange(0, 100); }

void TestControl::SetTestProgress(int position) { m_ui.SetProgress(position); }

void TestControl::ShowInstrumentIntegrationTime()
{
    float integ = 0.0f;
    int autoInteg = 0;
    // When the read fails, the last known values are kept and shown.
    if (m_link.ReadIntegrationTime(integ, autoInteg) == 0) {
        m_integTime = integ;
        m_autoInteg = autoInteg;
    }
    m_ui.ShowIntegrationTime(m_autoInteg, m_integTime);
}
