#pragma once
// The component records of a scene object: rows of Components listed in its
// ObjectComponents, each a kind, a JSON text of settings (single quotes stand
// for double quotes) and a list of linked objects the settings name by
// position. They are applied in the order of their kind, so a transform comes
// before the body and the body before its shapes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/ParticleComponents.h"

class TObject;
class TScriptBehaviour;
class TShader;

enum EComponentType : int32_t {
    kComponentTransform = 0,
    kComponentText = 1,
    kComponentParticles = 2,
    kComponentBody = 3,
    kComponentShader = 7,
    kComponentBehaviour = 8,
    kComponentMovie = 9,
    kComponentBox = 100,
    kComponentCircle = 101,
    kComponentEdges = 102,
    kComponentTileMap = 103,
};

// What the tile-map record needs of a parsed map to find its solid tiles.
struct TTileSetShape {
    int32_t firstGid = 0;
    int32_t endGid = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    std::vector<bool> tiles;  // by id - firstGid: the tileset lists the tile
};
struct TTileLayerShape {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> cells;  // row by row
};
struct TTileMapShape {
    std::vector<TTileLayerShape> layers;
    std::vector<TTileSetShape> tilesets;
};

// The runtimes particle and tile-map records hand their work to (tests put
// their own in); an empty function: the record does nothing.
struct TComponentRuntimes {
    // Replaces the entity's particle system with the container's (settings
    // not empty) and its sub-containers' systems as children.
    std::function<void(TObject& object, const TQulObjRef& container)> attachParticles = AttachObjectParticles;
    // Reads the map file (the path as the record names it, without
    // "qulpath:"), attaches its renderer to the entity and fills the shape.
    std::function<void(TObject& object, const std::wstring& file, TTileMapShape& shape)> loadTileMap =
        LoadObjectTileMap;
};
TComponentRuntimes& ComponentRuntimes();

// The collision boxes of a map in pixels: per layer and tileset, each row's
// maximal runs of solid tiles (a cell's id, without sign, in the tileset's
// range and listed by it).
std::vector<TRect> TileCollisionBoxes(const TTileMapShape& map);

// Tags an entity whose scene object has script behaviours.
struct TObjectBehaviour {};

void ApplyObjectComponents(TObject& object);

// Makes the script behaviour a behaviour record asks for (owner, record,
// entity or kNoEntity); null when none. The compiled-script runtime installs
// the real one; until then behaviour records make nothing.
using TComponentBehaviourFactory =
    std::function<std::unique_ptr<TScriptBehaviour>(const TQulObjRef& owner, const TQulObjRef& record, TEntity entity)>;
void SetComponentBehaviourFactory(TComponentBehaviourFactory factory);
std::unique_ptr<TScriptBehaviour> CreateComponentBehaviour(const TQulObjRef& owner, const TQulObjRef& record,
                                                           TEntity entity);

// The shader a shader record makes, its uniforms set (null without a program
// or a device, or when the settings do not parse); complete: it can be
// attached to an entity at once.
std::unique_ptr<TShader> CreateComponentShader(const TQulObjRef& record, bool& complete);

// Moves the object's body to its offset and rotation, or rebuilds the body's
// fixtures for its scale; nothing without a body or during the write-back.
void MoveObjectBody(TObject& object);
void RebuildObjectFixtures(TObject& object);
