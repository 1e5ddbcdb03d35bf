#pragma once
// The pane arrangement in layout files of the program folder: "VENK.layout",
// written when the view closes and read when it opens, and the read-only
// "Default.layout" behind the Default Layout command.
#include <vector>

#include "platform/CString.h"
#include "platform/gui/MultiPaneCtrl.h"

// Program folder + the layout name formatted "%s.layout", with a leading
// "MultiPaneCtrl_" dropped: "MultiPaneCtrl_VENK" gives ".../VENK.layout".
CString PaneLayoutPath(const CString& layoutName);

// Writes the control's tree to "VENK.layout"; false without a control or when
// the file cannot be written.
bool SavePaneLayout(MultiPaneCtrl* ctrl);

// Reads the named layout with tabs from tabList. A missing file returns false
// and leaves the control as it is; an unreadable or inconsistent one empties it.
bool LoadPaneLayout(MultiPaneCtrl* ctrl, const CString& layoutName, const std::vector<PaneTab>& tabList);

// Loads the shipped "Default.layout" (program folder, then beside the
// executable) without redrawing in between, then repaints the control.
bool RestoreDefaultLayout(MultiPaneCtrl* ctrl, const std::vector<PaneTab>& tabList);

// The arrangement used when no layout file serves: three single-child panes
// with split flags 1, 0, 1 above one tab group holding every entry in order.
void BuildDefaultPaneLayout(MultiPaneCtrl& ctrl, const std::vector<PaneTab>& tabList);
