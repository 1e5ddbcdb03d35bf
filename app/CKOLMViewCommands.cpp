// The view's commands that are not test or pane commands: the database files,
// Delete Selected, the tool dialogs, the default layout, the data list's and
// the dialog bar's messages, the link-status timer and the restart.
#include "CKOLMView.h"
#include "CMainFrame.h"
#include "CMyDlgBar.h"
#include "ViewFileTypes.h"
#include "control/KOLMDoc.h"
#include "control/LinkLease.h"
#include "control/RecordCommands.h"
#include "control/RefusalCauseTexts.h"
#include "dialogs/CDlgBarCode.h"
#include "dialogs/CDlgBinEditer.h"
#include "dialogs/CDlgCalibration.h"
#include "dialogs/CDlgCalibrationLux.h"
#include "dialogs/CDlgCorrect.h"
#include "dialogs/CDlgLogin.h"
#include "dialogs/CDlgMark.h"
#include "dialogs/CDlgSdcmManager.h"
#include "dialogs/CDlgSystemSet.h"
#include "panes/PaneLayout.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/UiThread.h"
#include "records/ArchiveQuestion.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "store/KeptFilesTold.h"

namespace {

constexpr int kLinkStatusIntervalMs = 3000;
constexpr UINT kSpectrumPaneId = 2026;

void ErrorBox(const CString& text) { KMessageBox(text, g_english ? u"Error" : u"错误", MB_ICONERROR); }

// The data list's double click and check box, as the view's handlers.
class RecordListener : public DataListListener {
public:
    explicit RecordListener(CKOLMView& view) : m_view(view) {}
    void OnSelectRecord(int row) override { m_view.OnSelectRecord(row); }
    void OnCheckRecord(int row, int checked) override { m_view.OnCheckRecord(row, checked); }

private:
    CKOLMView& m_view;
};

CString ChooseFileWithQt(QWidget* parent, bool save, const QString& filter)
{
    const ViewFileType* type = FindViewFileType(filter);
    const FileDialogKind kind = type ? type->kind : FileDialogKind::TestFile;
    const QString path = save ? ChooseSaveFileName(parent, filter, kind, {}, type ? type->suffix : QString())
                              : ChooseOpenFileName(parent, filter, kind);
    return FromQString(path);
}

CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind(u'/') + 1); }

// What Open Database took in, for the status bar: the tests of this run
// archived first, when there were any.
CString TakenInText(const TakenIn& taken, const WorkingFileAside& aside, const CString& path)
{
    const CString name = FileNameOf(path);
    CString text =
        g_english ? FormatText(u"%d %s taken in from \"%s\"", taken.tests, taken.tests == 1 ? u"test" : u"tests", name)
                  : FormatText(u"已从“%s”读入%d条测试数据", name, taken.tests);
    if (aside.tests > 0)
        text = PutAsideText(aside.tests, aside.archive) + (g_english ? u"; " : u"；") + text;
    return text;
}

