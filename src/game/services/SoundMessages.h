#pragma once
// The message protocol the texts and actions speak to the sound manager
// (its message slot): a request record in, a reply record out. The audio
// area's sound interface answers it through an adapter installed at start-up.
#include <cstdint>
#include <string>

class TQuillmoranObject;

enum ESoundMessageCode : int32_t {
    kSoundIsPlaying = 4096,     // file: reply 4096, value 1 while it plays
    kSoundIsDisabled = 4099,    // reply 4099, value 1 when sound is off
    kSoundPlay = 4104,          // file, a volume, b balance, c loop, d kind, object owner: reply 4096 with the id
    kSoundStop = 4111,          // file: stops the sounds of that file
    kSoundIsDeviceOpen = 4114,  // reply 4114, value 1 when the audio device is open
};

struct TSoundMessage {
    int32_t code = 0;
    std::wstring text;
    std::wstring file;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    TQuillmoranObject* object = nullptr;
};

struct TSoundReply {
    int32_t code = 0;
    int32_t value = 0;
};

class TSoundMessages {
public:
    virtual ~TSoundMessages() = default;
    virtual void HandleSoundMessage(const TSoundMessage& message, TSoundReply& reply) = 0;
};
