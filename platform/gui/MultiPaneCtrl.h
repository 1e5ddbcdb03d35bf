#pragma once
// The docking control that hosts the result panes: tab groups inside splitters,
// built from a pane tree (MultiPaneNode) whose form a layout file stores. The
// owner edits the tree through the calls below; every call that changes the
// structure rebuilds the widgets. Pane windows are never owned: a removed tab's
// window is hidden and parked under the control.
#include <optional>
#include <vector>

#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "MultiPaneNode.h"
#include "platform/Archive.h"

class MultiPaneCtrl;
class QTabWidget;

// Notifications to the control's owner.
class MultiPaneCtrlNotify {
public:
    virtual ~MultiPaneCtrlNotify() = default;
    // The close button of a tab was pressed; that tab is the group's active tab by now.
    virtual void OnTabCloseButtonClicked(MultiPaneCtrl* ctrl, MultiPaneNode* group) = 0;
};

class MultiPaneCtrl : public QWidget {
    Q_OBJECT
public:
    explicit MultiPaneCtrl(QWidget* parent = nullptr);
    ~MultiPaneCtrl() override;

    void SetNotify(MultiPaneCtrlNotify* notify) { m_notify = notify; }
    // Icons that tab image indices refer to.
    void SetTabImages(std::vector<QIcon> images);
    // Font of the tab captions (the panes keep their own).
    void SetTabFont(const QFont& font);

    MultiPaneNode& Root() { return m_root; }
    const MultiPaneNode& Root() const { return m_root; }

    // Drops every pane; the root stays as an empty tab group.
    void RemoveAll();
    // The first tab group (a pane without child panes) in depth-first order.
    MultiPaneNode* FirstTabGroup();
    // The tab group holding the window with the control id (its index in *index), or null.
    MultiPaneNode* FindTabGroup(UINT controlId, int* index = nullptr);
    void AddTab(MultiPaneNode* group, const PaneTab& tab);
    void RemoveTab(MultiPaneNode* group, int index);
    void ActivateTab(MultiPaneNode* group, int index);
    // Deletes the pane and, going up, every parent left empty (never the root).
    void RemoveEmptyPaneGroups(MultiPaneNode* group);
    // Control ids of the windows of all tabs, in tree order.
    std::vector<UINT> TabControlIds() const;

    // Rebuilds the splitters and tab groups from the tree.
    void Update();

    void SaveState(CArchive& ar) const;
    // Reads a layout; on failure the control is left empty. Rebuilds the widgets.
    bool LoadState(CArchive& ar, const std::vector<PaneTab>& tabList);

    // The tab widget that shows a tab group, after the last Update (tests, owner).
    QTabWidget* TabWidgetOf(const MultiPaneNode* group) const;

private:
    QWidget* Build(MultiPaneNode* pane, QWidget* parent);
    void ParkWindows();

    MultiPaneNode m_root;
    MultiPaneCtrlNotify* m_notify = nullptr;
    std::vector<QIcon> m_images;
    std::optional<QFont> m_tabFont;
    QPointer<QWidget> m_top;
    std::vector<std::pair<const MultiPaneNode*, QPointer<QTabWidget>>> m_groups;
};
