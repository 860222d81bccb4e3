/*
 * Copies the scene's node tree into nodes of its own, moves them by the keys of the chosen
 * animation and derives skinning matrices from the result. SetAnimation builds the tree and ties
 * nodes to channels by name; Evaluate turns a time into one local matrix per channel, then walks
 * the tree from the root to refresh the global matrices. GetBoneMatrices reads those globals, so
 * it follows an Evaluate. Evaluate and GetBoneMatrices fill the same transforms buffer, so a
 * returned list holds good until the next call of either.
 */
#include "render/models/Model3DAnimator.h"

#include <cmath>
#include <cstring>

namespace qm3d {

namespace {

// Not normalised: the rotation matrix is built from the blend as it stands.
aiQuaternion Slerp(const aiQuaternion& a, aiQuaternion b, float f) {
    float cosine = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation; negating b on a negative dot product takes the shorter way
    // round.
    if (cosine < 0) {
        b = aiQuaternion(-b.w, -b.x, -b.y, -b.z);
        cosine = -cosine;
    }
    float p = 1 - f, q = f;
    // Nearly equal rotations keep the linear weights, as sin(angle) would be a divisor close to
    // zero; a cosine above 1 also ends up here and does not reach acos.
    if (1 - cosine > 0.0001f) {
        const float angle = std::acos(cosine);
        const float sa = std::sin(angle);
        p = std::sin((1 - f) * angle) / sa;
        q = std::sin(f * angle) / sa;
    }
    return aiQuaternion(p * a.w + q * b.w, p * a.x + q * b.x, p * a.y + q * b.y, p * a.z + q * b.z);
}

// The key before the time, searched from start; the next key and the span to
// it (through the end of the animation when the next key wraps to the front).
template <typename Key>
uint32_t LocateKey(const Key* keys, uint32_t count, uint32_t start, double time, double duration, double& factor) {
    uint32_t k = start < count ? start : 0;
    while (k + 1 < count && keys[k + 1].mTime <= time) ++k;
    // With a single key, next is k itself, the span is 0 and factor becomes -1.
    const uint32_t next = (k + 1) % count;
    double span = keys[next].mTime - keys[k].mTime;
    // Last key at 8, first at 0, duration 10: -8 + 10 = 2, so time 9 gives the factor (9 - 8) / 2
    // = 0.5.
    if (span < 0) span += duration;
    // A negative factor tells Evaluate to hold key k; a time before the first key gives one as
    // well.
    factor = span > 0 ? (time - keys[k].mTime) / span : -1;
    return k;
}

}  // namespace

TModel3DAnimator::TModel3DAnimator(const aiScene* scene, int32_t index) : scene(scene) {
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            // A bone without a node of its name maps to null, for which GetGlobalTransform answers
            // identity.
            boneNodes[bone->mName.data] = scene->mRootNode ? scene->mRootNode->FindNode(bone->mName) : nullptr;
        }
    }
    SetAnimation(index);
}

void TModel3DAnimator::SetAnimation(int32_t index) {
    if (index == currentIndex) return;
    root.reset();
    lastKeys.clear();
    nodesByAssimpNode.clear();
    // CreateNodeTree reads currentIndex and current, so both are set before it runs.
    currentIndex = index;
    const int32_t count = static_cast<int32_t>(scene->mNumAnimations);
    current = count > 0 ? scene->mAnimations[index >= 0 && index < count ? index : 0] : nullptr;
    lastTime = 0;
    if (scene->mRootNode) root = CreateNodeTree(scene->mRootNode, nullptr);
    lastKeys.assign(current ? current->mNumChannels : 0, {0, 0, 0});
}

std::unique_ptr<TModel3DNode> TModel3DAnimator::CreateNodeTree(const aiNode* source, TModel3DNode* parent) {
    auto node = std::make_unique<TModel3DNode>();
    node->name.assign(source->mName.data, source->mName.length);
    node->parent = parent;
    node->local = source->mTransformation;
    // The raw pointer stays valid while the tree lives: children are held by unique_ptr, so a
    // growing vector does not move the nodes.
    nodesByAssimpNode[source] = node.get();
    node->global = parent ? parent->global * node->local : node->local;
    if (currentIndex >= 0 && currentIndex < static_cast<int32_t>(scene->mNumAnimations)) {
        for (unsigned c = 0; c < current->mNumChannels; ++c) {
            const aiString& channelName = current->mChannels[c]->mNodeName;
            if (channelName.length == node->name.size() &&
                std::memcmp(channelName.data, node->name.data(), channelName.length) == 0) {
                node->channel = static_cast<int32_t>(c);
                break;
            }
        }
    }
    for (unsigned i = 0; i < source->mNumChildren; ++i)
        node->children.push_back(CreateNodeTree(source->mChildren[i], node.get()));
    return node;
}