// Open Database took in less than the chosen file holds: rows of its test
// table that are no readable tests, or a journal or log beside it that could
// not be used whole; or the file is a set a start kept aside, which offered
// what it could read of it then (its name tells). The files themselves are
// never changed. `path` as the operator is told of it.
void TellWhatWasNotTakenIn(const TakenIn& taken, const CString& path, bool keptSet)
{
    using SideFile = TakenIn::SideFile;
    const auto left = [](SideFile side) { return side == SideFile::PartApplied || side == SideFile::NotApplied; };
    if (taken.leftOut == 0 && !left(taken.journal) && !left(taken.log) && !keptSet)
        return;
    CString text = g_english ? FormatText(u"Tests taken in from \"%s\": %d.\n", path, taken.tests)
                             : FormatText(u"已从“%s”读入测试数据：%d条。\n", path, taken.tests);
    if (taken.leftOut > 0)
        text += g_english ? FormatText(u"Rows of its test table left out, as they cannot be read as tests: %d.\n",
                                       taken.leftOut)
                          : FormatText(u"其测试数据表中无法作为测试数据读取而未读入的行：%d行。\n", taken.leftOut);
    if (taken.journal == SideFile::PartApplied)
        text += g_english
                    ? u"The journal beside it is damaged: SQLite rolled the file back only in part, so these "
                      u"tests may not be as they were written.\n"
                    : u"其旁边的回滚日志文件已损坏：SQLite仅部分回滚了该文件，因此这些测试数据可能与写入时不同。\n";
    if (taken.journal == SideFile::NotApplied)
        text += g_english ? u"The journal beside it was not applied: it is damaged, or not this file's own.\n"
                          : u"其旁边的回滚日志文件未被应用：该日志已损坏，或不属于该文件。\n";
    if (taken.log == SideFile::PartApplied)
        text += g_english ? u"The log beside it is damaged: only the part of it that SQLite proves whole was "
                            u"applied.\n"
                          : u"其旁边的预写日志文件已损坏：仅应用了SQLite能证明完整的部分。\n";
    if (taken.log == SideFile::NotApplied)
        text += g_english ? u"The log beside it was not applied: it is damaged, or not this file's own.\n"
                          : u"其旁边的预写日志文件未被应用：该日志已损坏，或不属于该文件。\n";
    if (keptSet)
        text += g_english
                    ? u"A start of the program kept this set aside and offered what it could read of it at its "
                      u"restore question: tests restored then may be among these again.\n"
                    : u"这组文件是程序启动时另行保存的，当时已在恢复提示中提供了其中能够读取的测试数据：当时恢复的"
                      u"测试数据可能再次出现在这些数据中。\n";
    if (taken.journal == SideFile::None && taken.log == SideFile::None)
        text += g_english ? u"The file itself is unchanged." : u"该文件本身未被改动。";
    else
        text += g_english ? u"The file and the files beside it are unchanged." : u"该文件及其旁边的文件均未被改动。";
    KMessageBox(text, g_english ? u"Warning" : u"警告", MB_ICONWARNING);
}

// A journal beside the chosen file that SQLite can roll back only in part:
// asked before anything of the working database changes.
bool PartialJournalAccepted(const CString& path)
{
    const CString text =
        g_english ? FormatText(u"The journal beside \"%s\" is damaged: SQLite can roll the file back only in part, so "
                               u"the tests taken from it may not be as they were written.\nTake them in all the same?",
                               path)
                  : FormatText(u"“%s”旁边的回滚日志文件已损坏：SQLite只能部分回滚该文件，因此读入的测试数据可能与写入时"
                               u"不同。\n仍然读入吗？",
                               path);
    return KMessageBox(text, g_english ? u"Warning" : u"警告", MB_YESNO | MB_ICONWARNING) == IDYES;
}

// None of the rows of the chosen file's test table can be read as a test.
CString NothingToTakeText(const TakenIn& taken, const CString& path)
{
    return g_english ? FormatText(u"No test can be taken in from \"%s\": none of the %d rows of its test table can be "
                                  u"read as a test.\nThe working database was not changed.",
                                  path, taken.leftOut)
                     : FormatText(u"无法从“%s”读入测试数据：其测试数据表中的%d行均无法作为测试数据读取。\n"
                                  u"当前数据库未被改动。",
                                  path, taken.leftOut);
}

// The settings taken at a dialog's OK could not be written to "kolm.cfg".
void SettingsNotSavedBox()
{
    const CString file = GetProgramFolder() + CString(u"kolm.cfg");
    KMessageBox((g_english ? CString(u"Can't save the settings file!\nThe new settings are in force only until the "
                                     u"program ends.\n")
                           : CString(u"无法保存设置文件！\n新的设置仅在本次运行中有效。\n")) +
                    file,
                g_english ? u"Error" : u"错误", MB_ICONERROR);
}

}  // namespace

