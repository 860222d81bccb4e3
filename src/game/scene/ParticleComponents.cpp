/*
 * Gives entities particle systems and tile-map renderers, held as raw pointers in registry
 * components whose destroy hooks delete them. Attaching installs the hooks, removes a component
 * already there, stores the new object and tags the entity renderable. Systems come from settings
 * text through an installed maker function, and one pass per update advances those of active
 * entities.
 */
#include "game/scene/ParticleComponents.h"

#include "base/BaseFile.h"
#include "base/GameDataPath.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/SceneObject.h"
#include "game/scene/TileMap.h"
#include "render/particles/ParticleSystem.h"

namespace {

TParticleSystemMaker gMaker;
TParticlesReferenceRelease gReferenceRelease = nullptr;

void DestroyParticlesOf(TEntity entity) {
    RParticles* particles = GetRegistry().Get<RParticles>(entity);
    if (!particles || !particles->system) return;
    TParticleSystem* system = particles->system;
    // The component lets go of the system before the delete, so a lookup made while the system is
    // being destroyed finds null, and a second run of the hook does nothing.
    particles->system = nullptr;
    delete system;
}

void DestroyTileMapOf(TEntity entity) {
    TMXRenderer** map = GetRegistry().Get<TMXRenderer*>(entity);
    if (!map || !*map) return;
    TMXRenderer* owned = *map;
    *map = nullptr;
    delete owned;
}

void ReleaseParticlesLuaObject(TEntity entity) {
    RParticlesLuaIndex* index = GetRegistry().Get<RParticlesLuaIndex>(entity);
    // A reference of -1 means none is held; it is set back to -1 before the release call so that
    // the same reference is not released twice.
    if (!index || index->reference == -1) return;
    const int32_t reference = index->reference;
    index->reference = -1;
    if (gReferenceRelease) gReferenceRelease(reference);
}

std::string SettingsOf(const TQulObjRef& container) {
    const char* text = container.GetRawString(NameId::ParticleContainerSettings).CStr();
    // A null string becomes an empty one, which MakeParticleSystem and AttachParticleContainer
    // take as no settings.
    return text ? std::string(text) : std::string();
}

}  // namespace

void SetParticleSystemMaker(TParticleSystemMaker maker) { gMaker = std::move(maker); }

std::unique_ptr<TParticleSystem> MakeParticleSystem(const std::string& settings) {
    if (!gMaker || settings.empty()) return nullptr;
    return gMaker(settings);
}

void SetParticlesReferenceRelease(TParticlesReferenceRelease release) { gReferenceRelease = release; }

void InstallParticleAndTileMapHooks() {
    TEntityRegistry& registry = GetRegistry();
    registry.SetDestroyHook<RParticles>(DestroyParticlesOf);
    registry.SetDestroyHook<RParticlesLuaIndex>(ReleaseParticlesLuaObject);
    registry.SetDestroyHook<TMXRenderer*>(DestroyTileMapOf);
}

bool AttachParticleContainer(TEntity entity, const TQulObjRef& container, bool withChildren) {
    if (container.IsEmpty()) return false;
    const std::string settings = SettingsOf(container);
    if (settings.empty()) return false;
    // The hooks must be in place before Remove below: the component holds a bare pointer, and
    // without its hook the old system would leak.
    InstallParticleAndTileMapHooks();
    TEntityRegistry& registry = GetRegistry();
    if (registry.Has<RParticles>(entity)) registry.Remove<RParticles>(entity);
    std::unique_ptr<TParticleSystem> system = MakeParticleSystem(settings);
    // The old system is removed by now, so settings the maker rejects leave the entity with none.
    // An empty container or empty settings return earlier and keep the present system.
    if (!system) return false;
    if (withChildren) {
        TObjectList subs;
        container.GetLinkList(NameId::ParticleContainerSubParticles, 0, subs);
        for (const TQulObjRef& sub : subs) {
            if (sub.IsEmpty()) continue;
            // A sub-container that makes no system is skipped and the others still join. Only one
            // level is read: a sub-container's own sub-containers are not followed.
            if (std::unique_ptr<TParticleSystem> child = MakeParticleSystem(SettingsOf(sub)))
                system->children.push_back(std::move(child));
        }
    }
    // Ownership passes from the unique_ptr to the component here; from now on DestroyParticlesOf
    // frees the system, children included.
    registry.Emplace<RParticles>(entity, RParticles{system.release()});
    registry.AddTag<ERenderable>(entity);
    return true;
}

void AttachObjectParticles(TObject& object, const TQulObjRef& container) {
    AttachParticleContainer(object.GetEntity(), container, true);
}

void LoadObjectTileMap(TObject& object, const std::wstring& file, TTileMapShape& shape) {
    InstallParticleAndTileMapHooks();
    std::wstring path = file;
    NormalizePath(path);
    std::string content;
    // A map that cannot be read gives an empty map; the renderer is added
    // all the same.
    if (!path.empty() && CheckGameDataPath(path, L"read the tile map"))
        content = ReadFileToString(ToUTF8(path).c_str());
    auto map = std::make_unique<TMXRenderer>();
    if (!content.empty()) ParseTmxMap(*map, ToUTF8(GetPath(path)), content, ToUTF8(path));
    // The shape is filled while the map is still owned here, before release hands it to the
    // component.
    map->ToShape(shape);
    TEntityRegistry& registry = GetRegistry();
    const TEntity entity = object.GetEntity();
    if (registry.Has<TMXRenderer*>(entity)) registry.Remove<TMXRenderer*>(entity);
    registry.Emplace<TMXRenderer*>(entity, map.release());
    registry.AddTag<ERenderable>(entity);
}

void UpdateEntityParticles() {
    TEntityRegistry& registry = GetRegistry();
    registry.Each<RParticles, EActive>([&](TEntity e) {
        RParticles* particles = registry.Get<RParticles>(e);
        // A component may stay behind with its system already cleared, so both are checked.
        if (particles && particles->system) particles->system->Update();
    });
}
