// Reading skeleton JSON. Every name, index and count is checked before it
// is used, so that a damaged file gives an error text and no data.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/skeleton/Skeleton.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace qmskel {

// ------------------------------------------------------- atlas attachments

namespace {

// Copies the values, so an attachment keeps its own texture coordinates and sizes. The renderer
// object is read at this moment, so the page must have it before the skeleton is read.
void FromAtlasRegion(TextureRegion& out, const AtlasRegion& region) {
    out.rendererObject = region.page->getRendererObject();
    out.u = region.u;
    out.v = region.v;
    out.u2 = region.u2;
    out.v2 = region.v2;
    out.degrees = region.rotate ? 90 : 0;
    out.offsetX = region.offsetX;
    out.offsetY = region.offsetY;
    out.width = region.width;
    out.height = region.height;
    out.originalWidth = region.originalWidth;
    out.originalHeight = region.originalHeight;
}

}  // namespace

// The atlas is searched by path, while name goes to the attachment and the message. The caller
// takes over the raw pointer; on null the reason is in error, which ReadAttachment passes on.
RegionAttachment* AtlasAttachmentLoader::newRegionAttachment(Skin&, const std::string& name, const std::string& path) {
    const AtlasRegion* region = atlas.findRegion(path);
    if (!region) {
        error = "Region not found in atlas: " + path + " (region attachment: " + name + ")";
        return nullptr;
    }
    auto* attachment = new RegionAttachment(name);
    FromAtlasRegion(attachment->region, *region);
    return attachment;
}

MeshAttachment* AtlasAttachmentLoader::newMeshAttachment(Skin&, const std::string& name, const std::string& path) {
    const AtlasRegion* region = atlas.findRegion(path);
    if (!region) {
        error = "Region not found in atlas: " + path + " (mesh attachment: " + name + ")";
        return nullptr;
    }
    auto* attachment = new MeshAttachment(name);
    FromAtlasRegion(attachment->region, *region);
    return attachment;
}

BoundingBoxAttachment* AttachmentLoader::newBoundingBoxAttachment(Skin&, const std::string& name) {
    return new BoundingBoxAttachment(name);
}
PathAttachment* AttachmentLoader::newPathAttachment(Skin&, const std::string& name) { return new PathAttachment(name); }
PointAttachment* AttachmentLoader::newPointAttachment(Skin&, const std::string& name) {
    return new PointAttachment(name);
}
ClippingAttachment* AttachmentLoader::newClippingAttachment(Skin&, const std::string& name) {
    return new ClippingAttachment(name);
}

// ------------------------------------------------------------------ reader

SkeletonJson::SkeletonJson(Atlas* atlas) : loader(new AtlasAttachmentLoader(*atlas)), ownsLoader(true) {}
SkeletonJson::SkeletonJson(AttachmentLoader* loader) : loader(loader) {}
// Only the constructor that takes an atlas makes a loader of its own and sets ownsLoader; a loader
// that was handed in is left to whoever made it.
SkeletonJson::~SkeletonJson() {
    if (ownsLoader) delete loader;
}

namespace {

using Value = rapidjson::Value;

// Refusals unwind to readSkeletonData with the reason.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Mesh indices are 16 bits wide.
constexpr size_t kMaxMeshVertices = 65536;

// Being noreturn, it can stand in place of a return or a final branch. What the Reader has built
// so far is held by unique_ptrs and goes as the exception passes.
[[noreturn]] void Fail(const std::string& what) { throw ReadError(what); }

// A missing key gives fallback, but a null or a string under the key is refused. The limit of 1e9
// applies to the number as written, before the caller scales it.
float Number(const Value& object, const char* key, float fallback) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) Fail(std::string("\"") + key + "\" is not a number");
    const double d = it->value.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(std::string("\"") + key + "\" is out of range");
    return float(d);
}

