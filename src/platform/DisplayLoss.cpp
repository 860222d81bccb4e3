#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<TDisplayLostHandler> gHandler{nullptr};

int OnConnectionLost(Display*) {
    if (TDisplayLostHandler handler = gHandler.load()) handler();
    // A handler that returned anyway: the X library would end the process
    // with exit code 1 on its own; do the same without running destructors
    // that still reach for the display.
    _exit(1);
}

}  // namespace

void SetDisplayLostHandler(TDisplayLostHandler handler) {
    gHandler = handler;
    XSetIOErrorHandler(handler ? &OnConnectionLost : nullptr);
}
