// The test commands of the UI thread.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/SupplyAndSampling.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/GetPhotoEle.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"

bool TestControl::IdentifyForCommand(CString& model, DWORD& serial)
{
    model = kPlaceholderModel;
    serial = kPlaceholderSerial;
    if (m_link.ConnectMeter(model, serial) == 0)
        return true;
    m_connected = 0;
    m_testing = 0;
    FailureBox(kConnectFailed);
    StartConnectThread();
    return false;
}

bool TestControl::ConfirmInstrumentChange(int type)
{
    const CSpectDataInfo current = m_doc.CurrentRecord();
    if (current.HasData && (type != m_meterType || current.Ver != m_meterVersion)) {
        const CString text =
            g_english
                ? CString(u"The type of instrument has been changed, so the datas will be deleted!\nAre you sure?")
                : CString(u"仪器型号或版本不同，需要删除当前数据！\n是否确定删除？");
        const CString caption = g_english ? CString(u"Warning") : CString(u"警告");
        if (KMessageBox(text, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
        m_doc.Edit([&](KOLMDocData& d) { d.m_curSpectData.TypeCode = type; });
        m_meterVersion = current.Ver;
        ClearTestsAndViews();
    }
    m_meterType = type;
    return true;
}

void TestControl::RefuseOldFirmware()
{
    m_testing = 0;
    const CString requirement = g_english ? CString(u"This instrument needs firmware 1210 or later.")
                                          : CString(u"此型号仪器需要固件版本1210或以上。");
    FailureBox(kConnectFailed + CString(u"\n") + requirement);
}

void TestControl::OnSingleTest()
{
    if (g_singleTestBusy.exchange(1))
        return;
    ListenerHold hold(*this);
    StopListener();
    m_testing = 1;
    m_timing.Sleep(100);

    CString model;
    DWORD serial = 0;
    if (!IdentifyForCommand(model, serial)) {
        g_singleTestBusy = 0;
        return;
    }
    const int type = GetInstrumentType(model);
    if (!ConfirmInstrumentChange(type)) {
        m_testing = 0;
        g_singleTestBusy = 0;
        return;
    }
    if (m_doc.Settings().m_isBarcode) {
        m_listenActive = 0;
        if (m_ui.RunBarcodeDialog(true)) {
            // m_testing stays set: the test a code starts, or Stop Test, clears it.
            g_singleTestBusy = 0;
            return;
        }
    }

    const auto [typeCode, version] = StampInstrument(model, serial);
    if (NeedsNewerFirmware(typeCode, version)) {
        RefuseOldFirmware();
        g_singleTestBusy = 0;
        m_listenerHeld = 0;
        StartListenThread();
        return;
    }

    m_timing.Sleep(10);
    m_testing = 1;
    m_testMode = SamplingMode(typeCode, false);
    m_listenActive = 0;
    StartTestThread();
    g_singleTestBusy = 0;
}

std::pair<int, int> TestControl::StampInstrument(const CString& model, DWORD serial)
{
    return m_doc.Edit([&](KOLMDocData& d) {
        d.m_curSpectData.SysType = model;
        d.m_curSpectData.SN = static_cast<int>(serial);
        d.m_curSpectData.TypeCode = GetInstrumentType(model);
        return std::pair(d.m_curSpectData.TypeCode, d.m_curSpectData.Ver);
    });
}

void TestControl::OnContinuousTest()
{
    ListenerHold hold(*this);
    StopListener();
    m_testing = 1;

    CString model;
    DWORD serial = 0;
    if (!IdentifyForCommand(model, serial))
        return;
    const int type = GetInstrumentType(model);
    if (!ConfirmInstrumentChange(type)) {
        m_testing = 0;
        return;
    }
    const CSysSettingInfo settings = m_doc.Settings();
    if (settings.m_isBarcode) {
        m_listenActive = 0;
        if (m_ui.RunBarcodeDialog(false)) {
            m_testing = 0;
            return;
        }
    }

    const auto [typeCode, version] = StampInstrument(model, serial);
    if (NeedsNewerFirmware(typeCode, version)) {
        RefuseOldFirmware();
        m_listenerHeld = 0;
        StartListenThread();
        return;
    }

    SupplyAndSampling session(*this);
    if (SupplyConfigured(settings)) {
        session.SupplyOn();
        m_meters->SetMeterOutput(settings.m_eleComPort, settings.m_ifSet, settings.m_vfSet, 5.0f);
    }
    m_testMode = SamplingMode(typeCode, true);
    session.SamplingStarted();
    if (m_link.StartSample(static_cast<BYTE>(m_testMode.load())) != 0) {
        session.End();
        FailureBox(u"Start test failed!");
        m_connected = 0;
        m_testing = 0;
        StartConnectThread();
        return;
    }
    session.HandOver();
    StartTestThread();
}

void TestControl::OnStopTest()
{
    m_testing = 0;
    m_stopRequest = 1;
}

void TestControl::OnBarcodeTest(const CString& code)
{
    if (m_testThreadRunning)
        return;
    {
        std::lock_guard lock(m_barCodeMutex);
        m_barCode = code;
    }
    m_testing = 1;
    ListenerHold hold(*this);
    StopListener();
    m_testMode = 1;
    StartTestThread();
}
