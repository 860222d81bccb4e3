// EndScene: the scene transition and the compose passes that bring the scene
// layer onto the back buffer.

#include "base/Log.h"
#include "render/Renderer.h"

namespace {

// The compose pass used when a game sets none, and for content drawn after
// the scene was composed.
const TRenderPass kBuiltInPass{0, 0, 0, 1.0f, kBlendSrcAlpha, kBlendInvSrcAlpha, 1};

enum ETransitionKind : int32_t {
    kCrossfade = 4,
    kShiftRightA = 5,
    kShiftRightB = 6,
    kScriptTransition = 8,
    kShiftDownA = 9,
    kShiftDownB = 10,
    kTunnelOut = 11,
    kTunnelIn = 12,
};

}  // namespace

TBuffer* TRenderer::WriteTargetQuad(float x0, float y0, float x1, float y1) {
    // Targets are sampled whole; rows run bottom-up unless the device stores
    // them top first.
    const float vTop = device->upsideDown ? 0.0f : 1.0f;
    const float vBottom = 1.0f - vTop;
    const float vertices[16] = {x0, y0, 0, vTop, x1, y0, 1, vTop, x1, y1, 1, vBottom, x0, y1, 0, vBottom};
    TBuffer* buffer = NextVertexBuffer();
    buffer->UploadStream(sizeof(vertices), vertices);
    return buffer;
}

void TRenderer::DrawQuadWith(TShader* program, TBuffer* quad) {
    quad->Bind();
    singleQuadIndexBuffer->Bind();
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
    const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    device->DrawIndexedTriangles(0, 6);
}

void TRenderer::DrawTransition(bool compose) {
    const float W = float(renderWidth), H = float(renderHeight);
    TMatrix4 projection;
    TBuffer* quad;
    if (!compose) {
        device->BindBackBuffer();
        projection = Ortho(float(windowSize.x), float(windowSize.y));
        quad = WriteTargetQuad(float(viewport.x), float(viewport.y), float(viewport.x + viewport.width),
                               float(viewport.y + viewport.height));
    } else {
        projection = Ortho(W, H);
        quad = WriteTargetQuad(0, 0, W, H);
    }
    TFramebuffer* oldScene = extraTargets[0];
    TFramebuffer* newScene = extraTargets[1];
    if (!oldScene || !newScene) return;

    switch (transitionKind) {
    case kCrossfade:
        texturedProgram->Use();
        texturedProgram->SetMat4("mvp_mat", projection);
        texturedProgram->SetVec4("color", 1, 1, 1, 1);
        oldScene->BindColorTexture(0);
        DrawQuadWith(texturedProgram, quad);
        // The alpha stays opaque: blended like the colour, the layer would
        // lose coverage half way and the compose would darken the mix.
        device->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha);
        texturedProgram->SetVec4("color", 1, 1, 1, transitionProgress);
        newScene->BindColorTexture(0);
        DrawQuadWith(texturedProgram, quad);
        break;
    case kShiftRightA:
    case kShiftRightB:
    case kShiftDownA:
    case kShiftDownB: {
        // Loaded on first use; a failed load is tried again next frame.
        if (!commitShiftProgram->IsValid()) commitShiftProgram->Load("commitShift.bin");
        const bool reversed = transitionKind == kShiftRightB || transitionKind == kShiftDownA;
        const bool horizontal = transitionKind == kShiftRightA || transitionKind == kShiftRightB;
        TShader* program = commitShiftProgram;
        program->Use();
        program->SetMat4("mvp_mat", projection);
        program->SetInt("texel", 0);
        program->SetInt("texel2", 1);
        program->SetVec2("direction", horizontal ? 1.0f : 0.0f, horizontal ? 0.0f : 1.0f);
        program->SetVec4("color", 1, 1, 1, 1);
        program->SetFloat("progress", reversed ? 1.0f - transitionProgress : transitionProgress);
        (reversed ? newScene : oldScene)->BindColorTexture(0);
        (reversed ? oldScene : newScene)->BindColorTexture(1);
        DrawQuadWith(program, quad);
        break;
    }
    case kScriptTransition: {
        if (transitionShaderIndex < 1 || transitionShaderIndex > int32_t(scriptShaders.size())) break;
        TShader* program = scriptShaders[size_t(transitionShaderIndex - 1)];
        if (!program || !program->IsValid()) break;
        program->Use();
        program->SetInt("composite", 0);
        program->SetInt("tex2", 1);
        program->SetFloat("progress", transitionProgress);
        program->SetMat4("mvp_mat", projection);
        program->Apply();
        oldScene->BindColorTexture(0);
        newScene->BindColorTexture(1);
        DrawQuadWith(program, quad);
        break;
    }
    case kTunnelOut:
    case kTunnelIn: {
        TShader* program = tunnelProgram;
        program->Use();
        program->SetInt("composite", 0);
        program->SetInt("tex2", 1);
        program->SetFloat("progress", transitionProgress);
        program->SetMat4("mvp_mat", projection);
        program->SetFloat("width", W);
        program->SetFloat("blurWidth", transitionBlurWidth < 0 ? W * 0.01f : float(transitionBlurWidth));
        TPoint centre = transitionCenter;
        if (transitionCenterIn.x != -1 && transitionProgress >= 0.5f) centre = transitionCenterIn;
        if (centre.x == -1) centre = TPoint(renderWidth / 2, renderHeight / 2);
        program->SetVec2("center", float(centre.x), float(centre.y));
        oldScene->BindColorTexture(0);
        newScene->BindColorTexture(1);
        program->Apply();
        DrawQuadWith(program, quad);
        break;
    }
    default:
        // The fades to and from black draw their own rectangle.
        break;
    }
}

