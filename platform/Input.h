#pragma once
// The state of keys and mouse buttons at the moment of the call.
#include "platform/Types.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_CONTROL = 0x11;

// High bit set while the key or button is down.
short GetAsyncKeyState(int key);