void CKOLMView::WireViewCommands(CommandManager& commands)
{
    m_recordListener = std::make_unique<RecordListener>(*this);
    m_dlgDataList.SetListener(m_recordListener.get());
    if (!m_chooseFile)
        m_chooseFile = [this](bool save, const QString& filter) { return ChooseFileWithQt(this, save, filter); };
    TestControl& control = *m_testControl;
    m_linkStatusTimer = std::make_unique<LinkStatusTimer>(
        [&control](TestControl::LinkStatusReading& reading) { return control.PollLinkStatus(reading); },
        [this](const TestControl::LinkStatusReading& reading) {
            if (!m_hDlgBar)
                return;
            LinkStatus status;
            status.signalByte = LinkStatus::EncodeSignal(reading.signalDbm);
            std::copy(std::begin(reading.block), std::end(reading.block), std::begin(status.block));
            m_hDlgBar->OnLinkStatus(status);
        },
        kLinkStatusIntervalMs);

    const std::pair<UINT, void (CKOLMView::*)()> handlers[] = {
        {ID_OPEN_DATABASE, &CKOLMView::OnOpenDatabase},
        {ID_SAVE_DATABASE, &CKOLMView::OnSaveDatabase},
        {ID_EXPORT_EXCEL, &CKOLMView::OnExportExcelFile},
        {ID_DELETE_SELECTED, &CKOLMView::OnDeleteSelected},
        {ID_SYSTEM_SETTING, &CKOLMView::OnSystemSetting},
        {ID_PRODUCT_MARK, &CKOLMView::OnProductMark},
        {ID_PARAMETER_CORRECT, &CKOLMView::OnParameterCorrect},
        {ID_CALIBRATION, &CKOLMView::OnCalibration},
        {ID_UV_CALIBRATION, &CKOLMView::OnCalibration},
        {ID_LUX_CALIBRATION, &CKOLMView::OnLuxCalibration},
        {ID_DEFAULT_LAYOUT, &CKOLMView::OnDefaultLayout},
        {ID_SDCM_CHROMA_EDITER, &CKOLMView::OnSdcmChromaEditer},
        {ID_BIN_EDITER, &CKOLMView::OnBinEditer},
    };
    for (const auto& [id, handler] : handlers)
        commands.SetHandler(id, [this, handler = handler] { (this->*handler)(); });

    const std::pair<UINT, void (CKOLMView::*)(CCmdUI*) const> updates[] = {
        {ID_SAVE_DATABASE, &CKOLMView::OnUpdateSaveDatabase},
        {ID_EXPORT_EXCEL, &CKOLMView::OnUpdateSaveDatabase},
        {ID_OPEN_DATABASE, &CKOLMView::OnUpdateOpenDatabase},
        {ID_SYSTEM_SETTING, &CKOLMView::OnUpdateOpenDatabase},
        {ID_PRODUCT_MARK, &CKOLMView::OnUpdateOpenDatabase},
        {ID_SDCM_CHROMA_EDITER, &CKOLMView::OnUpdateOpenDatabase},
        {ID_BIN_EDITER, &CKOLMView::OnUpdateOpenDatabase},
        // Deleting tests while one is being stored would address the wrong rows.
        {ID_DELETE_SELECTED, &CKOLMView::OnUpdateOpenDatabase},
        {ID_CALIBRATION, &CKOLMView::OnUpdateCalibration},
        {ID_UV_CALIBRATION, &CKOLMView::OnUpdateCalibration},
        {ID_LUX_CALIBRATION, &CKOLMView::OnUpdateCalibration},
    };
    for (const auto& [id, update] : updates)
        commands.SetUpdateHandler(id, [this, update = update](CCmdUI& ui) { (this->*update)(&ui); });
    // The dialog bar's Set: the time would wait for the test, or for the command holding the link.
    commands.SetUpdateHandler(IDC_SET_INTEGRATION, [this](CCmdUI& ui) { ui.Enable(!m_testControl->Busy()); });
}

void CKOLMView::OnUpdateOpenDatabase(CCmdUI* pCmdUI) const { pCmdUI->Enable(!m_testControl->Busy()); }

