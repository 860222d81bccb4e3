#include "devtools/debuglink/Profiler.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "base/DebugLink.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "data/model/QulObjRef.h"
#include "lua/ObjectPath.h"

namespace {

const int32_t kFrameCode = DebugLinkCode("PFFR");
const int32_t kLuaCode = DebugLinkCode("PFLU");
// Levels 1 to 5 of the frame tree go out sorted; deeper ones in opening order.
const int kSortedLevels = 5;

std::atomic<EProfiling> gMode{EProfiling::kOff};
int gFlushPauseMs = 5000;

struct TProfilerZone {
    int32_t category = 0;
    int64_t startCounter = 0;
    std::string name;
    double start = 0;
    double duration = 0;
    int32_t thread = -1;
    std::vector<std::unique_ptr<TProfilerZone>> children;
};

struct TFrameProfile {
    std::vector<std::unique_ptr<TProfilerZone>> roots;
    std::vector<TProfilerZone*> open;
    std::vector<std::unique_ptr<TProfilerZone>> threadZones;
    TMutex zoneMutex;
    int64_t frameStart = ProfilerCounter();
};

TFrameProfile& Frame() {
    static TFrameProfile frame;
    return frame;
}

struct TLuaProfileNode {
    int32_t nameIndex = 0;
    double total = 0;
    double self = 0;
    std::vector<int32_t> children;
};

struct TLuaProfile {
    std::vector<std::string> keys;
    std::unordered_map<std::string, int32_t> keyIndex;
    std::vector<TLuaProfileNode> nodes;
    std::vector<int32_t> roots;                       // node indices, first use first
    std::unordered_map<int32_t, int32_t> rootOfName;  // name index to node index
    int32_t pending = -1;
    int64_t sampleStart = 0;
};

TLuaProfile& LuaProfile() {
    static TLuaProfile profile;
    return profile;
}

void AppendReal(std::string& out, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f;", value);
    out += text;
}

void AppendInt(std::string& out, int64_t value) {
    out += std::to_string(value);
    out += ';';
}

void AppendText(std::string& out, const std::string& text) {
    AppendInt(out, int64_t(text.size()));
    out += text;
    out += ';';
}

void SortZones(std::vector<std::unique_ptr<TProfilerZone>>& zones, int level) {
    if (level > kSortedLevels) return;
    std::stable_sort(zones.begin(), zones.end(),
                     [](const auto& a, const auto& b) { return a->duration > b->duration; });
    for (auto& zone : zones) SortZones(zone->children, level + 1);
}

void WriteFrameZones(std::string& out, const std::vector<std::unique_ptr<TProfilerZone>>& zones) {
    AppendInt(out, int64_t(zones.size()));
    for (const auto& zone : zones) {
        AppendInt(out, zone->category);
        AppendReal(out, zone->duration);
        AppendReal(out, zone->start);
        AppendText(out, zone->name);
        WriteFrameZones(out, zone->children);
    }
}

void WriteThreadZones(std::string& out, const std::vector<std::unique_ptr<TProfilerZone>>& zones) {
    AppendInt(out, int64_t(zones.size()));
    for (const auto& zone : zones) {
        AppendInt(out, zone->category);
        AppendInt(out, zone->thread);
        AppendReal(out, zone->duration);
        AppendReal(out, zone->start);
        AppendText(out, zone->name);
    }
}

std::unique_ptr<TProfilerZone> NewZone(int32_t category, const std::string& name, int32_t thread) {
    auto zone = std::make_unique<TProfilerZone>();
    zone->category = category;
    zone->name = name;
    zone->thread = thread;
    zone->startCounter = ProfilerCounter();
    zone->start = ProfilerElapsedMs(Frame().frameStart);
    return zone;
}

int32_t KeyIndex(TLuaProfile& profile, const std::string& key) {
    auto found = profile.keyIndex.find(key);
    if (found != profile.keyIndex.end()) return found->second;
    const int32_t index = int32_t(profile.keys.size());
    profile.keys.push_back(key);
    profile.keyIndex.emplace(key, index);
    return index;
}

int32_t NewNode(TLuaProfile& profile, int32_t nameIndex) {
    TLuaProfileNode node;
    node.nameIndex = nameIndex;
    profile.nodes.push_back(node);
    return int32_t(profile.nodes.size() - 1);
}

void CloseSample(TLuaProfile& profile) {
    if (profile.pending < 0) return;
    profile.nodes[size_t(profile.pending)].total += ProfilerElapsedMs(profile.sampleStart);
    profile.pending = -1;
}

void Accumulate(TLuaProfile& profile, int32_t index) {
    TLuaProfileNode& node = profile.nodes[size_t(index)];
    node.self = node.total;
    for (int32_t child : node.children) {
        Accumulate(profile, child);
        profile.nodes[size_t(index)].total += profile.nodes[size_t(child)].total;
    }
}

void SortChildren(TLuaProfile& profile, int32_t index) {
    for (int32_t child : profile.nodes[size_t(index)].children) SortChildren(profile, child);
    auto& children = profile.nodes[size_t(index)].children;
    std::stable_sort(children.begin(), children.end(), [&profile](int32_t a, int32_t b) {
        return profile.nodes[size_t(a)].total > profile.nodes[size_t(b)].total;
    });
}

// A key whose source is an object reference ("(30,2):12:update") names the
// object instead, so the tool shows the script's name.
void RenameObjectKeys(TLuaProfile& profile) {
    for (std::string& key : profile.keys) {
        if (key.empty() || key[0] != '(') continue;
        const size_t colon = key.find(':');
        const std::string head = key.substr(0, colon);
        TQulObjRef object;
        if (!ParseObjectIdPair(UTF8StringToWide(head), object, false) || object.IsEmpty()) continue;
        std::string renamed = ToUTF8(object.GetName().ToWide());
        if (colon != std::string::npos) renamed += key.substr(colon);
        key = renamed;
    }
}

void WriteFlushNode(std::string& out, const TLuaProfile& profile, int32_t index) {
    const TLuaProfileNode& node = profile.nodes[size_t(index)];
    AppendReal(out, node.total);
    AppendReal(out, node.self);
    AppendText(out, profile.keys[size_t(node.nameIndex)]);
    AppendInt(out, int64_t(node.children.size()));
    for (int32_t child : node.children) WriteFlushNode(out, profile, child);
}

}  // namespace

