// Data objects in Lua: a field read by name, a method call and a link-table
// lookup by name each cost one hash lookup after the first time.
#include <benchmark/benchmark.h>

#include <string>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "lua/LuaHost.h"

namespace {

// Builds a game of one scene with fifty named objects, starts the Lua host on it and times a
// one-line Lua body. The benchmarks differ only in that body: RunLoop wraps it in a chunk that
// finds the room and Object25 before the loop starts. The host is created after the objects and
// destroyed while the game still exists, because it was given a pointer to that game.
struct TBenchGame {
    TQuillmoranGame game;
    TBenchGame() {
        TQulObjRef room;
        game.CreateObject(room, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        room.SetName(TCountedString("Room"));
        for (int i = 0; i < 50; ++i) {
            TQulObjRef object;
            game.CreateObject(object, eObjects, room, NameId::SceneObjects, false);
            object.SetName(TCountedString(("Object" + std::to_string(i)).c_str()));
        }
        TLuaHost::Create(&game, L"", L"");
    }
    ~TBenchGame() { TLuaHost::Destroy(); }
};

void RunLoop(benchmark::State& state, const char* body) {
    TBenchGame bench;
    const std::string code = std::string("local room = Scenes.Room local o = room.Objects.Object25 "
                                         "for i = 1, 1000 do ") +
                             body + " end";
    for (auto _ : state) TLuaHost::RunString(code, "=bench");
    // One iteration runs the body 1,000 times, so the items per second count bodies, not chunks.
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_FieldByName(benchmark::State& state) { RunLoop(state, "local p = o.Direction"); }
void BM_MethodCall(benchmark::State& state) { RunLoop(state, "local p = o:getInt(QObjectDirection)"); }
void BM_LinkTableByName(benchmark::State& state) { RunLoop(state, "local p = room.Objects.Object49"); }

}  // namespace

BENCHMARK(BM_FieldByName);
BENCHMARK(BM_MethodCall);
BENCHMARK(BM_LinkTableByName);
