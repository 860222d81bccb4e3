#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/Log.h"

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

std::atomic<TWindowLostHandler> gWindowLost{nullptr};
std::atomic<bool> gWindowLostCalled{false};
std::atomic<int> gProtocolErrors{0};
constexpr int kLoggedProtocolErrors = 5;

int OnProtocolError(Display* display, XErrorEvent* error) {
    if (gProtocolErrors.fetch_add(1) < kLoggedProtocolErrors && LogLevel >= 0) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof(text) - 1);
        char line[384] = {};
        std::snprintf(line, sizeof(line), "%s (request %d.%d, resource 0x%lx)", text, int(error->request_code),
                      int(error->minor_code), static_cast<unsigned long>(error->resourceid));
        LogMessageUTF8Arg(0, L"X error: %s", line);
    }
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        TWindowLostHandler handler = gWindowLost.load();
        if (handler && !gWindowLostCalled.exchange(true)) handler();
    }
    return 0;
}

}  // namespace

void SetWindowLostHandler(TWindowLostHandler handler) {
    gWindowLost = handler;
    gWindowLostCalled = false;
    gProtocolErrors = 0;
    XSetErrorHandler(handler ? &OnProtocolError : nullptr);
}

void SettleProtocolErrors(void* display) {
    if (display && gWindowLost.load()) XSync(static_cast<Display*>(display), False);
}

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
