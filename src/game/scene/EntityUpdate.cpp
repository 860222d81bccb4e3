/*
 * Advances all scene entities by one tick and leaves matrices, their inverses and opacities ready
 * for use. UpdateSceneEntities fixes the order: physics and systems first, then the tree sort,
 * then the scene roots' matrices from scroll and shake, then the children's from their parents.
 * The sort matters to the last step, which walks the transform pool from its end and needs each
 * parent finished before its children. Fades run afterwards and write the alpha to the colour
 * component and, where one is named, back to a field of the data object.
 */
#include "game/scene/EntityUpdate.h"
#include "game/scene/ParticleComponents.h"

#include <algorithm>

#include "data/model/QuillmoranObject.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/Physics.h"

namespace {

// Sets the matrix of each entity that carries a scroll record; UpdateChildTransforms passes it
// down the tree.
void SceneTransforms(TEntityRegistry& registry, TPoint shake) {
    const std::vector<float>& sceneMatrix = SceneMatrixList();
    registry.Each<RTransform, RSceneScroll>([&](TEntity e) {
        RSceneScroll& scroll = *registry.Get<RSceneScroll>(e);
        RTransform& transform = *registry.Get<RTransform>(e);
        // A scene smaller than the view does not scroll.
        scroll.scrollX =
            std::max(0.0f, std::min(scroll.scrollX, static_cast<float>(scroll.sceneWidth - scroll.viewWidth)));
        // The minimum is taken before the maximum, so a negative limit ends at 0. A scene 1000
        // high in a view of 800 turns a scroll of 350 into 200; a scene 600 high gives -200 and
        // then 0. The clamped value is stored back in the component.
        scroll.scrollY =
            std::max(0.0f, std::min(scroll.scrollY, static_cast<float>(scroll.sceneHeight - scroll.viewHeight)));
        // The shake is added after the clamp, so it can move the view past the scene's edge. The
        // signs are negative because the content moves against the scroll.
        transform.matrix.MakeTranslation(-(static_cast<float>(shake.x) + scroll.scrollX),
                                         -(static_cast<float>(shake.y) + scroll.scrollY));
        // Any other size, including the empty list at start, leaves the matrix as plain scroll and
        // shake.
        if (sceneMatrix.size() == 9) {
            TMatrix3 scripted;
            std::copy(sceneMatrix.begin(), sceneMatrix.end(), scripted.m);
            transform.matrix.Multiply(transform.matrix, scripted);
        }
        transform.inverse = transform.matrix;
        transform.inverse.Invert();
    });
}

// Scaled and rotated about the centre, then moved by the offset; row vectors,
// so the product applies the steps in the order written.
TMatrix3 OwnTransform(TEntity e, const RTransforms& own) {
    // Each axis falls back on its own, so a centre of (-1, 30) takes only its x from the picture
    // or frame.
    TPoint centre(own.centreX, own.centreY);
    if (centre.x == -1 || centre.y == -1) {
        const TPoint automatic = EntityAutomaticCentre(e);
        if (centre.x == -1) centre.x = automatic.x;
        if (centre.y == -1) centre.y = automatic.y;
    }
    const float cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
    TMatrix3 local, step;
    // Worked case: centre (50, 20), scale 2, no rotation, offset (5, 0). The point (60, 20) moves
    // to (10, 0), scales to (20, 0) and ends at (75, 20). Scaling without the first move would
    // also shift the centre.
    local.MakeTranslation(-cx, -cy);
    if (own.scaleX != 1.0f || own.scaleY != 1.0f) {
        step.MakeScale(own.scaleX, own.scaleY);
        local.Multiply(local, step);
    }
    if (own.rotation != 0.0f) {
        step.MakeRotation(own.rotation);
        local.Multiply(local, step);
    }
    step.MakeTranslation(cx + own.offsetX, cy + own.offsetY);
    local.Multiply(local, step);
    return local;
}

void RunFades(TEntityRegistry& registry, int32_t stepMs) {
    TComponentPool<RToDestAlpha>* fades = registry.FindPool<RToDestAlpha>();
    if (!fades) return;
    // Goes backwards because finished fades are removed during the walk; the size is tested again
    // in case a removal took more than one record.
    for (size_t i = fades->Size(); i-- > 0;) {
        if (i >= fades->Size()) continue;
        const TEntity e = fades->Entities()[i];
        RToDestAlpha& fade = fades->ValueAt(i);
        fade.elapsed += stepMs;
        float alpha;
        // At exactly the full duration the formula already yields the destination, and the record
        // is removed on the following tick.
        if (fade.elapsed > fade.duration) {
            // Read before the removal, since the fade reference must not be used after its record
            // is gone.
            alpha = fade.destination;
            registry.Remove<RToDestAlpha>(e);
        } else {
            // Linear: from 1 to 0 over 200 ms, 50 ms gives 0.25 * (0 - 1) + 1 = 0.75.
            alpha =
                static_cast<float>(fade.elapsed) / static_cast<float>(fade.duration) * (fade.destination - fade.start) +
                fade.start;
        }
        // Looked up after the possible removal, as removing a component may move other records.
        if (RColor* colour = registry.Get<RColor>(e)) colour->a = alpha;
        const RAlphaField* field = registry.Get<RAlphaField>(e);
        TQuillmoranObject* object = GetEntityDataObject(e);
        // The field holds whole percent, so an alpha of 0.75 is written as 75; the cast drops any
        // fraction.
        if (field && object) object->SetInt(field->fieldId, static_cast<int32_t>(alpha * 100.0f), kSetSilentIfChanged);
    }
}

// Copies of animation entities hold their animation where the copy stands,
// whatever the animation's other owners do with it meanwhile.
void PinOverriddenAnimations(TEntityRegistry& registry) {
    registry.Each<ROverridePos, RAnimation>([&](TEntity e) {
        const ROverridePos& pin = *registry.Get<ROverridePos>(e);
        TGAnimation* animation = registry.Get<RAnimation>(e)->animation;
        // Repeated each tick, because another owner may have moved the shared animation since. An
        // animation without a data object is left alone.
        if (animation && !animation->GetDataObject().IsEmpty()) animation->SetPosition(TPoint(pin.x, pin.y), pin.size);
    });
}

}  // namespace