void CKOLMView::OnUpdateSaveDatabase(CCmdUI* pCmdUI) const
{
    pCmdUI->Enable(!m_testControl->Busy() &&
                   m_pDocument->Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData != 0; }));
}

void CKOLMView::OnUpdateCalibration(CCmdUI* pCmdUI) const { pCmdUI->Enable(m_testControl->CanStartTest()); }

void CKOLMView::OnOpenDatabase()
{
    const BusyGate::Scope busy = m_busy.Enter();
    // No test is stored from the question on, until the tests are replaced:
    // the question names what the take-in archives. The listener waits.
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    bool held = false;
    WaitForWorker([&] { held = HoldsTestsToArchive(*m_pDocument); }, Qt::WaitCursor);
    if (held && !AskToArchive(ArchiveQuestion::OpenDatabase))
        return;
    const CString path = m_chooseFile(false, kDatabaseFiles.Filter());
    if (path.IsEmpty())
        return;
    const CString working = m_pDocument->GetDatabasePath();
    // Named in the boxes as the start's boxes name the files of the profiles folder.
    const CString named = NamedForOperator(path, working.Left(working.ReverseFind(u'/') + 1));
    // The file is checked and taken in on a worker; the window answers meanwhile.
    CKOLMDoc::ReplaceResult result = CKOLMDoc::ReplaceResult::CannotCopy;
    TakenIn taken;
    WorkingFileAside aside;
    const auto takeIn = [&](bool partialJournalAccepted) {
        WaitForWorker(
            [&] { result = m_pDocument->ReplaceWorkingDatabase(path, &taken, &aside, partialJournalAccepted); },
            Qt::WaitCursor);
        ApplyDocumentChanges();
    };
    takeIn(false);
    // Asked between two take-ins, while the document holds no lock.
    if (result == CKOLMDoc::ReplaceResult::AskFirst && PartialJournalAccepted(named))
        takeIn(true);
    // The readings pending are stored first; while they cannot be, nothing changes.
    if ((result == CKOLMDoc::ReplaceResult::InUse || result == CKOLMDoc::ReplaceResult::CannotCopy) &&
        m_pDocument->Pending().count > 0) {
        TellReadingsPending(g_english ? u"Open Database" : u"打开数据库");
        return;
    }
    // Where the tests of this run are: archived only where the new file
    // then failed to take the working name.
    const CString notOpened =
        aside.done && aside.tests > 0
            ? (g_english ? u"\nThe database file was not opened; " : u"\n未打开该数据库文件；") +
                  PutAsideText(aside.tests, aside.archive) + (g_english ? u"." : u"。")
        : g_english ? CString(u"\nThe database file was not opened; the tests of this run stay in the list and in "
                              u"\"profiles/KOLM_tmp.db\".")
                    : CString(u"\n未打开该数据库文件；本次测试数据仍在数据列表及“profiles/KOLM_tmp.db”中。");
    // What to do about the cause, then Open Database again.
    const auto tryAgain = [](const RefusalCause& why) {
        const CString remedy = RefusalRemedy(why);
        if (remedy.IsEmpty())
            return CString(g_english ? u"\nChoose Open Database again to try again."
                                     : u"\n可再次选择“打开数据库”重试。");
        return g_english ? FormatText(u"\n%s, then choose Open Database again.", Capitalized(remedy))
                         : FormatText(u"\n请%s后再次选择“打开数据库”。", remedy);
    };
    // The file not taken in, why and what to do.
    const auto refused = [&](const char16_t* const heading[2]) {
        return (g_english ? heading[0] + RefusalWhy(aside.why) + u"!" : heading[1] + RefusalWhy(aside.why) + u"！") +
               tryAgain(aside.why) + notOpened;
    };
    static constexpr const char16_t* kCannotOpen[2] = {u"Can't open this database file: ", u"无法打开该数据库文件："};
    static constexpr const char16_t* kCannotCopy[2] = {u"Can't copy this database file: ", u"无法复制该数据库文件："};
    switch (result) {
    case CKOLMDoc::ReplaceResult::AskFirst:
        // Declined: nothing was changed.
        return;
    case CKOLMDoc::ReplaceResult::NothingToTake:
        ErrorBox(NothingToTakeText(taken, named));
        return;
    case CKOLMDoc::ReplaceResult::CannotOpen:
        ErrorBox(u"Can't open this database file!");
        return;
    case CKOLMDoc::ReplaceResult::InUse:
        // Its tests cannot be put aside whole while another program has it open.
        ErrorBox(WorkingDatabaseInUseText() + tryAgain(RefusalCause::InUse) + notOpened);
        return;
    case CKOLMDoc::ReplaceResult::NoRoom:
        ErrorBox(refused(kCannotOpen));
        return;
    case CKOLMDoc::ReplaceResult::ChosenInUse:
        ErrorBox(g_english ? u"Can't open this database file: another program is writing to it!\nClose that "
                             u"program, then choose Open Database again."
                           : u"无法打开该数据库文件：另一个程序正在写入该文件！\n请关闭该程序后再次选择“打开数据库”。");
        return;
    case CKOLMDoc::ReplaceResult::CannotCopy:
        ErrorBox(refused(kCannotCopy));
        return;
    case CKOLMDoc::ReplaceResult::Reload:
        ReloadDatabase();
        return;
    case CKOLMDoc::ReplaceResult::Replaced:
        break;
    }
    ReloadDatabase();
    if (m_pMainFrame)
        m_pMainFrame->OnMessageText(TakenInText(taken, aside, path));
    TellWhatWasNotTakenIn(taken, named, KeptSetBase(FileNameOf(path).ToUtf8()).has_value());
}

