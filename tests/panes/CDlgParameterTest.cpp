// The parameter pane: the four groups with their texts, the expand states, and
// refreshes that never leave texts of an earlier record behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QAbstractItemModel>

#include "PaneTestSupport.h"
#include "panes/CDlgParameter.h"
#include "platform/Language.h"
#include "platform/gui/QtText.h"

namespace {

// The record is complete and the pane points to it, but the tree is not built here. A test builds
// it, fills the texts alone or lets the first paint do it, and later changes the record in place
// before a refresh.
class ParameterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        g_english = 1;
        record.TypeCode = 0;
        record.Ver = 1210;
        record.HasData = 1;
        record.Lx = 123.456f;
        record.TestTime = u"09:30:05";
        record.Voltage = 220.0f;
        pane = std::make_unique<CDlgParameter>();
        pane->Create(nullptr);
        pane->m_pSpectData = &record;
    }
    void TearDown() override
    {
        // Destroyed before the record it points to, and before the language is put back.
        pane.reset();
        g_english = 0;
    }

    // The index is the fixed place of a group: 0 test parameters, 1 instrument status, 2 product
    // mark, 3 electrical parameters.
    QTreeWidgetItem* Group(int i) const { return pane->m_tree->topLevelItem(i); }
    CString Text(const QTreeWidgetItem* item) const { return FromQString(item->text(0)); }

    CSpectDataInfo record;
    std::unique_ptr<CDlgParameter> pane;
};

TEST_F(ParameterFixture, IlluminanceRecordGivesFourGroupsOfLabelledValues)
{
    pane->BuildParameterTree();
    ASSERT_EQ(pane->m_tree->topLevelItemCount(), 4);
    const char16_t* captions[] = {u"Test Parameter", u"Instrument Status", u"Product Mark", u"Electrical Parameter"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(Group(i)), CString(captions[i]));
        // The first three groups start open and the electrical one starts closed.
        EXPECT_EQ(Group(i)->isExpanded(), i != 3) << "group " << i;
    }
    ASSERT_EQ(Group(0)->childCount(), int(pane->m_paramTexts.size()));
    EXPECT_GT(Group(0)->childCount(), 40);
    EXPECT_EQ(Text(Group(0)->child(0)), CString(u"Test time: 09:30:05"));
    // A row is the name, a colon and the formatted value; 123.456 is shown with two decimals as
    // 123.46.
    EXPECT_EQ(Text(Group(0)->child(1)), CString(u"E(lx): 123.46"));
    EXPECT_EQ(Group(1)->childCount(), int(pane->m_statusRows.size()));
    EXPECT_EQ(Group(2)->childCount(), int(pane->m_markRows.size()));
    ASSERT_EQ(Group(3)->childCount(), int(pane->m_electricalRows.size()));
    EXPECT_TRUE(Text(Group(3)->child(0)).Find(u"220") >= 0);
}

TEST_F(ParameterFixture, ChineseCaptionsFollowTheInterfaceLanguage)
{
    // Set before the tree is built, because the captions are made in the language that holds at
    // that moment.
    g_english = 0;
    pane->BuildParameterTree();
    const char16_t* captions[] = {u"测试参数", u"仪器状态", u"产品标识", u"电参数"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(Group(i)), CString(captions[i]));
}

TEST_F(ParameterFixture, RefreshAfterAShorterRecordLeavesNoOldTexts)
{
    pane->BuildParameterTree();
    const int longCount = Group(0)->childCount();
    const int statusCount = Group(1)->childCount();
    // The operator closes the first group and opens the last one.
    Group(0)->setExpanded(false);
    Group(3)->setExpanded(true);

    record.TypeCode = 17;  // no table: no quantities at all
    record.Voltage = 110.0f;
    pane->RefreshParameterTree();
    EXPECT_EQ(Group(0)->childCount(), 0);
    // The status group does not depend on the parameter table, so it keeps its number of rows when
    // the first group becomes empty.
    EXPECT_EQ(Group(1)->childCount(), statusCount);
    EXPECT_TRUE(Text(Group(3)->child(0)).Find(u"110") >= 0);
    // Both states are the opposite of what a fresh build gives, so they show that a refresh keeps
    // what the operator chose.
    EXPECT_FALSE(Group(0)->isExpanded());
    EXPECT_TRUE(Group(3)->isExpanded());
    EXPECT_EQ(Text(Group(0)), CString(u"Test Parameter"));

    // Back to the longer record: every text is shown again.
    record.TypeCode = 0;
    // A new value along with the old type: a row left over from the first build would still read
    // 123.46.
    record.Lx = 5.0f;
    pane->RefreshParameterTree();
    ASSERT_EQ(Group(0)->childCount(), longCount);
    EXPECT_EQ(Text(Group(0)->child(1)), CString(u"E(lx): 5.00"));
    EXPECT_FALSE(Group(0)->isExpanded());
}

