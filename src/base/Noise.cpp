/*
 * Computes gradient noise by finding the lattice cell around a point, hashing the cell's corners
 * through a fixed permutation table and combining the ramps those hashes select. The Perlin
 * functions blend the corners one axis at a time along a fade curve; the simplex ones add corner
 * contributions that die out with distance. Corner indices are reduced to 0..255 before the
 * look-up, so the pattern repeats every 256 cells along a lattice axis. The table is constant and
 * nothing else outlives a call.
 */
#include "base/Noise.h"

#include <cmath>

namespace {

// Perlin's reference permutation of 0..255.
constexpr unsigned char kReferencePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

// Stored twice in a row so that perm[a + perm[b]] never wraps for a, b < 256.
struct TPermutationTable {
    // The highest index in use is 511: SimplexNoise2 may look up 255 + 1 + 255. The nested sums of
    // the Perlin functions stop at 510.
    unsigned char v[512];
};

// The mask folds the second half onto the first, so v[256] equals v[0], which is 151.
constexpr TPermutationTable MakeTable() {
    TPermutationTable t{};
    for (int i = 0; i < 512; ++i) t.v[i] = kReferencePermutation[i & 255];
    return t;
}

// Evaluated at compile time, so the table is ready even for noise calls made while other static
// objects are being initialized.
constexpr TPermutationTable kTable = MakeTable();
constexpr const unsigned char* kPerm = kTable.v;

// The cell below v: (int)v for v > 0, (int)v - 1 otherwise, so an integer at or
// below 0 lies in the cell below with fraction 1 (the noise is continuous, so
// the value is the same). Saturates instead of overflowing for huge inputs.
int Cell(float v) {
    // Phrased as a negated range so that NaN, which fails both comparisons, lands here too;
    // casting such values to int would be undefined. The limit also leaves room below the largest
    // int for the c + 1 in the callers.
    if (!(v > -2.0e9f && v < 2.0e9f)) return std::isnan(v) ? 0 : (v > 0 ? 2000000000 : -2000000000);
    const int i = static_cast<int>(v);
    // The cast cuts toward zero: 2.7 gives 2, -0.3 gives 0 and then -1, and exactly 0 gives -1
    // with fraction 1.
    return v > 0 ? i : i - 1;
}

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without a visible crease. Fade(0.5) is 0.125 * (0.5 * -12 + 10) = 0.5.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float Lerp(float t, float a, float b) { return a + t * (b - a); }

// The low three bits choose a slope of 1 to 8 and bit 3 its sign: h = 10 gives slope 3, negated to
// -3.
inline float Grad1(int h, float x) {
    float g = static_cast<float>((h & 7) + 1);
    if (h & 8) g = -g;
    return g * x;
}

// Eight directions in which one axis weighs twice the other. For h = 5 the axes swap and the first
// term turns negative, giving 2x - y.
inline float Grad2(int h, float x, float y) {
    const bool low = (h & 7) < 4;
    const float u = low ? x : y;
    const float v = low ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

// Each direction adds two of the three axes with signs. Twelve such directions exist, so 12 to 15
// repeat four of them (12 gives x + y, as 0 does) and a plain mask can replace a division by 12.
inline float Grad3(int h, float x, float y, float z) {
    h &= 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// Each of the 32 directions leaves out one axis: w below 8, z below 16, y below 24 and x from
// there on.
inline float Grad4(int h, float x, float y, float z, float w) {
    h &= 31;
    const float u = h < 24 ? x : y;
    const float v = h < 16 ? y : z;
    const float t = h < 8 ? z : w;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -t : t);
}

}  // namespace

const unsigned char* NoisePermutation() { return kPerm; }

// Zero at every whole number in the normal range: at x = 3 the fraction is 0 and so is the left
// ramp, at x = 0 the cell is -1 and the right ramp is 0.
float PerlinNoise1(float x) {
    const int c = Cell(x);
    const float fx0 = x - static_cast<float>(c);
    const float fx1 = fx0 - 1.0f;
    // The mask also wraps negative cells: -1 becomes 255 and its right neighbour 0.
    const int ix0 = c & 255, ix1 = (c + 1) & 255;
    return 0.188f * Lerp(Fade(fx0), Grad1(kPerm[ix0], fx0), Grad1(kPerm[ix1], fx1));
}

float PerlinNoise2(float x, float y) {
    const int cx = Cell(x), cy = Cell(y);
    const float fx0 = x - static_cast<float>(cx), fy0 = y - static_cast<float>(cy);
    // Each corner's ramp takes the offset from that corner, hence the minus 1 for the far side.
    const float fx1 = fx0 - 1.0f, fy1 = fy0 - 1.0f;
    const int ix0 = cx & 255, iy0 = cy & 255, ix1 = (cx + 1) & 255, iy1 = (cy + 1) & 255;
    const float s = Fade(fx0), t = Fade(fy0);
    const float c0 = Lerp(t, Grad2(kPerm[ix0 + kPerm[iy0]], fx0, fy0), Grad2(kPerm[ix0 + kPerm[iy1]], fx0, fy1));
    const float c1 = Lerp(t, Grad2(kPerm[ix1 + kPerm[iy0]], fx1, fy0), Grad2(kPerm[ix1 + kPerm[iy1]], fx1, fy1));
    return 0.507f * Lerp(s, c0, c1);
}

float PerlinNoise3(float x, float y, float z) {
    const int cx = Cell(x), cy = Cell(y), cz = Cell(z);
    const float fx0 = x - static_cast<float>(cx), fy0 = y - static_cast<float>(cy), fz0 = z - static_cast<float>(cz);
    const float fx1 = fx0 - 1.0f, fy1 = fy0 - 1.0f, fz1 = fz0 - 1.0f;
    const int ix0 = cx & 255, iy0 = cy & 255, iz0 = cz & 255;
    const int ix1 = (cx + 1) & 255, iy1 = (cy + 1) & 255, iz1 = (cz + 1) & 255;
    const float r = Fade(fz0), t = Fade(fy0), s = Fade(fx0);
    auto h = [](int ix, int iy, int iz) { return kPerm[ix + kPerm[iy + kPerm[iz]]]; };

    // Blends along z, then y, then x; nxy0 and nxy1 are used again for the far x side.
    float nxy0 = Lerp(r, Grad3(h(ix0, iy0, iz0), fx0, fy0, fz0), Grad3(h(ix0, iy0, iz1), fx0, fy0, fz1));
    float nxy1 = Lerp(r, Grad3(h(ix0, iy1, iz0), fx0, fy1, fz0), Grad3(h(ix0, iy1, iz1), fx0, fy1, fz1));
    const float nx0 = Lerp(t, nxy0, nxy1);
    nxy0 = Lerp(r, Grad3(h(ix1, iy0, iz0), fx1, fy0, fz0), Grad3(h(ix1, iy0, iz1), fx1, fy0, fz1));
    nxy1 = Lerp(r, Grad3(h(ix1, iy1, iz0), fx1, fy1, fz0), Grad3(h(ix1, iy1, iz1), fx1, fy1, fz1));
    const float nx1 = Lerp(t, nxy0, nxy1);
    return 0.936f * Lerp(s, nx0, nx1);
}

float PerlinNoise4(float x, float y, float z, float w) {
    const int cx = Cell(x), cy = Cell(y), cz = Cell(z), cw = Cell(w);
    const float fx0 = x - static_cast<float>(cx), fy0 = y - static_cast<float>(cy);
    const float fz0 = z - static_cast<float>(cz), fw0 = w - static_cast<float>(cw);
    // Row 0 holds the offsets from the near side of the cell, row 1 those from the far side; the
    // rows of i match.
    const float f[2][4] = {{fx0, fy0, fz0, fw0}, {fx0 - 1.0f, fy0 - 1.0f, fz0 - 1.0f, fw0 - 1.0f}};
    const int i[2][4] = {{cx & 255, cy & 255, cz & 255, cw & 255},
                         {(cx + 1) & 255, (cy + 1) & 255, (cz + 1) & 255, (cw + 1) & 255}};
    const float q = Fade(fw0), r = Fade(fz0), t = Fade(fy0), s = Fade(fx0);

    // Corner (a, b, c, d) picks side 0 or 1 along x, y, z and w.
    auto corner = [&](int a, int b, int c, int d) {
        const int hash = kPerm[i[a][0] + kPerm[i[b][1] + kPerm[i[c][2] + kPerm[i[d][3]]]]];
        return Grad4(hash, f[a][0], f[b][1], f[c][2], f[d][3]);
    };
    float nx[2];
    // The 16 corners shrink to one value: 8 blends along w, 4 along z, 2 along y and the last
    // along x.
    for (int a = 0; a < 2; ++a) {
        float ny[2];
        for (int b = 0; b < 2; ++b) {
            const float nz0 = Lerp(q, corner(a, b, 0, 0), corner(a, b, 0, 1));
            const float nz1 = Lerp(q, corner(a, b, 1, 0), corner(a, b, 1, 1));
            ny[b] = Lerp(r, nz0, nz1);
        }
        nx[a] = Lerp(t, ny[0], ny[1]);
    }
    return 0.87f * Lerp(s, nx[0], nx[1]);
}

float SimplexNoise1(float x) {
    const int i0 = Cell(x);
    const int i1 = i0 + 1;
    const float x0 = x - static_cast<float>(i0);
    const float x1 = x0 - 1.0f;
    // The weight (1 - d * d)^4 is 1 at the corner and 0 one cell away, so only the two ends of the
    // cell matter.
    float t0 = 1.0f - x0 * x0;
    t0 *= t0;
    const float c0 = t0 * t0 * Grad1(kPerm[i0 & 255], x0);
    float t1 = 1.0f - x1 * x1;
    t1 *= t1;
    const float c1 = t1 * t1 * Grad1(kPerm[i1 & 255], x1);
    return 0.395f * (c0 + c1);
}

float SimplexNoise2(float x, float y) {
    constexpr float F = 0.366025403f;
    constexpr float G = 0.211324865f;
    // Skews the plane so that its triangles become halves of unit squares and Cell can find the
    // square; t undoes the skew for the square's origin.
    const float s = (x + y) * F;
    const int i = Cell(x + s), j = Cell(y + s);
    const float t = static_cast<float>(i + j) * G;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    int i1, j1;
    // The diagonal splits the square into two triangles; this picks the middle corner of the one
    // holding the point. A tie goes to (0, 1).
    if (x0 > y0) {
        i1 = 1;
        j1 = 0;
    } else {
        i1 = 0;
        j1 = 1;
    }
    const float x1 = x0 - static_cast<float>(i1) + G, y1 = y0 - static_cast<float>(j1) + G;
    // 0.42264973 is 2 * G, since the far corner lies one step along both axes.
    const float x2 = x0 - 1.0f + 0.42264973f, y2 = y0 - 1.0f + 0.42264973f;
    const int ii = i & 255, jj = j & 255;

    auto contribution = [](float xk, float yk, int hash) {
        float tk = 0.5f - xk * xk - yk * yk;
        // Must come before the squaring, which would turn a negative value into a positive
        // contribution from a corner out of reach.
        if (tk < 0.0f) return 0.0f;
        tk *= tk;
        return tk * tk * Grad2(hash, xk, yk);
    };
    const float c0 = contribution(x0, y0, kPerm[ii + kPerm[jj]]);
    const float c1 = contribution(x1, y1, kPerm[ii + i1 + kPerm[jj + j1]]);
    const float c2 = contribution(x2, y2, kPerm[ii + 1 + kPerm[jj + 1]]);
    return 45.23f * (c0 + c1 + c2);
}
