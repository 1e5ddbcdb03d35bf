#pragma once
// The parameter pane: the current record as a tree of "label: value" texts in
// four groups (the kind's quantities, instrument status, product mark,
// electrical values). The public operations may be called from any thread;
// they run on the UI thread.
#include <vector>

#include <QTreeWidget>

#include "CScrollDialog.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_PARAMETER = 158;
inline constexpr UINT IDC_PARAMETER_TREE = 1058;

class CDlgParameter : public CScrollDialog {
    Q_OBJECT
public:
    explicit CDlgParameter(QWidget* parent = nullptr);

    // Deletes every item and builds the four groups anew (groups 1-3 open, 4 closed).
    void BuildParameterTree();
    // Writes the current texts into the existing groups, keeping what is open.
    void RefreshParameterTree();
    // Recomputes the texts; the result of the parameter table build.
    int FillParameterValues();

    QTreeWidget* m_tree = nullptr;
    CSpectDataInfo* m_pSpectData = nullptr;
    int m_treeBuilt = 0;
    std::vector<CString> m_paramTexts;
    std::vector<CString> m_rowFormats;
    std::vector<CString> m_sectionTitles;
    std::vector<CString> m_statusRows;
    std::vector<CString> m_markRows;
    std::vector<CString> m_electricalRows;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The texts of group 0 … 3.
    const std::vector<CString>& GroupTexts(int group) const;
    // A row of plain ASCII text is as high as every such row, so it carries
    // that height as its size hint and a changed value costs no layout of its
    // text; other rows (symbols, CJK drawn in fallback fonts of other heights)
    // are measured by the tree.
    void SetRowHint(QTreeWidgetItem* item, const QString& text) const;
    // Measures the plain row height for the tree's font and hints every value row.
    void HintPlainRows();

    int m_plainRowHeight = 0;
};
