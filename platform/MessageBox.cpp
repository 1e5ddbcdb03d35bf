/*
 * Passes each question to the installed handler, or prints it to standard error when there is
 * none, and lets the ended flag override the outcome. The handler and the flag are atomics, so
 * another thread can end the boxes while one is waiting in its handler.
 */
#include "MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<IMessageBox*> g_handler{nullptr};
std::atomic<bool> g_ended{false};
}  // namespace

// The swap is one atomic step, so the caller gets exactly the handler it displaced and can put it
// back. Nothing here deletes a handler.
IMessageBox* SetMessageBoxHandler(IMessageBox* handler) { return g_handler.exchange(handler); }

IMessageBox* GetMessageBoxHandler() { return g_handler.load(); }

int DefaultButton(UINT type)
{
    // One id per button position; positions past the last button repeat it, so MB_YESNO with
    // MB_DEFBUTTON3 gives IDNO.
    int buttons[3] = {IDOK, IDOK, IDOK};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons[1] = buttons[2] = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[0] = IDYES;
        buttons[1] = buttons[2] = IDNO;
        break;
    case MB_RETRYCANCEL:
        buttons[0] = IDRETRY;
        buttons[1] = buttons[2] = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        buttons[2] = IDCANCEL;
        break;
    case MB_RETRYEXITCANCEL:
        buttons[0] = IDRETRY;
        buttons[1] = IDEXIT;
        buttons[2] = IDCANCEL;
        break;
    default:
        break;
    }
    switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        return buttons[1];
    case MB_DEFBUTTON3:
        return buttons[2];
    default:
        return buttons[0];
    }
}

int UnansweredButton(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_RETRYEXITCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

void EndMessageBoxes() { g_ended = true; }

void AllowMessageBoxes() { g_ended = false; }

bool MessageBoxesEnded() { return g_ended; }

int KMessageBox(const CString& text, const CString& caption, UINT type)
{
    if (g_ended)
        return UnansweredButton(type);
    int answer = DefaultButton(type);
    // Loaded once, so the null test and the call use the same pointer; the handler must stay alive
    // until Show returns.
    if (IMessageBox* handler = g_handler.load())
        answer = handler->Show(text, caption, type);
    else
        std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    // A button pressed as the program ended is no answer to act on.
    return g_ended ? UnansweredButton(type) : answer;
}

int AfxMessageBox(const CString& text, UINT type) { return KMessageBox(text, u"KOLM-630X", type); }
