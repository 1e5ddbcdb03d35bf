#pragma once
// A command a pane's popup menu chose (such as 32802, the standards manager),
// handed to the view, which runs it as if chosen from its own menu; the popup
// shows it greyed when the view's menu would. Called on the UI thread.
#include "platform/WinTypes.h"

class PaneCommandListener {
public:
    virtual ~PaneCommandListener() = default;
    virtual void OnPaneCommand(UINT commandId) = 0;
    virtual bool PaneCommandEnabled(UINT commandId) const = 0;
};
