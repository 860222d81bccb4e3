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
