/*
 * Loads skeletons with their animations, plays them as numbered instances, measures and draws
 * them, and keeps loaded systems in a counted cache. TBonesCache opens the data,
 * CreateBonesSystemForData recognises it, and Load or LoadFiles fills the system with one skeleton
 * per file. StartInstance hands out an instance number, Update or Advance pose it, and GetBounds
 * and Draw read that pose. Instances of one file share a single Skeleton, so posing one overwrites
 * the pose of another. Several calls work on the current skeleton, the one last started or
 * selected.
 */
#include "render/models/BonesSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/MemoryFile.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"
#include "rapidjson/document.h"

using namespace qmskel;

// ----------------------------------------------------------- render objects

TBonesRenderObject::~TBonesRenderObject() = default;

// The object is handed over as a void pointer, so the cast back is what lets its destructor run
// and free the picture and buffers.
void TBonesRenderObject::Dispose(void* object) { delete static_cast<TBonesRenderObject*>(object); }

namespace {

TBonesRenderObject* MakeRenderObject(const std::wstring& path, bool keepBorders) {
    auto* object = new TBonesRenderObject();
    // Draw prepares the picture the first time a slot needs it. The caller owns the object until
    // setRendererObject takes it over together with Dispose.
    object->picture = std::make_unique<TPictureIO>(TSprite(path), false);
    object->picture->keepBorders = keepBorders;
    return object;
}

std::wstring Wide(const std::string& text) {
    std::wstring out;
    FromUTF8(out, text.c_str());
    return out;
}

std::wstring CutAtHash(std::wstring name) {
    const size_t hash = name.find(L'#');
    if (hash != std::wstring::npos) name.resize(hash);
    return name;
}

std::wstring Slashes(std::wstring name) {
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return name;
}

// The atlas beside a skeleton file: its name with the extension "atlas".
// One that is not there, on the disk or in a container, is no error:
// skeletons may come without, their attachments then are pictures of their
// own.
bool ReadAtlasBeside(const std::wstring& skeleton, TMemoryFile& atlas) {
    std::wstring name = skeleton;
    SetExtension(name, L"atlas");
    TContainerEntryRef entry;
    const EContainerLookup lookup =
        AreContainersEnabled() ? LookupContainerEntry(name, entry) : EContainerLookup::kNotContained;
    // The disk is tried only when the lookup says the name is not contained. A lookup result
    // besides these two counts as no atlas.
    const bool there =
        lookup == EContainerLookup::kFound || (lookup == EContainerLookup::kNotContained && FileExists(name));
    if (!there) {
        if (LogLevel > 2)
            LogMessage(3, L"The skeleton %s has no atlas %s; its attachments are read as pictures",
                       ShownPath(skeleton).c_str(), ShownPath(name).c_str());
        return false;
    }
    return atlas.OpenGameData(name, L"read the skeleton atlas");
}

}  // namespace

// The attachment's own picture; the folder already ends with its separator.
std::wstring QAttachmentLoader::PicturePath(const std::string& path) const {
    std::wstring out = folder;
    if (!out.empty() && out.back() != L'/') out += L'/';
    return out + Wide(path) + L".png";
}

// LoadData gives this loader to the reader only for skeletons without an atlas. Each attachment
// then has a picture of its own, which Draw fits to its place on the page with FitRegion.
RegionAttachment* QAttachmentLoader::newRegionAttachment(Skin&, const std::string& name, const std::string& path) {
    auto* attachment = new RegionAttachment(name);
    attachment->setRendererObject(MakeRenderObject(PicturePath(path), false), TBonesRenderObject::Dispose);
    attachment->path = path;
    return attachment;
}

MeshAttachment* QAttachmentLoader::newMeshAttachment(Skin&, const std::string& name, const std::string& path) {
    auto* attachment = new MeshAttachment(name);
    attachment->setRendererObject(MakeRenderObject(PicturePath(path), false), TBonesRenderObject::Dispose);
    attachment->path = path;
    return attachment;
}

// ----------------------------------------------------------------- system

BonesSystem_Spine::BonesSystem_Spine() { SetExtensionProvider(GetDefaultSpineExtension); }

BonesSystem_Spine::~BonesSystem_Spine() {
    // States refer to their data, skeletons to theirs, data to the atlas.
    states.clear();
    stateData.clear();
    skeletons.clear();
    for (TLoaded& loaded : skeletonData) loaded.data.reset();
    skeletonData.clear();
}

