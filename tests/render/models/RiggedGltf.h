/*
 * Builds the raw bytes of a small skinned mesh in one string, then writes the JSON that describes
 * them and embeds the same bytes as a base64 data URI, so the returned string is a complete glTF
 * document. RiggedGltf notes bin.size() before each block, and those offsets become the
 * bufferViews. Accessor k reads bufferView k, so the order of the blocks, the views and the
 * accessors must stay in step. Append supplies the bytes and Base64 their text form; both work on
 * the caller's strings, so calls share no state.
 */
#pragma once
// A rigged, animated glTF model written in memory, for the model tests and
// benchmarks: nothing downloaded, every key known.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace qm3dtest {

// Packs three bytes into 24 bits and writes them as four 6-bit digits. A tail of one byte gives
// two digits and "==", a tail of two gives three digits and "=": "M" becomes "TQ==". Empty input
// gives an empty string.
inline std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts matter where char is signed: a byte of 0x80 or more would otherwise
        // extend its sign over the bits of its neighbours.
        const uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += digits[(v >> s) & 63];
    }
    if (i < bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Copies each value as it lies in memory. glTF buffers are little-endian, so this relies on a
// little-endian host. Callers name T because it fixes the width written and because the lists mix
// int and float literals.
template <typename T> void Append(std::string& to, std::initializer_list<T> values) {
    for (T v : values) to.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A two-bone strip 1 wide and 2 high, in a grid of columns x rows quads: the lower vertices follow "Lower", the
// upper ones "Upper" (a child 1 up). Animation "Wave" (2 s): Lower slides to
// x = 1 over the whole time, Upper turns 90 degrees about z by 1 s and back
// by 2 s, and its scale steps to 2 at 1 s (no blending between steps). Its
// material is (0.2, 0.4, 0.6). With a sliver, a thin triangle at the top reaching
// from z -1 to 1 gives the model depth (and its blob shadow a radius).
inline std::string RiggedGltf(bool withSliver = false, int columns = 1, int rows = 1) {
    std::string bin;
    // Both columns and rows must be at least 1, since the positions divide by them, and the
    // vertices must stay within reach of 16-bit indices. The default 1 x 1 grid has 4 vertices and
    // 6 indices.
    const int perRow = columns + 1, vertexCount = perRow * (rows + 1), indexCount = columns * rows * 6;
    const size_t positions = bin.size();
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) Append<float>(bin, {float(i) / columns - 0.5f, 2.0f * j / rows, 0});
    const size_t normals = bin.size();
    for (int v = 0; v < vertexCount; ++v) Append<float>(bin, {0, 0, 1});
    const size_t joints = bin.size();
    // The number is a place in the skin's joint list, not a node. With rows = 1, row 0 gets joint
    // 0 and row 1 gets joint 1; with rows = 2 the middle row (2 > 2 is false) stays with joint 0.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) Append<uint8_t>(bin, {uint8_t(2 * j > rows ? 1 : 0), 0, 0, 0});
    const size_t weights = bin.size();
    for (int v = 0; v < vertexCount; ++v) Append<float>(bin, {1, 0, 0, 0});
    const size_t indices = bin.size();
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Corners run anticlockwise seen from +z, which agrees with the normals. In the 1 x 1
            // grid a = 0, b = 1, c = 3, d = 2, giving triangles 0 1 3 and 0 3 2.
            const uint16_t a = uint16_t(j * perRow + i), b = uint16_t(a + 1), c = uint16_t(b + perRow),
                           d = uint16_t(a + perRow);
            // Six 2-byte indices make 12 bytes a quad, so the floats that follow stay 4-byte
            // aligned without padding.
            Append<uint16_t>(bin, {a, b, c, a, c, d});
        }
    const size_t ibm = bin.size();
    Append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Matrices are column by column, so the translation sits in the last four numbers. The -1
    // undoes the rest position of "Upper", 1 up.
    Append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
    const size_t times3 = bin.size();
    Append<float>(bin, {0, 1, 2});
    const size_t times2 = bin.size();
    Append<float>(bin, {0, 2});
    const size_t rotations = bin.size();
    const float h = std::sqrt(0.5f);
    // Quaternions are x, y, z, w. A turn of 90 degrees about z needs the sine and cosine of 45
    // degrees, both sqrt(0.5).
    Append<float>(bin, {0, 0, 0, 1, 0, 0, h, h, 0, 0, 0, 1});
    const size_t slides = bin.size();
    Append<float>(bin, {0, 0, 0, 1, 0, 0});
    const size_t scales = bin.size();
    Append<float>(bin, {1, 1, 1, 2, 2, 2, 1, 1, 1});
    const size_t sliver = bin.size();
    Append<float>(bin, {0.5f, 2, -1, 0.49f, 2, 1, 0.5f, 2, 1});
    const size_t sliverNormals = bin.size();
    Append<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    const size_t end = bin.size();

    auto view = [](size_t offset, size_t length) {
        return "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(length) +
               "}";
    };
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)";
    // Only the child list depends on withSliver. Node 4, its mesh and its bytes are written either
    // way, so the numbering never shifts; without the link the scene does not reach them.
    json += withSliver ? R"("nodes":[{"name":"Root","children":[1,2,4]},)"
                       : R"("nodes":[{"name":"Root","children":[1,2]},)";
    // Nodes are referred to by position: Root 0, Body 1, Lower 2, Upper 3, Sliver 4. The skin and
    // the animation channels below use these numbers.
    json += R"({"name":"Body","mesh":0,"skin":0},)";
    json += R"({"name":"Lower","children":[3]},{"name":"Upper","translation":[0,1,0]},{"name":"Sliver","mesh":1}],)";
    json += R"("skins":[{"joints":[2,3],"inverseBindMatrices":5}],)";
    json += R"("meshes":[{"name":"Strip","primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"JOINTS_0":2,)";
    json += R"("WEIGHTS_0":3},"indices":4,"material":0}]},)";
    // Without indices the three vertices form one triangle in order, and without joints the skin
    // leaves it alone.
    json += R"({"name":"Sliver","primitives":[{"attributes":{"POSITION":11,"NORMAL":12},"material":0}]}],)";
    json += R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.2,0.4,0.6,1]}}],)";
    json += R"("animations":[{"name":"Wave","channels":[)";
    json += R"({"sampler":0,"target":{"node":3,"path":"rotation"}},)";
    json += R"({"sampler":1,"target":{"node":2,"path":"translation"}},)";
    json += R"({"sampler":2,"target":{"node":3,"path":"scale"}}],)";
    // The first two samplers name no interpolation, so glTF's default, linear, applies to them.
    json += R"("samplers":[{"input":6,"output":8},{"input":7,"output":9},)";
    json += R"({"input":6,"output":10,"interpolation":"STEP"}]}],)";
    json += R"("accessors":[)";
    const std::string n = std::to_string(vertexCount);
    // These bounds hold for any grid size, because more columns and rows only divide the same
    // strip more finely.
    json +=
        R"({"bufferView":0,"componentType":5126,"count":)" + n + R"(,"type":"VEC3","min":[-0.5,0,0],"max":[0.5,2,0]},)";
    json += R"({"bufferView":1,"componentType":5126,"count":)" + n + R"(,"type":"VEC3"},)";
    json += R"({"bufferView":2,"componentType":5121,"count":)" + n + R"(,"type":"VEC4"},)";
    json += R"({"bufferView":3,"componentType":5126,"count":)" + n + R"(,"type":"VEC4"},)";
    json += R"({"bufferView":4,"componentType":5123,"count":)" + std::to_string(indexCount) + R"(,"type":"SCALAR"},)";
    json += R"({"bufferView":5,"componentType":5126,"count":2,"type":"MAT4"},)";
    json += R"({"bufferView":6,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[2]},)";
    json += R"({"bufferView":7,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[2]},)";
    json += R"({"bufferView":8,"componentType":5126,"count":3,"type":"VEC4"},)";
    json += R"({"bufferView":9,"componentType":5126,"count":2,"type":"VEC3"},)";
    json += R"({"bufferView":10,"componentType":5126,"count":3,"type":"VEC3"},)";
    json += R"({"bufferView":11,"componentType":5126,"count":3,"type":"VEC3","min":[0.49,2,-1],"max":[0.5,2,1]},)";
    json += R"({"bufferView":12,"componentType":5126,"count":3,"type":"VEC3"}],)";
    // Each length is the distance to the next block's offset, so a new block needs its own offset
    // here and in the right place.
    json += "\"bufferViews\":[" + view(positions, normals - positions) + "," + view(normals, joints - normals) + "," +
            view(joints, weights - joints) + "," + view(weights, indices - weights) + "," +
            view(indices, ibm - indices) + "," + view(ibm, times3 - ibm) + "," + view(times3, times2 - times3) + "," +
            view(times2, rotations - times2) + "," + view(rotations, slides - rotations) + "," +
            view(slides, scales - slides) + "," + view(scales, sliver - scales) + "," +
            view(sliver, sliverNormals - sliver) + "," + view(sliverNormals, end - sliverNormals) + "],";
    json += "\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
            ",\"uri\":\"data:application/octet-stream;base64," + Base64(bin) + "\"}]}";
    return json;
}

}  // namespace qm3dtest