// Unlike in Number, null counts as missing here. An attachment key with "name": null thus gets an
// empty name.
std::string Text(const Value& object, const char* key, const std::string& fallback) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return fallback;
    if (!it->value.IsString()) Fail(std::string("\"") + key + "\" is not a string");
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Null means the key is absent; a key with the wrong type is refused, so a caller that gets a
// pointer may use it as that type without a further check. The pointer leads into the parsed
// document and is good only as long as that lives.
const Value* Member(const Value& object, const char* key, bool (Value::*is)() const, const char* kind) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return nullptr;
    if (!(it->value.*is)()) Fail(std::string("\"") + key + "\" is not " + kind);
    return &it->value;
}
const Value* ArrayMember(const Value& o, const char* key) { return Member(o, key, &Value::IsArray, "an array"); }
const Value* ObjectMember(const Value& o, const char* key) { return Member(o, key, &Value::IsObject, "an object"); }

const Value& RequireObject(const Value& v, const std::string& what) {
    if (!v.IsObject()) Fail(what + " is not an object");
    return v;
}

// "rrggbbaa" (or "rrggbb") to 0..1 channels.
void ReadColour(const Value& object, const char* key, float out[4]) {
    const std::string text = Text(object, key, "");
    // Missing, null and empty text leave out untouched, so the channels must hold their defaults
    // before the call. Six digits fill only the first three: "ff8000" gives 1, about 0.502 and 0,
    // and the alpha stays as it was.
    if (text.empty()) return;
    if (text.size() != 8 && text.size() != 6) Fail("colour \"" + text + "\" is not rrggbbaa");
    for (size_t i = 0; i < text.size() / 2; ++i) {
        unsigned n = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char ch = text[2 * i + k];
            int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
            if (digit < 0) Fail("colour \"" + text + "\" is not rrggbbaa");
            // Two digits make one byte, high digit first: "c8" is 12 * 16 + 8 = 200, stored as
            // about 0.784.
            n = n * 16 + unsigned(digit);
        }
        out[i] = float(n) / 255.0f;
    }
}

std::vector<float> Floats(const Value& array, const char* what) {
    std::vector<float> out;
    out.reserve(array.Size());
    for (const Value& v : array.GetArray()) {
        if (!v.IsNumber() || !std::isfinite(v.GetDouble()))
            Fail(std::string(what) + " holds a value that is not a number");
        out.push_back(float(v.GetDouble()));
    }
    return out;
}

// Builds one SkeletonData in data, step by step, and throws ReadError at the first fault. Each
// step looks names up in what the earlier ones have stored there.
class Reader {
public:
    Reader(AttachmentLoader& loader, float scale) : loader(loader), scale(scale) {}
    std::unique_ptr<SkeletonData> Read(const Value& root);

private:
    void ReadBones(const Value& root);
    void ReadSlots(const Value& root);
    void ReadSkins(const Value& root);
    void ReadSkin(const std::string& name, const Value& slots);
    std::unique_ptr<Attachment> ReadAttachment(Skin& skin, const std::string& name, const Value& map);
    void ReadMesh(MeshAttachment& mesh, const Value& map);
    void ReadAnimation(const std::string& name, const Value& map);
    void ReadCurve(const Value& key, Curve& curve);
    float ReadKeys(const Value& keys, Timeline& timeline, const char* xName, const char* yName, float fallback,
                   float valueScale);

    AttachmentLoader& loader;
    float scale;
    std::unique_ptr<SkeletonData> data;
};

std::unique_ptr<SkeletonData> Reader::Read(const Value& root) {
    if (!root.IsObject()) Fail("the root is not an object");
    data = std::make_unique<SkeletonData>();
    if (const Value* skeleton = ObjectMember(root, "skeleton")) {
        data->x = Number(*skeleton, "x", 0);
        data->y = Number(*skeleton, "y", 0);
        data->width = Number(*skeleton, "width", 0);
        data->height = Number(*skeleton, "height", 0);
    }
    // The order matters: slots look up bones, skins look up slots and check mesh bone indices
    // against the bone count, and animations look up both bones and slots. A later section called
    // early would find nothing and refuse a good file.
    ReadBones(root);
    ReadSlots(root);
    ReadSkins(root);
    if (const Value* animations = ObjectMember(root, "animations"))
        for (const auto& member : animations->GetObject())
            ReadAnimation(std::string(member.name.GetString(), member.name.GetStringLength()), member.value);
    // data is a member, so a plain return would try to copy the unique_ptr; the move hands over
    // ownership and leaves data empty.
    return std::move(data);
}