// Adds one entry to skeletonData and one to skeletons on every path, empty ones on failure,
// because the file number indexes both. loader.folder has to be set before the call, as the paths
// of page and attachment pictures start with it.
void BonesSystem_Spine::LoadData(const char* skeleton, size_t length, const char* atlasText, size_t atlasLength) {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonJson> reader;
    if (atlasText) {
        atlas = std::make_unique<Atlas>(atlasText, atlasLength, ToUTF8(loader.folder));
        if (!atlas->getError().empty()) {
            std::printf("Error: %s\n", atlas->getError().c_str());
            AddEmpty();
            return;
        }
        for (const auto& page : atlas->getPages())
            page->setRendererObject(MakeRenderObject(loader.folder + Wide(page->name), true),
                                    TBonesRenderObject::Dispose);
        reader = std::make_unique<SkeletonJson>(atlas.get());
        hasAtlas = true;
    } else {
        reader = std::make_unique<SkeletonJson>(&loader);
        hasAtlas = false;
    }
    reader->setScale(1.0f);
    std::unique_ptr<SkeletonData> data(reader->readSkeletonData(skeleton, length));
    if (!data) {
        std::printf("Error: %s\n", reader->getError().c_str());
        AddEmpty();
        return;
    }
    reader.reset();
    auto built = std::make_unique<Skeleton>(*data);
    if (!built->getSkin() && !data->skins.empty()) built->setSkin(data->skins.front().get());
    built->setToSetupPose();
    built->setPosition(0, 0);
    built->updateWorldTransform();
    skeletonData.push_back({std::move(atlas), std::move(data)});
    skeletons.push_back(std::move(built));
}

void BonesSystem_Spine::AddEmpty() {
    skeletonData.push_back({});
    skeletons.push_back(nullptr);
}

size_t BonesSystem_Spine::GetSkeletonCount() const {
    return size_t(std::count_if(skeletons.begin(), skeletons.end(), [](const auto& s) { return s != nullptr; }));
}

// One block may hold the skeleton and its atlas with a byte 0x01 between them. With the mark at
// 100 in 150 bytes, the skeleton takes bytes 0 to 99 and the atlas the 49 bytes from 101 on.
// Without a mark the whole block is the skeleton.
void BonesSystem_Spine::LoadSplit(const char* data, size_t length) {
    const void* mark = std::memchr(data, 0x01, length);
    if (!mark) {
        LoadData(data, length, nullptr, 0);
        return;
    }
    const size_t at = size_t(static_cast<const char*>(mark) - data);
    LoadData(data, at, data + at + 1, length - at - 1);
}

void BonesSystem_Spine::Load(const std::wstring& name, const std::wstring& folder, const char* skeleton, size_t length,
                             const char* atlas, size_t atlasLength) {
    loader.folder = folder + L"/";
    files.push_back(name);
    if (AreContainersEnabled() && !atlas)
        LoadSplit(skeleton, length);
    else
        LoadData(skeleton, length, atlas, atlasLength);
    LogIfUnread(name);
    Finish();
}

// The reader's own message names no file.
void BonesSystem_Spine::LogIfUnread(const std::wstring& file) const {
    // Looks at the entry added last, so it has to follow the loading of that file directly.
    if (!skeletons.empty() && !skeletons.back() && LogLevel >= 0)
        LogMessage(0, L"spine: the skeleton %s cannot be read", ShownPath(file).c_str());
}

void BonesSystem_Spine::LoadFiles(const std::vector<std::wstring>& list) {
    files = list;
    for (std::wstring& entry : files) {
        entry = Slashes(entry);
        loader.folder = GetPath(entry) + L"/";
        TMemoryFile file;
        // A path outside the game's folders is refused (and logged) as unread.
        if (!file.OpenGameData(entry, L"read the skeleton")) {
            if (LogLevel >= 0) LogMessage(0, L"spine: missing file %s", entry.c_str());
            AddEmpty();
            continue;
        }
        const char* bytes = reinterpret_cast<const char*>(file.GetBuffer());
        TMemoryFile atlas;
        if (AreContainersEnabled())
            LoadSplit(bytes, size_t(file.GetSize()));
        else if (ReadAtlasBeside(entry, atlas))
            LoadData(bytes, size_t(file.GetSize()), reinterpret_cast<const char*>(atlas.GetBuffer()),
                     size_t(atlas.GetSize()));
        else
            LoadData(bytes, size_t(file.GetSize()), nullptr, 0);
        LogIfUnread(entry);
    }
    // Cut only after loading, because the files are opened under their full names. GetByFiles and
    // CreateInstanceInFile compare with the cut form.
    for (std::wstring& entry : files) entry = CutAtHash(entry);
    Finish();
}

