#pragma once
// Skeletal animations: a skeleton file (or a list of them) loaded once into
// the skeleton runtime and shared through TBonesCache; every animation that
// plays it holds one instance (an animation state and its time). Instances
// of one file share that file's skeleton, which is re-posed from the setup
// pose whenever another instance is posed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "platform/skeleton/Skeleton.h"

class TBuffer;
class TPictureIO;
struct TMatrix3;

// What the runtime keeps for an atlas page or an attachment: its picture and
// the buffers its meshes stream through.
struct TBonesRenderObject {
    std::unique_ptr<TPictureIO> picture;
    std::vector<std::unique_ptr<TBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<TBuffer>> indexBuffers;
    // Bytes each buffer was made for: a bigger mesh later gets a new one.
    std::vector<int32_t> vertexBytes, indexBytes;
    ~TBonesRenderObject();
    static void Dispose(void* object);
};

// For skeletons without an atlas: each region and mesh is its own picture,
// the attachment's path plus ".png" in the skeleton's folder.
class QAttachmentLoader : public qmskel::AttachmentLoader {
public:
    std::wstring folder;  // ends with '/'
    qmskel::RegionAttachment* newRegionAttachment(qmskel::Skin& skin, const std::string& name,
                                                  const std::string& path) override;
    qmskel::MeshAttachment* newMeshAttachment(qmskel::Skin& skin, const std::string& name,
                                              const std::string& path) override;
    void configureAttachment(qmskel::Attachment*) override {}
    std::wstring PicturePath(const std::string& path) const;
};

struct TBonesAnimationName {
    int32_t id = 0;  // file index * 1000 + animation index
    std::string name;
};

class BonesSystem {
public:
    BonesSystem() = default;
    BonesSystem(const BonesSystem&) = delete;
    BonesSystem& operator=(const BonesSystem&) = delete;
    virtual ~BonesSystem() = default;
    // One skeleton file from memory; atlas null when there is none. Every
    // file keeps its index among the skeletons, loaded or not.
    virtual void Load(const std::wstring& name, const std::wstring& folder, const char* skeleton, size_t length,
                      const char* atlas, size_t atlasLength) = 0;
    virtual void LoadFiles(const std::vector<std::wstring>& files) = 0;
    virtual std::vector<TBonesAnimationName> GetAnimationNames() const = 0;
    virtual std::vector<std::string> GetFileAnimationNames(int32_t file) const = 0;
    virtual TRect GetBounds(int32_t instance) = 0;
    virtual float GetAnimationDuration(int32_t animation) const = 0;
    virtual float GetInstanceDuration(int32_t instance) const = 0;
    virtual int32_t CreateInstance(const std::string& animation, bool loop) = 0;
    virtual int32_t CreateInstanceInFile(const std::string& file, const std::string& animation, bool loop) = 0;
    virtual void Update(int32_t instance, float time, bool reset) = 0;
    virtual void MixAnimation(int32_t instance, float time) = 0;
    virtual void Advance(int32_t instance, float time) = 0;
    virtual void Draw(int32_t instance, const TMatrix3& transform, float red, float green, float blue, float alpha) = 0;
    virtual void SetSkin(const std::string&) {}
    virtual void SetAttachment(const std::string&, const std::string&) {}
    virtual void SetPosition(int32_t instance, float x, float y) = 0;
    virtual void SetScale(int32_t instance, float scaleX, float scaleY) = 0;
    virtual void LoadData(const char* skeleton, size_t length, const char* atlas, size_t atlasLength) = 0;

    const std::vector<std::wstring>& GetFiles() const { return files; }
    // Kept by TBonesCache: 0 while one holder uses the system.
    int32_t referenceCount = 0;
    // Unique per system made in this process: tells a new system from a
    // deleted one at the same address.
    const uint64_t serial = NextSerial();

protected:
    static uint64_t NextSerial() {
        static uint64_t last = 0;
        return ++last;
    }
    std::vector<std::wstring> files;
    std::vector<bool> freeInstances;
    std::vector<float> instanceTimes;
    std::vector<int32_t> instanceFiles;
    float timeScale = 1.0f;
    int32_t lastPosed = 0;
};

class BonesSystem_Spine : public BonesSystem {
public:
    // Attachments needing more world-vertex floats are not drawn nor measured.
    static constexpr size_t kScratchFloats = 3000;

