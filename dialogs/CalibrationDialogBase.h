#pragma once
// What the system and the lux calibration dialogs share: the chart frame, the
// value list, the polling worker and the way out. Readings reach the dialog
// on the user-interface thread; closing the dialog ends the worker first, so
// the link is free again when the dialog is gone.
#include <memory>

#include "dialogs/CalibrationPoller.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"

class CMeterLink;
class CalibrationChartView;
class QTreeWidget;

class CalibrationDialogBase : public CDialog {
public:
    CalibrationDialogBase(UINT templateId, QWidget* parent);
    ~CalibrationDialogBase() override;

    CMeterLink* m_pMeterLink = nullptr;

    // The last reading shown.
    const CSpectDataInfo& Reading() const { return m_record; }
    bool WorkerRunning() const { return m_poller && m_poller->Running(); }

protected:
    // Each reading of the worker, on the user-interface thread.
    virtual void OnReading(const CSpectDataInfo& reading) = 0;
    // Leaves calibration mode after ending the worker; a failed exit is said
    // when the dialog had entered the mode.
    void OnCancel() override;

    void StartWorker();
    // Asks the worker to end and waits for it while events are processed.
    void StopWorker();
    void InitValueList();
    void ShowReading(const CSpectDataInfo& reading);

    CalibrationChartView* m_chart;
    QTreeWidget* m_valueList;
    CSpectDataInfo m_record;
    bool m_calibrationModeEntered = false;

private:
    std::unique_ptr<CalibrationPoller> m_poller;
};