int32_t TModel3DAnimator::Evaluate(int32_t timeMs, double rate) {
    // Written as a negation so that a NaN duration is turned away along with zero and negative
    // ones.
    if (!current || !(current->mDuration > 0) || currentIndex < 0) return 0;
    if (rate == 0) rate = 15;
    const double duration = current->mDuration;
    // 2500 ms at rate 15 is 37.5 ticks; in an animation of 30 ticks that is 7.5.
    const double time = std::fmod(timeMs / 1000.0 * rate, duration);
    // Once the time has gone back, as at a loop, the searches start at key 0 again, since
    // LocateKey only steps forward.
    const bool forward = time >= lastTime;
    // GetBoneMatrices may have left the buffer at a mesh's bone count.
    transforms.resize(current->mNumChannels, aiMatrix4x4());
    int32_t frame = 0;
    for (unsigned c = 0; c < current->mNumChannels; ++c) {
        const aiNodeAnim* channel = current->mChannels[c];
        std::array<uint32_t, 3>& last = lastKeys[c];
        aiVector3D position(0, 0, 0), scaling(1, 1, 1);
        aiQuaternion rotation(1, 0, 0, 0);
        double factor = 0;
        if (channel->mNumPositionKeys > 0) {
            const aiVectorKey* keys = channel->mPositionKeys;
            const uint32_t n = channel->mNumPositionKeys;
            const uint32_t k = LocateKey(keys, n, forward ? last[0] : 0, time, duration, factor);
            position = keys[k].mValue;
            if (factor >= 0) position += (keys[(k + 1) % n].mValue - keys[k].mValue) * static_cast<float>(factor);
            last[0] = k;
            frame = static_cast<int32_t>(k);
        }
        if (channel->mNumRotationKeys > 0) {
            const aiQuatKey* keys = channel->mRotationKeys;
            const uint32_t n = channel->mNumRotationKeys;
            const uint32_t k = LocateKey(keys, n, forward ? last[1] : 0, time, duration, factor);
            rotation = keys[k].mValue;
            if (factor >= 0) rotation = Slerp(keys[k].mValue, keys[(k + 1) % n].mValue, static_cast<float>(factor));
            last[1] = k;
            frame = static_cast<int32_t>(k);
        }
        if (channel->mNumScalingKeys > 0) {
            const uint32_t k = LocateKey(channel->mScalingKeys, channel->mNumScalingKeys, forward ? last[2] : 0, time,
                                         duration, factor);
            // Scaling jumps from key to key without a blend.
            scaling = channel->mScalingKeys[k].mValue;
            last[2] = k;
            frame = static_cast<int32_t>(k);
        }
        const aiMatrix3x3 r = rotation.GetMatrix();
        aiMatrix4x4& m = transforms[c];
        // Scaling the columns of the rotation gives translation * rotation * scaling: a point is
        // scaled first and moved last.
        m.a1 = r.a1 * scaling.x, m.a2 = r.a2 * scaling.y, m.a3 = r.a3 * scaling.z, m.a4 = position.x;
        m.b1 = r.b1 * scaling.x, m.b2 = r.b2 * scaling.y, m.b3 = r.b3 * scaling.z, m.b4 = position.y;
        m.c1 = r.c1 * scaling.x, m.c2 = r.c2 * scaling.y, m.c3 = r.c3 * scaling.z, m.c4 = position.z;
        m.d1 = 0, m.d2 = 0, m.d3 = 0, m.d4 = 1;
    }
    lastTime = time;
    if (root) UpdateTransforms(*root);
    return frame;
}

void TModel3DAnimator::UpdateTransforms(TModel3DNode& node) {
    if (node.channel != -1) node.local = transforms[node.channel];
    // The parent's global matrix is already new here, because a node is updated before its
    // children.
    node.global = node.parent ? node.parent->global * node.local : node.local;
    for (auto& child : node.children) UpdateTransforms(*child);
}

const aiMatrix4x4& TModel3DAnimator::GetGlobalTransform(const aiNode* node) const {
    auto it = nodesByAssimpNode.find(node);
    return it == nodesByAssimpNode.end() ? identity : it->second->global;
}

const std::vector<aiMatrix4x4>& TModel3DAnimator::GetBoneMatrices(const aiNode* node, uint32_t meshSlot) {
    if (meshSlot >= node->mNumMeshes || node->mMeshes[meshSlot] >= scene->mNumMeshes) return transforms;
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[meshSlot]];
    transforms.assign(mesh->mNumBones, aiMatrix4x4());
    // A singular node transform gives not-a-number matrices, as the
    // importer's own inverse does.
    aiMatrix4x4 inverse = GetGlobalTransform(node);
    inverse.Inverse();
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const aiNode* boneNode = boneNodes[bone->mName.data];
        // Right to left: from mesh space to the bone's, to the model's, then to that of the node
        // that carries the mesh.
        transforms[b] = inverse * GetGlobalTransform(boneNode) * bone->mOffsetMatrix;
    }
    return transforms;
}

}  // namespace qm3d
