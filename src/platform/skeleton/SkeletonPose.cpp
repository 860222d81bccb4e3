// Posing: bone world transforms, slots and skins, attachment vertices, and
// the timelines of animations with their curves.
#include <algorithm>
#include <cmath>

#include "platform/skeleton/Skeleton.h"

namespace qmskel {

namespace {

// Angles are kept in degrees; std::sin and std::cos take radians, so each angle is multiplied by
// this first.
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
// One flag for the whole process, not per skeleton. Bone::updateWorldTransform reads it for root
// bones, so a change shows only after the next world update.
bool gYDown = false;

}  // namespace

// ------------------------------------------------------------------ bones

Bone::Bone(BoneData& data, Skeleton& skeleton, Bone* parent) : data(data), skeleton(skeleton), parent(parent) {
    setToSetupPose();
}

void Bone::setYDown(bool down) { gYDown = down; }
bool Bone::isYDown() { return gYDown; }

// Resets only the local values; the world matrix keeps its old contents until updateWorldTransform
// runs.
void Bone::setToSetupPose() {
    x = data.x;
    y = data.y;
    rotation = data.rotation;
    scaleX = data.scaleX;
    scaleY = data.scaleY;
    shearX = data.shearX;
    shearY = data.shearY;
}

// Turns the local pose into a world matrix: (a, c) is where the bone's x axis points, (b, d) its y
// axis, and worldX, worldY its origin. A child reads its parent's finished matrix, so the parent
// has to be updated first in the same pass.
void Bone::updateWorldTransform() {
    const float rx = (rotation + shearX) * kDegRad;
    // The y axis stands 90 degrees ahead of the x axis, and each shear tilts just its own axis.
    // With rotation 90, no shear and scale 1, the axes come out as (0, 1) and (-1, 0).
    const float ry = (rotation + 90.0f + shearY) * kDegRad;
    const float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
    const float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
    if (!parent) {
        // The root carries the skeleton's place; y down flips the y row.
        const float sy = gYDown ? -1.0f : 1.0f;
        // Only the c and d row is negated, and only here: children multiply by this matrix and so
        // inherit the flip. Negating again in a child would undo it.
        a = la;
        b = lb;
        c = lc * sy;
        d = ld * sy;
        worldX = x + skeleton.x;
        worldY = y * sy + skeleton.y;
        return;
    }
    const Bone& p = *parent;
    // The local offset is carried through the parent's axes. For a parent at (100, 50) turned by
    // 90 degrees, a child at x = 10, y = 0 lands at (100, 60).
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
}

// ------------------------------------------------------------------ slots

Slot::Slot(SlotData& data, Bone& bone) : data(data), bone(bone) { std::copy(data.color, data.color + 4, color); }

// ------------------------------------------------------------------ skins

void Skin::setAttachment(int32_t slotIndex, const std::string& attachmentName, std::unique_ptr<Attachment> attachment) {
    // The skin owns its attachments. Storing under a slot and name already in use destroys the
    // previous attachment, and raw pointers to it, such as one held by a slot, end with it.
    attachments[{slotIndex, attachmentName}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int32_t slotIndex, const std::string& attachmentName) const {
    auto it = attachments.find({slotIndex, attachmentName});
    return it == attachments.end() ? nullptr : it->second.get();
}

// --------------------------------------------------------------- skeleton

Skeleton::Skeleton(SkeletonData& data) : data(data) {
    // Each parent is looked up among the bones already built, so the data must list a parent
    // before its children, and each index must equal the bone's place in the list. Bones sit
    // behind unique_ptr, so these raw pointers stay valid while the vector grows.
    for (const auto& boneData : data.bones) {
        Bone* parent = boneData->parent ? bones[size_t(boneData->parent->index)].get() : nullptr;
        bones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
    }
    for (const auto& slotData : data.slots) {
        slots.push_back(std::make_unique<Slot>(*slotData, *bones[size_t(slotData->bone->index)]));
        drawOrder.push_back(slots.back().get());
    }
    // Runs last because it needs the complete slot list. No skin is chosen yet, so attachments
    // come from the default skin.
    setSlotsToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) const {
    const BoneData* found = data.findBone(name);
    // The data can gain bones after this skeleton was built; an index past its own list gives null
    // instead of a read out of range.
    return found && size_t(found->index) < bones.size() ? bones[size_t(found->index)].get() : nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    const SlotData* found = data.findSlot(name);
    return found && size_t(found->index) < slots.size() ? slots[size_t(found->index)].get() : nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    Skin* found = data.findSkin(name);
    if (!found) return false;
    setSkin(found);
    return true;
}

void Skeleton::setSkin(Skin* newSkin) {
    // Choosing the current skin again changes nothing, so attachments swapped by hand or by an
    // animation survive.
    if (newSkin == skin) return;
    skin = newSkin;
    // Clearing the skin leaves the slots showing what they had; setSlotsToSetupPose picks their
    // attachments anew from the default skin.
    if (!skin) return;
    // Slots show the new skin's attachment of their setup name.
    for (const auto& slot : slots) {
        const std::string& name = slot->getData().attachmentName;
        if (name.empty()) continue;
        // A slot whose setup name is missing from the new skin keeps its present attachment rather
        // than going empty.
        if (Attachment* attachment = skin->getAttachment(slot->getData().index, name)) slot->setAttachment(attachment);
    }
}

// The chosen skin wins and the default skin fills its gaps, so a skin need hold only the
// attachments that differ.
Attachment* Skeleton::getAttachment(int32_t slotIndex, const std::string& name) const {
    if (skin)
        if (Attachment* attachment = skin->getAttachment(slotIndex, name)) return attachment;
    return data.defaultSkin ? data.defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

// An empty name hides the slot and counts as success. An unknown slot or attachment returns false
// and leaves everything as it was.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (const auto& bone : bones) bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // The draw order is rebuilt from the slot list, which drops any reordering made since.
    drawOrder.clear();
    for (const auto& slot : slots) {
        drawOrder.push_back(slot.get());
        const SlotData& slotData = slot->getData();
        std::copy(slotData.color, slotData.color + 4, slot->color);
        slot->setAttachment(slotData.attachmentName.empty() ? nullptr
                                                            : getAttachment(slotData.index, slotData.attachmentName));
    }
}

void Skeleton::updateWorldTransform() {
    // Relies on the parent-first order the constructor demands. Call it after the local values
    // change and before vertices are computed, or they follow the previous pose.
    for (const auto& bone : bones) bone->updateWorldTransform();
}

// ------------------------------------------------------------ attachments

void RegionAttachment::updateRegion() {
    // An attachment whose picture is not placed yet spans its full size.
    const bool placed = region.originalWidth > 0 && region.originalHeight > 0;
    // Maps picture pixels to attachment units. With width 100, originalWidth 50, offsetX 5, region
    // width 40 and scaleX 1, the factor is 2: localX is -50 + 10 = -40 and localX2 is -40 + 80 =
    // 40.
    const float regionScaleX = placed ? width / float(region.originalWidth) * scaleX : scaleX;
    const float regionScaleY = placed ? height / float(region.originalHeight) * scaleY : scaleY;
    const float localX = -width / 2 * scaleX + (placed ? region.offsetX * regionScaleX : 0.0f);
    const float localY = -height / 2 * scaleY + (placed ? region.offsetY * regionScaleY : 0.0f);
    const float localX2 = localX + (placed ? float(region.width) * regionScaleX : width * scaleX);
    const float localY2 = localY + (placed ? float(region.height) * regionScaleY : height * scaleY);
    const float r = rotation * kDegRad, cosine = std::cos(r), sine = std::sin(r);
    const float corners[4][2] = {{localX, localY}, {localX, localY2}, {localX2, localY2}, {localX2, localY}};
    for (int i = 0; i < 4; ++i) {
        // Rotation and offset are baked in here, so later changes to the size, scale, rotation,
        // position or region need another updateRegion call before they show.
        offsets[2 * i] = corners[i][0] * cosine - corners[i][1] * sine + x;
        offsets[2 * i + 1] = corners[i][0] * sine + corners[i][1] * cosine + y;
    }
    const float u = region.u, v = region.v, u2 = region.u2, v2 = region.v2;
    // Both lists follow the order of the corners above. For a region stored turned by 90 degrees,
    // the same four texture corners are handed out one step further round.
    const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
    const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
    std::copy(region.degrees == 90 ? turned : straight, (region.degrees == 90 ? turned : straight) + 8, uvs);
}

// Writes two floats per corner and leaves the rest of each stride alone: offset 0 and stride 5
// fill 0-1, 5-6, 10-11 and 15-16. The buffer must reach offset + 3 * stride + 2 floats.
void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = offsets[2 * i], oy = offsets[2 * i + 1];
        out[offset] = ox * bone.a + oy * bone.b + bone.worldX;
        out[offset + 1] = ox * bone.c + oy * bone.d + bone.worldY;
        offset += stride;
    }
}