    BonesSystem_Spine();
    ~BonesSystem_Spine() override;

    void Load(const std::wstring& name, const std::wstring& folder, const char* skeleton, size_t length,
              const char* atlas, size_t atlasLength) override;
    void LoadFiles(const std::vector<std::wstring>& files) override;
    std::vector<TBonesAnimationName> GetAnimationNames() const override;
    std::vector<std::string> GetFileAnimationNames(int32_t file) const override;
    TRect GetBounds(int32_t instance) override;
    float GetAnimationDuration(int32_t animation) const override;
    float GetInstanceDuration(int32_t instance) const override;
    int32_t CreateInstance(const std::string& animation, bool loop) override;
    int32_t CreateInstanceInFile(const std::string& file, const std::string& animation, bool loop) override;
    void Update(int32_t instance, float time, bool reset) override;
    void MixAnimation(int32_t instance, float time) override;
    void Advance(int32_t instance, float time) override;
    void Draw(int32_t instance, const TMatrix3& transform, float red, float green, float blue, float alpha) override;
    void SetSkin(const std::string& name) override;
    void SetAttachment(const std::string& slot, const std::string& attachment) override;
    void SetPosition(int32_t instance, float x, float y) override;
    void SetScale(int32_t instance, float scaleX, float scaleY) override;
    void LoadData(const char* skeleton, size_t length, const char* atlas, size_t atlasLength) override;

    void FreeInstance(int32_t instance);
    float GetInstanceTime(int32_t instance) const;
    qmskel::Skeleton* GetInstanceSkeleton(int32_t instance) const;
    qmskel::Skeleton* GetCurrentSkeleton() const { return currentSkeleton; }
    // Skeletons loaded; a file that failed keeps its place with none.
    size_t GetSkeletonCount() const;
    bool HasAtlas() const { return hasAtlas; }

private:
    int32_t StartInstance(int32_t file, int32_t animation, bool loop);
    // Makes the instance's skeleton current; false for an index outside.
    bool SelectInstance(int32_t instance);
    void Finish();
    void AddEmpty();
    // Logs the file when the skeleton just loaded from it is none.
    void LogIfUnread(const std::wstring& file) const;
    // Skeleton content, one byte 0x01 and atlas text in a container entry.
    void LoadSplit(const char* data, size_t length);

    struct TLoaded {
        std::unique_ptr<qmskel::Atlas> atlas;
        std::unique_ptr<qmskel::SkeletonData> data;
    };
    std::vector<TLoaded> skeletonData;
    std::vector<std::unique_ptr<qmskel::Skeleton>> skeletons;
    qmskel::Skeleton* currentSkeleton = nullptr;
    qmskel::SkeletonData* currentData = nullptr;
    QAttachmentLoader loader;
    std::vector<std::unique_ptr<qmskel::AnimationStateData>> stateData;
    std::vector<std::unique_ptr<qmskel::AnimationState>> states;
    bool hasAtlas = false;
    std::vector<float> scratch;
    std::vector<float> meshVertices;
    std::vector<uint32_t> meshIndices;
};

// A new system when the bytes are a skeleton file, else null.
std::unique_ptr<BonesSystem_Spine> CreateBonesSystemForData(const char* bytes, size_t length);

// The process-wide skeleton cache, by file and by animation data id.
class TBonesCache {
public:
    static TBonesCache& Instance();
    BonesSystem_Spine* GetByFile(const std::wstring& path);
    BonesSystem_Spine* GetByFiles(int32_t id, const std::vector<std::wstring>& files);
    void Release(BonesSystem* system);
    // Drops every system (tests and shutdown).
    void Clear();
    size_t Size() const { return byFile.size() + byAnimation.size(); }
    // Whether the system is still cached (not yet deleted).
    bool Holds(const BonesSystem* system) const;

private:
    std::map<std::wstring, std::unique_ptr<BonesSystem_Spine>> byFile;
    std::map<int32_t, std::unique_ptr<BonesSystem_Spine>> byAnimation;
};

// The runtime's process-wide extension, made on first request.
class DefaultSpineExtension : public qmskel::SkeletonExtension {
public:
    bool readFile(const std::string& path, std::string& content) override;
};
qmskel::SkeletonExtension* GetDefaultSpineExtension();
