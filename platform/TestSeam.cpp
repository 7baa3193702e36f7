/*
 * Swaps one global, unowned responder pointer, returning the former so callers can restore it.
 */
#include "platform/TestSeam.h"

namespace {
ModalResponder* g_responder = nullptr;
}

ModalResponder* SetModalResponder(ModalResponder* responder)
{
    ModalResponder* before = g_responder;
    g_responder = responder;
    return before;
}

ModalResponder* GetModalResponder() { return g_responder; }