void SetProfilingMode(EProfiling mode) { gMode.store(mode); }
EProfiling ProfilingMode() { return gMode.load(std::memory_order_relaxed); }

int64_t ProfilerCounter() { return int64_t(SDL_GetPerformanceCounter()); }

double ProfilerElapsedMs(int64_t counter) {
    static const double countsPerMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
    return double(ProfilerCounter() - counter) / countsPerMs;
}

void ProfilerBeginZone(int32_t category, const std::string& name, int32_t thread) {
    if (!FrameProfilingOn()) return;
    TFrameProfile& frame = Frame();
    if (thread < 0) {
        auto zone = NewZone(category, name, -1);
        TProfilerZone* raw = zone.get();
        if (frame.open.empty())
            frame.roots.push_back(std::move(zone));
        else
            frame.open.back()->children.push_back(std::move(zone));
        frame.open.push_back(raw);
        return;
    }
    auto zone = NewZone(category, name, thread);
    TMutexLocker lock(frame.zoneMutex);
    frame.threadZones.push_back(std::move(zone));
}

void ProfilerEndZone(int32_t, int32_t thread) {
    if (!FrameProfilingOn()) return;
    TFrameProfile& frame = Frame();
    if (thread < 0) {
        if (frame.open.empty()) return;
        TProfilerZone* zone = frame.open.back();
        zone->duration = ProfilerElapsedMs(zone->startCounter);
        frame.open.pop_back();
        return;
    }
    TMutexLocker lock(frame.zoneMutex);
    for (auto it = frame.threadZones.rbegin(); it != frame.threadZones.rend(); ++it) {
        if ((*it)->thread != thread) continue;
        (*it)->duration = ProfilerElapsedMs((*it)->startCounter);
        return;
    }
}

