#pragma once

// Storage of the engine's 2D and 3D matrices: nine and sixteen floats,
// row-major, points as row vectors. The shader programs receive them as they
// are stored; the operations on them live with the renderer.
struct TMatrix3 {
    float m[9];
};

struct TMatrix4 {
    float m[16];
};
