#pragma once
// Our own skeletal animation runtime: the JSON skeleton format and the atlas
// text described in docs/formats.md, the posing of bones, slots and region
// and mesh attachments, and the animation state that plays one animation on
// a track. It knows nothing of textures: pages and attachments carry an
// opaque renderer object that the program owns through a dispose function.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qmskel {

// An opaque object of the program kept by a page or an attachment; the
// dispose function is called when it is replaced or its keeper goes.
class HasRendererObject {
public:
    using Dispose = void (*)(void*);
    HasRendererObject() = default;
    HasRendererObject(const HasRendererObject&) = delete;
    HasRendererObject& operator=(const HasRendererObject&) = delete;
    virtual ~HasRendererObject();
    void* getRendererObject() const { return rendererObject; }
    void setRendererObject(void* object, Dispose dispose);

private:
    void* rendererObject = nullptr;
    Dispose disposer = nullptr;
};

// The file reading and services the runtime asks the program for; the
// program answers GetSkeletonExtension with one process-wide object.
class SkeletonExtension {
public:
    virtual ~SkeletonExtension() = default;
    // Whole file, false when it cannot be read.
    virtual bool readFile(const std::string& path, std::string& content);
};
using ExtensionProvider = SkeletonExtension* (*)();
// Installs the program's provider; null: the runtime's plain one.
void SetExtensionProvider(ExtensionProvider provider);
SkeletonExtension* GetSkeletonExtension();

// ------------------------------------------------------------------ atlas

class AtlasPage : public HasRendererObject {
public:
    std::string name;
    int32_t width = 0, height = 0;
};

class AtlasRegion {
public:
    std::string name;
    AtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;  // packed size (unrotated)
    int32_t originalWidth = 0, originalHeight = 0;
    float offsetX = 0, offsetY = 0;  // trimmed-away margin, left and bottom
    bool rotate = false;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int32_t index = -1;
};

class Atlas {
public:
    // Reads atlas text; pages are named relative to the folder.
    Atlas(const char* text, size_t length, const std::string& folder);
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages; }
    AtlasRegion* findRegion(const std::string& name) const;
    // Empty when the text was well formed.
    const std::string& getError() const { return error; }

private:
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<std::unique_ptr<AtlasRegion>> regions;
    std::string error;
};

// ------------------------------------------------------------ attachments

enum class AttachmentType { Region, Mesh, BoundingBox, Path, Point, Clipping };

class Bone;
class Slot;
class Skin;

class Attachment : public HasRendererObject {
public:
    explicit Attachment(const std::string& name) : name(name) {}
    virtual AttachmentType getType() const = 0;
    const std::string& getName() const { return name; }
    std::string path;

private:
    std::string name;
};

// Where an attachment's picture lies in its texture. Left u, top v, right
// u, bottom v; degrees 0 or 90 (packed turned clockwise); offsets and sizes
// in pixels of the untrimmed picture.
struct TextureRegion {
    void* rendererObject = nullptr;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int32_t degrees = 0;
    float offsetX = 0, offsetY = 0;
    int32_t width = 0, height = 0, originalWidth = 0, originalHeight = 0;
};

class RegionAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::Region; }
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float color[4] = {1, 1, 1, 1};
    TextureRegion region;
    // Recomputes the corner offsets and UVs after the region changed.
    void updateRegion();
    // Four corners (bottom-left, top-left, top-right, bottom-right) in
    // world space, at offset with the stride in floats.
    void computeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const;
    const float* getUVs() const { return uvs; }

private:
    float offsets[8] = {};
    float uvs[8] = {};
};

class MeshAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::Mesh; }
    // Unweighted: x, y pairs in the slot bone's space (bones empty).
    // Weighted: per vertex a bone count n, then n of {bone index, x, y,
    // weight}; bones holds the counts and indices, vertices the rest.
    std::vector<int32_t> bones;
    std::vector<float> vertices;
    std::vector<float> regionUVs;  // 0..1 within the picture
    std::vector<uint16_t> triangles;
    int32_t hullLength = 0;
    float width = 0, height = 0;
    float color[4] = {1, 1, 1, 1};
    TextureRegion region;
    // Floats of the world vertices (two per vertex).
    size_t getWorldVerticesLength() const { return worldVerticesLength; }
    void setWorldVerticesLength(size_t length) { worldVerticesLength = length; }
    void updateRegion();
    void computeWorldVertices(const Slot& slot, float* out, size_t offset, size_t stride) const;
    const std::vector<float>& getUVs() const { return uvs; }

