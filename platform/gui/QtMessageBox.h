#pragma once
// The message-box handler of the running program: a modal Qt box on the UI thread,
// reached from any thread.
#include "platform/MessageBox.h"

class QtMessageBox : public IMessageBox {
public:
    int Show(const CString& text, const CString& caption, UINT type) override;
};