// Returns the one shared list by reference, so a change made by a caller takes effect at the next
// SceneTransforms.
std::vector<float>& SceneMatrixList() {
    static std::vector<float> matrix;
    return matrix;
}

void SortEntityTree() {
    TEntityRegistry& registry = GetRegistry();
    TComponentPool<EParent>& tree = registry.Pool<EParent>();
    // For a root at depth 0 and two children of it with orders 2 and 5, the pool reads 5, 2, root;
    // visited from the end that is root, 2, 5.
    tree.Sort([](const EParent& x, const EParent& y) {
        if (x.depth != y.depth) return x.depth > y.depth;
        // The parent ids compare as signed numbers: no parent (-1) is lowest.
        const int32_t px = static_cast<int32_t>(x.parent), py = static_cast<int32_t>(y.parent);
        if (px != py) return px > py;
        return x.order > y.order;
    });
    // The other pools copy the order just made, so this must follow the sort.
    // UpdateChildTransforms depends on it for RTransform.
    registry.Pool<ERenderable>().ArrangeLike(tree);
    registry.Pool<EInteractionArea>().ArrangeLike(tree);
    registry.Pool<RTransform>().ArrangeLike(tree);
    registry.Pool<EActive>().ArrangeLike(tree);
}

void UpdateChildTransforms() {
    TEntityRegistry& registry = GetRegistry();
    TComponentPool<RTransform>& transforms = registry.Pool<RTransform>();
    // The transform pool follows the tree order: parents come first.
    for (size_t i = transforms.Size(); i-- > 0;) {
        const TEntity e = transforms.Entities()[i];
        const EParent* tree = registry.Get<EParent>(e);
        // Roots keep the matrix they already have, which for a scene was set by SceneTransforms.
        if (!tree || tree->parent == kNoEntity) continue;
        const RTransform* parent = registry.Get<RTransform>(tree->parent);
        if (!parent) continue;
        RTransform& transform = transforms.ValueAt(i);
        // Starts from a copy of the parent's finished matrix; a child with neither a scroll factor
        // nor its own transform ends up equal to its parent.
        transform.matrix = parent->matrix;
        transform.inverse = parent->inverse;
        bool changed = false;
        if (const RScrollFactor* factor = registry.Get<RScrollFactor>(e)) {
            // Elements 6 and 7 are the translation in a row-major matrix for row vectors. With a
            // factor of 0.5 a parent moved by -200 moves this entity by -100. It is done before
            // the own transform, so the entity's own offset is not scaled by the factor.
            transform.matrix.m[6] *= factor->x;
            transform.matrix.m[7] *= factor->y;
            changed = true;
        }
        if (const RTransforms* own = registry.Get<RTransforms>(e)) {
            const TMatrix3 local = OwnTransform(e, *own);
            // The const local matrix is not the target here: the product lands in
            // transform.matrix.
            local.Multiply(transform.matrix, transform.matrix);
            changed = true;
        }
        // The parent's inverse copied above is still right for an unchanged matrix, which spares
        // the inversion.
        if (changed) {
            transform.inverse = transform.matrix;
            transform.inverse.Invert();
        }
    }
}

void UpdateSceneEntities(int32_t stepMs, TPoint shake) {
    EPhysicsSystem& physics = GetPhysics();
    TEntityRegistry& registry = physics.GetRegistry();
    // Milliseconds become seconds for the physics: a step of 20 is passed as 0.02.
    physics.RunEntitySystems(static_cast<float>(stepMs) / 1000.0f);
    // Deferred work is applied once the systems have finished and before the sort, so the tree and
    // the transforms are built from its result.
    physics.ApplyDeferred();
    PinOverriddenAnimations(registry);
    SortEntityTree();
    // The scene matrices must be set before the children's, which are copied from them.
    SceneTransforms(registry, shake);
    UpdateChildTransforms();
    RunFades(registry, stepMs);
    UpdateEntityParticles();
}
