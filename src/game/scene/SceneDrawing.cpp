/*
 * Turns the entities of one root into drawing calls. DrawSceneEntities collects the renderable
 * root and its direct children from the sorted EParent pool, then hands them one by one to
 * DrawOne, which works out tint and direction and draws the entity's layers from back to front.
 * Program hooks, behaviours and movie callbacks run in the middle of this and may end entities, so
 * life is checked and components are fetched again at several points. Savegame names come last.
 */
#include "game/scene/SceneDrawing.h"

#include <cstdint>
#include <utility>

#include "audio/movies/Movie.h"
#include "data/game/GameNames.h"
#include "data/model/QuillmoranObject.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneCanvas.h"
#include "game/scene/SceneObject.h"
#include "game/scene/TileMap.h"
#include "game/texts/TextDrawing.h"
#include "game/services/ScriptBehaviour.h"
#include "render/fonts/TextScrollPane.h"
#include "render/particles/ParticleSystem.h"

namespace {

TEntityProgramHook& EntityProgramHook() {
    static TEntityProgramHook hook;
    return hook;
}

// Scales to 0..255, cuts off the fraction and clamps, so that a channel cannot spill into its
// neighbour when packed: 0.5 at brightness 1 gives 127, and 1.0 at brightness 1.5 gives 382, which
// becomes 255.
uint32_t Channel(float value, float brightness) {
    const int32_t c = static_cast<int32_t>(value * 255.0f * brightness);
    return static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
}

// A character answers for itself; a scene object uses its data field; an entity that is neither
// gets 0.
int32_t DrawDirection(TEntity e, TQuillmoranObject* data) {
    TEntityRegistry& registry = GetRegistry();
    if (TGCharacter** character = registry.Get<TGCharacter*>(e); character && *character)
        return (*character)->GetDrawDirection();
    if (data && registry.Has<TObject*>(e)) return data->GetInt(NameId::ObjectDirection);
    return 0;
}

// Draws the entity's movie at the transformed offset, scaled as the
// entity; a movie that has ended runs its end callbacks and leaves.
void DrawEntityMovie(TEntity e, const TMatrix3& T) {
    TEntityRegistry& registry = GetRegistry();
    const RMovie* record = registry.Get<RMovie>(e);
    if (!record || !record->movie) return;
    TMovie* movie = record->movie;
    TVector3 p;
    // The third component of 1 lets the matrix's translation act on the offset.
    T.Transform(p, TVector3{record->x, record->y, 1.0f});
    // Only the matrix diagonal scales the size: a movie 320 wide with m[0] 0.5 and scale 1.5 is
    // drawn 240 wide.
    const float width = float(movie->GetWidth()) * T.m[0] * record->scale;
    const float height = float(movie->GetHeight()) * T.m[4] * record->scale;
    if (movie->Draw(p.x, p.y, width, height)) return;
    // Both callbacks are moved out first, so each runs once and stays intact even if it replaces
    // or frees the movie that held it.
    std::function<void()> compiled = std::move(movie->endCallback);
    std::function<void()> lua = std::move(movie->luaEndFunction);
    movie->endCallback = nullptr;
    movie->luaEndFunction = nullptr;
    if (compiled) CallUnderScriptTrap(compiled);
    if (lua) CallUnderScriptTrap(lua);
    // A callback may have replaced the movie or removed the entity. A
    // replacing movie may even lie where the ended one was freed: only a
    // record that still holds a closed movie goes.
    if (!registry.IsAlive(e)) return;
    const RMovie* now = registry.Get<RMovie>(e);
    if (now && now->movie == movie && !now->movie->player) registry.Remove<RMovie>(e);
}

void DrawOne(TSceneCanvas& canvas, TEntity e, TEntity root, TGScene* scene, float brightness) {
    TEntityRegistry& registry = GetRegistry();
    if (TShader* const* program = registry.Get<TShader*>(e); program && *program && EntityProgramHook()) {
        TQuillmoranObject* const* data = registry.Get<TQuillmoranObject*>(e);
        // This runs before the components below are read, so changes the script makes to this
        // entity show in the same pass.
        EntityProgramHook()(*program, TQulObjRef(data ? *data : nullptr));
        // The script may have ended the entity.
        if (!registry.IsAlive(e)) return;
    }
    if (!registry.Has<EActive>(e)) return;
    if (registry.Has<RObjBehRender>(e)) {
        if (TObject** object = registry.Get<TObject*>(e); object && *object)
            for (const auto& behaviour : (*object)->GetBehaviours()) {
                TScriptBehaviour* b = behaviour.get();
                CallUnderScriptTrap([b] { b->Render(); });
            }
    }
    const RColor* tint = registry.Get<RColor>(e);
    const RColor white;
    const RColor& c = tint ? *tint : white;
    const float alpha = c.a;
    uint32_t colour = Channel(c.r, brightness) << 16 | Channel(c.g, brightness) << 8 | Channel(c.b, brightness);
    TQuillmoranObject* const* dataSlot = registry.Get<TQuillmoranObject*>(e);
    TQuillmoranObject* data = dataSlot ? *dataSlot : nullptr;
    const int32_t direction = DrawDirection(e, data);
    if (registry.Has<RLightmapAffected>(e) && scene) {
        const RStandIn* standIn = registry.Get<RStandIn>(e);
        TQuillmoranObject* character = standIn ? standIn->character : registry.Has<TGCharacter*>(e) ? data : nullptr;
        const int32_t t = character ? character->GetInt(NameId::CharacterTint) : -1;
        // A non-zero top byte selects the light map: -1 is 0xFFFFFFFF, so entities without a
        // character take this way. A tint such as 0x00FF8000 has a zero top byte and is used as it
        // is. Either way the colour computed above, with its brightness, is replaced.
        if ((static_cast<uint32_t>(t) >> 24) != 0) {
            const EWalkPosition* at = registry.Get<EWalkPosition>(e);
            colour =
                scene->GetLightColourAt(TQulObjRef(character ? character : data), at ? TPoint(at->x, at->y) : TPoint());
        } else {
            colour = static_cast<uint32_t>(t);
        }
    }
    const RTransform* transform = registry.Get<RTransform>(e);
    TMatrix3 identity;
    identity.SetIdentity();
    const TMatrix3& T = transform ? transform->matrix : identity;
    TShader* const* shader = registry.Get<TShader*>(e);
    // From here the order of calls is the order of layers: tile map, animations, text, particles,
    // movie, pane.
    if (TMXRenderer** map = registry.Get<TMXRenderer*>(e); map && *map) DrawTmxLayers(canvas, **map, T);
    DrawEntityAnimations(canvas, e, T, alpha, colour, direction, shader ? *shader : nullptr);
    // A text the entity carries lies at its depth: over its picture, under
    // the entities drawn after it. The Lua "textRender" hook is for the
    // game control's texts only.
    if (const RText* shown = registry.Get<RText>(e); shown && shown->text)
        TextRenderHook(*shown->text, T, alpha, true, TPoint{-1, -1}, -1);
    if (!registry.IsAlive(e)) return;
    if (const RParticles* particles = registry.Get<RParticles>(e); particles && particles->system)
        particles->system->Draw(T, alpha);
    DrawEntityMovie(e, T);
    // The movie's end callbacks may have removed the entity.
    if (!registry.IsAlive(e)) return;
    DrawEntityPane(e);
    // Only the root does this, so the fade advances once per pass however many children are drawn.
    // The thumbnails land over the root's own picture and under the children.
    if (e == root && scene) {
        scene->AdvanceLightMapFade();
        scene->DrawSavegameThumbnails(canvas, T);
    }
}

}  // namespace

