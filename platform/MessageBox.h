#pragma once
// Message boxes behind an interface, so that code without a user interface can
// still ask its questions. The GUI installs a handler that shows real dialogs;
// tests install a ScriptedMessageBox.
//
// A box either is answered with one of its buttons or is closed by the
// program's end (a termination signal): once the boxes are ended, the box up
// closes unanswered and no later box of the run shows. Whoever acts on an
// answer, or counts a box as read, asks MessageBoxesEnded() once it returns.
#include "CString.h"
#include "WinTypes.h"

// Buttons (low four bits), icons and default button, with the Win32 values.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
// Not a Win32 type, made in its manner: Retry, Exit and Cancel, for a
// question whose second answer ends the program (IDRETRY, IDEXIT, IDCANCEL).
inline constexpr UINT MB_RETRYEXITCANCEL = 0x7;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The Exit button of MB_RETRYEXITCANCEL, after the Win32 ids.
inline constexpr int IDEXIT = 12;

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Shows the text and returns the id of the button chosen.
    virtual int Show(const CString& text, const CString& caption, UINT type) = 0;
};

// Installs the handler for every later box (nullptr: none) and returns the previous one.
IMessageBox* SetMessageBoxHandler(IMessageBox* handler);
IMessageBox* GetMessageBoxHandler();

// The id of the button a box of this type selects by default (Enter).
int DefaultButton(UINT type);
// The answer of a box closed without a button (Escape, its title bar, the
// program's end): Cancel where it has one, else No, else OK.
int UnansweredButton(UINT type);

// The program ends at the box up, which whoever ends the boxes closes: from
// now on every box returns its unanswered button at once, without showing.
// AllowMessageBoxes begins a run again. Any thread.
void EndMessageBoxes();
void AllowMessageBoxes();
// Whether the boxes are ended: a box that returned since then was not
// answered by the operator, whatever it returned.
bool MessageBoxesEnded();

// With no handler installed the text goes to standard error and the default
// button is returned. A box closed by the program's end, or asked after it,
// returns its unanswered button.
int AfxMessageBox(const CString& text, UINT type = MB_OK);
int KMessageBox(const CString& text, const CString& caption, UINT type);