void CKOLMView::ReloadDatabase()
{
    // The data list follows the document: the rows of the file before go at
    // once, the tests loaded come in one step.
    LoadWorkingDatabase();
    RedrawSpectrum();
}

void CKOLMView::OnSaveDatabase()
{
    if (!m_pDocument->WorkingDatabaseExists())
        return;
    const CString path = m_chooseFile(true, kDatabaseFiles.Filter());
    if (path.IsEmpty())
        return;
    const BusyGate::Scope busy = m_busy.Enter();
    CKOLMDoc::CopyResult result = CKOLMDoc::CopyResult::CannotCopy;
    WaitForWorker([&] { result = m_pDocument->CopyWorkingDatabase(path); }, Qt::WaitCursor);
    switch (result) {
    case CKOLMDoc::CopyResult::SameFile:
        ErrorBox(g_english ? u"Can't save the database onto itself!" : u"不能保存到当前数据库！");
        break;
    case CKOLMDoc::CopyResult::TargetHasLog:
        ErrorBox(g_english ? u"Can't save the database there: a log of another program lies beside that file!\n"
                             u"Choose another name, or close the program that uses the file."
                           : u"无法保存到该处：该文件旁有其它程序的日志文件！\n请另选文件名，或关闭使用该文件的程序。");
        break;
    case CKOLMDoc::CopyResult::CannotCopy:
        ErrorBox(u"Can't save this database file!");
        break;
    case CKOLMDoc::CopyResult::ReadingsPending:
        TellReadingsPending(g_english ? u"Save Database" : u"保存到数据库");
        break;
    case CKOLMDoc::CopyResult::NoDatabase:
    case CKOLMDoc::CopyResult::Saved:
        break;
    }
}

void CKOLMView::TellReadingsPending(const CString& command)
{
    ErrorBox(ReadingsPendingRefusalText(command, m_pDocument->Pending()));
}

void CKOLMView::OnExportExcelFile()
{
    const CString path = m_chooseFile(true, kCsvExports.Filter());
    if (path.IsEmpty())
        return;
    const BusyGate::Scope busy = m_busy.Enter();
    m_dlgDataList.ExportDataListCsv(path);
}