void BonesSystem_Spine::Finish() {
    for (size_t i = 0; i < skeletons.size() && !currentSkeleton; ++i) {
        currentSkeleton = skeletons[i].get();
        currentData = skeletonData[i].data.get();
    }
    Bone::setYDown(true);
    // An empty scratch also marks a system that was not loaded yet: GetBounds and Draw return at
    // once on it.
    scratch.assign(kScratchFloats, 0.0f);
}

std::vector<TBonesAnimationName> BonesSystem_Spine::GetAnimationNames() const {
    std::vector<TBonesAnimationName> out;
    // The id packs file and animation: animation 5 of file 2 is 2005. Ids stay distinct while a
    // file has at most 1000 animations. An unread file adds no names, but the files after it keep
    // their numbers.
    for (size_t f = 0; f < skeletonData.size(); ++f)
        if (skeletonData[f].data)
            for (size_t a = 0; a < skeletonData[f].data->animations.size(); ++a)
                out.push_back({int32_t(f * 1000 + a), skeletonData[f].data->animations[a]->getName()});
    return out;
}

std::vector<std::string> BonesSystem_Spine::GetFileAnimationNames(int32_t file) const {
    std::vector<std::string> out;
    if (file < 0 || size_t(file) >= skeletons.size() || !skeletons[size_t(file)]) return out;
    for (const auto& animation : skeletonData[size_t(file)].data->animations) out.push_back(animation->getName());
    return out;
}

// Takes a plain index into the current data, not the packed id from GetAnimationNames, so the
// answer depends on the instance last started or selected.
float BonesSystem_Spine::GetAnimationDuration(int32_t animation) const {
    if (!currentData || animation < 0 || size_t(animation) >= currentData->animations.size()) return 0.0f;
    return currentData->animations[size_t(animation)]->getDuration();
}

// Reports 0.002 less than the animation's length, so 1.5 becomes 1.498. Very short animations and
// unknown instances give 0.001, which keeps the result above zero.
float BonesSystem_Spine::GetInstanceDuration(int32_t n) const {
    if (n == -1 || n < 0 || size_t(n) >= states.size()) return 0.001f;
    const auto& tracks = states[size_t(n)]->getTracks();
    if (tracks.empty() || !tracks.front() || !tracks.front()->getAnimation()) return 0.001f;
    const float duration = tracks.front()->getAnimation()->getDuration();
    return duration > 0.003f ? duration - 0.002f : 0.001f;
}

// Returns the lowest free number, or a new one when none is free, and -1 on failure. State data,
// states, times, free marks and files are parallel vectors, so a new instance has to be added to
// all five.
int32_t BonesSystem_Spine::StartInstance(int32_t file, int32_t animation, bool loop) {
    if (file < 0 || size_t(file) >= skeletons.size() || !skeletons[size_t(file)]) {
        if (LogLevel >= 0) LogMessage(0, L"Id %d is not in container", file);
        return -1;
    }
    // Made current before the animation is checked, so a call that fails on the animation has
    // still switched the skeleton.
    currentSkeleton = skeletons[size_t(file)].get();
    currentData = skeletonData[size_t(file)].data.get();
    if (animation < 0 || size_t(animation) >= currentData->animations.size()) {
        if (LogLevel >= 0) LogMessage(0, L"Animation %d is not in spine file", animation);
        return -1;
    }
    size_t n = 0;
    while (n < freeInstances.size() && !freeInstances[n]) ++n;
    if (n == freeInstances.size()) {
        stateData.push_back(std::make_unique<AnimationStateData>(*currentData));
        states.push_back(std::make_unique<AnimationState>(*stateData.back()));
        instanceTimes.push_back(0.0f);
        freeInstances.push_back(true);
        instanceFiles.push_back(file);
    } else if (&stateData[n]->getSkeletonData() != currentData) {
        // A freed instance of another file takes this file's state.
        stateData[n] = std::make_unique<AnimationStateData>(*currentData);
        states[n] = std::make_unique<AnimationState>(*stateData[n]);
    }
    currentSkeleton->setToSetupPose();
    states[n]->setAnimation(0, currentData->animations[size_t(animation)].get(), loop);
    instanceTimes[n] = 0.0f;
    instanceFiles[n] = file;
    freeInstances[n] = false;
    return int32_t(n);
}

