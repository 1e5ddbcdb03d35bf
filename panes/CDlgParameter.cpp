#include "CDlgParameter.h"

#include "platform/Language.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/UiThread.h"
#include "tables/BuildParameterTable.h"

namespace {

constexpr int kGroupCount = 4;
// The electrical group starts closed.
constexpr int kClosedGroup = 3;

}  // namespace

CDlgParameter::CDlgParameter(QWidget* parent) : CScrollDialog(IDD_PARAMETER, parent)
{
    resize(DialogUnitsToPixels(187, 183));
    m_tree = new QTreeWidget(this);
    SetControlId(m_tree, IDC_PARAMETER_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    const QSize origin = DialogUnitsToPixels(7, 7);
    m_tree->move(origin.width(), origin.height());
}

BOOL CDlgParameter::OnInitDialog()
{
    // The plain dialog initialisation: this pane never shows the scroll bars.
    return CDialog::OnInitDialog();
}

void CDlgParameter::OnSize(UINT type, int cx, int cy)
{
    CScrollDialog::OnSize(type, cx, cy);
    if (m_tree)
        m_tree->setGeometry(rect().adjusted(10, 10, -10, -10));
}

void CDlgParameter::paintEvent(QPaintEvent* event)
{
    CScrollDialog::paintEvent(event);
    if (m_tree && m_treeBuilt == 0) {
        BuildParameterTree();
        m_treeBuilt = 1;
    }
}

const std::vector<CString>& CDlgParameter::GroupTexts(int group) const
{
    switch (group) {
    case 0:
        return m_paramTexts;
    case 1:
        return m_statusRows;
    case 2:
        return m_markRows;
    default:
        return m_electricalRows;
    }
}

int CDlgParameter::FillParameterValues()
{
    const int typeCode = m_pSpectData ? m_pSpectData->TypeCode : 0;
    return BuildParameterTable(m_rowFormats, m_paramTexts, typeCode, g_english ? 1 : 0, m_sectionTitles, m_statusRows,
                               m_markRows, m_electricalRows, 1, m_pSpectData);
}

void CDlgParameter::BuildParameterTree()
{
    RunOnUiThread([this] {
        FillParameterValues();
        m_tree->clear();
        for (int group = 0; group < kGroupCount; ++group) {
            auto* caption = new QTreeWidgetItem(m_tree);
            if (group < int(m_sectionTitles.size()))
                caption->setText(0, ToQString(m_sectionTitles[std::size_t(group)]));
            for (const CString& text : GroupTexts(group))
                new QTreeWidgetItem(caption, QStringList{ToQString(text)});
            caption->setExpanded(group != kClosedGroup);
        }
        m_tree->update();
    });
}

void CDlgParameter::RefreshParameterTree()
{
    RunOnUiThread([this] {
        FillParameterValues();
        const int groups = std::min(m_tree->topLevelItemCount(), kGroupCount);
        for (int group = 0; group < groups; ++group) {
            QTreeWidgetItem* caption = m_tree->topLevelItem(group);
            const std::vector<CString>& texts = GroupTexts(group);
            // The group holds exactly this record's texts: nothing of a longer earlier record stays behind.
            while (caption->childCount() > int(texts.size()))
                delete caption->takeChild(caption->childCount() - 1);
            for (std::size_t k = 0; k < texts.size(); ++k) {
                if (int(k) < caption->childCount())
                    caption->child(int(k))->setText(0, ToQString(texts[k]));
                else
                    new QTreeWidgetItem(caption, QStringList{ToQString(texts[k])});
            }
        }
        // The tree repaints the rows whose text changed, not the whole pane.
    });
}
