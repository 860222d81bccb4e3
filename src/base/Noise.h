#pragma once

// Deterministic smooth noise in single precision, with no seed: classic
// gradient noise in one to four dimensions and simplex noise in one and two.
// Every call works only on its arguments and a constant table, so any thread
// may call these.

float PerlinNoise1(float x);
float PerlinNoise2(float x, float y);
float PerlinNoise3(float x, float y, float z);
float PerlinNoise4(float x, float y, float z, float w);
float SimplexNoise1(float x);
float SimplexNoise2(float x, float y);

// The 256-entry reference permutation, stored twice (512 entries) so that
// perm[a + perm[b]] needs no wrapping for a, b in 0..255.
const unsigned char* NoisePermutation();