void MeshAttachment::updateRegion() {
    uvs.resize(regionUVs.size());
    // The mesh's coordinates are fractions of its picture, mapped into the rectangle the picture
    // has in the texture.
    const float u = region.u, v = region.v, du = region.u2 - u, dv = region.v2 - v;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        const float fx = regionUVs[i], fy = regionUVs[i + 1];
        if (region.degrees == 90) {
            // In a turned region the picture's x runs along v and its y runs backwards along u, so
            // the picture's corner (0, 0) lands on (u2, v).
            uvs[i] = u + (1.0f - fy) * du;
            uvs[i + 1] = v + fx * dv;
        } else {
            uvs[i] = u + fx * du;
            uvs[i + 1] = v + fy * dv;
        }
    }
}

void MeshAttachment::computeWorldVertices(const Slot& slot, float* out, size_t offset, size_t stride) const {
    // The length counts floats, two per vertex: 8 means 4 vertices.
    const size_t count = worldVerticesLength / 2;
    // Without a bone list the vertices are plain x, y pairs in the space of the slot's own bone.
    if (bones.empty()) {
        const Bone& bone = slot.getBone();
        for (size_t i = 0; i < count; ++i, offset += stride) {
            const float vx = vertices[2 * i], vy = vertices[2 * i + 1];
            out[offset] = vx * bone.a + vy * bone.b + bone.worldX;
            out[offset + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    const auto& skeletonBones = slot.getBone().getSkeleton().getBones();
    size_t b = 0, f = 0;
    for (size_t i = 0; i < count; ++i, offset += stride) {
        float wx = 0.0f, wy = 0.0f;
        // The bone list packs a count and then that many bone indices per vertex, while vertices
        // holds x, y, weight for each influence. With 2, 0, 3, 1, 3 the first vertex follows bones
        // 0 and 3 and the second bone 3 alone; f moves on by 6, then by 3. Both cursors run on
        // across vertices, so none can be skipped.
        const int32_t n = bones[b++];
        for (int32_t j = 0; j < n; ++j, f += 3) {
            const Bone& bone = *skeletonBones[size_t(bones[b++])];
            const float vx = vertices[f], vy = vertices[f + 1], weight = vertices[f + 2];
            // Each influence has its own x, y in that bone's space. The sum isn't divided by the
            // total weight, so weights should add up to 1.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[offset] = wx;
        out[offset + 1] = wy;
    }
}

// ----------------------------------------------------------------- curves

float Curve::apply(float fraction) const {
    switch (kind) {
    // Zero keeps Mix on the earlier key's value until the next key is reached.
    case Stepped: return 0.0f;
    case Linear: return fraction;
    case Bezier: break;
    }
    // Find the curve parameter whose x is the fraction, then answer its y.
    auto at = [](float s, float p1, float p2) {
        // The curve runs from (0, 0) to (1, 1), so the start point's term vanishes and the end
        // point's is just s cubed.
        const float t = 1.0f - s;
        return 3.0f * t * t * s * p1 + 3.0f * t * s * s * p2 + s * s * s;
    };
    float lo = 0.0f, hi = 1.0f;
    // Halving the range works as long as x never falls along the curve, which holds for cx1 and
    // cx2 within 0 to 1. Thirty rounds narrow it to about a billionth.
    for (int i = 0; i < 30; ++i) {
        const float mid = (lo + hi) * 0.5f;
        if (at(mid, cx1, cx2) < fraction)
            lo = mid;
        else
            hi = mid;
    }
    return at((lo + hi) * 0.5f, cy1, cy2);
}

// ------------------------------------------------------------- animations

Animation::Animation(const std::string& name, std::vector<Timeline> timelines, float duration)
    : name(name),
      timelines(std::move(timelines)),
      duration(duration) {}

namespace {

// The key at or before the time and the eased fraction toward the next;
// -1 when the time lies before the first key.
int KeyAt(const std::vector<Key>& keys, float time, float& fraction) {
    fraction = 0.0f;
    if (keys.empty() || time < keys.front().time) return -1;
    // Finds the first key strictly later than the time, so a time equal to a key's selects that
    // key, and among keys sharing a time the last one wins.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const int i = int(next - keys.begin()) - 1;
    // Past the last key its value is held, with the fraction left at 0.
    if (next == keys.end()) return i;
    const Key& k = keys[size_t(i)];
    const float span = next->time - k.time;
    fraction = span > 0.0f ? k.curve.apply((time - k.time) / span) : 0.0f;
    return i;
}

float Mix(const std::vector<Key>& keys, int i, float fraction, int channel) {
    const float from = keys[size_t(i)].values[channel];
    // The size check keeps the last key from reading a neighbour that isn't there.
    if (fraction == 0.0f || size_t(i) + 1 >= keys.size()) return from;
    return from + (keys[size_t(i) + 1].values[channel] - from) * fraction;
}

}  // namespace

// Writes local bone values and slot state only; world transforms need their own update afterwards.
// Values without a timeline, or whose first key is still ahead, stay as they were.
void Animation::apply(Skeleton& skeleton, float time, bool loop) const {
    // With a duration of 2, time 5 plays as 1, and time 2 wraps to 0, so a loop doesn't rest on
    // its end pose.
    if (loop && duration > 0.0f) time = std::fmod(time, duration);
    for (const Timeline& timeline : timelines) {
        float f = 0.0f;
        const int i = KeyAt(timeline.keys, time, f);
        if (i < 0) continue;
        const auto& keys = timeline.keys;
        if (timeline.kind == TimelineKind::Attachment || timeline.kind == TimelineKind::Color) {
            Slot& slot = *skeleton.getSlots()[size_t(timeline.target)];
            if (timeline.kind == TimelineKind::Color) {
                // Colours replace the slot's colour outright; the setup colour isn't mixed in.
                for (int c = 0; c < 4; ++c) slot.color[c] = Mix(keys, i, f, c);
            } else {
                const Key& k = keys[size_t(i)];
                // Names can't be blended, so the key's attachment holds until the next key. A name
                // found in neither skin empties the slot, just as an empty one does.
                slot.setAttachment(k.name.empty() ? nullptr : skeleton.getAttachment(slot.getData().index, k.name));
            }
            continue;
        }
        // The target is a bone index from here on; for the two kinds handled above it is a slot
        // index.
        Bone& bone = *skeleton.getBones()[size_t(timeline.target)];
        const BoneData& setup = bone.getData();
        const float vx = Mix(keys, i, f, 0), vy = Mix(keys, i, f, 1);
        switch (timeline.kind) {
        // Bone keys are relative to the setup pose, not the current one, so applying repeatedly
        // doesn't build up: setup 30 with key 15 gives 45 every time. Scale multiplies instead, so
        // a key of 1 means unchanged.
        case TimelineKind::Rotate: bone.rotation = setup.rotation + vx; break;
        case TimelineKind::Translate:
            bone.x = setup.x + vx;
            bone.y = setup.y + vy;
            break;
        case TimelineKind::Scale:
            bone.scaleX = setup.scaleX * vx;
            bone.scaleY = setup.scaleY * vy;
            break;
        case TimelineKind::Shear:
            bone.shearX = setup.shearX + vx;
            bone.shearY = setup.shearY + vy;
            break;
        default: break;
        }
    }
}

// --------------------------------------------------------------- playback

TrackEntry* AnimationState::setAnimation(size_t track, Animation* animation, bool loop) {
    // Growing the list leaves null entries on the tracks between, which update and apply skip.
    if (tracks.size() <= track) tracks.resize(track + 1);
    // The old entry is destroyed, so a pointer returned earlier for this track is no longer valid.
    // The state owns the entry but not the animation.
    tracks[track] = std::make_unique<TrackEntry>();
    tracks[track]->animation = animation;
    tracks[track]->loop = loop;
    return tracks[track].get();
}

void AnimationState::update(float delta) {
    for (auto& entry : tracks)
        if (entry) entry->trackTime += delta;
}

// Tracks apply in rising order without blending, so where two set the same value the higher track
// wins.
void AnimationState::apply(Skeleton& skeleton) const {
    for (const auto& entry : tracks)
        if (entry && entry->animation) entry->animation->apply(skeleton, entry->trackTime, entry->loop);
}

// ------------------------------------------------------------------- data

namespace {

// The map holds positions in the list; a position whose entry no longer
// has the name (the list was cut or refilled) makes the map be built again.
template <typename T>
T* FindIndexed(const std::vector<std::unique_ptr<T>>& list, std::unordered_map<std::string, size_t>& byName,
               size_t& indexed, const std::string& name) {
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass starts from an empty map, as does the first when the list has become
        // shorter than what was indexed.
        if (indexed > list.size() || pass == 1) {
            byName.clear();
            indexed = 0;
        }
        // Indexes only entries added since the last call. emplace keeps an existing name, so the
        // first of two equal names is the one found.
        for (; indexed < list.size(); ++indexed) byName.emplace(list[indexed]->name, indexed);
        auto it = byName.find(name);
        if (it == byName.end()) return nullptr;
        if (it->second < list.size() && list[it->second]->name == name) return list[it->second].get();
    }
    return nullptr;
}

}  // namespace

// Though const, a lookup may fill or rebuild the name map, so it isn't a pure read when threads
// share the data.
BoneData* SkeletonData::findBone(const std::string& n) const { return FindIndexed(bones, boneByName, bonesIndexed, n); }

SlotData* SkeletonData::findSlot(const std::string& n) const { return FindIndexed(slots, slotByName, slotsIndexed, n); }

Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& skin : skins)
        if (skin->getName() == n) return skin.get();
    return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& animation : animations)
        if (animation->getName() == n) return animation.get();
    return nullptr;
}

}  // namespace qmskel
