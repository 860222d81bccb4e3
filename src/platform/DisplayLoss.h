#pragma once
// The X server going away under a running program. The X library then ends
// the process at once (exit code 1, nothing written); a program that wants
// to end as it does when its window is closed registers a handler here.

// Called on the main thread from inside the X library call that found the
// connection gone. It must not return and must not use the display again:
// it writes what has to be kept and ends the process. Null restores the X
// library's own behaviour.
using TDisplayLostHandler = void (*)();
void SetDisplayLostHandler(TDisplayLostHandler handler);
