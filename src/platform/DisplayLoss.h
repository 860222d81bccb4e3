#pragma once
// The X server going away under a running program. The X library then ends
// the process at once (exit code 1, nothing written); a program that wants
// to end as it does when its window is closed registers a handler here.

// Called on the main thread from inside the X library call that found the
// connection gone. It must not return and must not use the display again:
// it writes what has to be kept and ends the process. While a handler is
// set SIGPIPE is ignored, so that a write to the gone server reaches it.
// Null restores the X library's own behaviour and SIGPIPE's.
using TDisplayLostHandler = void (*)();
void SetDisplayLostHandler(TDisplayLostHandler handler);

// A window of the program destroyed under it by another client (a tool, a
// window manager that forgets to ask): the X library's own handler of the
// protocol errors that follow prints them and ends the process (exit code 1,
// the settings unwritten, and the static destructors that run then crash).
// While a handler is set, every protocol error is logged (the first few) and
// the program goes on; a request that names a window or drawable that is no
// more (BadWindow, BadDrawable) calls the handler once, on the thread of the
// X call, inside the X library: it may only note that the game should end.
// Null restores the X library's own behaviour.
using TWindowLostHandler = void (*)();
void SetWindowLostHandler(TWindowLostHandler handler);
// Waits for the answers to every request sent on display so far, so that the
// errors of requests on a window that is gone reach the handler set above.
// SDL gives the X library's own handler back just before it closes the
// display, and an error that arrived only then ended the process through it.
// Does nothing without a handler or a display.
void SettleProtocolErrors(void* display);