int32_t BonesSystem_Spine::CreateInstance(const std::string& name, bool loop) {
    if (skeletonData.empty() || !skeletonData.front().data) return -1;
    const auto& animations = skeletonData.front().data->animations;
    for (size_t j = 0; j < animations.size(); ++j)
        if (animations[j]->getName() == name) return StartInstance(0, int32_t(j), loop);
    return -1;
}

int32_t BonesSystem_Spine::CreateInstanceInFile(const std::string& file, const std::string& name, bool loop) {
    const std::wstring wanted = CutAtHash(Wide(file));
    const auto it = std::find(files.begin(), files.end(), wanted);
    const size_t index = size_t(it - files.begin());
    if (it == files.end() || index >= skeletons.size() || !skeletons[index]) {
        if (LogLevel >= 0) LogMessage(0, L"File %s is not in container", wanted.c_str());
        return -1;
    }
    const auto& animations = skeletonData[index].data->animations;
    for (size_t j = 0; j < animations.size(); ++j)
        if (animations[j]->getName() == name) return StartInstance(int32_t(index), int32_t(j), loop);
    if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Animation %s is not in spine file", name.c_str());
    return -1;
}

// An unknown number returns false and leaves the current skeleton as it was. A freed number still
// selects, since its state and file remain until the slot is reused.
bool BonesSystem_Spine::SelectInstance(int32_t n) {
    if (n < 0 || size_t(n) >= states.size()) return false;
    const int32_t file = instanceFiles[size_t(n)];
    currentSkeleton = skeletons[size_t(file)].get();
    currentData = skeletonData[size_t(file)].data.get();
    return true;
}

// time is a point on the clock, not a step. With timeScale 2, time 0.5 and 0.8 stored, the state
// moves on by 0.2 and 1.0 is stored.
void BonesSystem_Spine::Update(int32_t n, float time, bool reset) {
    if (!SelectInstance(n)) return;
    // The skeleton may still hold the pose of another instance, and whatever this animation does
    // not set would stay in it.
    if (n != lastPosed || reset) {
        currentSkeleton->setToSetupPose();
        lastPosed = n;
    }
    const float delta = time * timeScale - instanceTimes[size_t(n)];
    states[size_t(n)]->update(delta);
    instanceTimes[size_t(n)] += delta;
    states[size_t(n)]->apply(*currentSkeleton);
}

// Stores unscaled time and scales only the step, where Update stores scaled time. With a timeScale
// other than 1, an instance has to stay with one of the two.
void BonesSystem_Spine::Advance(int32_t n, float time) {
    if (!SelectInstance(n)) return;
    float delta = time;
    if (n == lastPosed) {
        delta = time - instanceTimes[size_t(n)];
    } else {
        currentSkeleton->setToSetupPose();
        lastPosed = n;
    }
    instanceTimes[size_t(n)] = time;
    states[size_t(n)]->update(delta * timeScale);
    states[size_t(n)]->apply(*currentSkeleton);
}

// Applies the instance on top of the pose already there, without going back to the setup pose, so
// the base instance has to be posed first. Both must come from the same file, because the state
// writes to the current skeleton.
void BonesSystem_Spine::MixAnimation(int32_t n, float time) {
    if (n < 0 || size_t(n) >= instanceTimes.size()) return;
    if (skeletons[size_t(instanceFiles[size_t(n)])].get() != currentSkeleton) {
        if (LogLevel >= 0) LogMessage(0, L"Cannot mix in spine animation because it's not the same skeleton");
        return;
    }
    const float old = instanceTimes[size_t(n)];
    instanceTimes[size_t(n)] = time;
    states[size_t(n)]->update((time - old) * timeScale);
    states[size_t(n)]->apply(*currentSkeleton);
}

// Only marks the number as free. The state stays until StartInstance reuses the slot, and the
// numbers of other instances do not shift.
void BonesSystem_Spine::FreeInstance(int32_t n) {
    if (n < 0 || size_t(n) >= freeInstances.size()) return;
    freeInstances[size_t(n)] = true;
}

float BonesSystem_Spine::GetInstanceTime(int32_t n) const {
    return n < 0 || size_t(n) >= instanceTimes.size() ? 0.0f : instanceTimes[size_t(n)];
}

