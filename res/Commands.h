#pragma once
// The command table of the main window, written once: menus, toolbars, keys, prompts
// and tooltips are all built from it by id.
#include <span>

#include "platform/Types.h"

enum class Bar { None, Main, Tools };

struct CommandRow {
    const wchar_t* menu;      // top-level menu text; null for a command without a menu item
    const wchar_t* submenu;   // submenu text, or null
    const wchar_t* text;      // item text; null with id 0 for a separator
    UINT id;
    const wchar_t* keys[2];   // accelerators, portable key text
    Bar bar;
    const wchar_t* prompt;    // status-bar prompt, or null
    const wchar_t* tooltip;   // toolbar tooltip, or null
    const wchar_t* icon;      // picture for a toolbar button: own file name (no extension)
    const wchar_t* themeIcon; // desktop icon-theme name tried first, or null
};

std::span<const CommandRow> MainCommandTable();

// The order of the buttons on the two toolbars (0 is a gap).
std::span<const UINT> MainToolbarButtons();
std::span<const UINT> ToolsToolbarButtons();

// Registers menus, keys, toolbars, strings, dialogs and icons with the framework.
void RegisterPlenwickResources();
