/*
 * Helpers that turn stored text into a bus, a bus back into text, and a bus into a run of samples
 * for comparison.
 */
#include "audio/soundengine/GraphTestSupport.h"

#include <rapidjson/document.h>

namespace graphtest {

std::unique_ptr<AudioBus> ParseBus(const std::string& stored, const TObjectList& linked, TQuillmoran* dataSet) {
    rapidjson::Document document;
    const std::string text = soundengine::StoredTextToJson(stored);
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsArray()) return nullptr;
    for (const rapidjson::Value& element : document.GetArray()) {
        // An element that yields no bus is skipped, and the first that does is returned.
        if (AudioBus* bus = soundengine::CreateAudioBus(element, linked, dataSet))
            return std::unique_ptr<AudioBus>(bus);
    }
    return nullptr;
}

std::string BusText(AudioBus& bus, std::vector<TLinkKey>& linked) {
    std::string text;
    AudioBus::ToJsonString(&bus, text, linked);
    return text;
}

std::vector<float> RenderBlocks(AudioBus& bus, int blocks, int count, bool* ended) {
    std::vector<float> all;
    std::vector<float> block(size_t(count), 0.0f);
    if (ended) *ended = false;
    for (int b = 0; b < blocks; ++b) {
        // Cleared for each block, so a bus that adds to the buffer starts from silence.
        std::fill(block.begin(), block.end(), 0.0f);
        const int n = bus.Render(block.data(), count);
        all.insert(all.end(), block.begin(), block.begin() + std::max(0, std::min(n, count)));
        // A short block marks the end: 1500 stereo frames give 2048 values, then 952.
        if (n < count) {
            if (ended) *ended = true;
            break;
        }
    }
    return all;
}

}  // namespace graphtest
