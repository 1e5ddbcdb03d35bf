/*
 * Fills a two-level tree from text vectors: FillParameterValues has BuildParameterTable compute
 * them, GroupTexts maps a group number to its vector, and the tree code turns them into rows. The
 * first paint builds the tree; after that RefreshParameterTree changes rows in place, so open
 * groups stay open. Value rows of plain ASCII share one measured height, which has to be measured
 * again when the font or style changes.
 */
#include "CDlgParameter.h"

#include <algorithm>

#include <QEvent>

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
    // The constructor resizes the pane before it makes the tree, so a size call that early would
    // find m_tree null.
    CScrollDialog::OnSize(type, cx, cy);
    if (m_tree)
        m_tree->setGeometry(rect().adjusted(10, 10, -10, -10));
}

void CDlgParameter::paintEvent(QPaintEvent* event)
{
    CScrollDialog::paintEvent(event);
    // BuildParameterTree does not set the flag itself, so a build asked for before the first paint
    // is done again here.
    if (m_tree && m_treeBuilt == 0) {
        BuildParameterTree();
        m_treeBuilt = 1;
    }
}

void CDlgParameter::changeEvent(QEvent* event)
{
    CScrollDialog::changeEvent(event);
    if (m_tree && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        HintPlainRows();
}

void CDlgParameter::SetRowHint(QTreeWidgetItem* item, const QString& text) const
{
    // An empty row may measure otherwise: the tree measures it.
    const bool plain =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // An invalid QVariant clears the hint. With a plain height of 18, "Ra: 80" gets QSize(0, 18),
    // while a text with a degree sign (U+00B0) gets none. Before the first measurement the height
    // is 0 and no row gets a hint.
    const QVariant hint = plain && m_plainRowHeight > 0 ? QVariant(QSize(0, m_plainRowHeight)) : QVariant();
    // Unchanged, it is not set again: every set is a change the tree reacts to.
    if (item->data(0, Qt::SizeHintRole) != hint)
        item->setData(0, Qt::SizeHintRole, hint);
}

void CDlgParameter::HintPlainRows()
{
    // Measured by the tree on a probe row.
    auto* probe = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("0")});
    // The probe was appended as a top-level item, so it is the last one.
    m_plainRowHeight = m_tree->sizeHintForIndex(m_tree->model()->index(m_tree->topLevelItemCount() - 1, 0)).height();
    // Deleting the item takes it out of the tree; left in, the loop below would treat it as a
    // group.
    delete probe;
    for (int group = 0; group < m_tree->topLevelItemCount(); ++group) {
        QTreeWidgetItem* caption = m_tree->topLevelItem(group);
        for (int k = 0; k < caption->childCount(); ++k)
            SetRowHint(caption->child(k), caption->child(k)->text(0));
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
    // Without a record, type code 0 and the null pointer go to the table build.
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
            // With fewer titles than groups the caption stays blank, but the group is still made,
            // so positions keep matching GroupTexts.
            if (group < int(m_sectionTitles.size()))
                caption->setText(0, ToQString(m_sectionTitles[std::size_t(group)]));
            for (const CString& text : GroupTexts(group))
                new QTreeWidgetItem(caption, QStringList{ToQString(text)});
            caption->setExpanded(group != kClosedGroup);
        }
        HintPlainRows();
        m_tree->update();
    });
}

void CDlgParameter::RefreshParameterTree()
{
    RunOnUiThread([this] {
        FillParameterValues();
        // Before the first build the tree has no groups, so no row is written. Captions keep the
        // titles of the last build.
        const int groups = std::min(m_tree->topLevelItemCount(), kGroupCount);
        for (int group = 0; group < groups; ++group) {
            QTreeWidgetItem* caption = m_tree->topLevelItem(group);
            const std::vector<CString>& texts = GroupTexts(group);
            // The group holds exactly this record's texts: nothing of a longer earlier record stays behind.
            while (caption->childCount() > int(texts.size()))
                delete caption->takeChild(caption->childCount() - 1);
            // With seven rows and nine texts, rows 0 to 6 are reused and two are appended.
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const QString text = ToQString(texts[k]);
                QTreeWidgetItem* row = int(k) < caption->childCount() ? caption->child(int(k))
                                                                      : new QTreeWidgetItem(caption, QStringList{text});
                // The text is passed in because a reused row still holds the old one.
                SetRowHint(row, text);
                row->setText(0, text);
            }
        }
        // The tree repaints the rows whose text changed, not the whole pane.
    });
}
