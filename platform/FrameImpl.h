#pragma once
// What the frame and its bars share inside the layer.
#include <map>
#include <vector>

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QToolButton>

#include "platform/Frame.h"

namespace platform {

// Toolbar buttons without a tooltip text show none, rather than the command's text.
class NoEmptyTips : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* button = qobject_cast<QToolButton*>(watched);
            if (button && button->defaultAction() && button->defaultAction()->property("plenwickTip").toString().isEmpty())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace platform

struct CFrameWnd::Impl {
    std::map<UINT, QAction*> actions;
    CToolBar* mainToolbar = nullptr;
    CStatusBar* statusBar = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* recentPlaceholder = nullptr;
    std::vector<QAction*> recentActions;
    bool updatePending = false;
    platform::NoEmptyTips* tipFilter = nullptr;
};

