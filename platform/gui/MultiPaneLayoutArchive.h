#pragma once
// The pane tree in the layout file form: one pane record for the root, depth
// first, little-endian.
//   childCount int32
//   childCount > 0: splitFlag uint8, the child records, one float64 share per child
//   childCount = 0: tabCount int32, activeTab int32 (only when tabCount > 1),
//                   the control id of each tab's window as int32
#include <vector>

#include "MultiPaneNode.h"
#include "platform/Archive.h"

// What a layout file may hold; anything beyond is a damaged file.
inline constexpr int kMaxPaneChildren = 64;
inline constexpr int kMaxPaneDepth = 32;
inline constexpr int kMaxPaneTabs = 64;

void WritePaneLayout(CArchive& ar, const MultiPaneNode& root);

// Replaces the tree under root with the one read. Each tab id must name the
// window of one entry of tabList, at most once. Tab groups left without tabs
// are removed. On any error (short or damaged data, unknown or repeated id)
// the tree is emptied and false returned.
bool ReadPaneLayout(CArchive& ar, MultiPaneNode& root, const std::vector<PaneTab>& tabList);

// Removes an empty tab group and, going up, every parent left without child
// panes and tabs; the root is never removed.
void RemoveEmptyPaneGroup(MultiPaneNode* group);
