#pragma once
// The one audio output of the process: opened once by the sound code, closed
// by the program at exit.

// Opens the output on the first call (up to three attempts, 200 ms apart,
// each failure logged); later calls do nothing. Thread-safe. Answers whether
// the opening succeeded at some point.
bool EnsureAudioDevice();
// Closes the output when it was opened; a later EnsureAudioDevice opens it
// again.
void CloseAudioDevice();
// True once EnsureAudioDevice has opened the output (and until it closes).
bool IsAudioDeviceReady();
