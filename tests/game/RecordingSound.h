#pragma once
// Sound for tests that plays nothing and records what reaches it: the game
// control's sound service (its steps in order), and a sound manager (the
// sounds started, the levels changed by name and the bus definitions loaded).
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "audio/manager/SoundBase.h"
#include "audio/manager/SoundInterface.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/model/QulObjRef.h"

// The steps the game control calls of its sound service, one line each.
class TRecordingSound : public TSoundInterface {
public:
    std::vector<std::string> calls;
    // Runs inside each tick's update (a test can spend time there).
    std::function<void()> onUpdate;

    void Update() override {
        calls.push_back("update");
        if (onUpdate) onUpdate();
    }
    void ResetBuses() override { calls.push_back("reset"); }
    void CollectFinishedBuses() override { calls.push_back("collect"); }
    void PauseAll(bool hold) override { calls.push_back(hold ? "pause hold" : "pause"); }
    void ResumeAll(bool force) override { calls.push_back(force ? "resume force" : "resume"); }
};

class TSilentItem : public TSoundItem {
public:
    void Resume() override {}
    void Stop() override {}
    void Unmute() override {}
    void Mute() override {}
    void SetFadeFactor(float) override {}
    int32_t GetVolume() override { return 0; }
    int32_t GetBalance() override { return 0; }
    bool IsPlaying() override { return true; }
    int32_t GetOffsetMs() override { return 0; }
    int32_t GetDurationMs() override { return 0; }
    float GetFloatProperty() override { return 0; }
    bool IsLooping() override { return true; }
    void Pause() override {}
};

class TRecordingSoundManager : public TSoundBase {
public:
    struct Play {
        std::wstring file;
        int32_t volume, balance, kind, fadeMs;
        bool loop;
    };
    std::vector<Play> plays;
    std::vector<std::tuple<std::wstring, int32_t, int32_t>> adjusted;  // file, volume, balance
    std::vector<std::vector<std::string>> busLoads;
    int mixerResolves = 0;

    ~TRecordingSoundManager() override { StopAndDeleteAll(); }
    int32_t PlayFile(const std::wstring& file, const TQulObjRef&, int32_t volume, int32_t balance, bool loop, bool,
                     int32_t fadeMs, int32_t kind, int32_t) override {
        plays.push_back({file, volume, balance, kind, fadeMs, loop});
        auto* item = new TSilentItem;
        item->name = file;
        item->id = static_cast<int32_t>(plays.size());
        item->kind = kind;
        TMutexLocker lock(fItemMutex);
        fItems.push_back(item);
        return item->id;
    }
    void FadeSound(int32_t, int32_t, int32_t, bool) override {}
    void Update() override {}
    bool SetItemProperties(TSoundItem* item, int32_t volume, int32_t balance, bool, int32_t) override {
        if (!item) return false;
        adjusted.emplace_back(item->name, volume, balance);
        return true;
    }
    void ResolveMixers() override { ++mixerResolves; }
    void LoadBusDefinitions(const std::vector<TQulObjRef>& buses) override {
        std::vector<std::string> names;
        for (const TQulObjRef& bus : buses) names.push_back(ToUTF8(bus.GetName().ToWide()));
        busLoads.push_back(names);
    }
};
