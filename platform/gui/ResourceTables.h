#pragma once
// The resource tables of one language: strings, menus, toolbars, accelerators and
// dialog texts under the ids the program uses. The Chinese set is linked into the
// program; the English set is exported by the resource library. Texts are UTF-8.
#include <span>

#include "platform/WinTypes.h"

struct ResString {
    UINT id;
    const char* text;
};

// One menu line. depth 0 is a popup of the menu bar; deeper lines belong to the
// last popup above them. A popup has id 0, a separator has no text.
struct ResMenuEntry {
    int depth;
    UINT id;
    const char* text;
};

struct ResMenu {
    UINT id;
    std::span<const ResMenuEntry> entries;
};

// Command ids of the buttons in order; 0 is a separator.
struct ResToolBar {
    UINT id;
    std::span<const UINT> buttons;
};

// Accelerator flags and the virtual-key codes the tables use.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
inline constexpr WORD VK_SPACE = 0x20;

struct ResAccel {
    BYTE flags;
    WORD key;  // virtual-key code: 'A'..'Z', '0'..'9', VK_SPACE
    UINT command;
};

struct ResAccelTable {
    UINT id;
    std::span<const ResAccel> entries;
};

// Caption of a dialog (control 0) or text of one of its controls.
struct ResDialogText {
    UINT dialog;
    UINT control;
    const char* text;
};

struct ResourceTables {
    std::span<const ResString> strings;
    std::span<const ResMenu> menus;
    std::span<const ResToolBar> toolBars;
    std::span<const ResAccelTable> accelerators;
    std::span<const ResDialogText> dialogTexts;
};

// Name of the function the resource library exports.
inline constexpr const char* kResourceTablesSymbol = "VENKEngResourceTables";
using ResourceTablesFunction = const ResourceTables* (*)();
