/*
 * Keeps one process-wide table per kind of resource, filled by the Register functions and read by
 * id. Menu, string and dialog texts are translated once, on the way in, so the language must be
 * settled before registering. Registering an id again replaces its entry. The Find functions hand
 * out pointers into the tables, null for an unknown id, while LoadString returns a copy.
 */
#include "platform/Resources.h"

#include <map>

#include "platform/Translate.h"

namespace {
struct Registry {
    std::map<UINT, MenuResource> menus;
    std::map<UINT, std::vector<Accelerator>> accelerators;
    std::map<UINT, ToolbarResource> toolbars;
    std::map<UINT, std::wstring> strings;
    std::map<UINT, DialogResource> dialogs;
    std::map<UINT, IconResource> icons;
};

Registry& registry()
{
    // Built on first use, so a registration made during static initialisation still finds the
    // tables constructed.
    static Registry instance;
    return instance;
}

// Texts enter the registry in the chosen language, so that every window built from
// them, and every test reading them back, sees what the user sees.
void translateItems(std::vector<MenuItem>& items)
{
    for (MenuItem& item : items) {
        item.text = Translate(item.text);
        translateItems(item.children);
    }
}

// A command's string is "prompt\ntooltip"; each part is a text of its own.
std::wstring translateParts(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t start = 0;;) {
        const std::size_t cut = text.find(L'\n', start);
        // For the last part cut is npos, and substr clamps the oversized length to the end.
        // "Open\nOpen a file" makes two Translate calls, and the line break is put back between
        // the results.
        out += Translate(std::wstring_view(text).substr(start, cut - start));
        if (cut == std::wstring::npos)
            return out;
        out += L'\n';
        start = cut + 1;
    }
}

template <class Map>
const typename Map::mapped_type* find(const Map& map, UINT id)
{
    auto it = map.find(id);
    // Map nodes don't move when others are added, so the pointer lasts; registering the same id
    // again changes what it points to.
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

void RegisterMenu(UINT id, MenuResource menu)
{
    translateItems(menu.menus);
    registry().menus[id] = std::move(menu);
}
void RegisterAccelerators(UINT id, std::vector<Accelerator> table) { registry().accelerators[id] = std::move(table); }
void RegisterToolbar(UINT id, ToolbarResource bar) { registry().toolbars[id] = std::move(bar); }
void RegisterString(UINT id, std::wstring text) { registry().strings[id] = translateParts(text); }
void RegisterDialog(UINT id, DialogResource dialog)
{
    dialog.caption = Translate(dialog.caption);
    for (DialogControl& control : dialog.controls)
        control.text = Translate(control.text);
    registry().dialogs[id] = std::move(dialog);
}
void RegisterIcon(UINT id, IconResource icon) { registry().icons[id] = std::move(icon); }

const MenuResource* FindMenu(UINT id) { return find(registry().menus, id); }
const std::vector<Accelerator>* FindAccelerators(UINT id) { return find(registry().accelerators, id); }
const ToolbarResource* FindToolbar(UINT id) { return find(registry().toolbars, id); }
const DialogResource* FindDialog(UINT id) { return find(registry().dialogs, id); }
const IconResource* FindIcon(UINT id) { return find(registry().icons, id); }

std::wstring LoadString(UINT id)
{
    const std::wstring* text = find(registry().strings, id);
    return text ? *text : std::wstring();
}
