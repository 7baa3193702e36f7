#pragma once
// Answering real modal dialogs from inside their event loop, for the layer's tests.
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "tests/platform/Probe.h"

// Runs `answer` on the modal widget once it is up.
inline void WhenModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// A shown window for dialogs to belong to.
struct ProbeOwner {
    ProbeOwner()
    {
        wnd.Create();
        wnd.ShowWindow(SW_SHOW);
    }
    ProbeWnd wnd;
};

