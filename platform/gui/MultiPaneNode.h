#pragma once
// One pane of the pane control's tree. A pane either splits its extent among
// child panes (each child keeps its share) or is a tab group holding tabs; the
// tree is exactly what a layout file stores.
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The splitter holds shares as whole ten-thousandths in an int, so a share
// from a file must stay below kMaxPaneShare.
inline constexpr double kPaneShareScale = 10000.0;
inline constexpr double kMaxPaneShare = 2147483647.0 / kPaneShareScale;

// One tab: the pane window it shows, its caption and its image index (-1: none).
struct PaneTab {
    QPointer<QWidget> window;
    CString caption;
    int image = -1;
};

class MultiPaneNode {
public:
    MultiPaneNode() = default;
    MultiPaneNode(const MultiPaneNode&) = delete;
    MultiPaneNode& operator=(const MultiPaneNode&) = delete;

    MultiPaneNode* Parent() const { return m_parent; }
    bool IsRoot() const { return m_parent == nullptr; }

    int ChildCount() const { return int(m_children.size()); }
    bool HasChildren() const { return !m_children.empty(); }
    MultiPaneNode* Child(int index) const { return m_children[std::size_t(index)].get(); }
    // Appends a child pane with share 1.
    MultiPaneNode* AddChild();
    // Removes the child and everything below it (its tab windows are left alone).
    void RemoveChild(const MultiPaneNode* child);
    // Drops every child pane and every tab.
    void Clear();

    int TabCount() const { return int(tabs.size()); }
    // Index of the tab whose window carries the control id, or -1.
    int FindTab(UINT controlId) const;
    void AddTab(const PaneTab& tab);
    void RemoveTab(int index);

    // 1: the children lie side by side, 0: one above the other.
    int splitFlag = 0;
    // This pane's share of its parent's extent.
    double share = 1.0;
    std::vector<PaneTab> tabs;
    // Index of the active tab, -1 when none.
    int activeTab = -1;

private:
    MultiPaneNode* m_parent = nullptr;
    std::vector<std::unique_ptr<MultiPaneNode>> m_children;
};
