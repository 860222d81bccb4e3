/*
 * Sets up what scene entities need at start, releases the bodies and movies their components own,
 * and lists the entity tree as text for the log. InitEntityRuntime hands the physics world a debug
 * drawer held here and registers the destroy hooks with the registry. Each hook looks up the
 * component record, empties its pointer and then lets the resource go. Pausing and resuming movies
 * share one list of movie pointers, filled by the pause and emptied by the resume.
 */
#include "game/scene/EntityRuntime.h"

#include "game/scene/Animation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "audio/movies/Movie.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/model/QuillmoranObject.h"
#include "game/scene/Animation.h"
#include "game/scene/Box2DCompat.h"
#include "game/scene/Components.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/Physics.h"
#include "game/scene/PhysicsDebugDraw.h"

namespace {

// Owned here while the physics world gets the bare pointer in InitEntityRuntime, so it has to live
// as long as the world may draw with it.
std::unique_ptr<b2DrawQul> gDrawer;

void NoConstructHook(TEntity) {}

// The dump's name of a pool: the registered name without a leading word
// ("struct EEvents" reads EEvents); very long names are the map of kinds.
std::wstring DumpTypeName(const std::string& registered) {
    // The length test comes before the cut: a name of 30 characters is still split at its blank,
    // one of 31 becomes EComponents whatever it holds.
    if (registered.size() >= 31) return L"EComponents";
    const size_t blank = registered.find(' ');
    return WStringFromUTF8(blank == std::string::npos ? registered.c_str() : registered.c_str() + blank + 1);
}

}  // namespace

void InitEntityRuntime(bool showBounds) {
    EPhysicsSystem& physics = GetPhysics();
    if (!gDrawer) gDrawer = std::make_unique<b2DrawQul>(kPhysicsDrawFlags);
    // Has to follow the creation of the drawer, because SetPhysicsDebugBounds does nothing while
    // there is none and showBounds would be lost.
    SetPhysicsDebugBounds(showBounds);
    physics.GetWorld()->SetDebugDraw(gDrawer.get());

    TEntityRegistry& registry = GetRegistry();
    registry.SetConstructHook<TQuillmoranObject*>(NoConstructHook);
    registry.SetDestroyHook<EPhysicsBody>(DestroyPhysicsBodyOf);
    registry.SetDestroyHook<RMovie>(DestroyMovieOf);
    InstallParticleAndTileMapHooks();
    InstallAnimationRuntime();
}

void DestroyMovieOf(TEntity entity) {
    RMovie* record = GetRegistry().Get<RMovie>(entity);
    if (!record || !record->movie) return;
    // The component forgets it first, so nothing closes it twice.
    TMovie* movie = record->movie;
    record->movie = nullptr;
    // Both callbacks are cleared before Close, so that closing the movie cannot run them for an
    // entity that is losing it.
    movie->endCallback = nullptr;
    movie->luaEndFunction = nullptr;
    movie->Close();
    delete movie;
}

namespace {
// Movies stopped by the last PauseEntityMovies. The pointers are not owned and may outlive their
// movies, so they are compared and not dereferenced.
std::vector<TMovie*> gFocusPausedMovies;
}  // namespace

void PauseEntityMovies() {
    gFocusPausedMovies.clear();
    TComponentPool<RMovie>* pool = GetRegistry().FindPool<RMovie>();
    for (size_t i = 0; pool && i < pool->Size(); ++i) {
        TMovie* movie = pool->ValueAt(i).movie;
        // A movie that is already paused stays off the list, so ResumeEntityMovies will not start
        // one that was stopped for another reason.
        if (!movie || movie->IsPaused()) continue;
        movie->Pause();
        gFocusPausedMovies.push_back(movie);
    }
}

void ResumeEntityMovies() {
    // Only movies still held by an entity: others may be gone.
    TComponentPool<RMovie>* pool = GetRegistry().FindPool<RMovie>();
    // Walks the live pool and looks each movie up in the list, not the reverse, so a pointer to a
    // deleted movie is not called.
    for (size_t i = 0; pool && i < pool->Size(); ++i) {
        TMovie* movie = pool->ValueAt(i).movie;
        if (movie && std::find(gFocusPausedMovies.begin(), gFocusPausedMovies.end(), movie) != gFocusPausedMovies.end())
            movie->Resume();
    }
    gFocusPausedMovies.clear();
}

b2DrawQul* GetPhysicsDebugDrawer() { return gDrawer.get(); }

void SetPhysicsDebugBounds(bool on) {
    if (gDrawer) gDrawer->SetFlags(on ? kPhysicsDrawFlagsWithBounds : kPhysicsDrawFlags);
}

void DestroyPhysicsBodyOf(TEntity entity) {
    EPhysicsBody* record = GetRegistry().Get<EPhysicsBody>(entity);
    if (!record || !record->body) return;
    b2Body* body = record->body;
    // The component forgets it at once, so nothing destroys it twice.
    record->body = nullptr;
    // The body pointer was saved in a local first, since the record no longer holds it here.
    GetPhysics().DestroyBody(body);
}

std::wstring FormatEntityDump(TEntity parent) {
    TEntityRegistry& registry = GetRegistry();
    std::wstring text;
    TComponentPool<EParent>& tree = registry.Pool<EParent>();
    // Walks from the end of the pool, which after SortEntityTree puts parents ahead of their
    // children in the text.
    for (size_t i = tree.Size(); i-- > 0;) {
        const TEntity e = tree.Entities()[i];
        const EParent& record = tree.ValueAt(i);
        // Compares direct parents only: with entities 1 > 2 > 3, asking for 1 lists 1 and 2 but
        // not 3.
        if (parent != kNoEntity && record.parent != parent && e != parent) continue;
        text += Format(L"%d,%d,%d,%g", static_cast<int32_t>(e), record.depth, static_cast<int32_t>(record.parent),
                       static_cast<double>(record.order));
        text += L',';
        if (TQuillmoranObject** object = registry.Get<TQuillmoranObject*>(e); object && *object) {
            text += (*object)->GetNameField().ToWide();
            text += L' ';
        }
        // Asks every pool slot whether it holds the entity; slots may be empty, hence the null
        // test.
        for (size_t t = 0; t < registry.PoolSlotCount(); ++t) {
            const TEntityPool* pool = registry.PoolAt(t);
            if (!pool || !pool->Contains(e)) continue;
            text += DumpTypeName(pool->Name());
            text += L',';
        }
        text += L'\n';
    }
    return text;
}

void DumpEntities(TEntity parent) {
    const std::wstring text = FormatEntityDump(parent);
    // The text goes through a %s argument, so a percent sign in an object's name is not read as a
    // format.
    if (LogLevel > 1) LogMessage(2, L"%s", text.c_str());
}

void DumpAllEntities() { DumpEntities(kNoEntity); }