void CKOLMView::OnDeleteSelected()
{
    if (m_testControl->Busy())
        return;
    const BusyGate::Scope busy = m_busy.Enter();
    // No test is stored while the tests are deleted: the listener waits.
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    // The database works on a worker; the window answers meanwhile.
    DeleteSelectedResult result;
    WaitForWorker([&] { result = DeleteSelectedTests(*m_pDocument); }, Qt::WaitCursor);
    // The rows follow the document's notice now, not at some later event pass.
    ApplyDocumentChanges();
    ShowDeleteResult(result);
}

void CKOLMView::ShowDeleteResult(const DeleteSelectedResult& result)
{
    if (result.refused) {
        TellDeleteRefused(result);
        return;
    }
    // The rows went with the document's records.
    if (result.listsEmpty)
        m_dlgDataList.m_idCounter = 0;
    // The test shown may have gone, with or without one to take its place.
    RefreshResultPanes();
    RedrawSpectrum();
}

void CKOLMView::OnSystemSetting()
{
    TestControl& control = *m_testControl;
    {
        const LinkLease lease(control);
        if (!lease.Held())
            return;
        // The connected instrument's type and firmware, not the current
        // record's: the record may come from a file of another instrument.
        const ConnectedInstrument instrument = TheConnectedInstrument();
        CSysSettingInfo settings = m_pDocument->Settings();
        CDlgSystemSet dialog(this);
        dialog.m_pSetting = &settings;
        dialog.m_linkReady = control.Connected();
        dialog.m_pMeterLink = &m_meterLink;
        dialog.m_typeCode = instrument.typeCode;
        dialog.m_firmwareVersion = instrument.firmwareVersion;
        if (dialog.DoModal() != IDOK)
            return;
        m_pDocument->Edit([&](KOLMDocData& d) { d.m_sysSetting = settings; });
        if (!m_pDocument->SaveSettings())
            SettingsNotSavedBox();
        control.ApplyTestTiming(settings);
        if (dialog.m_linkReady)
            control.SetAverageCount(int(dialog.m_testSetting.averageCount));
        m_dlgSpectrogram.CopyChartOptions();
        RefreshResultPanes();
        RedrawSpectrum();
        if (settings.m_isBarcode == g_barcodeMode)
            return;
        g_barcodeMode = settings.m_isBarcode;
        // The data list gets other columns: the tests are archived and an
        // empty working database takes their place; they stay where they are
        // when they cannot be archived.
        if (!m_pDocument->RenewWorkingDatabase().done)
            m_pDocument->ClearTestLists();
        TakeShownRecord();
        m_dlgParameter.BuildParameterTree();
        m_dlgDataList.InitList();
    }
    RestartProgram();
}

void CKOLMView::RestartProgram()
{
    if (m_restartProgram)
        m_restartProgram();
}

void CKOLMView::OnProductMark()
{
    // No test starts and no command runs while the mark is edited.
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    CSysSettingInfo settings = m_pDocument->Settings();
    const auto [mark, current] =
        m_pDocument->Read([](const KOLMDocData& d) { return std::pair(d.m_markInfo, d.m_curSpectData); });
    CMarkInfo edited = mark;
    CDlgMark dialog(this);
    dialog.m_pSetting = &settings;
    dialog.m_pMark = &edited;
    dialog.m_voltage = current.Voltage;
    dialog.m_current = current.Current;
    dialog.m_power = current.Power;
    dialog.m_powerFactor = current.Pf;
    if (dialog.DoModal() != IDOK)
        return;
    m_pDocument->SetProductMark(edited, dialog.m_voltage, dialog.m_current, dialog.m_power, dialog.m_powerFactor);
    if (!m_pDocument->SaveSettings())
        SettingsNotSavedBox();
    RefreshResultPanes();
}

void CKOLMView::OnParameterCorrect()
{
    // The correction block is read and written while the listener is off.
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    CDlgLogin login(this);
    if (login.DoModal() != IDOK)
        return;
    CDlgCorrect dialog(this);
    dialog.m_pMeterLink = &m_meterLink;
    dialog.DoModal();
}

