/*
 * Connects a polling thread to a dialog that shows its readings. StartWorker creates the poller,
 * whose handler runs on the worker thread and posts a copy of each reading to the user-interface
 * thread, where OnReading takes it. ShowReading then keeps the record and fills chart and list
 * from it. The worker and OnCancel use the same link, so the worker is ended before the exit
 * command is sent.
 */
#include "dialogs/CalibrationDialogBase.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QThread>
#include <QTreeWidget>

#include "dialogs/CalibrationChartView.h"
#include "dialogs/ToolDialogControls.h"
#include "link/MeterLink.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/UiThread.h"

namespace {

constexpr UINT kChartId = 1054;
constexpr UINT kValueListId = 1003;

}  // namespace

CalibrationDialogBase::CalibrationDialogBase(UINT templateId, QWidget* parent)
    : CDialog(templateId, parent), m_chart(new CalibrationChartView(this)), m_valueList(new QTreeWidget(this))
{
    AddControl(m_chart, kChartId);
    AddControl(m_valueList, kValueListId);
    m_valueList->setRootIsDecorated(false);
    m_valueList->setColumnCount(0);
}

CalibrationDialogBase::~CalibrationDialogBase()
{
    if (m_poller)
        StopWorker();
}

void CalibrationDialogBase::StartWorker()
{
    if (m_pMeterLink == nullptr)
        return;
    // The posted call may run after the dialog is gone; the QPointer is null by then and the
    // reading is dropped. The reading is captured by value because the worker's own object lives
    // for one round only.
    QPointer<CalibrationDialogBase> self(this);
    m_poller = std::make_unique<CalibrationPoller>(*m_pMeterLink, [self](const CSpectDataInfo& reading) {
        PostToUiThread([self, reading] {
            if (self)
                self->OnReading(reading);
        });
    });
    m_poller->Start();
}

void CalibrationDialogBase::StopWorker()
{
    if (!m_poller)
        return;
    // The request is noticed only when the worker next tests its flag, so this loop keeps the
    // window responding meanwhile. A repeated call finds the worker done and nothing left to join.
    m_poller->RequestStop();
    while (!m_poller->Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    m_poller->Join();
    // Readings the worker posted before it ended are shown, none after.
    QCoreApplication::processEvents();
}

void CalibrationDialogBase::OnCancel()
{
    StopWorker();
    // The exit command goes out even if the mode was never entered; the flag only decides whether
    // a failure is reported. The dialog closes either way.
    if (m_pMeterLink != nullptr && m_pMeterLink->ExitCalibrationMode() != 0 && m_calibrationModeEntered)
        ToolMessage(u"The instrument did not leave the calibration mode!", u"仪器未能退出定标模式！");
    EndDialog(IDCANCEL);
}

void CalibrationDialogBase::InitValueList()
{
    m_valueList->setColumnCount(3);
    m_valueList->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Value"), QStringLiteral("Wave(nm)")});
    m_valueList->setColumnWidth(0, 30);
    m_valueList->setColumnWidth(1, 60);
    m_valueList->setColumnWidth(2, 60);
    m_valueList->header()->setSectionsMovable(true);
    m_valueList->header()->setDefaultAlignment(Qt::AlignCenter);
}

void CalibrationDialogBase::ShowReading(const CSpectDataInfo& reading)
{
    m_record = reading;
    m_chart->SetReading(reading);
    m_valueList->clear();
    // Both ends count: 380 to 780 nm gives n = 400 and 401 rows. A negative span gives no rows.
    const int n = std::min(reading.WaveEnd - reading.WaveStart, kSpect1nmSize - 1);
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i <= n; ++i) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, ToQString(FormatText(u"%d", i + 1)));
        row->setText(1, ToQString(FormatText(u"%.1f", reading.Spect1nmData[i])));
        row->setText(2, ToQString(FormatText(u"%d", reading.WaveStart + i)));
        for (int c = 0; c < 3; ++c)
            row->setTextAlignment(c, Qt::AlignCenter);
        rows.append(row);
    }
    // The tree takes ownership of the rows here, and its clear() deletes them at the next reading.
    m_valueList->addTopLevelItems(rows);
}
