#pragma once
// The per-tick step of all scene entities: systems and physics, the entity
// tree sorted into drawing order, every transform from scroll, screen shake,
// the scripts' scene matrix, parallax and the entity's own transform, and
// the opacity fades. Drawing and the mouse test use what it leaves.
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

// The scripts' scene matrix: it counts only while it holds exactly nine
// floats (one 3x3 matrix, row-major).
std::vector<float>& SceneMatrixList();

// Once per tick while the engine update runs; step in milliseconds.
// Texts shown on entities, character scaling, pinned animation copies and
// particle systems are advanced by their own runtimes.
void UpdateSceneEntities(int32_t stepMs, TPoint shake);

// Sorts the entity tree (deepest, then highest parent id, then highest order
// first, so that visits from the end see parents before children and
// siblings by ascending order) and puts the drawn, hit and active pools in
// the same order.
void SortEntityTree();

// Every child's transform from its parent's, in tree order.
void UpdateChildTransforms();
