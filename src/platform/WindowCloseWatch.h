#pragma once
// A close request for an X window (the window manager's WM_DELETE_WINDOW)
// taken off the connection by a thread other than the one that reads the
// window's events, for when that thread has stopped reading them: the X
// library locks its connection for every thread, and every other event stays
// queued for its owner.

// Makes the X library lock its connections for every thread; called before
// any display is opened (the library may do it on its own already).
void PrepareWindowCloseWatch();
// Watches the window of the display (an X Display*); null stops the watch.
// The window's owner calls it, never while another thread takes a request.
void WatchWindowClose(void* display, unsigned long window);
// True once when a close request for the watched window has arrived since
// the last call; the request is taken out of the queue.
bool TakeWindowCloseRequest();
