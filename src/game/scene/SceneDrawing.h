#pragma once
// Drawing one entity and its direct children in drawing order (parents first,
// siblings by ascending order), each with its own transform, colour,
// opacity, brightness of the root and light-map tint; and the snoop
// animations of every entity.
#include "game/scene/EntityRegistry.h"

class TSceneCanvas;

// Draws the root and every entity whose parent is the root on the installed
// scene canvas; deeper entities are drawn only by a call for their parent.
void DrawSceneEntities(TEntity root);
void DrawSceneEntities(TSceneCanvas& canvas, TEntity root);
void DrawSnoopAnimations(TSceneCanvas& canvas);
// The text scroll pane an entity carries (a pane on an interface button).
void DrawEntityPane(TEntity e);
