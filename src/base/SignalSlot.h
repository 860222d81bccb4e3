#pragma once
#include <cstdint>
#include <string>

class TQuillmoranObject;

// The record of the numbered-message protocol, used both as the message and as
// the result. Arguments the sender does not use stay at -1.
struct TSignalMessage {
    int32_t code = 0;
    std::wstring text;
    std::wstring file;
    int32_t arg1 = -1;
    int32_t arg2 = -1;
    int32_t arg3 = -1;
    int32_t arg4 = -1;
    TQuillmoranObject* object = nullptr;
};

// Message codes answered by the game control. The sound classes use 4096 to
// 4114, the font manager 8195 and 8196.
inline constexpr int32_t kSignalLoadingProgress = 256;
inline constexpr int32_t kSignalRunTick = 4113;
inline constexpr int32_t kSignalDrawFrame = 8194;

// A receiver of numbered messages. Lower areas (data loading, sound, fonts)
// reach the game control and one another through it without including their
// headers. A handler sets the result's code to 0 first; for a query it then
// sets the code to the message code and the value in arg1.
class TSignalSlot {
public:
    virtual ~TSignalSlot() = default;
    virtual void OnSignal(const TSignalMessage& message, TSignalMessage& result) = 0;
};