std::string TakeFrameRecord() {
    TFrameProfile& frame = Frame();
    SortZones(frame.roots, 1);
    double sum = 0;
    for (const auto& root : frame.roots) sum += root->duration;
    std::string payload;
    AppendReal(payload, sum);
    WriteFrameZones(payload, frame.roots);
    {
        TMutexLocker lock(frame.zoneMutex);
        WriteThreadZones(payload, frame.threadZones);
        frame.threadZones.clear();
    }
    // A zone a caller left open goes with the tree: nothing may point into it.
    frame.open.clear();
    frame.roots.clear();
    frame.frameStart = ProfilerCounter();
    return payload;
}

void ProfilerSendFrame(TDebugLink& link) {
    if (!FrameProfilingOn()) return;
    link.SendMessage(kFrameCode, TakeFrameRecord());
}

void ProfilerLuaSample(lua_State* L, lua_Debug*) {
    TLuaProfile& profile = LuaProfile();
    CloseSample(profile);
    int depth = 0;
    lua_Debug level;
    while (lua_getstack(L, depth, &level)) ++depth;
    int32_t node = -1;
    int previousLine = 0;
    for (int at = depth - 1; at >= 0; --at) {
        if (!lua_getstack(L, at, &level) || !lua_getinfo(L, "lnS", &level)) continue;
        std::string key = level.source ? level.source : "";
        key += ':';
        key += std::to_string(at == depth - 1 ? 0 : previousLine);
        if (level.name) {
            key += ':';
            key += level.name;
        }
        previousLine = level.currentline;
        const int32_t nameIndex = KeyIndex(profile, key);
        if (node < 0) {
            auto root = profile.rootOfName.find(nameIndex);
            if (root != profile.rootOfName.end()) {
                node = root->second;
            } else {
                node = NewNode(profile, nameIndex);
                profile.rootOfName.emplace(nameIndex, node);
                profile.roots.push_back(node);
            }
            continue;
        }
        int32_t next = -1;
        for (int32_t child : profile.nodes[size_t(node)].children)
            if (profile.nodes[size_t(child)].nameIndex == nameIndex) {
                next = child;
                break;
            }
        if (next < 0) {
            next = NewNode(profile, nameIndex);
            profile.nodes[size_t(node)].children.push_back(next);
        }
        node = next;
    }
    profile.pending = node;
    profile.sampleStart = ProfilerCounter();
}

void ProfilerCloseSample() {
    if (LuaProfilingOn()) CloseSample(LuaProfile());
}

std::string TakeLuaProfileRecord(int32_t& roots) {
    TLuaProfile& profile = LuaProfile();
    CloseSample(profile);
    std::vector<int32_t> order = profile.roots;
    for (int32_t root : order) Accumulate(profile, root);
    for (int32_t root : order) SortChildren(profile, root);
    std::stable_sort(order.begin(), order.end(), [&profile](int32_t a, int32_t b) {
        return profile.nodes[size_t(a)].total > profile.nodes[size_t(b)].total;
    });
    RenameObjectKeys(profile);
    std::string payload;
    AppendInt(payload, int64_t(order.size()));
    for (int32_t root : order) WriteFlushNode(payload, profile, root);
    roots = int32_t(order.size());
    return payload;
}

void ProfilerSendFlush() {
    if (!LuaProfilingOn()) return;
    int32_t roots = 0;
    std::string payload = TakeLuaProfileRecord(roots);
    if (roots == 0) return;
    TDebugLink& link = TDebugLink::Get();
    if (!link.IsConnected()) return;
    link.SendMessage(kLuaCode, std::move(payload));
    // The pause is the tool's time to take the profile; what the system has
    // not yet taken of it goes out meanwhile.
    const auto start = std::chrono::steady_clock::now();
    link.Drain(gFlushPauseMs);
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (spent < gFlushPauseMs) SleepMs(int(gFlushPauseMs - spent));
}

void SetLuaProfileFlushPause(int milliseconds) { gFlushPauseMs = milliseconds; }

void ResetProfiler() {
    SetProfilingMode(EProfiling::kOff);
    TFrameProfile& frame = Frame();
    frame.open.clear();
    frame.roots.clear();
    {
        TMutexLocker lock(frame.zoneMutex);
        frame.threadZones.clear();
    }
    frame.frameStart = ProfilerCounter();
    LuaProfile() = TLuaProfile();
    gFlushPauseMs = 5000;
}