// The radiant-flux unit comes from the record shown: a multi-function record
// of type 23 in mW, the next one of type 223 in W, whatever was shown before.
TEST_F(ParameterFixture, RadiantFluxUnitFollowsEachRecordShown)
{
    // Finds the flux row by its first three characters, which leave out the unit under test.
    // Without such a row the empty text fails the comparison.
    const auto fluxText = [this] {
        for (const CString& text : pane->m_paramTexts) {
            if (text.Left(3) == CString(u"Фe("))
                return text;
        }
        return CString();
    };
    record.TestType = 1;
    record.RadiaFlux = 2.5f;
    // Type 23 comes again after 223, so a unit left over from the record before would show as W in
    // the last round.
    for (int code : {23, 223, 23}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        record.TypeCode = code;
        // Fills the texts without building the tree; the lambda reads them from the pane directly.
        pane->FillParameterValues();
        EXPECT_EQ(fluxText(), CString(code == 23 ? u"Фe(mW): 2.500" : u"Фe(W): 2.500"));
    }
}

// A value row that carries a height carries the one the tree measures for its
// text: in both languages, after a refresh, and after the pane's font changed.
TEST_F(ParameterFixture, RowHeightsCarriedAreTheMeasuredOnes)
{
    record.TestType = 1;
    record.RadiaFlux = 2.5f;
    QAbstractItemModel* model = pane->m_tree->model();
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int carried = 0;
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex caption = model->index(group, 0);
            for (int row = 0; row < model->rowCount(caption); ++row) {
                const QModelIndex index = model->index(row, 0, caption);
                const QVariant hint = index.data(Qt::SizeHintRole);
                // A row without a stored height is measured by the tree itself when needed, so
                // there is nothing to compare.
                if (!hint.isValid())
                    continue;
                ++carried;
                // The stored hint is taken out first, because the tree would otherwise answer with
                // that hint and the comparison would be of the value with itself. It is put back
                // afterwards, so that the next check finds the rows as the pane left them.
                model->setData(index, QVariant(), Qt::SizeHintRole);
                EXPECT_EQ(hint.toSize().height(), pane->m_tree->sizeHintForIndex(index).height())
                    << FromQString(index.data().toString()).ToUtf8();
                model->setData(index, hint, Qt::SizeHintRole);
            }
        }
        // Keeps the check from passing when hardly a row carries a height.
        EXPECT_GT(carried, 10);
    };
    for (int english : {1, 0}) {
        g_english = english;
        pane->BuildParameterTree();
        check(english ? "English" : "Chinese");
    }
    record.Lx = 98765.4f;
    record.TypeCode = 23;
    pane->RefreshParameterTree();
    check("refreshed");
    QFont large = pane->font();
    // Doubling the size makes heights measured with the old font clearly wrong if they were kept.
    large.setPointSize(large.pointSize() * 2);
    pane->setFont(large);
    check("larger font");
}

// A refresh tells the view of exactly the rows whose text changed, each on its own.
TEST_F(ParameterFixture, RefreshReportsOnlyTheChangedTexts)
{
    pane->BuildParameterTree();
    const QAbstractItemModel* model = pane->m_tree->model();
    // Collects the row texts group by group in a fixed order, so that two snapshots can be
    // compared position by position.
    const auto texts = [&] {
        std::vector<QString> all;
        for (int group = 0; group < model->rowCount(); ++group)
            for (int row = 0; row < model->rowCount(model->index(group, 0)); ++row)
                all.push_back(model->index(row, 0, model->index(group, 0)).data().toString());
        return all;
    };
    std::vector<QModelIndex> changed;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        // Equal ends mean that one signal stands for one row. A range over several rows would also
        // cover rows whose text is the same.
        EXPECT_EQ(from, to);
        changed.push_back(from);
    });

    pane->RefreshParameterTree();
    // A refresh from an unaltered record must send no signal at all.
    EXPECT_TRUE(changed.empty()) << changed.size() << " rows reported for the same record";

    const std::vector<QString> before = texts();
    record.Lx = 77.0f;
    record.TestTime = u"10:00:00";
    pane->RefreshParameterTree();
    const std::vector<QString> after = texts();
    ASSERT_EQ(after.size(), before.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < after.size(); ++k)
        differing += after[k] != before[k] ? 1 : 0;
    // The illuminance and the test time were altered, so at least two rows must differ; texts
    // derived from them may add more. Without this the equality below could hold with nothing
    // changed.
    EXPECT_GE(differing, 2u);
    EXPECT_EQ(changed.size(), differing);
    // The captions are top-level items without a parent, so a valid parent shows that a value row
    // was reported.
    for (const QModelIndex& index : changed)
        EXPECT_TRUE(index.parent().isValid()) << "a caption was reported";
}

TEST_F(ParameterFixture, FirstPaintBuildsTheTreeOnce)
{
    // Creating the pane leaves the tree empty; the groups appear with the first paint.
    EXPECT_EQ(pane->m_tree->topLevelItemCount(), 0);
    pane->show();
    QCoreApplication::processEvents();
    pane->repaint();
    EXPECT_EQ(pane->m_treeBuilt, 1);
    ASSERT_EQ(pane->m_tree->topLevelItemCount(), 4);
    // A fresh build opens this group, so if it is still closed after another paint, the tree was
    // not built a second time.
    Group(0)->setExpanded(false);
    pane->repaint();
    EXPECT_FALSE(Group(0)->isExpanded());
}

}  // namespace
