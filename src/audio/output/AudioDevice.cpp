/*
 * Opens and closes the process's one device and context pair behind a mutex, so that any thread
 * may ask for sound first. A non-null context is the mark that the opening succeeded.
 */
#include "audio/output/AudioDevice.h"

#include <mutex>

#include "audio/output/AudioOutput.h"
#include "base/Log.h"
#include "base/Thread.h"

namespace {

std::mutex gDeviceMutex;
void* gDevice = nullptr;
void* gContext = nullptr;

bool OpenAudioDevice() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The caller holds the mutex during the waits, so other threads asking meanwhile wait for
        // the outcome too.
        if (attempt > 0) SleepMs(200);
        void* device = alcOpenDevice(nullptr);
        if (!device) {
            if (LogLevel >= 0) LogMessage(0, L"Failed to create the audio device");
            continue;
        }
        void* context = OpenAudioOutput(device);
        if (!context) {
            if (LogLevel >= 0) LogMessage(0, L"Failed to create the audio context");
            alcCloseDevice(device);
            continue;
        }
        if (!alcMakeContextCurrent(context)) {
            CloseAudioOutput(context);
            if (LogLevel >= 0) LogMessage(0, L"Failed to make context current");
            alcCloseDevice(device);
            continue;
        }
        // Stored once every step has succeeded; a failed attempt frees its own handles and leaves
        // both globals null.
        gDevice = device;
        gContext = context;
        alListenerf(AL_GAIN, 1.0f);
        return true;
    }
    return false;
}

}  // namespace

bool EnsureAudioDevice() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    return gContext != nullptr || OpenAudioDevice();
}

void CloseAudioDevice() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    // The context is detached before it is closed, and the device goes last.
    alcMakeContextCurrent(nullptr);
    if (gContext) CloseAudioOutput(gContext);
    if (gDevice) alcCloseDevice(gDevice);
    gContext = gDevice = nullptr;
}

bool IsAudioDeviceReady() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    return gContext != nullptr;
}
