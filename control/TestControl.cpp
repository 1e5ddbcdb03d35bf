/*
 * Creates and shuts down the test control and stores, in atomics shared with its threads, the
 * timing of continuous tests and the instrument of the records held.
 */
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "link/GetPhotoEle.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"

TestControl::TestControl(CKOLMDoc& doc, CMeterLink& link, TestControlUi& ui, TestTiming& timing)
    : m_doc(doc), m_link(link), m_ui(ui), m_timing(timing), m_meters(std::make_unique<CGetPhotoEle>())
{
}

TestControl::~TestControl() { Shutdown(); }

void TestControl::ApplyTestTiming(const CSysSettingInfo& settings)
{
    // Both are kept in seconds: 1 minute 30 seconds gives 90, and 2 hours 5 minutes gives 7500.
    m_testInterval = static_cast<DWORD>(settings.m_addMinute * 60 + settings.m_addSecond);
    m_testDuration = static_cast<DWORD>(settings.m_testHour * 3600 + settings.m_testMinute * 60);
}

void TestControl::SetRecordsInstrument(int type, int version)
{
    m_meterType = type;
    m_meterVersion = version;
}

void TestControl::SetRecordsInstrument(int type)
{
    // The type changes in any case; with the firmware unknown, the version set earlier stays.
    m_meterType = type;
    const ConnectedInstrument instrument = TheConnectedInstrument();
    if (instrument.FirmwareKnown())
        m_meterVersion = instrument.firmwareVersion;
}