void SetEntityProgramHook(TEntityProgramHook hook) { EntityProgramHook() = std::move(hook); }

void DrawEntityPane(TEntity e) {
    if (TextScrollPane** pane = GetRegistry().Get<TextScrollPane*>(e); pane && *pane) (*pane)->Draw();
}

void DrawSceneEntities(TEntity root) {
    if (TSceneCanvas* canvas = GetSceneCanvas()) DrawSceneEntities(*canvas, root);
}

void DrawSceneEntities(TSceneCanvas& canvas, TEntity root) {
    TEntityRegistry& registry = GetRegistry();
    const RBrightness* rootBrightness = registry.Get<RBrightness>(root);
    const float brightness = rootBrightness ? rootBrightness->brightness : 1.0f;
    TGScene* const* sceneSlot = registry.Get<TGScene*>(root);
    TGScene* scene = sceneSlot ? *sceneSlot : nullptr;
    TComponentPool<EParent>* parents = registry.FindPool<EParent>();
    // The root too is found through this pool, so without it nothing at all is drawn.
    if (!parents) return;
    // Parents first, siblings by ascending order: the sorted pool from its end.
    std::vector<TEntity> visit;
    // The entities are copied out before drawing, because scripts run while drawing and may change
    // the pool.
    for (size_t i = parents->Size(); i-- > 0;) {
        const TEntity e = parents->Entities()[i];
        if (e != root && parents->ValueAt(i).parent != root) continue;
        if (registry.Has<ERenderable>(e)) visit.push_back(e);
    }
    // Drawing may end an animation; entities are looked up again each time.
    for (TEntity e : visit)
        if (registry.IsAlive(e)) DrawOne(canvas, e, root, scene, brightness);
    // The transform is fetched again here, since drawing may have moved or removed components.
    // Drawn after the loop, the names lie over all visited entities.
    if (scene && registry.IsAlive(root)) {
        const RTransform* transform = registry.Get<RTransform>(root);
        TMatrix3 identity;
        identity.SetIdentity();
        scene->DrawSavegameTexts(transform ? transform->matrix : identity);
    }
}

void DrawSnoopAnimations(TSceneCanvas& canvas) {
    TEntityRegistry& registry = GetRegistry();
    registry.Each<RSnoop, EActive>([&](TEntity e) {
        const RSnoop* snoop = registry.Get<RSnoop>(e);
        const RTransform* transform = registry.Get<RTransform>(e);
        if (!snoop->animation || !transform) return;
        // The position is set before each draw from the component, so the animation follows
        // changes of the snoop offset.
        snoop->animation->SetPosition(TPoint(snoop->x, snoop->y), -1);
        snoop->animation->Draw(canvas, transform->matrix, snoop->alpha, 0xFFFFFF, -1, nullptr);
    });
}