// The result is shared by the instances of a file, so SetPosition and SetScale on one of them
// change the others too.
Skeleton* BonesSystem_Spine::GetInstanceSkeleton(int32_t n) const {
    if (n < 0 || size_t(n) >= instanceFiles.size()) return nullptr;
    return skeletons[size_t(instanceFiles[size_t(n)])].get();
}

void BonesSystem_Spine::SetPosition(int32_t n, float x, float y) {
    if (Skeleton* skeleton = GetInstanceSkeleton(n)) skeleton->setPosition(x, y);
}

void BonesSystem_Spine::SetScale(int32_t n, float scaleX, float scaleY) {
    if (Skeleton* skeleton = GetInstanceSkeleton(n))
        if (Bone* root = skeleton->getRootBone()) {
            root->scaleX = scaleX;
            root->scaleY = scaleY;
        }
}

// Acts on the current skeleton, as SetAttachment does, so the wanted instance has to be started,
// selected or posed before.
void BonesSystem_Spine::SetSkin(const std::string& name) {
    if (currentSkeleton) currentSkeleton->setSkin(name);
}

void BonesSystem_Spine::SetAttachment(const std::string& slot, const std::string& attachment) {
    if (currentSkeleton) currentSkeleton->setAttachment(slot, attachment);
}

namespace {

// Toward zero, kept within a billion so that widths stay inside int32 (a
// wild skeleton can reach any float).
int32_t TruncateCoordinate(float v) {
    // The negated tests also catch NaN, which fails every ordered comparison and comes out as the
    // lower limit. Between the two limits a width is at most 2000000000, which int32 still holds.
    if (!(v > -1e9f)) return -1000000000;
    if (!(v < 1e9f)) return 1000000000;
    return int32_t(v);
}

}  // namespace

