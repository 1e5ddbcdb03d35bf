#pragma once
// The colour standards manager: the document's tolerance ellipses and
// chromaticity regions, each in a check-box list with Add, Edit, Delete,
// Select All, Invert Select, Open and Save, and a preview of every ticked
// standard. Every change acts on the document's lists at once, so Cancel
// keeps them too; the owner refills the SDCM pane's combo after either.
#include <memory>

#include "dialogs/CheckboxNotify.h"
#include "dialogs/PreviewSurface.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/XListCtrl.h"
#include "records/ChromaInfo.h"
#include "records/SDCMInfo.h"

class CDlgSdcmManager : public CDialog {
public:
    explicit CDlgSdcmManager(QWidget* parent = nullptr);

    CSDCMInfo* m_pSdcmInfo = nullptr;
    CChromaInfo* m_pChromaInfo = nullptr;
    CXListCtrl* m_sdcmList = nullptr;
    CXListCtrl* m_chromaList = nullptr;
    PreviewSurface* m_preview = nullptr;
    CString m_sdcmPath;
    CString m_chromaPath;
    int m_refilling = 0;
    int m_selSdcm = 0;
    int m_selChroma = 0;

    void OnBnClickedSdcmAdd();
    void OnBnClickedSdcmEdit();
    void OnBnClickedSdcmDelete();
    void OnBnClickedSdcmSelectAll();
    void OnBnClickedSdcmInvertSelect();
    void OnBnClickedSdcmOpen();
    void OnBnClickedSdcmSave();
    void OnBnClickedChromaAdd();
    void OnBnClickedChromaEdit();
    void OnBnClickedChromaDelete();
    void OnBnClickedChromaSelectAll();
    void OnBnClickedChromaInvertSelect();
    void OnBnClickedChromaOpen();
    void OnBnClickedChromaSave();
    void OnNMClickSdcmList();
    void OnNMClickChromaList();

    // Replace the list from a standards file; a file that cannot be read or
    // does not parse keeps the list and says so.
    void ImportSdcmFile(const CString& path);
    void ImportChromaFile(const CString& path);
    // Write the list; a failure is reported and the file left as it was.
    void ExportSdcmFile(const CString& path);
    void ExportChromaFile(const CString& path);

    void RefillStandardLists();
    void DrawStandardsPreview();

protected:
    BOOL OnInitDialog() override;
    // The editors and file boxes run modally; the tests answer them instead.
    virtual bool RunSdcmEditor(SdcmEllipse& ellipse);
    virtual bool RunChromaEditor(ChromaRegion& region);
    // The chosen path, or an empty text when the box was cancelled.
    virtual CString ChooseFile(bool save, const CString& initial, const CString& filter);

private:
    void InitStandardLists();
    void AddSdcmRow();
    void RefreshSdcmRow(const SdcmEllipse& ellipse, int index);
    void DeleteSdcm(int index);
    void AddChromaRow();
    void RefreshChromaRow(const ChromaRegion& region, int index);
    void DeleteChroma(int index);
    void OnSdcmCheckbox(int row);
    void OnChromaCheckbox(int row);

    std::unique_ptr<CheckboxNotify> m_sdcmNotify;
    std::unique_ptr<CheckboxNotify> m_chromaNotify;
};