void Reader::ReadBones(const Value& root) {
    const Value* bones = ArrayMember(root, "bones");
    if (!bones || bones->Empty()) Fail("the skeleton has no bones");
    for (const Value& map : bones->GetArray()) {
        RequireObject(map, "a bone");
        auto bone = std::make_unique<BoneData>();
        bone->index = int32_t(data->bones.size());
        bone->name = Text(map, "name", "");
        if (bone->name.empty()) Fail("a bone has no name");
        if (data->findBone(bone->name)) Fail("bone \"" + bone->name + "\" is named twice");
        const std::string parent = Text(map, "parent", "");
        if (!parent.empty()) {
            // The bone itself is not in data yet, so only bones listed earlier can be found. Every
            // parent therefore comes before its children in data->bones, and no bone can be its
            // own ancestor.
            bone->parent = data->findBone(parent);
            if (!bone->parent) Fail("parent bone not found: " + parent);
        } else if (!data->bones.empty()) {
            Fail("bone \"" + bone->name + "\" has no parent; only the first bone may be the root");
        }
        // Only distances take the scale. Rotation, shear and the scale factors do not depend on
        // the unit of length and stay as written.
        bone->length = Number(map, "length", 0) * scale;
        bone->x = Number(map, "x", 0) * scale;
        bone->y = Number(map, "y", 0) * scale;
        bone->rotation = Number(map, "rotation", 0);
        bone->scaleX = Number(map, "scaleX", 1);
        bone->scaleY = Number(map, "scaleY", 1);
        bone->shearX = Number(map, "shearX", 0);
        bone->shearY = Number(map, "shearY", 0);
        const std::string transform = Text(map, "transform", "normal");
        if (transform != "normal")
            Fail("bone \"" + bone->name + "\": transform \"" + transform + "\" is not supported");
        data->bones.push_back(std::move(bone));
    }
}

void Reader::ReadSlots(const Value& root) {
    const Value* slots = ArrayMember(root, "slots");
    if (!slots) return;
    for (const Value& map : slots->GetArray()) {
        RequireObject(map, "a slot");
        auto slot = std::make_unique<SlotData>();
        slot->index = int32_t(data->slots.size());
        slot->name = Text(map, "name", "");
        if (slot->name.empty()) Fail("a slot has no name");
        if (data->findSlot(slot->name)) Fail("slot \"" + slot->name + "\" is named twice");
        const std::string bone = Text(map, "bone", "");
        slot->bone = data->findBone(bone);
        if (!slot->bone) Fail("slot bone not found: " + bone);
        ReadColour(map, "color", slot->color);
        // Kept as a name and not looked up, since the skins that hold the attachments are read
        // later. Empty when the slot names none.
        slot->attachmentName = Text(map, "attachment", "");
        data->slots.push_back(std::move(slot));
    }
}

void Reader::ReadSkins(const Value& root) {
    auto it = root.FindMember("skins");
    if (it == root.MemberEnd()) return;
    if (it->value.IsArray()) {
        for (const Value& skin : it->value.GetArray()) {
            RequireObject(skin, "a skin");
            const std::string name = Text(skin, "name", "");
            if (name.empty()) Fail("a skin has no name");
            static const Value kEmpty(rapidjson::kObjectType);
            const Value* attachments = ObjectMember(skin, "attachments");
            ReadSkin(name, attachments ? *attachments : kEmpty);
        }
    } else if (it->value.IsObject()) {
        // The older layout: skin names as keys.
        for (const auto& member : it->value.GetObject())
            ReadSkin(member.name.GetString(), RequireObject(member.value, "a skin"));
    } else {
        Fail("\"skins\" is neither an array nor an object");
    }
}

