// Key and button state from the toolkit, which follows real and synthetic input alike.
#include "platform/Input.h"

#include <QGuiApplication>

short GetAsyncKeyState(int key)
{
    constexpr short kDown = short(0x8000);
    bool down = false;
    switch (key) {
    case VK_LBUTTON: down = QGuiApplication::mouseButtons() & Qt::LeftButton; break;
    case VK_RBUTTON: down = QGuiApplication::mouseButtons() & Qt::RightButton; break;
    case VK_MBUTTON: down = QGuiApplication::mouseButtons() & Qt::MiddleButton; break;
    case VK_CONTROL: down = QGuiApplication::keyboardModifiers() & Qt::ControlModifier; break;
    default: break;
    }
    return down ? kDown : short(0);
}