private:
    size_t worldVerticesLength = 0;
    std::vector<float> uvs;
};

// The kinds the engine does not draw: kept so that skeletons that use them
// still load.
class BoundingBoxAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::BoundingBox; }
};
class PathAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::Path; }
};
class PointAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::Point; }
};
class ClippingAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType getType() const override { return AttachmentType::Clipping; }
};

// Makes the attachments a skeleton file names; null refuses one (the read
// then fails with the loader's error).
class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    virtual RegionAttachment* newRegionAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
    virtual MeshAttachment* newMeshAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
    // The kinds without a picture: plain attachments of the name.
    virtual BoundingBoxAttachment* newBoundingBoxAttachment(Skin& skin, const std::string& name);
    virtual PathAttachment* newPathAttachment(Skin& skin, const std::string& name);
    virtual PointAttachment* newPointAttachment(Skin& skin, const std::string& name);
    virtual ClippingAttachment* newClippingAttachment(Skin& skin, const std::string& name);
    // Called once an attachment's fields are read.
    virtual void configureAttachment(Attachment* attachment) = 0;
    std::string error;
};

// Finds each region and mesh picture in an atlas by the attachment's path.
class AtlasAttachmentLoader : public AttachmentLoader {
public:
    explicit AtlasAttachmentLoader(Atlas& atlas) : atlas(atlas) {}
    RegionAttachment* newRegionAttachment(Skin& skin, const std::string& name, const std::string& path) override;
    MeshAttachment* newMeshAttachment(Skin& skin, const std::string& name, const std::string& path) override;
    void configureAttachment(Attachment*) override {}

private:
    Atlas& atlas;
};

// ------------------------------------------------------------------ data

struct BoneData {
    int32_t index = 0;
    std::string name;
    BoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotData {
    int32_t index = 0;
    std::string name;
    BoneData* bone = nullptr;
    float color[4] = {1, 1, 1, 1};
    std::string attachmentName;  // empty: none in the setup pose
};

class Skin {
public:
    explicit Skin(const std::string& name) : name(name) {}
    const std::string& getName() const { return name; }
    void setAttachment(int32_t slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int32_t slotIndex, const std::string& name) const;

private:
    std::string name;
    std::map<std::pair<int32_t, std::string>, std::unique_ptr<Attachment>> attachments;
};

// A curve between one key and the next: linear, stepped or a cubic Bezier
// from (0, 0) to (1, 1) through two control points.
struct Curve {
    enum Kind : uint8_t { Linear, Stepped, Bezier } kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction for a linear fraction 0..1.
    float apply(float fraction) const;
};

struct Key {
    float time = 0;
    float values[4] = {};  // by kind: angle; x, y; r, g, b, a
    std::string name;      // attachment keys; empty: no attachment
    bool hasName = false;
    Curve curve;
};

enum class TimelineKind { Rotate, Translate, Scale, Shear, Attachment, Color };

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int32_t target = 0;  // bone or slot index
    std::vector<Key> keys;
};

class Skeleton;

class Animation {
public:
    Animation(const std::string& name, std::vector<Timeline> timelines, float duration);
    const std::string& getName() const { return name; }
    float getDuration() const { return duration; }
    const std::vector<Timeline>& getTimelines() const { return timelines; }
    // Poses the skeleton at the time; timelines whose first key lies after
    // the time leave their bone or slot as it is.
    void apply(Skeleton& skeleton, float time, bool loop) const;

private:
    std::string name;
    std::vector<Timeline> timelines;
    float duration = 0;
};

class SkeletonData {
public:
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> animations;