void Reader::ReadSkin(const std::string& name, const Value& slots) {
    if (data->findSkin(name)) Fail("skin \"" + name + "\" is named twice");
    data->skins.push_back(std::make_unique<Skin>(name));
    Skin& skin = *data->skins.back();
    if (name == "default") data->defaultSkin = &skin;
    for (const auto& slotMember : slots.GetObject()) {
        const std::string slotName = slotMember.name.GetString();
        const SlotData* slot = data->findSlot(slotName);
        if (!slot) Fail("skin slot not found: " + slotName);
        for (const auto& entry : RequireObject(slotMember.value, "a skin entry").GetObject()) {
            const std::string attachmentName = entry.name.GetString();
            std::unique_ptr<Attachment> attachment = ReadAttachment(skin, attachmentName, entry.value);
            // Filed under the key of the entry, even when the map gives another "name"; that one
            // goes to the loader instead. A null attachment, from a loader that declines one of
            // the simpler types, is left out without an error.
            if (attachment) skin.setAttachment(slot->index, attachmentName, std::move(attachment));
        }
    }
}

std::unique_ptr<Attachment> Reader::ReadAttachment(Skin& skin, const std::string& name, const Value& map) {
    RequireObject(map, "attachment " + name);
    // Each value falls back on the one before. An entry "head" with "name": "head2" and no path
    // asks the loader for "head2"; with neither, it asks for "head".
    const std::string attachmentName = Text(map, "name", name);
    const std::string path = Text(map, "path", attachmentName);
    const std::string type = Text(map, "type", "region");
    std::unique_ptr<Attachment> out;
    // Cleared first so that a refusal does not report the message of an earlier attachment; a
    // loader that sets none gets the general text below.
    loader.error.clear();
    if (type == "region") {
        std::unique_ptr<RegionAttachment> region(loader.newRegionAttachment(skin, attachmentName, path));
        if (!region) Fail(loader.error.empty() ? "attachment " + name + " was refused" : loader.error);
        region->path = path;
        region->x = Number(map, "x", 0) * scale;
        region->y = Number(map, "y", 0) * scale;
        region->scaleX = Number(map, "scaleX", 1);
        region->scaleY = Number(map, "scaleY", 1);
        region->rotation = Number(map, "rotation", 0);
        region->width = Number(map, "width", 32) * scale;
        region->height = Number(map, "height", 32) * scale;
        ReadColour(map, "color", region->color);
        region->updateRegion();
        out = std::move(region);
    } else if (type == "mesh") {
        std::unique_ptr<MeshAttachment> mesh(loader.newMeshAttachment(skin, attachmentName, path));
        if (!mesh) Fail(loader.error.empty() ? "attachment " + name + " was refused" : loader.error);
        mesh->path = path;
        ReadMesh(*mesh, map);
        mesh->updateRegion();
        out = std::move(mesh);
    } else if (type == "boundingbox") {
        out.reset(loader.newBoundingBoxAttachment(skin, attachmentName));
    } else if (type == "path") {
        out.reset(loader.newPathAttachment(skin, attachmentName));
    } else if (type == "point") {
        out.reset(loader.newPointAttachment(skin, attachmentName));
    } else if (type == "clipping") {
        out.reset(loader.newClippingAttachment(skin, attachmentName));
    } else {
        Fail("attachment " + name + ": type \"" + type + "\" is not supported");
    }
    if (out) loader.configureAttachment(out.get());
    return out;
}