void CKOLMView::OnCalibration()
{
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    CDlgLogin login(this);
    if (login.DoModal() != IDOK)
        return;
    CDlgCalibration dialog(this);
    dialog.m_pMeterLink = &m_meterLink;
    dialog.m_pointCount = TheConnectedInstrument().pointCount;
    dialog.DoModal();
}

void CKOLMView::OnLuxCalibration()
{
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return;
    CDlgCalibrationLux dialog(this);
    dialog.m_pMeterLink = &m_meterLink;
    dialog.DoModal();
}

void CKOLMView::OnDefaultLayout()
{
    RestoreDefaultLayout(m_paneCtrl, m_paneTabs);
    std::fill(std::begin(m_paneShown), std::end(m_paneShown), 1);
}

void CKOLMView::OnSelectRecord(int row)
{
    if (m_testControl->Busy() || m_busy.Refuses(WM_SELECT_RECORD))
        return;
    if (SelectTestRecord(*m_pDocument, row))
        RefreshResultPanes();
}

void CKOLMView::OnCheckRecord(int row, int checked)
{
    if (m_busy.Refuses(WM_CHECK_RECORD)) {
        // The box shows the document's mark again.
        const int mark = m_pDocument->Read([row](const KOLMDocData& d) {
            return row >= 0 && std::size_t(row) < d.m_checkList.size() ? d.m_checkList[std::size_t(row)].second : -1;
        });
        if (mark >= 0)
            m_dlgDataList.m_list->SetCheckbox(row, 0, mark ? 1 : 0);
        return;
    }
    if (CheckTestRecord(*m_pDocument, row, checked))
        RedrawSpectrum();
}

void CKOLMView::OnSetIntegration(const IntegrationSetting& setting)
{
    if (m_busy.Refuses(WM_SET_INTEGRATION))
        return;
    m_testControl->OnSetIntegration(setting.autoInteg, setting.integTime);
}

void CKOLMView::RedrawSpectrum()
{
    if (QWidget* spectrum = PaneWindow(kSpectrumPaneId))
        spectrum->update();
}

void CKOLMView::ArmLinkStatusTimer(int delayMs)
{
    if (m_linkStatusTimer)
        m_linkStatusTimer->Arm(delayMs);
}

bool CKOLMView::RunBarcodeDialog(bool autoClose)
{
    TestControl& control = *m_testControl;
    CDlgBarCode dialog(this);
    dialog.m_autoClose = autoClose ? 1 : 0;
    // Each code runs one single test; the dialog waits for it to be stored.
    dialog.m_runTest = [&control](const CString& code) { control.OnBarcodeTest(code); };
    dialog.DoModal();
    return true;
}

void CKOLMView::OnSdcmChromaEditer()
{
    // The manager edits copies, written back whatever it ends with: its changes
    // take effect at once, and the document's lock is never held across the
    // modal run (only this thread edits the standards lists).
    CSDCMInfo sdcm;
    CChromaInfo chroma;
    m_pDocument->Read([&](const KOLMDocData& d) {
        sdcm = d.m_sdcmInfo;
        chroma = d.m_chromaInfo;
    });
    CDlgSdcmManager manager(this);
    manager.m_pSdcmInfo = &sdcm;
    manager.m_pChromaInfo = &chroma;
    manager.DoModal();
    m_pDocument->Edit([&](KOLMDocData& d) {
        d.m_sdcmInfo = std::move(sdcm);
        d.m_chromaInfo = std::move(chroma);
    });
    m_dlgSDCM.FillSdcmStandardCombo();
    m_dlgSDCM.update();
    m_dlgChroma.update();
}

void CKOLMView::OnBinEditer()
{
    CDlgBinEditer editor(m_paramNames, this);
    editor.DoModal();
}

void CKOLMView::OnPaneCommand(UINT commandId)
{
    // As the menu's command: its update handler and the busy rule apply.
    if (m_commands)
        m_commands->Execute(commandId);
}

bool CKOLMView::PaneCommandEnabled(UINT commandId) const { return m_commands && m_commands->Enabled(commandId); }
