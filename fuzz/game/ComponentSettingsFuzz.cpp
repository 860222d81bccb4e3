// Fuzz target for the settings documents of an object's component records:
// one record per input line, its first character choosing the kind
// (transform, body, box, circle, edges) and the rest its document in the
// stored quoting. Making the runtime object reads every record; whatever
// the documents hold, the object must come out whole.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/SceneObject.h"

namespace {

struct TFixture {
    TQuillmoranGame game;
    TQulObjRef scene;
    TFixture() { game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false); }
};
TFixture* gFixture = nullptr;

constexpr int32_t kKinds[] = {kComponentTransform, kComponentBody, kComponentBox, kComponentCircle, kComponentEdges};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    gFixture = new TFixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    TQuillmoranGame& game = gFixture->game;
    TQulObjRef object;
    game.CreateObject(object, eObjects, gFixture->scene, NameId::SceneObjects, false);
    object.SetInt(NameId::ObjectVisibility, 100, kSetSilentIfChanged);
    object.SetFloat(NameId::ObjectScaleX, 1.0f, kSetSilentIfChanged);
    object.SetFloat(NameId::ObjectScaleY, 1.0f, kSetSilentIfChanged);
    size_t start = 0;
    int records = 0;
    while (start < input.size() && records < 16) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (end > start) {
            TQulObjRef record;
            game.CreateObject(record, eComponents, object, NameId::ObjectComponents, false);
            const uint8_t kind = uint8_t(input[start]);
            record.SetInt(NameId::ComponentType, kKinds[kind % std::size(kKinds)], kSetSilentIfChanged);
            const std::string text = input.substr(start + 1, end - start - 1);
            record.SetString(NameId::ComponentData, UTF8ToWide(text.c_str()), kSetSilentIfChanged);
            ++records;
        }
        start = end + 1;
    }

    TEntityRegistry& registry = GetRegistry();
    const std::vector<TEntity> before = registry.Pool<EParent>().Entities();
    {
        TObject runtime(object);
        runtime.ShapeDefinitions();
    }
    // The runtime object's entities go with this input.
    const std::set<TEntity> kept(before.begin(), before.end());
    for (TEntity e : registry.Pool<EParent>().Entities())
        if (!kept.count(e)) registry.DestroyEntity(e);
    game.DeleteObjectTree(object.Get(), true);
    return 0;
}