void Reader::ReadMesh(MeshAttachment& mesh, const Value& map) {
    const Value* uvs = ArrayMember(map, "uvs");
    const Value* triangles = ArrayMember(map, "triangles");
    const Value* vertices = ArrayMember(map, "vertices");
    if (!uvs || !triangles || !vertices) Fail("mesh " + mesh.getName() + " lacks uvs, triangles or vertices");
    mesh.regionUVs = Floats(*uvs, "uvs");
    if (mesh.regionUVs.size() % 2 != 0) Fail("mesh " + mesh.getName() + ": odd number of uvs");
    // Two floats make one vertex, so the uvs settle the vertex count, and triangles and vertices
    // are measured against it.
    const size_t count = mesh.regionUVs.size() / 2;
    if (count > kMaxMeshVertices) Fail("mesh " + mesh.getName() + " has too many vertices");
    for (const Value& t : triangles->GetArray()) {
        // IsUint refuses negative and fractional numbers. As count is at most 65536, an index that
        // passes is at most 65535, and the cast to uint16_t loses nothing.
        if (!t.IsUint() || t.GetUint() >= count) Fail("mesh " + mesh.getName() + ": a triangle index is out of range");
        mesh.triangles.push_back(uint16_t(t.GetUint()));
    }
    if (mesh.triangles.size() % 3 != 0) Fail("mesh " + mesh.getName() + ": triangles are not in threes");
    std::vector<float> raw = Floats(*vertices, "vertices");
    mesh.setWorldVerticesLength(count * 2);
    // The length tells the two layouts apart. Four vertices take 8 floats when plain; weighted,
    // each needs at least 5 (a count and one group of four), so 20 or more, and a complete
    // weighted list cannot be mistaken for a plain one.
    if (raw.size() == count * 2) {
        for (float& v : raw) v *= scale;
        mesh.vertices = std::move(raw);
    } else {
        // Weighted: per vertex a bone count, then {bone, x, y, weight}.
        size_t i = 0;
        for (size_t vertex = 0; vertex < count; ++vertex) {
            if (i >= raw.size()) Fail("mesh " + mesh.getName() + ": weighted vertices end early");
            const float n = raw[i++];
            if (n < 1 || n > float(data->bones.size()) || n != std::floor(n))
                Fail("mesh " + mesh.getName() + ": bad bone count");
            // bones holds the count followed by that many bone indices, while vertices holds x, y
            // and weight for each. The input 2, 0, 5, 6, 0.5, 3, 7, 8, 0.5 adds 2, 0, 3 to bones
            // and, at scale 1, six floats to vertices.
            mesh.bones.push_back(int32_t(n));
            for (int32_t j = 0; j < int32_t(n); ++j) {
                if (i + 4 > raw.size()) Fail("mesh " + mesh.getName() + ": weighted vertices end early");
                const float bone = raw[i];
                if (bone < 0 || bone >= float(data->bones.size()) || bone != std::floor(bone))
                    Fail("mesh " + mesh.getName() + ": a bone index is out of range");
                mesh.bones.push_back(int32_t(bone));
                mesh.vertices.push_back(raw[i + 1] * scale);
                mesh.vertices.push_back(raw[i + 2] * scale);
                mesh.vertices.push_back(raw[i + 3]);
                i += 4;
            }
        }
        if (i != raw.size()) Fail("mesh " + mesh.getName() + ": vertices do not match uvs");
    }
    // The file counts hull vertices, hullLength counts floats: 4 becomes 8. Number's limit of 1e9
    // keeps the doubled value within int32_t.
    mesh.hullLength = int32_t(Number(map, "hull", 0)) * 2;
    mesh.width = Number(map, "width", 0) * scale;
    mesh.height = Number(map, "height", 0) * scale;
    ReadColour(map, "color", mesh.color);
}

