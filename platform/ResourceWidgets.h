#pragma once
// Private to the layer: Qt widgets made from registered resources.
#include <functional>
#include <string>
#include <vector>

#include <QIcon>
#include <QMenu>
#include <QString>

#include "platform/Resources.h"

namespace platform {

inline QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }

// The picture of icon resource `id`: the desktop theme's icon first, then our own file.
// Null when no such resource is registered.
QIcon IconFor(UINT id);

// Adds items to `menu`: submenus, separators, and for each command the action that
// `actionFor` makes (given the menu it goes into).
void FillMenu(QMenu* menu, const std::vector<MenuItem>& items,
              const std::function<QAction*(QMenu*, const MenuItem&)>& actionFor);

}  // namespace platform
