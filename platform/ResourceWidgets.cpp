/*
 * Turns registered icons and menu items into Qt objects, recursing into submenus while the
 * caller's function makes the command actions.
 */
#include "platform/ResourceWidgets.h"

namespace platform {

QIcon IconFor(UINT id)
{
    const IconResource* icon = FindIcon(id);
    if (!icon)
        return QIcon();
    return QIcon::fromTheme(ToQString(icon->themeName), QIcon(ToQString(icon->file)));
}

void FillMenu(QMenu* menu, const std::vector<MenuItem>& items,
              const std::function<QAction*(QMenu*, const MenuItem&)>& actionFor)
{
    for (const MenuItem& item : items) {
        // Children are tested first, so a submenu whose id is 0 isn't taken for a separator.
        if (!item.children.empty())
            FillMenu(menu->addMenu(ToQString(item.text)), item.children, actionFor);
        else if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(actionFor(menu, item));
    }
}

}  // namespace platform