void Reader::ReadCurve(const Value& key, Curve& curve) {
    auto it = key.FindMember("curve");
    // Without the key, and for "linear", the curve keeps the kind it was created with.
    if (it == key.MemberEnd()) return;
    const Value& v = it->value;
    if (v.IsString()) {
        const std::string kind = v.GetString();
        if (kind == "stepped")
            curve.kind = Curve::Stepped;
        else if (kind != "linear")
            Fail("curve \"" + kind + "\" is not known");
        return;
    }
    float c[4];
    if (v.IsNumber()) {
        // In this form the first number sits under "curve" itself and the rest under c2 to c4,
        // each with a default: "curve": 0.25 with "c3": 0.75 gives 0.25, 0, 0.75, 1.
        c[0] = Number(key, "curve", 0);
        c[1] = Number(key, "c2", 0);
        c[2] = Number(key, "c3", 1);
        c[3] = Number(key, "c4", 1);
    } else if (v.IsArray() && v.Size() == 4) {
        const std::vector<float> f = Floats(v, "curve");
        std::copy(f.begin(), f.end(), c);
    } else {
        Fail("a curve is neither a name nor four numbers");
    }
    // Control x outside 0..1 would make time run backwards.
    if (c[0] < 0 || c[0] > 1 || c[2] < 0 || c[2] > 1) Fail("a curve's control x lies outside 0..1");
    // Only the x values are limited; cy1 and cy2 may lie outside 0..1, which lets a value
    // overshoot and come back.
    curve.kind = Curve::Bezier;
    curve.cx1 = c[0];
    curve.cy1 = c[1];
    curve.cx2 = c[2];
    curve.cy2 = c[3];
}

float Reader::ReadKeys(const Value& keys, Timeline& timeline, const char* xName, const char* yName, float fallback,
                       float valueScale) {
    // The result is the time of the last key, which is also the greatest, as the times may not
    // decrease; with no keys it is 0. Every element of the array adds exactly one key to the
    // timeline, in the same order.
    float last = 0;
    for (const Value& map : keys.GetArray()) {
        RequireObject(map, "a key");
        Key key;
        key.time = Number(map, "time", 0);
        // Equal times are accepted, so two keys may share a moment; only a step back or a time
        // before 0 is refused.
        if (key.time < 0 || (!timeline.keys.empty() && key.time < timeline.keys.back().time))
            Fail("key times go backwards");
        key.values[0] = Number(map, xName, fallback) * valueScale;
        // A null yName means the timeline has one value per key, as for rotation, and values[1]
        // keeps its initial value. The fallback is multiplied by valueScale too.
        if (yName) key.values[1] = Number(map, yName, fallback) * valueScale;
        ReadCurve(map, key.curve);
        last = key.time;
        timeline.keys.push_back(std::move(key));
    }
    return last;
}

