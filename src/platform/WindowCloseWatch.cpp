/*
 * Lets one thread take a window's close request from the X event queue while a mutex guards the
 * watched display, window and atoms.
 */
#include "platform/WindowCloseWatch.h"

#include <X11/Xlib.h>

#include <mutex>

namespace {

std::mutex gWatchMutex;
Display* gDisplay = nullptr;
Window gWindow = 0;
Atom gProtocols = None;
Atom gDeleteWindow = None;

// XCheckIfEvent runs this on queued events with the display locked, so it must not call Xlib.
// TakeWindowCloseRequest holds gWatchMutex meanwhile, which keeps the globals steady.
Bool IsCloseRequest(Display*, XEvent* event, XPointer) {
    return event->type == ClientMessage && event->xclient.window == gWindow &&
           event->xclient.message_type == gProtocols && event->xclient.format == 32 &&
           static_cast<Atom>(event->xclient.data.l[0]) == gDeleteWindow;
}

}  // namespace

void PrepareWindowCloseWatch() { XInitThreads(); }

void WatchWindowClose(void* display, unsigned long window) {
    std::lock_guard<std::mutex> lock(gWatchMutex);
    gDisplay = static_cast<Display*>(display);
    gWindow = window;
    if (gDisplay) {
        gProtocols = XInternAtom(gDisplay, "WM_PROTOCOLS", False);
        gDeleteWindow = XInternAtom(gDisplay, "WM_DELETE_WINDOW", False);
    }
}

bool TakeWindowCloseRequest() {
    std::lock_guard<std::mutex> lock(gWatchMutex);
    if (!gDisplay) return false;
    XEvent event;
    return XCheckIfEvent(gDisplay, &event, IsCloseRequest, nullptr) == True;
}
