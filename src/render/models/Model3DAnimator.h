#pragma once
// Poses the node tree of an imported 3D model from one of its animations and
// turns the pose into per-mesh skinning matrices. Matrices are the importer's
// own (row-major, translation in the fourth column, column vectors); the
// drawing code transposes them for the programs.
#include <assimp/matrix4x4.h>
#include <assimp/scene.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qm3d {

struct TModel3DNode {
    std::string name;
    TModel3DNode* parent = nullptr;
    std::vector<std::unique_ptr<TModel3DNode>> children;
    aiMatrix4x4 local;
    aiMatrix4x4 global;
    // -1: no channel of the current animation moves this node.
    int32_t channel = -1;
};

class TModel3DAnimator {
public:
    // The scene stays owned by the caller and must outlive the animator.
    TModel3DAnimator(const aiScene* scene, int32_t index);
    TModel3DAnimator(const TModel3DAnimator&) = delete;
    TModel3DAnimator& operator=(const TModel3DAnimator&) = delete;

    void SetAnimation(int32_t index);
    // Poses the tree at the time; answers the key index located last.
    int32_t Evaluate(int32_t timeMs, double rate);
    // One skinning matrix per bone of the node's mesh at the slot; an
    // out-of-range slot leaves the list as it was.
    const std::vector<aiMatrix4x4>& GetBoneMatrices(const aiNode* node, uint32_t meshSlot);
    // Identity for a node outside the tree (or null).
    const aiMatrix4x4& GetGlobalTransform(const aiNode* node) const;

    int32_t GetCurrentIndex() const { return currentIndex; }
    const TModel3DNode* GetRoot() const { return root.get(); }

private:
    std::unique_ptr<TModel3DNode> CreateNodeTree(const aiNode* node, TModel3DNode* parent);
    void UpdateTransforms(TModel3DNode& node);

    std::map<const aiNode*, TModel3DNode*> nodesByAssimpNode;
    // Keyed by the address of the bone's own name text: a bone is always
    // looked up through the same bone, so identity is enough.
    std::map<const char*, const aiNode*> boneNodes;
    double lastTime = 0;
    std::vector<std::array<uint32_t, 3>> lastKeys;
    std::vector<aiMatrix4x4> transforms;
    aiMatrix4x4 identity;
    const aiScene* scene = nullptr;
    std::unique_ptr<TModel3DNode> root;
    int32_t currentIndex = -1;
    const aiAnimation* current = nullptr;
};

}  // namespace qm3d
