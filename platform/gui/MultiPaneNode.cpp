/*
 * Keeps the pane tree's links and active tab consistent. Each pane owns its children through
 * unique_ptr, so pointers to them survive growth of the list but not RemoveChild or Clear.
 */
#include "MultiPaneNode.h"

#include <algorithm>

#include "ControlIds.h"

MultiPaneNode* MultiPaneNode::AddChild()
{
    m_children.push_back(std::make_unique<MultiPaneNode>());
    m_children.back()->m_parent = this;
    return m_children.back().get();
}

void MultiPaneNode::RemoveChild(const MultiPaneNode* child)
{
    std::erase_if(m_children, [child](const std::unique_ptr<MultiPaneNode>& c) { return c.get() == child; });
}

void MultiPaneNode::Clear()
{
    m_children.clear();
    tabs.clear();
    activeTab = -1;
}

int MultiPaneNode::FindTab(UINT controlId) const
{
    for (int i = 0; i < TabCount(); ++i)
        if (tabs[std::size_t(i)].window && GetControlId(tabs[std::size_t(i)].window) == controlId)
            return i;
    return -1;
}

void MultiPaneNode::AddTab(const PaneTab& tab)
{
    tabs.push_back(tab);
    if (activeTab < 0)
        activeTab = 0;
}

void MultiPaneNode::RemoveTab(int index)
{
    // The index must be valid. With three tabs and tab 2 active, removing tab 0 or tab 2 leaves 1
    // active; removing the last remaining tab gives -1.
    tabs.erase(tabs.begin() + index);
    if (activeTab > index)
        --activeTab;
    if (activeTab >= TabCount())
        activeTab = TabCount() - 1;
}
