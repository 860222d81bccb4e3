#pragma once
// The component records of a scene object: rows of Components listed in its
// ObjectComponents, each a kind, a JSON text of settings (single quotes stand
// for double quotes) and a list of linked objects the settings name by
// position. They are applied in the order of their kind, so a transform comes
// before the body and the body before its shapes.
#include <functional>
#include <memory>

#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TObject;
class TScriptBehaviour;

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

// Moves the object's body to its offset and rotation, or rebuilds the body's
// fixtures for its scale; nothing without a body or during the write-back.
void MoveObjectBody(TObject& object);
void RebuildObjectFixtures(TObject& object);