void Reader::ReadAnimation(const std::string& name, const Value& map) {
    RequireObject(map, "animation " + name);
    if (data->findAnimation(name)) Fail("animation \"" + name + "\" is named twice");
    // Collected here and given to the Animation only at the end, when the duration over all bones
    // and slots is known.
    std::vector<Timeline> timelines;
    float duration = 0;
    if (const Value* bones = ObjectMember(map, "bones")) {
        for (const auto& boneMember : bones->GetObject()) {
            const std::string boneName = boneMember.name.GetString();
            const BoneData* bone = data->findBone(boneName);
            if (!bone) Fail("bone not found: " + boneName);
            for (const auto& timelineMember : RequireObject(boneMember.value, "a bone timeline").GetObject()) {
                const std::string kind = timelineMember.name.GetString();
                if (!timelineMember.value.IsArray()) Fail("timeline " + kind + " is not an array");
                Timeline timeline;
                timeline.target = bone->index;
                float last = 0;
                if (kind == "rotate") {
                    timeline.kind = TimelineKind::Rotate;
                    // Older files name the angle "angle", newer ones "value".
                    last = ReadKeys(timelineMember.value, timeline, "angle", nullptr, 0, 1);
                    // Key k came from element k, as ReadKeys adds one key for each, and ReadKeys
                    // has already made sure that each is an object, which HasMember needs. Where
                    // "value" is present it wins over "angle".
                    for (size_t k = 0; k < timeline.keys.size(); ++k)
                        if (timelineMember.value[rapidjson::SizeType(k)].HasMember("value"))
                            timeline.keys[k].values[0] =
                                Number(timelineMember.value[rapidjson::SizeType(k)], "value", 0);
                } else if (kind == "translate") {
                    timeline.kind = TimelineKind::Translate;
                    // Translation is a distance, so it takes the same scale as the bone positions
                    // in ReadBones.
                    last = ReadKeys(timelineMember.value, timeline, "x", "y", 0, scale);
                } else if (kind == "scale") {
                    timeline.kind = TimelineKind::Scale;
                    // The fallback is 1 here, since a missing axis must leave the size alone: a
                    // key with only "x": 2 gives 2 and 1.
                    last = ReadKeys(timelineMember.value, timeline, "x", "y", 1, 1);
                } else if (kind == "shear") {
                    timeline.kind = TimelineKind::Shear;
                    last = ReadKeys(timelineMember.value, timeline, "x", "y", 0, 1);
                } else {
                    Fail("bone timeline \"" + kind + "\" is not supported");
                }
                duration = std::max(duration, last);
                timelines.push_back(std::move(timeline));
            }
        }
    }
    if (const Value* slots = ObjectMember(map, "slots")) {
        for (const auto& slotMember : slots->GetObject()) {
            const std::string slotName = slotMember.name.GetString();
            const SlotData* slot = data->findSlot(slotName);
            if (!slot) Fail("slot not found: " + slotName);
            for (const auto& timelineMember : RequireObject(slotMember.value, "a slot timeline").GetObject()) {
                const std::string kind = timelineMember.name.GetString();
                if (!timelineMember.value.IsArray()) Fail("timeline " + kind + " is not an array");
                Timeline timeline;
                timeline.target = slot->index;
                if (kind == "attachment")
                    timeline.kind = TimelineKind::Attachment;
                else if (kind == "color")
                    timeline.kind = TimelineKind::Color;
                else
                    Fail("slot timeline \"" + kind + "\" is not supported");
                // ReadKeys handles plain numbers only, so slot keys, which hold a name or a
                // colour, are read here under the same rule for times.
                for (const Value& keyMap : timelineMember.value.GetArray()) {
                    RequireObject(keyMap, "a key");
                    Key key;
                    key.time = Number(keyMap, "time", 0);
                    if (key.time < 0 || (!timeline.keys.empty() && key.time < timeline.keys.back().time))
                        Fail("key times go backwards");
                    if (timeline.kind == TimelineKind::Attachment) {
                        // Empty for a missing or null name, that is, for a key that names no
                        // attachment.
                        key.name = Text(keyMap, "name", "");
                        // There is nothing between two names to blend, so each holds until the
                        // next key.
                        key.curve.kind = Curve::Stepped;
                    } else {
                        // Starts from the slot's own colour, since ReadColour may fill nothing or
                        // only three channels. With a slot alpha of 0.5, the key "ff0000" gives 1,
                        // 0, 0, 0.5.
                        std::copy(slot->color, slot->color + 4, key.values);
                        ReadColour(keyMap, "color", key.values);
                        ReadCurve(keyMap, key.curve);
                    }
                    duration = std::max(duration, key.time);
                    timeline.keys.push_back(std::move(key));
                }
                timelines.push_back(std::move(timeline));
            }
        }
    }
    // An animation with neither bones nor slots is still kept, with no timelines and a duration of
    // 0.
    data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
}

}  // namespace

// Returns data that the caller owns and must delete, or null with the reason in error. A
// successful read leaves error empty. The text needs no closing zero, as length bounds it.
SkeletonData* SkeletonJson::readSkeletonData(const char* json, size_t length) {
    error.clear();
    rapidjson::Document document;
    // Iterative parsing: deep nesting in a damaged file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(json, length);
    // The parser stops after the root value, so bytes behind it are not looked at and cause no
    // error.
    if (document.HasParseError()) {
        error = std::string("Invalid JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                std::to_string(document.GetErrorOffset());
        return nullptr;
    }
    try {
        Reader reader(*loader, scale);
        // release passes ownership out as a raw pointer. If Read throws, it is not reached, and
        // the Reader frees the half-built data.
        return reader.Read(document).release();
    } catch (const ReadError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    return nullptr;
}

}  // namespace qmskel
