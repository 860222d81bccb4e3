#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<TDisplayLostHandler> gHandler{nullptr};
// What SIGPIPE did before a handler was set, given back when it is cleared.
struct sigaction gPipeBefore;
bool gPipeIgnored = false;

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
    // A write to a server that has just gone raises SIGPIPE, which would end
    // the process before the X library sees the broken connection and calls
    // the handler: whether the game ended cleanly depended on whether it was
    // reading or writing at that moment.
    if (handler && !gPipeIgnored) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        gPipeIgnored = sigaction(SIGPIPE, &ignore, &gPipeBefore) == 0;
    } else if (!handler && gPipeIgnored) {
        sigaction(SIGPIPE, &gPipeBefore, nullptr);
        gPipeIgnored = false;
    }
    XSetIOErrorHandler(handler ? &OnConnectionLost : nullptr);
}
