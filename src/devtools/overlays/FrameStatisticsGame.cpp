// The performance overlay's figures taken from the running game.
#include <lua.hpp>

#include "audio/manager/SoundBase.h"
#include "base/Thread.h"
#include "devtools/overlays/FrameStatistics.h"
#include "game/actions/RuntimeStatistics.h"
#include "game/control/GameControl.h"
#include "lua/LuaHost.h"
#include "render/Renderer.h"

// Collects the figures first and draws afterwards. Without a renderer there is nothing to ask or
// draw on, so it returns at once.
void DrawFrameStatistics(TGameControl& control) {
    TRenderer* renderer = GetRenderer();
    if (!renderer) return;
    TFrameStatisticsInput input;
    input.averageFrameMs = GetAverageFrameTime();
    input.videoMemory = EstimateVideoMemoryUsed();
    input.privateBytes = GetProcessMemoryUsed();
    input.unusedCacheBytes = renderer->GetUnusedCacheBytes();
    input.usedCacheBytes = renderer->GetUsedCacheBytes();
    // Lua answers in whole kilobytes, hence the factor 1024. Without a Lua state the figure stays
    // 0.
    if (lua_State* L = TLuaHost::GetState()) input.luaBytes = int64_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
    if (auto* sound = dynamic_cast<TSoundBase*>(control.GetSound())) {
        // The lock covers the copying of the item data and ends with this block, so it is not held
        // while the overlay is drawn. A null or differently typed sound object simply yields no
        // sound rows.
        TMutexLocker lock(sound->ItemMutex());
        for (TSoundItem* item : sound->GetSoundItems()) {
            if (!item) continue;
            TFrameStatisticsInput::Sound line;
            line.name = item->name;
            line.volume = item->volume;
            line.positionMs = item->GetOffsetMs();
            line.durationMs = item->GetDurationMs();
            line.playing = item->IsPlaying();
            line.loop = item->IsLooping();
            // Paused is tested first, so an item that is both paused and finished shows as paused.
            line.state = item->paused ? 1 : (item->stopped || item->finished) ? 0 : 2;
            input.sounds.push_back(std::move(line));
        }
    }
    TRendererOverlayPainter painter(*renderer, control.GetFontManager());
    DrawFrameStatistics(painter, input);
}
