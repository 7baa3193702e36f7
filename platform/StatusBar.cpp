// Lock-key indicators of the status bar. The toolkit has no call for the lock state,
// so on X11 it is read from the keyboard extension of libX11, loaded when first needed;
// elsewhere the panes stay empty.
#include <dlfcn.h>

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QLabel>
#include <QStatusBar>

#include "platform/Frame.h"

namespace {
struct LockState {
    bool known = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

LockState readLockKeys()
{
    LockState state;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return state;
    using GetIndicatorState = int (*)(void*, unsigned, unsigned*);
    static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    static auto getState = library ? reinterpret_cast<GetIndicatorState>(dlsym(library, "XkbGetIndicatorState")) : nullptr;
    unsigned bits = 0;
    constexpr unsigned kUseCoreKeyboard = 0x0100;
    if (!getState || getState(x11->display(), kUseCoreKeyboard, &bits) != 0)
        return state;
    // The usual indicator order of the core keyboard: Caps, Num, Scroll.
    state.known = true;
    state.caps = bits & 0x1;
    state.num = bits & 0x2;
    state.scroll = bits & 0x4;
    return state;
}
}  // namespace

void CStatusBar::UpdateIndicators()
{
    if (!m_widget)
        return;
    const LockState state = readLockKeys();
    for (QLabel* pane : m_widget->findChildren<QLabel*>()) {
        const UINT id = pane->property("plenwickIndicator").toUInt();
        bool on = false;
        const char* text = "";
        if (id == ID_INDICATOR_CAPS) {
            on = state.caps;
            text = "CAP";
        } else if (id == ID_INDICATOR_NUM) {
            on = state.num;
            text = "NUM";
        } else if (id == ID_INDICATOR_SCRL) {
            on = state.scroll;
            text = "SCRL";
        } else {
            continue;
        }
        pane->setText(state.known && on ? QString::fromLatin1(text) : QString());
    }
}