    // By hash: skeletons may have many thousands of bones. The first of a
    // name wins, as the lists hold them.
    BoneData* findBone(const std::string& name) const;
    SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;

private:
    // Entries appended to the lists since the last look-up are added first.
    mutable std::unordered_map<std::string, size_t> boneByName;
    mutable std::unordered_map<std::string, size_t> slotByName;
    mutable size_t bonesIndexed = 0, slotsIndexed = 0;
};

// Reads skeleton JSON into data. Built on an atlas it makes and owns an
// atlas attachment loader; built on a loader it does not own it.
class SkeletonJson {
public:
    explicit SkeletonJson(Atlas* atlas);
    explicit SkeletonJson(AttachmentLoader* loader);
    ~SkeletonJson();
    void setScale(float value) { scale = value; }
    // Null on failure, with getError telling why.
    SkeletonData* readSkeletonData(const char* json, size_t length);
    const std::string& getError() const { return error; }

private:
    AttachmentLoader* loader = nullptr;
    bool ownsLoader = false;
    float scale = 1;
    std::string error;
};

// ---------------------------------------------------------------- posing

class Bone {
public:
    Bone(BoneData& data, Skeleton& skeleton, Bone* parent);
    BoneData& getData() const { return data; }
    Bone* getParent() const { return parent; }
    Skeleton& getSkeleton() const { return skeleton; }
    void setToSetupPose();
    void updateWorldTransform();
    // Whether world y grows downward (screen space); process-wide.
    static void setYDown(bool down);
    static bool isYDown();

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

private:
    BoneData& data;
    Skeleton& skeleton;
    Bone* parent;
};

class Slot {
public:
    Slot(SlotData& data, Bone& bone);
    SlotData& getData() const { return data; }
    Bone& getBone() const { return bone; }
    Attachment* getAttachment() const { return attachment; }
    void setAttachment(Attachment* value) { attachment = value; }
    float color[4] = {1, 1, 1, 1};

private:
    SlotData& data;
    Bone& bone;
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData& data);
    SkeletonData& getData() const { return data; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return slots; }
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder; }
    Bone* getRootBone() const { return bones.empty() ? nullptr : bones.front().get(); }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    Skin* getSkin() const { return skin; }
    // False (and nothing changes) for a name the data does not have.
    bool setSkin(const std::string& name);
    void setSkin(Skin* newSkin);
    // The attachment of the current skin, else of the default skin.
    Attachment* getAttachment(int32_t slotIndex, const std::string& name) const;
    // An empty attachment name clears the slot; false for an unknown slot
    // or attachment (nothing changes).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();
    void setPosition(float px, float py) {
        x = px;
        y = py;
    }
    float x = 0, y = 0;
    float color[4] = {1, 1, 1, 1};

private:
    SkeletonData& data;
    std::vector<std::unique_ptr<Bone>> bones;
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<Slot*> drawOrder;
    Skin* skin = nullptr;
};

// ------------------------------------------------------------- playback

class AnimationStateData {
public:
    explicit AnimationStateData(SkeletonData& data) : data(data) {}
    SkeletonData& getSkeletonData() const { return data; }

private:
    SkeletonData& data;
};

class TrackEntry {
public:
    Animation* getAnimation() const { return animation; }
    bool getLoop() const { return loop; }
    float getTrackTime() const { return trackTime; }
    Animation* animation = nullptr;
    bool loop = false;
    float trackTime = 0;
};

// One track: the animation set on it plays from time 0 and advances with
// update; apply poses a skeleton at the track's time, over its present pose.
class AnimationState {
public:
    explicit AnimationState(AnimationStateData& data) : data(data) {}
    AnimationStateData& getData() const { return data; }
    TrackEntry* setAnimation(size_t track, Animation* animation, bool loop);
    void update(float delta);
    void apply(Skeleton& skeleton) const;
    // Index by track; a null entry is an empty track.
    const std::vector<std::unique_ptr<TrackEntry>>& getTracks() const { return tracks; }

private:
    AnimationStateData& data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
};

}  // namespace qmskel