bool TRenderer::CopyOpaqueLayer(const TRenderPass& pass, bool clear) {
    // Over an opaque layer the built-in pass writes the layer's texels as
    // they are wherever it draws; the bars around a letterboxed viewport
    // are still cleared. Anything written since the layer's copy (text, a
    // pause picture, a fade) may have left it transparent somewhere: then
    // the pass is drawn.
    if (!layerHoldsOpaqueCopy || device->writes != layerCopyWrites || transitionSourcesReady) return false;
    if (pass.shader != 0 || pass.compSrc != kBuiltInPass.compSrc || pass.compDst != kBuiltInPass.compDst ||
        pass.downsize != 1.0f)
        return false;
    if (!layerTarget || viewport.width != layerTarget->width || viewport.height != layerTarget->height ||
        device->scissorOn || device->upsideDown)
        return false;
    // The picture whose copy onto the layer is still put off comes from its
    // own record, turned over as that copy would have; the layer's copy
    // stays put off for whatever may read the layer later.
    TRenderTarget* picture = deferredLayerPicture;
    std::function<void()> layerCopy = picture ? std::move(device->deferredWrite) : nullptr;
    if (picture) device->deferredWrite = nullptr;
    if (clear &&
        (viewport.x != 0 || viewport.y != 0 || viewport.width != windowSize.x || viewport.height != windowSize.y)) {
        device->SetClearColor(clearColour[0], clearColour[1], clearColour[2], 0);
        device->Clear(false);
    }
    const int32_t bottom = windowSize.y - viewport.y - viewport.height;
    bool copied = false;
    if (picture && picture->conversionPending) {
        // Not converted yet: the video program draws it straight onto the
        // back buffer, the one full-screen pass of the picture. The record
        // and the layer get it when something reads them.
        device->KeepStateAround([&] {
            device->SetBlendFunc(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
            DrawVideoPlanes(picture, false, viewport.x, bottom);
        });
        copied = true;
    } else {
        copied = picture ? picture->framebuffer->CopyTo(nullptr, viewport.x, bottom, true)
                         : layerTarget->CopyTo(nullptr, viewport.x, bottom, false);
    }
    if (picture) device->deferredWrite = std::move(layerCopy);
    return copied;
}

void TRenderer::RunCompose(bool compose) {
    const float W = float(renderWidth), H = float(renderHeight);
    const TMatrix4 windowOrtho = Ortho(float(windowSize.x), float(windowSize.y));
    texturedProgram->Use();
    texturedProgram->SetMat4("mvp_mat", windowOrtho);
    texturedProgram->SetVec4("color", 1, 1, 1, 1);
    texturedProgram->SetInt("texel", 0);
    CreateMissingExtraTargets();
    if (renderPassLists.empty()) renderPassLists.emplace_back();
    if (renderPassLists[0].empty()) renderPassLists[0].push_back(kBuiltInPass);

    const int32_t used = UsedExtraTargets();
    const std::vector<TRenderPass> builtIn{kBuiltInPass};
    const std::vector<TRenderPass>& passes = compose ? renderPassLists[0] : builtIn;
    for (size_t i = 0; i < passes.size(); ++i) {
        const TRenderPass& pass = passes[i];
        const bool toTarget = pass.target >= 1 && pass.target <= used;
        const TMatrix4 projection = toTarget ? Ortho(W, H) : windowOrtho;
        TShader* program = texturedProgram;
        if (pass.shader >= 1 && pass.shader <= int32_t(scriptShaders.size())) {
            TShader* script = scriptShaders[size_t(pass.shader - 1)];
            if (script && script->IsValid()) {
                script->Use();
                script->SetInt("composite", 0);
                script->SetInt("renderpass", int32_t(i));
                script->Apply();
                program = script;
            }
        }
        program->Use();
        program->SetMat4("mvp_mat", projection);
        if (toTarget && extraTargets[size_t(pass.target - 1)])
            extraTargets[size_t(pass.target - 1)]->Bind();
        else
            device->BindBackBuffer();
        TFramebuffer* source =
            pass.source >= 1 && pass.source <= used ? extraTargets[size_t(pass.source - 1)] : layerTarget;
        if (!toTarget && source == layerTarget && passes.size() == 1 &&
            CopyOpaqueLayer(pass, pass.clear == 1 && compose))
            continue;
        if (source) source->BindColorTexture(0);
        if (pass.clear == 1 && compose) {
            if (toTarget)
                device->SetClearColor(0, 0, 0, 0);
            else
                device->SetClearColor(clearColour[0], clearColour[1], clearColour[2], 0);
            device->Clear(false);
        }
        device->SetBlendFunc(pass.compSrc, pass.compDst, 0, 0);
        TBuffer* quad = toTarget
                            ? WriteTargetQuad(0, 0, W, H)
                            : WriteTargetQuad(float(viewport.x), float(viewport.y), float(viewport.x + viewport.width),
                                              float(viewport.y + viewport.height));
        DrawQuadWith(program, quad);
    }
}

void TRenderer::EndScene(bool present, bool compose) {
    if (!initialised) return;
    if (batchActive) EndLineBatch();
    windowProjection = false;
    texturedProgram->Use();
    texturedProgram->SetFloat("depth", 0.0f);
    singleQuadIndexBuffer->Bind();

    if (transitionSourcesReady) DrawTransition(compose);
    if (compose) composedThisFrame = true;
    // A transition drawn straight onto the back buffer replaces the compose.
    if (!(transitionSourcesReady && !compose)) RunCompose(compose);

    transitionSourcesReady = false;
    device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
    if (present) Present();
}
