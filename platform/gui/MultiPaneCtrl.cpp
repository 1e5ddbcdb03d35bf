/*
 * Mirrors a tree of panes in Qt widgets: a pane with children becomes a splitter, one without
 * becomes a tab widget. Calls that change the structure edit the tree first and then run Update,
 * which parks the pane windows, schedules the old widgets for deletion and builds new ones. User
 * actions flow back: a moved splitter writes shares and a switched tab writes the active index.
 * The widgets' handlers hold plain pane pointers, so an owner that edits the tree through Root
 * must call Update afterwards.
 */
#include "MultiPaneCtrl.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ControlIds.h"
#include "MultiPaneLayoutArchive.h"
#include "QtText.h"

namespace {

// Marks the control's own splitters and tab groups, as against the pane windows.
constexpr const char* kContainerProperty = "kolmPaneContainer";

// Child panes come before the pane's own tabs; a tab without a window adds no id.
void CollectIds(const MultiPaneNode& pane, std::vector<UINT>& ids)
{
    for (int i = 0; i < pane.ChildCount(); ++i)
        CollectIds(*pane.Child(i), ids);
    for (const PaneTab& tab : pane.tabs)
        if (tab.window)
            ids.push_back(GetControlId(tab.window));
}

// A pane without children is its own result, so an empty tree yields the root, ready to take tabs.
MultiPaneNode* FirstGroupBelow(MultiPaneNode* pane)
{
    if (!pane->HasChildren())
        return pane;
    for (int i = 0; i < pane->ChildCount(); ++i)
        if (MultiPaneNode* group = FirstGroupBelow(pane->Child(i)))
            return group;
    return nullptr;
}

// Looks at the pane's own tabs before its children. On a miss *index keeps its old value.
MultiPaneNode* FindGroupBelow(MultiPaneNode* pane, UINT id, int* index)
{
    const int found = pane->FindTab(id);
    if (found >= 0) {
        if (index)
            *index = found;
        return pane;
    }
    for (int i = 0; i < pane->ChildCount(); ++i)
        if (MultiPaneNode* group = FindGroupBelow(pane->Child(i), id, index))
            return group;
    return nullptr;
}

}  // namespace

MultiPaneCtrl::MultiPaneCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Update();
}

MultiPaneCtrl::~MultiPaneCtrl()
{
    // The pane windows belong to the owner: take them out before the tab widgets go.
    ParkWindows();
    // A copy, since setParent(nullptr) below changes the live child list during the loop. Windows
    // left as children would be deleted by the QWidget destructor.
    const QObjectList kids = children();
    for (QObject* child : kids)
        if (auto* window = qobject_cast<QWidget*>(child); window && !window->property(kContainerProperty).toBool())
            window->setParent(nullptr);
}

void MultiPaneCtrl::SetTabImages(std::vector<QIcon> images)
{
    m_images = std::move(images);
    Update();
}

void MultiPaneCtrl::SetTabFont(const QFont& font)
{
    m_tabFont = font;
    Update();
}

void MultiPaneCtrl::RemoveAll()
{
    m_root.Clear();
    Update();
}

MultiPaneNode* MultiPaneCtrl::FirstTabGroup() { return FirstGroupBelow(&m_root); }

MultiPaneNode* MultiPaneCtrl::FindTabGroup(UINT controlId, int* index)
{
    return FindGroupBelow(&m_root, controlId, index);
}

void MultiPaneCtrl::AddTab(MultiPaneNode* group, const PaneTab& tab)
{
    group->AddTab(tab);
    Update();
}

void MultiPaneCtrl::RemoveTab(MultiPaneNode* group, int index)
{
    if (index < 0 || index >= group->TabCount())
        return;
    group->RemoveTab(index);
    Update();
}

void MultiPaneCtrl::ActivateTab(MultiPaneNode* group, int index)
{
    if (index < 0 || index >= group->TabCount())
        return;
    // The structure stays the same, so the existing tab widget is switched without a rebuild.
    group->activeTab = index;
    if (QTabWidget* tabs = TabWidgetOf(group))
        tabs->setCurrentIndex(index);
}

void MultiPaneCtrl::RemoveEmptyPaneGroups(MultiPaneNode* group)
{
    RemoveEmptyPaneGroup(group);
    Update();
}

std::vector<UINT> MultiPaneCtrl::TabControlIds() const
{
    std::vector<UINT> ids;
    CollectIds(m_root, ids);
    return ids;
}

void MultiPaneCtrl::SaveState(CArchive& ar) const { WritePaneLayout(ar, m_root); }