// The number -1 and a system without scratch give an empty rectangle. Another unknown number
// measures the current skeleton.
TRect BonesSystem_Spine::GetBounds(int32_t n) {
    if (n == -1 || scratch.empty()) return {};
    SelectInstance(n);
    if (!currentSkeleton) return {};
    currentSkeleton->updateWorldTransform();
    bool any = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Slot* slot : currentSkeleton->getDrawOrder()) {
        Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        size_t floats = 0;
        if (attachment->getType() == AttachmentType::Region) {
            static_cast<RegionAttachment*>(attachment)->computeWorldVertices(slot->getBone(), scratch.data(), 0, 2);
            floats = 8;
        } else if (attachment->getType() == AttachmentType::Mesh) {
            auto* mesh = static_cast<MeshAttachment*>(attachment);
            floats = mesh->getWorldVerticesLength();
            // A longer mesh would be written past the end of scratch. It is left out of the box
            // here and out of the picture in Draw.
            if (floats > kScratchFloats) continue;
            mesh->computeWorldVertices(*slot, scratch.data(), 0, 2);
        } else {
            continue;
        }
        for (size_t i = 0; i + 1 < floats; i += 2) {
            const int32_t x = TruncateCoordinate(scratch[i]), y = TruncateCoordinate(scratch[i + 1]);
            if (!any) {
                minX = maxX = x;
                minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (!any) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {

// Fits an atlas-less attachment's region to where its picture was packed.
void FitRegion(TextureRegion& region, bool mesh, const TSpriteHandle& handle, const TAtlasPage& page) {
    // Only the first part is used, so parts must not be empty, which Draw checks before the call.
    // As an example, a 100 by 80 picture kept from (10, 5) to (60, 45) and packed at (200, 300)
    // ends at (250, 340) on the page.
    const TSpritePartHandle& part = *handle.parts.front();
    const float W = page.width, H = page.height;
    const float px1 = part.pageX, py1 = part.pageY;
    const float px2 = px1 + float(part.srcX1 - part.srcX0), py2 = py1 + float(part.srcY1 - part.srcY0);
    const int32_t left = part.srcX0, top = part.srcY0, right = part.srcX1, bottom = part.srcY1;
    if (mesh) {
        // For a mesh, u and v go back to where the corner of the whole picture would lie: in the
        // example 200 - 10 = 190 and 300 - 5 = 295, before the division by the page size.
        region.u = (px1 - float(left)) / W;
        region.v = (py1 - float(top)) / H;
        region.degrees = 0;
    } else {
        region.u = px1 / W;
        region.v = py1 / H;
    }
    region.u2 = px2 / W;
    region.v2 = py2 / H;
    // The vertical offset is counted from the bottom edge, 80 - 45 = 35 in the example. Width and
    // height are those of the kept part, 50 by 40.
    region.offsetX = float(left);
    region.offsetY = float(handle.height - bottom);
    region.width = right - left;
    region.height = bottom - top;
    region.originalWidth = handle.width;
    region.originalHeight = handle.height;
}

}  // namespace

// Draws the attachments in the skeleton's draw order, one draw call each, and skips a slot whose
// picture, page or buffer is not to be had. The early returns stand before the matrix is set, and
// the loop only continues, so the last line always puts the matrix back.
void BonesSystem_Spine::Draw(int32_t n, const TMatrix3& transform, float red, float green, float blue, float alpha) {
    if (n == -1 || scratch.empty()) return;
    SelectInstance(n);
    TRenderer* renderer = GetRenderer();
    if (!currentSkeleton || !renderer) return;
    TGraphicsSubSystem* device = renderer->GetDevice();
    TShader* program = renderer->texturedProgram;
    if (!device || !program || !program->IsValid()) return;
    currentSkeleton->updateWorldTransform();

    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
    program->Use();
    TMatrix4 t4, mvp;
    transform.ToMatrix4(t4);
    t4.Multiply(mvp, renderer->viewProjection);
    program->SetMat4("mvp_mat", mvp);
    const int32_t positionAt = program->GetAttribLocation("position");
    const int32_t uvAt = program->GetAttribLocation("uv");
    const auto& pages = renderer->GetTextureAtlas();
    const Skeleton& skeleton = *currentSkeleton;
    int32_t meshIndex = 0;
    for (Slot* slot : skeleton.getDrawOrder()) {
        Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        const bool isRegion = attachment->getType() == AttachmentType::Region;
        const bool isMesh = attachment->getType() == AttachmentType::Mesh;
        if (!isRegion && !isMesh) continue;
        auto* region = isRegion ? static_cast<RegionAttachment*>(attachment) : nullptr;
        auto* mesh = isMesh ? static_cast<MeshAttachment*>(attachment) : nullptr;
        TextureRegion& texture = isRegion ? region->region : mesh->region;
        // With an atlas the region's object is used; without one the attachment's own comes first.
        // The cast holds only while the objects set on pages and attachments are
        // TBonesRenderObject.
        auto* object = static_cast<TBonesRenderObject*>(
            hasAtlas ? texture.rendererObject
                     : (attachment->getRendererObject() ? attachment->getRendererObject() : texture.rendererObject));
        if (!object || !object->picture) continue;
        if (mesh && mesh->getWorldVerticesLength() > kScratchFloats) continue;
        TPictureIO& picture = *object->picture;
        picture.premultiply = false;
        picture.keepBorders = true;
        bool made = false;
        // Pictures are prepared when first drawn. One that fails is skipped and tried again at the
        // next Draw.
        if (!picture.GetSpriteHandle()) {
            if (!picture.Prepare(0)) continue;
            made = true;
        }
        const TSpriteHandleRef& handle = picture.GetSpriteHandle();
        if (!handle || handle->parts.empty()) continue;
        const int32_t pageIndex = handle->parts.front()->pageIndex;
        TTexture* pageTexture = renderer->GetAtlasPage(*handle);
        if (!pageTexture || pageIndex < 0 || size_t(pageIndex) >= pages.size()) continue;
        // A region can be fitted only once its picture has a place on a page, so this follows
        // directly on the preparing. With an atlas the regions stay as they were read.
        if (made && !hasAtlas) {
            FitRegion(texture, isMesh, *handle, *pages[size_t(pageIndex)]);
            if (region)
                region->updateRegion();
            else
                mesh->updateRegion();
        }
        pageTexture->Bind(0);
        const float* slotColour = slot->color;
        const float* skeletonColour = skeleton.color;
        program->SetVec4("color", skeletonColour[0] * slotColour[0] * red, skeletonColour[1] * slotColour[1] * green,
                         skeletonColour[2] * slotColour[2] * blue, skeletonColour[3] * slotColour[3] * alpha);
        program->Apply();
        if (region) {
            region->computeWorldVertices(slot->getBone(), scratch.data(), 0, 2);
            const float* uvs = region->getUVs();
            // Four vertices of x, y, u and v make 16 floats or 64 bytes, with a stride of 16 bytes
            // and the texture position at offset 8. Six indices make the two triangles.
            float quad[16];
            for (int i = 0; i < 4; ++i) {
                quad[4 * i] = scratch[size_t(2 * i)];
                quad[4 * i + 1] = scratch[size_t(2 * i + 1)];
                quad[4 * i + 2] = uvs[2 * i];
                quad[4 * i + 3] = uvs[2 * i + 1];
            }
            TBuffer* buffer = renderer->NextVertexBuffer();
            if (!buffer) continue;
            buffer->UploadStream(int32_t(sizeof quad), quad);
            renderer->EnsureQuadIndices(1);
            buffer->Bind();
            device->SetVertexAttribute(positionAt, 2, 16, 0, 4);
            device->SetVertexAttribute(uvAt, 2, 16, 8, 4);
            device->DrawIndexedTriangles(0, 6);
            continue;
        }
        const size_t length = mesh->getWorldVerticesLength();
        mesh->computeWorldVertices(*slot, scratch.data(), 0, 2);
        const std::vector<float>& uvs = mesh->getUVs();
        meshVertices.clear();
        for (size_t i = 0; i + 1 < length && i + 1 < uvs.size(); i += 2)
            meshVertices.insert(meshVertices.end(), {scratch[i], scratch[i + 1], uvs[i], uvs[i + 1]});
        meshIndices.assign(mesh->triangles.begin(), mesh->triangles.end());
        if (meshIndices.empty() || meshVertices.empty()) continue;
        // The mesh's number within this Draw picks the buffers. One object can serve several
        // meshes, and separate buffers keep a later mesh from overwriting the data of an earlier
        // one. An object first met at number 4 gets five places, the first four still empty.
        const size_t k = size_t(meshIndex++);
        if (object->vertexBuffers.size() <= k) {
            object->vertexBuffers.resize(k + 1);
            object->indexBuffers.resize(k + 1);
            object->vertexBytes.resize(k + 1, 0);
            object->indexBytes.resize(k + 1, 0);
        }
        const int32_t vertexBytes = int32_t(meshVertices.size() * 4), indexBytes = int32_t(meshIndices.size() * 4);
        // Buffers only grow: a smaller mesh reuses the larger buffer. Ten vertices are 40 floats,
        // so they need 160 bytes.
        if (!object->vertexBuffers[k] || object->vertexBytes[k] < vertexBytes) {
            object->vertexBuffers[k].reset(device->CreateBuffer(false, true, vertexBytes));
            object->vertexBytes[k] = vertexBytes;
        }
        if (!object->indexBuffers[k] || object->indexBytes[k] < indexBytes) {
            object->indexBuffers[k].reset(device->CreateBuffer(true, true, indexBytes));
            object->indexBytes[k] = indexBytes;
        }
        if (!object->vertexBuffers[k] || !object->indexBuffers[k]) continue;
        object->vertexBuffers[k]->UploadStream(vertexBytes, meshVertices.data());
        object->indexBuffers[k]->UploadStream(indexBytes, meshIndices.data());
        object->vertexBuffers[k]->Bind();
        object->indexBuffers[k]->Bind();
        device->SetVertexAttribute(uvAt, 2, 16, 8, 4);
        device->SetVertexAttribute(positionAt, 2, 16, 0, 4);
        device->DrawIndexedTriangles(0, int32_t(meshIndices.size()));
    }
    // The program belongs to the renderer, so it gets the plain view projection back for whatever
    // draws next.
    program->SetMat4("mvp_mat", renderer->viewProjection);
}

// --------------------------------------------------------------- creation

std::unique_ptr<BonesSystem_Spine> CreateBonesSystemForData(const char* bytes, size_t length) {
    if (!bytes) return nullptr;
    static const char kToken[] = "\"skeleton\"";
    constexpr size_t kTokenLength = sizeof kToken - 1;
    // Only the first "skeleton" token is judged. When it begins within the first 20 bytes, as it
    // does at byte 1 in {"skeleton": the data is accepted without parsing. A later one needs the
    // full parse to show that it is a member of the root object.
    if (length > 9) {
        for (size_t at = 0; at + kTokenLength <= length; ++at) {
            if (bytes[at] != '"') continue;
            if (std::memcmp(bytes + at, kToken, kTokenLength) != 0) continue;
            if (at <= 19) return std::make_unique<BonesSystem_Spine>();
            break;
        }
    }
    rapidjson::Document document;
    // The iterative parser does not recurse, so deeply nested data cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(bytes, length);
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("skeleton")) return nullptr;
    return std::make_unique<BonesSystem_Spine>();
}

// ------------------------------------------------------------------ cache

TBonesCache& TBonesCache::Instance() {
    static TBonesCache cache;
    return cache;
}

// Entries are keyed by the path as given, so two spellings of one file are held twice.
// referenceCount counts the users beyond the first: a new system has 0, a second request makes it
// 1, and Release drops the entry once it falls below 0.
BonesSystem_Spine* TBonesCache::GetByFile(const std::wstring& path) {
    if (auto it = byFile.find(path); it != byFile.end()) {
        ++it->second->referenceCount;
        return it->second.get();
    }
    const std::wstring normal = Slashes(path);
    TMemoryFile file;
    if (!file.OpenGameData(normal, L"read the skeleton")) return nullptr;
    const char* bytes = reinterpret_cast<const char*>(file.GetBuffer());
    std::unique_ptr<BonesSystem_Spine> system = CreateBonesSystemForData(bytes, size_t(file.GetSize()));
    if (!system) return nullptr;
    TMemoryFile atlas;
    const bool hasAtlas = ReadAtlasBeside(normal, atlas);
    // A skeleton that cannot be read still gives a system, with an empty entry, and it stays
    // cached. Null means that the file was not opened or not recognised.
    system->Load(path, GetPath(MakeNativePath(path)), bytes, size_t(file.GetSize()),
                 hasAtlas ? reinterpret_cast<const char*>(atlas.GetBuffer()) : nullptr,
                 hasAtlas ? size_t(atlas.GetSize()) : 0);
    system->referenceCount = 0;
    BonesSystem_Spine* out = system.get();
    byFile[path] = std::move(system);
    return out;
}

BonesSystem_Spine* TBonesCache::GetByFiles(int32_t id, const std::vector<std::wstring>& files) {
    std::vector<std::wstring> normal;
    for (const std::wstring& file : files) normal.push_back(Slashes(CutAtHash(file)));
    if (auto it = byAnimation.find(id); it != byAnimation.end()) {
        if (it->second->GetFiles() == normal) {
            ++it->second->referenceCount;
            return it->second.get();
        }
        // A changed list replaces the system whatever its count, so pointers handed out for this
        // id before are dead from here on. Holds tells whether a pointer is still in the cache.
        byAnimation.erase(it);
    }
    if (files.empty()) return nullptr;
    TMemoryFile file;
    const std::wstring first = Slashes(files.front());
    // The first file is opened here only to recognise the format, and LoadFiles opens it again.
    // When it is missing the result is null, even if later files exist.
    if (!file.OpenGameData(first, L"read the skeleton")) return nullptr;
    std::unique_ptr<BonesSystem_Spine> system =
        CreateBonesSystemForData(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
    if (!system) return nullptr;
    system->LoadFiles(files);
    system->referenceCount = 0;
    BonesSystem_Spine* out = system.get();
    byAnimation[id] = std::move(system);
    return out;
}

void TBonesCache::Release(BonesSystem* system) {
    if (!system) return;
    for (auto it = byFile.begin(); it != byFile.end(); ++it) {
        if (it->second.get() != system) continue;
        // With two users the count goes from 1 to 0 and then to -1, so the second release frees
        // the system. The return has to follow at once, because erase ends the iterator.
        if (--it->second->referenceCount < 0) byFile.erase(it);
        return;
    }
    for (auto it = byAnimation.begin(); it != byAnimation.end(); ++it) {
        if (it->second.get() != system) continue;
        if (--it->second->referenceCount < 0) byAnimation.erase(it);
        return;
    }
}

// Compares addresses and does not follow the pointer, so it can be asked about a system that was
// already freed.
bool TBonesCache::Holds(const BonesSystem* system) const {
    for (const auto& [path, held] : byFile)
        if (held.get() == system) return true;
    for (const auto& [id, held] : byAnimation)
        if (held.get() == system) return true;
    return false;
}

// Frees the systems whatever their counts. Release on an old pointer then finds no entry and does
// nothing.
void TBonesCache::Clear() {
    byFile.clear();
    byAnimation.clear();
}

// -------------------------------------------------------------- extension

bool DefaultSpineExtension::readFile(const std::string& path, std::string& content) {
    std::wstring wide;
    FromUTF8(wide, path.c_str());
    TMemoryFile file;
    if (!file.OpenGameData(wide, L"read the skeleton file")) return false;
    content.assign(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
    return true;
}

qmskel::SkeletonExtension* GetDefaultSpineExtension() {
    // One object serves the whole program and is owned here, so a receiver must not delete it.
    static DefaultSpineExtension extension;
    return &extension;
}
