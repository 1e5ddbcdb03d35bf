/*
 * Saves a pane tree to an archive and rebuilds it from one. Writing recurses through the tree, one
 * record per pane, and PaneReader recurses in the same order. Its checks throw DamagedLayout from
 * any depth up to ReadPaneLayout, which turns that into an emptied tree and false. Tab groups
 * without tabs are pruned only after the whole tree has been read.
 */
#include "MultiPaneLayoutArchive.h"

#include <cmath>
#include <set>

#include "ControlIds.h"

namespace {

// Thrown inside the reader for content that the archive itself accepts.
struct DamagedLayout {};

void WritePane(CArchive& ar, const MultiPaneNode& pane)
{
    ar << pane.ChildCount();
    if (pane.HasChildren()) {
        ar << BYTE(pane.splitFlag == 1 ? 1 : 0);
        for (int i = 0; i < pane.ChildCount(); ++i)
            WritePane(ar, *pane.Child(i));
        for (int i = 0; i < pane.ChildCount(); ++i)
            ar << pane.Child(i)->share;
        return;
    }
    // A tab whose window is gone is left out, so the file names live panes only.
    std::vector<int> ids;
    for (const PaneTab& tab : pane.tabs)
        if (tab.window)
            ids.push_back(int(GetControlId(tab.window)));
    ar << int(ids.size());
    // ReadTabs expects the active index under the same condition, more than one tab; changing one
    // side alone would shift every value after it.
    if (ids.size() > 1)
        ar << (pane.activeTab < int(ids.size()) ? pane.activeTab : -1);
    for (int id : ids)
        ar << id;
}

// One reader serves one whole tree: m_usedIds spans all its tab groups, so an id seen in one group
// is refused in another.
class PaneReader {
public:
    PaneReader(CArchive& ar, const std::vector<PaneTab>& tabList) : m_ar(ar), m_tabList(tabList) {}

    void Read(MultiPaneNode& pane, int depth)
    {
        // The root is depth 0, so 32 levels below it are accepted; the bound also limits the
        // recursion a damaged file can cause.
        if (depth > kMaxPaneDepth)
            throw DamagedLayout{};
        int childCount = 0;
        m_ar >> childCount;
        if (childCount < 0 || childCount > kMaxPaneChildren)
            throw DamagedLayout{};
        if (childCount > 0)
            ReadSplit(pane, childCount, depth);
        else
            ReadTabs(pane);
    }

private:
    void ReadSplit(MultiPaneNode& pane, int childCount, int depth)
    {
        BYTE splitFlag = 0;
        m_ar >> splitFlag;
        pane.splitFlag = splitFlag == 1 ? 1 : 0;
        for (int i = 0; i < childCount; ++i)
            Read(*pane.AddChild(), depth + 1);
        // The shares follow all the child records, hence a second loop. NaN would pass both range
        // comparisons, so isfinite has to catch it.
        for (int i = 0; i < childCount; ++i) {
            double share = 0;
            m_ar >> share;
            if (!std::isfinite(share) || share < 0 || share >= kMaxPaneShare)
                throw DamagedLayout{};
            pane.Child(i)->share = share;
        }
    }

    void ReadTabs(MultiPaneNode& pane)
    {
        int tabCount = 0;
        m_ar >> tabCount;
        if (tabCount < 0 || tabCount > kMaxPaneTabs)
            throw DamagedLayout{};
        int activeTab = -1;
        if (tabCount > 1)
            m_ar >> activeTab;
        for (int i = 0; i < tabCount; ++i) {
            int id = 0;
            m_ar >> id;
            if (id <= 0 || !m_usedIds.insert(id).second)
                throw DamagedLayout{};
            pane.AddTab(FindEntry(UINT(id)));
        }
        // AddTab has already made the first tab active, so in a group with tabs a stored -1 or an
        // index past the end leaves tab 0 active.
        if (activeTab >= 0 && activeTab < tabCount)
            pane.activeTab = activeTab;
    }

    const PaneTab& FindEntry(UINT id) const
    {
        for (const PaneTab& entry : m_tabList)
            if (entry.window && GetControlId(entry.window) == id)
                return entry;
        throw DamagedLayout{};
    }

    CArchive& m_ar;
    const std::vector<PaneTab>& m_tabList;
    std::set<int> m_usedIds;
};

void CollectEmptyGroups(MultiPaneNode* pane, std::vector<MultiPaneNode*>& groups)
{
    if (!pane->HasChildren()) {
        if (pane->TabCount() == 0)
            groups.push_back(pane);
        return;
    }
    for (int i = 0; i < pane->ChildCount(); ++i)
        CollectEmptyGroups(pane->Child(i), groups);
}

}  // namespace

void WritePaneLayout(CArchive& ar, const MultiPaneNode& root) { WritePane(ar, root); }

bool ReadPaneLayout(CArchive& ar, MultiPaneNode& root, const std::vector<PaneTab>& tabList)
{
    root.Clear();
    try {
        PaneReader(ar, tabList).Read(root, 0);
    } catch (const DamagedLayout&) {
        root.Clear();
        return false;
    } catch (const CArchiveException&) {
        root.Clear();
        return false;
    } catch (const std::bad_alloc&) {
        root.Clear();
        return false;
    }
    // An empty root is collected too, but RemoveEmptyPaneGroup leaves it in place, so a file
    // without tabs still gives true.
    std::vector<MultiPaneNode*> empty;
    CollectEmptyGroups(&root, empty);
    // Deepest first, so that a parent is judged after all its children were.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it)
        RemoveEmptyPaneGroup(*it);
    return true;
}

void RemoveEmptyPaneGroup(MultiPaneNode* group)
{
    while (group && !group->IsRoot() && !group->HasChildren() && group->TabCount() == 0) {
        // The parent is fetched first because RemoveChild destroys group. If the root's only child
        // is a split holding one empty group, the group goes, then the split, and the loop stops
        // at the root.
        MultiPaneNode* parent = group->Parent();
        parent->RemoveChild(group);
        group = parent;
    }
}
