#pragma once
// Resources the program registers once at start: menus, accelerators, toolbars,
// strings, dialog templates and icons, looked up by id like the framework's resources.
#include <string>
#include <vector>

#include "platform/Types.h"

struct MenuItem {
    std::wstring text;              // "&" marks the mnemonic, "\t" the shortcut text
    UINT id = 0;                    // 0 with no children: separator
    std::vector<MenuItem> children; // a submenu when not empty
    bool greyed = false;
};

struct MenuResource {
    std::vector<MenuItem> menus;    // the menu bar's menus
};

struct Accelerator {
    std::wstring keys;              // portable key text, e.g. L"Ctrl+N", L"Shift+Delete"
    UINT id;
};

struct ToolbarResource {
    std::vector<UINT> buttons;      // 0 stands for a gap
};

// Button and window pictures: a desktop icon-theme name first, then an image of our own.
struct IconResource {
    std::wstring themeName;
    std::wstring file;              // Qt resource path, e.g. L":/icons/pen.svg"
};

enum class ControlKind { Button, DefaultButton, Edit, Static, Icon };

struct DialogControl {
    ControlKind kind;
    UINT id;                        // 0 for static text without an id
    std::wstring text;
    int x, y, cx, cy;               // dialog units
    bool digitsOnly = false;        // edit fields
    bool noPrefix = false;          // static text without mnemonic processing
};

struct DialogResource {
    std::wstring caption;
    int cx, cy;                     // dialog units
    std::wstring fontName;
    int fontPoints;
    std::vector<DialogControl> controls;
    UINT menuId = 0;                // a menu of its own, 0 for none
    bool resizable = false;
    bool scrollBars = false;
};

void RegisterMenu(UINT id, MenuResource menu);
void RegisterAccelerators(UINT id, std::vector<Accelerator> table);
void RegisterToolbar(UINT id, ToolbarResource bar);
void RegisterString(UINT id, std::wstring text);
void RegisterDialog(UINT id, DialogResource dialog);
void RegisterIcon(UINT id, IconResource icon);

const MenuResource* FindMenu(UINT id);
const std::vector<Accelerator>* FindAccelerators(UINT id);
const ToolbarResource* FindToolbar(UINT id);
// Empty when the string table has no such id.
std::wstring LoadString(UINT id);
const DialogResource* FindDialog(UINT id);
const IconResource* FindIcon(UINT id);