bool MultiPaneCtrl::LoadState(CArchive& ar, const std::vector<PaneTab>& tabList)
{
    const bool ok = ReadPaneLayout(ar, m_root, tabList);
    // Runs on failure too, because reading may already have replaced panes that the old widgets
    // refer to.
    Update();
    return ok;
}

QTabWidget* MultiPaneCtrl::TabWidgetOf(const MultiPaneNode* group) const
{
    for (const auto& [pane, tabs] : m_groups)
        if (pane == group)
            return tabs;
    return nullptr;
}

void MultiPaneCtrl::ParkWindows()
{
    for (auto& [pane, tabs] : m_groups) {
        if (!tabs)
            continue;
        // Signals off: the tree may already have changed under the old widgets.
        tabs->blockSignals(true);
        // removeTab does not delete the page but leaves it inside the tab widget's own hierarchy;
        // the new parent keeps it alive when that widget goes.
        while (tabs->count() > 0) {
            QWidget* window = tabs->widget(0);
            tabs->removeTab(0);
            window->hide();
            window->setParent(this);
        }
    }
    m_groups.clear();
}

void MultiPaneCtrl::Update()
{
    // Must come first: deleting the old widgets with pane windows still inside would delete those
    // windows as well.
    ParkWindows();
    if (m_top) {
        layout()->removeWidget(m_top);
        m_top->hide();
        // Later: an old tab widget may be the sender of the signal that led here.
        m_top->deleteLater();
    }
    m_top = Build(&m_root, this);
    // Marking the top widget is enough, as the nested containers are its descendants and not
    // direct children of the control.
    m_top->setProperty(kContainerProperty, true);
    layout()->addWidget(m_top);
}

QWidget* MultiPaneCtrl::Build(MultiPaneNode* pane, QWidget* parent)
{
    if (pane->HasChildren()) {
        // A splitFlag of 1 sets the children side by side; any other value stacks them.
        auto* splitter = new QSplitter(pane->splitFlag == 1 ? Qt::Horizontal : Qt::Vertical, parent);
        splitter->setChildrenCollapsible(false);
        QList<int> sizes;
        for (int i = 0; i < pane->ChildCount(); ++i) {
            splitter->addWidget(Build(pane->Child(i), splitter));
            sizes.append(int(pane->Child(i)->share * kPaneShareScale));
        }
        // QSplitter spreads the available space in proportion to these numbers, so the scaled
        // shares need not add up to its pixel size.
        splitter->setSizes(sizes);
        connect(splitter, &QSplitter::splitterMoved, this, [pane, splitter] {
            const QList<int> now = splitter->sizes();
            double total = 0;
            for (int size : now)
                total += size;
            // A zero total would divide by zero, and a differing count would pair sizes with the
            // wrong panes. Otherwise sizes of 300 and 100 become shares of 0.75 and 0.25.
            if (total <= 0 || now.size() != pane->ChildCount())
                return;
            for (int i = 0; i < pane->ChildCount(); ++i)
                pane->Child(i)->share = now[i] / total;
        });
        return splitter;
    }
    auto* tabs = new QTabWidget(parent);
    tabs->setTabsClosable(true);
    if (m_tabFont)
        tabs->tabBar()->setFont(*m_tabFont);
    tabs->setMovable(false);
    for (const PaneTab& tab : pane->tabs) {
        if (!tab.window)
            continue;
        // An image index outside the list gives the tab an empty icon.
        const bool hasImage = tab.image >= 0 && tab.image < int(m_images.size());
        tabs->addTab(tab.window, hasImage ? m_images[std::size_t(tab.image)] : QIcon(), ToQString(tab.caption));
    }
    if (pane->activeTab >= 0 && pane->activeTab < tabs->count())
        tabs->setCurrentIndex(pane->activeTab);
    // Connected after the tabs are in: adding the first one makes it current and emits this
    // signal, which would overwrite the stored activeTab with 0.
    connect(tabs, &QTabWidget::currentChanged, this, [pane](int index) { pane->activeTab = index; });
    connect(tabs, &QTabWidget::tabCloseRequested, this, [this, pane, tabs](int index) {
        // Selecting the tab first updates activeTab through the handler above, so the owner finds
        // the closing tab there. The tab is not removed here; that is left to the owner.
        tabs->setCurrentIndex(index);
        if (m_notify)
            m_notify->OnTabCloseButtonClicked(this, pane);
    });
    m_groups.emplace_back(pane, tabs);
    return tabs;
}
