#pragma once
// The message-box handler of the running program: a modal Qt box on the UI thread,
// reached from any thread.
#include "platform/MessageBox.h"

class QtMessageBox : public IMessageBox {
public:
    int Show(const CString& text, const CString& caption, UINT type) override;
};

// The program ends at whatever is up over its windows: the boxes end
// (EndMessageBoxes: the box up closes unanswered, no later one shows) and
// every modal dialog and popup menu up, whatever window it belongs to,
// closes unanswered, each once (a dialog that asks on its way out is not
// closed again meanwhile). UI thread.
void EndModalWindows();
