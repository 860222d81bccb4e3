// Settings, render passes and screen geometry of a 3D model.
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

#include "base/Log.h"
#include "base/Random.h"
#include "data/game/GameNames.h"
#include "render/Renderer.h"
#include "render/models/Model3D.h"
#include "render/models/Model3DAnimator.h"
#include "render/pictures/Picture.h"

namespace qm3d {

namespace {

constexpr int32_t kTargetSize = 1024;
// One texel of a target; it has to change together with kTargetSize.
constexpr float kTexel = 1.0f / 1024;

// The importer's row-major matrix in the column order the programs take.
void Transposed(const aiMatrix4x4& m, float* out) {
    // The translation in the fourth column, m[0][3] to m[2][3], lands in out[12] to out[14].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = m[r][c];
}

bool FlipY() {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    return device && device->upsideDown;
}

void BlendNormal(TGraphicsSubSystem& d) { d.SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0); }
// Weighs the source by 1 - destination alpha and the destination by its own alpha: on a target
// cleared to alpha 0 the source is written as it is, and where alpha is already 1 the old pixel
// stays.
void BlendUnder(TGraphicsSubSystem& d) { d.SetBlendFunc(kBlendInvDestAlpha, kBlendDestAlpha, 0, 0); }
// For sources whose colour already carries its alpha: the colour is added whole and just the
// background is dimmed.
void BlendPremultiplied(TGraphicsSubSystem& d) { d.SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0); }

// Null without a device or when the device makes no framebuffer, so users of a target test the
// pointer first.
std::unique_ptr<TFramebuffer> MakeTarget(bool nearest, bool depth) {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device) return nullptr;
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    if (target) target->Create(nearest, depth, false, kTargetSize, kTargetSize, false);
    return target;
}

}  // namespace

TModel3DSettings ReadModelSettings(const TQulObjRef& outfit) {
    TModel3DSettings s;
    // Without an outfit object the defaults of TModel3DSettings apply.
    if (!outfit.HasObject()) return s;
    s.scaleFactor = outfit.GetInt(NameId::OutfitModelScaleFactor);
    s.shadow = outfit.GetInt(NameId::OutfitModelShadow);
    s.shadowVisibility = outfit.GetInt(NameId::OutfitModelShadowVisibility);
    s.cameraAngle = outfit.GetInt(NameId::OutfitCameraAngle);
    s.cameraHeight = outfit.GetInt(NameId::OutfitCameraHeight);
    s.lightX = outfit.GetFloat(NameId::OutfitLightPosX);
    s.lightY = outfit.GetFloat(NameId::OutfitLightPosY);
    s.lightZ = outfit.GetFloat(NameId::OutfitLightPosZ);
    s.lightColour = outfit.GetInt(NameId::OutfitLightColor);
    s.ambientColour = outfit.GetInt(NameId::OutfitAmbientLightColor);
    s.toonShading = outfit.GetBool(NameId::OutfitModelUseToonShading);
    s.toonNuances = outfit.GetInt(NameId::OutfitModelToonNuances);
    s.outline = outfit.GetBool(NameId::OutfitModelShowOutline);
    s.outlineColour = outfit.GetInt(NameId::OutfitModelOutlineColor);
    s.outlineWidth = outfit.GetInt(NameId::OutfitModelOutlineWidth);
    s.ambientOcclusion = outfit.GetInt(NameId::OutfitModelAmbientOcclusion);
    return s;
}

// Loads the program on first need and keeps it afterwards. On failure the pointer is null again,
// so a half-loaded program is not used by the render passes, which test the pointer. The member
// name serves the log message alone.
bool TModel3D::EnsureProgram(std::unique_ptr<TShader>& program, const char* file, const wchar_t* member) {
    if (program) return true;
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (device) {
        program.reset(device->CreateShader());
        if (program && program->Load(file) && program->IsValid()) return true;
    }
    program.reset();
    if (LogLevel > 0) LogMessage(1, L"Error creating shader %s for model \"%s\".", member, fileName.c_str());
    return false;
}

bool TModel3D::Has(const std::string& what) const {
    if (what == "scratchA") return scratchA != nullptr;
    if (what == "scratchB") return scratchB != nullptr;
    if (what == "normalTarget") return normalTarget != nullptr;
    if (what == "noise") return noiseTexture != nullptr;
    const std::pair<const char*, const std::unique_ptr<TShader>*> programs[] = {
        {"3d_diffuse.bin", &diffuseProgram},
        {"3d_toon.bin", &toonProgram},
        {"3d_blobshadow.bin", &blobProgram},
        {"3d_shadowproj.bin", &projectionProgram},
        {"3d_geomonly.bin", &geometryProgram},
        {"3d_normal.bin", &normalProgram},
        {"3d_edge.bin", &edgeProgram},
        {"3d_blur.bin", &blurProgram},
        {"3d_blurhori.bin", &blurHorizontalProgram},
        {"3d_blurvert.bin", &blurVerticalProgram},
        {"3d_dilation.bin", &dilationProgram},
        {"3d_ao.bin", &aoProgram}};
    // what is a std::string, so this compares the text and not the pointers.
    for (const auto& [name, program] : programs)
        if (what == name) return *program != nullptr;
    return false;
}

void TModel3D::Update(int32_t direction) { ApplySettings(direction, ReadModelSettings(outfit)); }

// Turns the settings into matrices, programs and targets for Render. What a switched-off effect
// needs is released and what a switched-on one needs is made if absent, so repeated calls with the
// same settings reload nothing that is there. A program that cannot be loaded ends the call at
// once, and the settings handled further down keep their earlier state.
void TModel3D::ApplySettings(int32_t direction, const TModel3DSettings& settings) {
    if (!deviceReady) return;
    if (!loaded) {
        if (LogLevel > 1) LogMessage(2, L"Update error: The model \"%s\" has not yet been read.", fileName.c_str());
        return;
    }
    // Direction 0 gives 90 / 180 * pi, a quarter turn. The division by 180.0 keeps the fraction
    // that an integer division would drop.
    rotation = static_cast<float>(((direction + 90) / 180.0) * 3.141592653589793);
    scale = static_cast<float>(settings.scaleFactor) / 100;
    // 50 becomes 0.5; a negative factor counts as full size.
    if (scale < 0) scale = 1.0f;
    // A measure of reach and not the plain width of the box: from -3 to 4 it gives sqrt(9 + 16) =
    // 5, not 7.
    const float ex = std::sqrt(boundsMin[0] * boundsMin[0] + boundsMax[0] * boundsMax[0]);
    const float ey = std::sqrt(boundsMin[1] * boundsMin[1] + boundsMax[1] * boundsMax[1]);
    const float ez = std::sqrt(boundsMin[2] * boundsMin[2] + boundsMax[2] * boundsMax[2]);
    // Brings the vector (ex, ey, ez) to length 1, so models of different units come out at a
    // similar size.
    const float s = 1 / std::sqrt(ex * ex + ey * ey + ez * ez);
    // Mul applies its right side first: a vertex is moved along y by half the scaled height,
    // turned about y, scaled, and last brought to common size with y mirrored. The mirrored y is
    // why the light's y and the camera height are negated below.
    modelMatrix = Mul(Mul(Mul(ScaleMatrix(s, -s, s), ScaleMatrix(scale, scale, scale)), RotateYMatrix(rotation)),
                      TranslateMatrix(0, -ey * scale * 0.5f, 0));

    // modelMatrix multiplies by scale, so dividing by it here keeps the drawn disc the same size.
    // With ex 4, ez 6 and scale 0.5 the radius is 4, drawn as 2 before the common size; scale 1
    // gives 2 directly.
    blobRadius = std::min(ex, ez) / (2 * scale);
    const float r = blobRadius;
    // Four corners in the plane y = 0, each with four position floats and two texture coordinates:
    // the 24-byte stride DrawShadowQuad uses.
    const float quad[24] = {-r, 0, -r, 1, 0, 0, r, 0, -r, 1, 1, 0, r, 0, r, 1, 1, 1, -r, 0, r, 1, 0, 1};
    float shadowVertices[24];
    std::copy(quad, quad + 24, shadowVertices);
    // On a device with upside-down targets the second texture coordinate is mirrored, index 5 of
    // each corner's six floats.
    if (FlipY())
        for (int v = 0; v < 4; ++v) shadowVertices[v * 6 + 5] = 1 - shadowVertices[v * 6 + 5];
    if (shadowQuad) shadowQuad->UploadVertices(sizeof shadowVertices, shadowVertices);

    shadowKind = settings.shadow;
    shadowVisibility = std::fabs(static_cast<float>(settings.shadowVisibility) / 100);
    // Kind 1 draws a soft disc, kind 2 projects the model's silhouette; for other values neither
    // program is kept and Render draws no shadow.
    if (shadowKind == 1) {
        if (!EnsureProgram(blobProgram, "3d_blobshadow.bin", L"m_pBlobShadowShader")) return;
    } else {
        blobProgram.reset();
    }
    if (shadowKind == 2) {
        if (!EnsureProgram(projectionProgram, "3d_shadowproj.bin", L"m_pProjectionShadowShader")) return;
        if (!EnsureProgram(geometryProgram, "3d_geomonly.bin", L"m_pGeometryOnlyShader")) return;
    } else {
        projectionProgram.reset();
        geometryProgram.reset();
    }

    const int32_t angle = settings.cameraAngle, height = settings.cameraHeight;
    // An angle out of range is logged but still used: the camera keeps it as given and limits it
    // to 89 degrees either way when it computes the eye.
    if ((angle < -90 || angle > 90) && LogLevel > 0)
        LogMessage(1, L"The value for QOutfitCameraAngle is out of the valid range [-90, 90]. The model might not be "
                      L"visible.");
    if ((height < -100 || height > 100) && LogLevel > 0)
        LogMessage(1, L"The value for QOutfitCameraHeight is out of the valid range [-100, 100]. The model might not "
                      L"be visible.");
    if (!camera) {
        camera = std::make_unique<TModel3DCamera>(0.0f, static_cast<float>(angle), FlipY());
    } else {
        camera->SetAngle(static_cast<float>(angle));
        camera->Recompute();
    }
    // A positive setting becomes a negative height because modelMatrix mirrors y: with ey * scale
    // = 2, a setting of 50 gives 1 * -0.5 = -0.5.
    camera->SetHeight(ey * scale * 0.5f * (static_cast<float>(height) * -1 / 100));
    if (camera->TakeChanged()) ComputeScreenBounds();

    if (!light) light = std::make_unique<TModel3DLight>();
    light->position[0] = settings.lightX, light->position[1] = -settings.lightY, light->position[2] = settings.lightZ;
    ColourOfWord(settings.lightColour, light->diffuse);
    ColourOfWord(settings.ambientColour, light->ambient);

    toonShading = settings.toonShading;
    CreateToonRamp(settings.toonNuances);
    if (toonShading) {
        if (!EnsureProgram(toonProgram, "3d_toon.bin", L"m_pToonShader")) return;
    } else {
        toonProgram.reset();
    }

    outline = settings.outline;
    ColourOfWord(settings.outlineColour, outlineColour);
    // The width steers two things: up to 10 it lowers the edge threshold, above that the threshold
    // stays and dilation passes widen the line.
    const int32_t w = std::clamp(settings.outlineWidth, 1, 100);
    if (w < 11) {
        outlinePasses = 5;
        // Width 5 gives 2 - 0.965 = 1.035 and width 10 gives 0.07, the value the wider outlines
        // keep, so there is no jump between the two ranges.
        edgeThreshold = 2 - static_cast<float>(w) * 1.93f / 10;
    } else {
        // Render dilates outlinePasses - 5 times: width 30 gives 15, so 10 dilations; width 11
        // gives 5 and no dilation yet.
        outlinePasses = (w - 10) / 2 + 5;
        edgeThreshold = 0.07f;
    }
    if (outline) {
        if (!EnsureProgram(edgeProgram, "3d_edge.bin", L"m_pEdgeDetectionShader")) return;
        if (!EnsureProgram(blurProgram, "3d_blur.bin", L"m_pBlurShader")) return;
        if (!EnsureProgram(dilationProgram, "3d_dilation.bin", L"m_pDilationShader")) return;
    } else {
        edgeProgram.reset();
        blurProgram.reset();
        dilationProgram.reset();
    }

    const float a = static_cast<float>(settings.ambientOcclusion) / 100;
    if (a <= 0) {
        ambientOcclusion = false;
        aoProgram.reset();
        blurHorizontalProgram.reset();
        blurVerticalProgram.reset();
        noiseTexture.reset();
    } else {
        ambientOcclusion = true;
        // A setting of 40 gives a strength of 200; anything above 100 is held at 500.
        aoStrength = a > 1 ? 500.0f : 500.0f * a;
        if (!aoProgram) {
            if (!EnsureProgram(aoProgram, "3d_ao.bin", L"m_pAmbientOcclusionShader")) return;
            if (!EnsureProgram(blurHorizontalProgram, "3d_blurhori.bin", L"m_pHorizontalBlurShader")) return;
            if (!EnsureProgram(blurVerticalProgram, "3d_blurvert.bin", L"m_pVerticalBlurShader")) return;
            // Made last, after both blur programs have loaded: Render tests noiseTexture but not
            // those two before it uses them.
            CreateNoiseTexture();
        }
    }

    if (ambientOcclusion || outline || shadowKind == 2) {
        // Shared by three passes: it takes the silhouette for the projected shadow, then the
        // occlusion image, then the outline. Render uses up each content before the next pass
        // clears it.
        if (!scratchA) scratchA = MakeTarget(false, true);
    } else {
        scratchA.reset();
    }
    if (!ambientOcclusion && !outline) {
        scratchB.reset();
        normalTarget.reset();
        normalProgram.reset();
        return;
    }
    // The second scratch target is needed just where a pass reads one image while writing another:
    // the occlusion blur and the dilations.
    if ((ambientOcclusion || outlinePasses > 5) && !scratchB) scratchB = MakeTarget(true, false);
    // Made with depth, because the occlusion and edge passes read its depth texture.
    if (!normalTarget) normalTarget = MakeTarget(true, true);
    EnsureProgram(normalProgram, "3d_normal.bin", L"m_pNormalShader");
}

void TModel3D::CreateToonRamp(int32_t n) {
    // The ramp depends on the band count alone, so an unchanged count keeps the texture.
    if (!deviceReady || (toonRampBuilt && n == toonNuances)) return;
    toonNuances = n;
    toonRampBuilt = true;
    // Starts out white; a count outside 1 to 64 leaves it so.
    toonRampTexels.assign(128, 1.0f);
    if (n > 0 && n <= 64) {
        // Three bands are 21 texels wide: 0 to 20 hold 0, 21 to 41 hold 0.5, 42 to 62 hold 1, and
        // the rest stays at 1.
        const int32_t k = 64 / n;
        for (int32_t i = 0; i < n; ++i) {
            // One band has no steps to spread: it is black.
            const float grey = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            for (int32_t t = i * k; t < i * k + k; ++t) toonRampTexels[t] = grey;
        }
    }
    toonRamp.reset();
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device) return;
    std::vector<float> texels(128 * 4);
    for (int t = 0; t < 128; ++t)
        texels[t * 4] = texels[t * 4 + 1] = texels[t * 4 + 2] = toonRampTexels[t], texels[t * 4 + 3] = 1;
    toonRamp.reset(device->CreateTexture());
    toonRamp->CreateFloat(128, 1);
    toonRamp->Upload(texels.data());
    toonRamp->SetSampler(true, kWrapClamp, 0, 0, 0, 0);
}

void TModel3D::CreateNoiseTexture() {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device) return;
    // Seeded from the clock in seconds, so the noise differs between runs.
    EngineSrand(static_cast<uint32_t>(std::time(nullptr)));
    std::vector<uint8_t> bytes(static_cast<size_t>(kTargetSize) * kTargetSize * 4);
    for (size_t t = 0; t < bytes.size(); t += 4) {
        float v[4], length = 0;
        for (float& x : v) x = static_cast<float>(EngineRand()) / 32767, length += x * x;
        length = std::sqrt(length);
        // The four values are scaled to a vector of length 1 before they become bytes: four times
        // 0.5 has length 1 and gives 127 each, as 127.5 is cut. Four zeros stay zero and are not
        // divided.
        for (int c = 0; c < 4; ++c) bytes[t + c] = static_cast<uint8_t>(length > 0 ? v[c] / length * 255 : 0);
    }
    noiseTexture.reset(device->CreateTexture());
    TTextureOptions options;
    options.bytesPerTexel = 4, options.width = kTargetSize, options.height = kTargetSize;
    noiseTexture->Create(options);
    noiseTexture->Upload(bytes.data());
    noiseTexture->SetSampler(false, kWrapRepeat, 0, 0, 0, 0);
}

// Poses the model, then draws it in layers: meshes into sceneTarget (with a silhouette or normals
// on the side where an effect needs them), the shadow, the occlusion, the outline, and at the end
// a resolve into mainTarget with its mipmaps. When nothing that shapes the picture has changed
// since the last render, mainTarget is left as it is.
void TModel3D::Render(int32_t timeMs, double rate, int32_t* frame) {
    if (!deviceReady) return;
    if (!loaded) {
        if (LogLevel > 1) LogMessage(2, L"Draw error: The model \"%s\" has not yet been read.", fileName.c_str());
        return;
    }
    // Done before the device and camera are tested, so the caller learns the key index even when
    // nothing can be drawn. Without an animator frame is not written.
    if (animator) {
        const int32_t f = animator->Evaluate(timeMs, rate);
        if (frame) *frame = f;
    }
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device || !camera || !light) return;
    TGraphicsSubSystem& d = *device;
    d.SetCulling(true);
    d.SetDepthTest(true);
    // DrawNode and DrawMesh pick the colour program by the same test; they must agree, since the
    // matrices and light are set here on the program that is picked.
    TShader& colour = toonShading && toonProgram ? *toonProgram : *diffuseProgram;
    const TMatrix4 projection = camera->GetProjection(), view = camera->GetView();
    const TMatrix4 mvp = Mul(Mul(projection, view), modelMatrix);
    if (shadowKind == 2 && geometryProgram) {
        TMatrix4 lightView;
        // The view looks along the y axis, so z serves as up; y would be parallel to the line of
        // sight.
        MakeLookAtMatrix(lightView, TVector3{0, -camera->GetHeight() - 2, 0}, TVector3{0, 0, 0}, TVector3{0, 0, 1});
        geometryProgram->Use();
        // The matrices set here hold for the whole render; DrawNode adds just the bone matrices of
        // each mesh.
        geometryProgram->SetMat4("modelMatrix", modelMatrix);
        geometryProgram->SetMat4("modelViewProjectionMatrix", Mul(Mul(projection, lightView), modelMatrix));
    }
    const bool normals = (ambientOcclusion || outline) && normalProgram && normalTarget;
    if (normals) {
        normalProgram->Use();
        normalProgram->SetMat4("modelMatrix", modelMatrix);
        normalProgram->SetMat4("modelViewProjectionMatrix", mvp);
    }
    colour.Use();
    colour.SetMat4("modelMatrix", modelMatrix);
    colour.SetMat4("modelViewProjectionMatrix", mvp);
    colour.SetVec3("lightPosition", light->position);
    colour.SetVec4("lightAmbientColor", light->ambient);
    colour.SetVec4("lightDiffuseColor", light->diffuse);

    std::vector<TPosedMesh> posed;
    if (scene->mRootNode) PoseNode(scene->mRootNode, posed);
    // A picture that would come out as it is stays: no clear, draw, resolve
    // or mipmaps for a model standing still under the same camera and light.
    std::vector<float> inputs = RenderInputs(posed, projection, view);
    // An input that is NaN is unequal even to itself, so such a picture is drawn again.
    if (inputs == shownInputs) {
        // Culling and the depth test are already on by now, so this exit has to switch them off as
        // well.
        FinishRender(d);
        return;
    }
    shownInputs = std::move(inputs);
    // Only the pixels the model reaches now or reached last time change:
    // outside them the targets hold transparent black from earlier renders.
    // Before the first render nothing was reached: it clears the picture and
    // the passes' targets whole, and draws and resolves where the model is
    // alone (on a software rasteriser a whole four-sample clear and resolve
    // cost more than the rest of the render).
    const TRect full(0, 0, kTargetSize, kTargetSize);
    const bool first = !targetsClear;
    TRect region = full;
    // When the answer is false, region keeps the full target it started with.
    if (PosedRegion(posed, mvp, region)) {
        const TRect reached = region;
        if (!first) {
            // The union with the last region also covers the pixels the model has left: last time
            // x 100 to 150, now 120 to 180, gives 100 to 180, a width of 80.
            const int32_t left = std::min(region.x, shownRegion.x), bottom = std::min(region.y, shownRegion.y);
            const int32_t right = std::max(region.x + region.width, shownRegion.x + shownRegion.width);
            const int32_t top = std::max(region.y + region.height, shownRegion.y + shownRegion.height);
            region = TRect(left, bottom, right - left, top - bottom);
        }
        // Keeps what this pose reached and not the union, which would otherwise grow from render
        // to render.
        shownRegion = reached;
    } else {
        shownRegion = full;
    }
    // The shadow projection, occlusion and outline make PosedRegion answer false, so with one of
    // them on, region is the full target and no scissor cuts their screen quads.
    const bool partial = region.x > 0 || region.y > 0 || region.width < kTargetSize || region.height < kTargetSize;

    // The caller's target, bound again at the end; null stands for the back buffer.
    TFramebuffer* previous = d.GetCurrentTarget();
    // The scene sets its own background colour as the clear colour before it
    // draws, and the model renders in the middle of that draw: cleared with
    // it, the picture would lay that colour over everything behind it.
    // The picture itself is not cleared: the resolve below writes every
    // pixel of it that can have changed.
    d.SetClearColor(0, 0, 0, 0);
    // Has to come before the scissor is enabled, or the targets would be cleared in part.
    if (first) {
        for (TFramebuffer* target : {mainTarget.get(), scratchA.get(), scratchB.get(), normalTarget.get()}) {
            if (!target) continue;
            target->Bind();
            d.Clear(true);
        }
        targetsClear = true;
    }
    // The scene target is read only where the resolve below reads it: the
    // region, which holds what was drawn last time as well.
    if (partial) d.EnableScissor(region.x, region.y, region.width, region.height);
    sceneTarget->Bind();
    d.Clear(true);
    if (shadowKind == 2 && scratchA) {
        scratchA->Bind();
        d.Clear(true);
    }
    if (normals) {
        normalTarget->Bind();
        d.Clear(true);
    }
    // Fills sceneTarget and, where needed, the silhouette in scratchA and normalTarget; the passes
    // below read them.
    DrawNode(posed);

    if (shadowKind == 1 && blobProgram) {
        // Into the scene with the depth test, so the model hides the part of
        // the disc behind it.
        sceneTarget->Bind();
        // The quad has no back to hide, and the camera may see it from above or below.
        d.SetCulling(false);
        BlendNormal(d);
        blobProgram->Use();
        blobProgram->SetMat4("modelViewProjectionMatrix", mvp);
        blobProgram->SetFloat("shadowVisibility", shadowVisibility);
        blobProgram->SetFloat("shadowDistance", blobRadius);
        DrawShadowQuad();
        d.SetCulling(true);
    } else if (shadowKind == 2 && projectionProgram && scratchA) {
        sceneTarget->Bind();
        d.SetCulling(false);
        BlendNormal(d);
        projectionProgram->Use();
        // Read here before the occlusion and outline passes clear scratchA.
        scratchA->BindColorTexture(0);
        projectionProgram->SetInt("_texture", 0);
        // Turning by -rotation undoes the model's own turn, so the quad keeps the alignment of the
        // light's view, whose image already shows the turned model. The division by scale cancels
        // the one in modelMatrix: at scale 0.5 the factor is 4, and 4 * 0.5 = 2.
        const TMatrix4 quadMatrix =
            Mul(Mul(modelMatrix, RotateYMatrix(-rotation)), ScaleMatrix(2 / scale, 1, 2 / scale));
        projectionProgram->SetMat4("modelViewProjectionMatrix", Mul(Mul(projection, view), quadMatrix));
        projectionProgram->SetFloat("shadowVisibility", shadowVisibility);
        projectionProgram->SetFloat("shadowDistance", blobRadius);
        DrawShadowQuad();
        d.SetCulling(true);
    }

    if (ambientOcclusion && normals && aoProgram && scratchA && scratchB && noiseTexture) {
        // The occlusion goes from the depth of normalTarget into scratchA, is blurred from there
        // into scratchB, and blurred again on its way into sceneTarget. No pass reads the target
        // it writes.
        scratchA->Bind();
        d.SetClearColor(0, 0, 0, 0);
        d.Clear(false);
        aoProgram->Use();
        // Unit 1, because DrawScreenQuad binds its source to unit 0.
        noiseTexture->Bind(1);
        aoProgram->SetInt("randomNormalTexture", 1);
        aoProgram->SetFloat("strength", aoStrength);
        // scratchA has just been cleared to alpha 0, so this blend stores the program's output
        // unchanged.
        BlendUnder(d);
        DrawScreenQuad(*aoProgram, normalTarget.get(), true);
        BlendNormal(d);
        scratchB->Bind();
        d.Clear(false);
        DrawScreenQuad(*blurHorizontalProgram, scratchA.get(), false);
        BlendPremultiplied(d);
        sceneTarget->Bind();
        DrawScreenQuad(*blurVerticalProgram, scratchB.get(), false);
        BlendNormal(d);
    }

    if (outline && normals && edgeProgram && blurProgram && dilationProgram && scratchA) {
        // Decides where the edge image starts; without a dilation scratchB is not touched.
        const bool widened = outlinePasses > 5 && scratchB;
        scratchA->Bind();
        d.Clear(false);
        if (widened) {
            scratchB->Bind();
            d.Clear(false);
        }
        edgeProgram->Use();
        edgeProgram->SetFloat("size", static_cast<float>(kTargetSize));
        edgeProgram->SetFloat("offset", kTexel);
        edgeProgram->SetFloat("threshold", edgeThreshold);
        edgeProgram->SetVec4("contourColor", outlineColour);
        BlendUnder(d);
        // The edge image goes to the target the first dilation reads.
        (widened ? scratchB : scratchA)->Bind();
        DrawScreenQuad(*edgeProgram, normalTarget.get(), true);
        BlendNormal(d);
        // Names the target that holds the newest image while the two scratch targets swap roles.
        TFramebuffer* finished = widened ? scratchB.get() : scratchA.get();
        if (widened) {
            // With 10 dilations the first reads scratchB and writes scratchA, the next goes back,
            // and the tenth ends in scratchB again. The loop works for odd counts too, as finished
            // follows the last target written.
            for (int32_t pass = 0; pass < outlinePasses - 5; ++pass) {
                TFramebuffer* into = finished == scratchB.get() ? scratchA.get() : scratchB.get();
                into->Bind();
                // The target still holds the image from two steps earlier, which would shine
                // through the blend.
                d.Clear(false);
                dilationProgram->Use();
                dilationProgram->SetFloat("size", static_cast<float>(kTargetSize));
                dilationProgram->SetFloat("offset", kTexel);
                BlendUnder(d);
                DrawScreenQuad(*dilationProgram, finished, false);
                BlendNormal(d);
                finished = into;
            }
        }
        sceneTarget->Bind();
        // The blur writes colour over the finished scene, so the outline lies on top of the model,
        // its shadow and its occlusion.
        BlendPremultiplied(d);
        DrawScreenQuad(*blurProgram, finished, false);
        BlendNormal(d);
    }

    // Resolved while the scissor is still on, so that just the region is copied; the scissor goes
    // off before the caller's target is bound again.
    sceneTarget->ResolveTo(mainTarget.get());
    if (partial) d.DisableScissor();
    if (previous)
        previous->Bind();
    else
        d.BindBackBuffer();
    // The first render's levels are new: they are made whole.
    const TRect levels = first ? full : region;
    mainTarget->GenerateMipmapsIn(levels.x, levels.y, levels.width, levels.height);
    FinishRender(d);
}

// Leaves culling and depth test off and the view offset at zero; both the drawn and the skipped
// render end here.
void TModel3D::FinishRender(TGraphicsSubSystem& d) {
    d.SetCulling(false);
    d.SetDepthTest(false);
    if (TRenderer* renderer = GetRenderer()) renderer->SetViewOffset(0, 0);
}

// Walks the nodes depth first and adds one entry per use of a mesh, so a mesh that two nodes share
// is posed twice, each time relative to its own node.
void TModel3D::PoseNode(const aiNode* node, std::vector<TPosedMesh>& posed) const {
    for (uint32_t i = 0; i < node->mNumMeshes; ++i) {
        const uint32_t meshIndex = node->mMeshes[i];
        // PosedRegion uses the result of GetMesh for these entries without a test, so a mesh that
        // has none must not get into the list.
        if (meshIndex >= scene->mNumMeshes || !GetMesh(meshIndex)) continue;
        const aiMesh* mesh = scene->mMeshes[meshIndex];
        TPosedMesh& draw = posed.emplace_back();
        draw.meshIndex = meshIndex;
        const aiMatrix4x4 identity;
        // A mesh without bones is drawn through slot 0, and unused slots need a defined matrix
        // too, as the whole array is sent to the programs.
        for (int b = 0; b < kModelMaxBones; ++b) Transposed(identity, draw.bones + b * 16);
        if (mesh->mNumBones > 0 && animator) {
            const std::vector<aiMatrix4x4>& m = animator->GetBoneMatrices(node, i);
            // GetBoneMatrices returns the previous list when it cannot serve the slot; a list of
            // another length does not belong to this mesh, so the entry is dropped.
            if (m.size() != mesh->mNumBones) {
                posed.pop_back();
                continue;
            }
            // Copied at once, because the next GetBoneMatrices call overwrites the list. Bones
            // past kModelMaxBones are left out.
            for (size_t b = 0; b < m.size() && b < static_cast<size_t>(kModelMaxBones); ++b)
                Transposed(m[b], draw.bones + b * 16);
        }
    }
    // draw refers into posed and the recursion may move its elements, so the children come after
    // the loop.
    for (uint32_t c = 0; c < node->mNumChildren; ++c) PoseNode(node->mChildren[c], posed);
}

// Flattens what shapes the picture into one list that Render compares with the last one. A new
// setting, program or target that changes the picture has to be added here, or Render would keep
// showing the old picture.
std::vector<float> TModel3D::RenderInputs(const std::vector<TPosedMesh>& posed, const TMatrix4& projection,
                                          const TMatrix4& view) const {
    std::vector<float> in;
    // The part before the meshes is 91 floats: 48 for matrices, 15 for light and outline colours,
    // 19 flags and 9 numbers. Each mesh adds its index and its bone matrices.
    in.reserve(96 + posed.size() * (1 + kModelMaxBones * 16));
    for (const TMatrix4* m : {&projection, &view, &modelMatrix}) in.insert(in.end(), m->m, m->m + 16);
    in.insert(in.end(), light->position, light->position + 3);
    in.insert(in.end(), light->ambient, light->ambient + 4);
    in.insert(in.end(), light->diffuse, light->diffuse + 4);
    in.insert(in.end(), outlineColour, outlineColour + 4);
    // Records whether a resource exists, as a pass is skipped without it, and not what it
    // contains.
    const bool has[] = {toonProgram != nullptr,
                        blobProgram != nullptr,
                        projectionProgram != nullptr,
                        geometryProgram != nullptr,
                        normalProgram != nullptr,
                        edgeProgram != nullptr,
                        blurProgram != nullptr,
                        dilationProgram != nullptr,
                        aoProgram != nullptr,
                        blurHorizontalProgram != nullptr,
                        blurVerticalProgram != nullptr,
                        scratchA != nullptr,
                        scratchB != nullptr,
                        normalTarget != nullptr,
                        noiseTexture != nullptr,
                        toonRamp != nullptr,
                        toonShading,
                        outline,
                        ambientOcclusion};
    for (bool h : has) in.push_back(h ? 1.0f : 0.0f);
    for (float v : {static_cast<float>(toonNuances), static_cast<float>(shadowKind), shadowVisibility, blobRadius,
                    static_cast<float>(outlinePasses), edgeThreshold, aoStrength, rotation, scale})
        in.push_back(v);
    for (const TPosedMesh& draw : posed) {
        in.push_back(static_cast<float>(draw.meshIndex));
        in.insert(in.end(), draw.bones, draw.bones + kModelMaxBones * 16);
    }
    return in;
}

// Finds the rectangle of target pixels that the posed meshes and the disc shadow can touch. False
// means that no limit can be given and leaves region as it was.
bool TModel3D::PosedRegion(const std::vector<TPosedMesh>& posed, const TMatrix4& mvp, TRect& region) const {
    // The passes that draw screen quads over the whole target.
    if (ambientOcclusion || outline || shadowKind == 2) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    bool any = false;
    auto reach = [&](const float* world) {
        float c[4];
        TransformPoint(mvp, world, c);
        // At or behind the eye's plane the division by w gives no usable bound. The negated test
        // also catches a NaN.
        if (!(c[3] > 1e-4f)) return false;
        // From the range -1 to 1 to pixels: 0.5 becomes 1.5 * 0.5 * 1024 = 768.
        const float x = (c[0] / c[3] + 1) * 0.5f * kTargetSize, y = (c[1] / c[3] + 1) * 0.5f * kTargetSize;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        any = true;
        return true;
    };
    for (const TPosedMesh& draw : posed) {
        const TModel3DMesh* mesh = GetMesh(draw.meshIndex);
        const size_t vertices = mesh->positions.size() / 4;
        // skin holds eight floats per vertex, four bone indices and then four weights. If it is
        // not there in full length, the box below stands in for the vertices.
        if (mesh->boneCount == 0 || mesh->skin.size() == vertices * 8) {
            // Each vertex where the programs put it.
            for (size_t v = 0; v < vertices; ++v) {
                const float* p = &mesh->positions[v * 4];
                float world[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // A mesh without bones counts as one weight of 1 on slot 0, which PoseNode
                    // filled with identity.
                    const float weight = mesh->boneCount == 0 ? (k == 0 ? 1.0f : 0.0f) : mesh->skin[v * 8 + 4 + k];
                    if (weight == 0) continue;
                    const int32_t bone = mesh->boneCount == 0 ? 0 : static_cast<int32_t>(mesh->skin[v * 8 + k]);
                    const float* m = draw.bones + std::clamp(bone, 0, kModelMaxBones - 1) * 16;
                    for (int r = 0; r < 4; ++r)
                        world[r] += weight * (m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3]);
                }
                if (!reach(world)) return false;
            }
            continue;
        }
        // The box argument below needs weights that are not negative and add up to 1; otherwise a
        // vertex could lie outside the moved boxes.
        if (!mesh->convexWeights) return false;
        // A vertex's posed place lies between its bones' moves of it, each
        // inside that bone's move of the box.
        const int32_t bones = std::clamp(mesh->boneCount, 1, kModelMaxBones);
        for (int32_t b = 0; b < bones; ++b) {
            const float* m = draw.bones + b * 16;
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of corner choose the sides: corner 5 is binary 101 and takes the
                // largest x, the smallest y and the largest z.
                const float p[4] = {(corner & 1) ? mesh->boxMax[0] : mesh->boxMin[0],
                                    (corner & 2) ? mesh->boxMax[1] : mesh->boxMin[1],
                                    (corner & 4) ? mesh->boxMax[2] : mesh->boxMin[2], 1};
                float world[4];
                for (int r = 0; r < 4; ++r)
                    world[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
                if (!reach(world)) return false;
            }
        }
    }
    if (shadowKind == 1 && blobProgram) {
        const float r = blobRadius;
        // The same corners that ApplySettings uploads for the shadow quad.
        const float corners[4][4] = {{-r, 0, -r, 1}, {r, 0, -r, 1}, {r, 0, r, 1}, {-r, 0, r, 1}};
        for (const auto& corner : corners)
            if (!reach(corner)) return false;
    }
    if (!any) {
        // Nothing to draw still counts as a known region: Render joins it with the last one, so
        // the old picture is cleared away.
        region = TRect(0, 0, 0, 0);
        return true;
    }
    // Two pixels more on each side for the samples and filters at the edge.
    const int32_t left = std::clamp(static_cast<int32_t>(std::floor(minX)) - 2, 0, kTargetSize);
    const int32_t bottom = std::clamp(static_cast<int32_t>(std::floor(minY)) - 2, 0, kTargetSize);
    // left as the lower limit keeps the width from turning negative when the model lies off the
    // target. With x from 100.4 to 200.2 the region runs from 98 to 203, a width of 105.
    const int32_t right = std::clamp(static_cast<int32_t>(std::ceil(maxX)) + 2, left, kTargetSize);
    const int32_t top = std::clamp(static_cast<int32_t>(std::ceil(maxY)) + 2, bottom, kTargetSize);
    region = TRect(left, bottom, right - left, top - bottom);
    return true;
}

// Draws each posed mesh into up to three targets in turn. Program and target change between the
// draws, so both are set again for each one, and the bone matrices are uploaded to each program
// that needs them.
void TModel3D::DrawNode(const std::vector<TPosedMesh>& posed) {
    if (!deviceReady) return;
    TShader& colour = toonShading && toonProgram ? *toonProgram : *diffuseProgram;
    const bool normals = (ambientOcclusion || outline) && normalProgram && normalTarget;
    for (const TPosedMesh& draw : posed) {
        const uint32_t meshIndex = draw.meshIndex;
        const float* bones = draw.bones;
        if (shadowKind == 2 && geometryProgram && scratchA) {
            geometryProgram->Use();
            geometryProgram->SetMat4Array("boneMatrices", kModelMaxBones, bones);
            scratchA->Bind();
            DrawMesh(meshIndex, 2);
        }
        if (normals) {
            normalProgram->Use();
            normalProgram->SetMat4Array("boneMatrices", kModelMaxBones, bones);
            normalTarget->Bind();
            DrawMesh(meshIndex, 1);
        }
        colour.Use();
        colour.SetMat4Array("boneMatrices", kModelMaxBones, bones);
        sceneTarget->Bind();
        DrawMesh(meshIndex, 3);
    }
}

// Draws one mesh with the program of the pass: 1 for normals, 3 for colour, otherwise the
// silhouette. It does not switch to the program itself; DrawNode has put the same one in use and
// bound the target.
void TModel3D::DrawMesh(uint32_t meshIndex, int pass) {
    const TModel3DMesh* mesh = GetMesh(meshIndex);
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!deviceReady || !mesh || !device || !mesh->vertexBuffer || !mesh->indexBuffer) return;
    TShader* program = pass == 3   ? (toonShading && toonProgram ? toonProgram.get() : diffuseProgram.get())
                       : pass == 1 ? normalProgram.get()
                                   : geometryProgram.get();
    if (!program) return;
    if (pass == 3 && toonShading && toonProgram && toonRamp) {
        // The ramp sits in unit 1 because the material's picture takes unit 0.
        toonRamp->Bind(1);
        program->SetInt("toonTexture", 1);
    }
    // The byte offsets follow the layout of a vertex: position at 0, normal at 16, colour at 28,
    // texture coordinates at 32, bone indices at 40, weights at 56. A change of the layout has to
    // be made here as well.
    device->SetVertexAttribute(program->GetAttribLocation("inPosition"), 4, kModelVertexBytes, 0, 4);
    for (const auto& [name, components, offset] :
         {std::tuple{"inNormal", 3, 16}, std::tuple{"inBoneWeights", 4, 56}, std::tuple{"inBoneIndices", 4, 40}}) {
        const int32_t location = program->GetAttribLocation(name);
        // A program that does not use an attribute reports -1 for it, and there is nothing to set.
        if (location != -1) device->SetVertexAttribute(location, components, kModelVertexBytes, offset, 4);
    }
    if (pass == 3) {
        const TModel3DTexture* texture =
            mesh->materialIndex >= 0 && static_cast<size_t>(mesh->materialIndex) < textures.size()
                ? &textures[static_cast<size_t>(mesh->materialIndex)]
                : nullptr;
        if (texture && texture->texture) {
            device->SetVertexAttribute(program->GetAttribLocation("inTexCoord"), 2, kModelVertexBytes, 32, 4);
            texture->texture->Bind(0);
            program->SetInt("_texture", 0);
            program->SetInt("useTexture", 1);
        } else {
            // The colour is four components of one byte each, which fills the gap between 28 and
            // 32.
            device->SetVertexAttribute(program->GetAttribLocation("inColor"), 4, kModelVertexBytes, 28, 1);
            program->SetInt("useTexture", 0);
        }
    }
    mesh->indexBuffer->Bind();
    mesh->vertexBuffer->Bind();
    // Three indices for each triangle.
    device->DrawIndexedTriangles(0, mesh->faceCount * 3);
}

void TModel3D::DrawShadowQuad() {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!device || !shadowQuad || !screenQuadIndices) return;
    // Fetched for the attribute locations alone: the caller has checked that this program exists,
    // put it in use and set its matrix, shadow values and texture.
    TShader* program = shadowKind == 1 ? blobProgram.get() : projectionProgram.get();
    shadowQuad->Bind();
    device->SetVertexAttribute(program->GetAttribLocation("inPosition"), 4, 24, 0, 4);
    device->SetVertexAttribute(program->GetAttribLocation("inTexCoord"), 2, 24, 16, 4);
    // Shares the index buffer of the screen quad, as both quads have four corners drawn by six
    // indices.
    screenQuadIndices->Bind();
    device->DrawIndexedTriangles(0, 6);
}

// Runs a program over the whole target with the colour or depth image of source in unit 0. The
// caller binds the target and chooses the blend beforehand; a null source leaves unit 0 as it is.
void TModel3D::DrawScreenQuad(TShader& program, TFramebuffer* source, bool depthOf) {
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (!deviceReady || !device || !screenQuad || !screenQuadIndices) return;
    device->SetCulling(false);
    // The quad must cover the target whatever depth the meshes have left there.
    device->SetDepthTest(false);
    program.Use();
    if (source) {
        if (depthOf)
            source->BindDepthTexture(0);
        else
            source->BindColorTexture(0);
    }
    program.SetInt("_texture", 0);
    screenQuad->Bind();
    device->SetVertexAttribute(program.GetAttribLocation("inPosition"), 4, 24, 0, 4);
    const int32_t uv = program.GetAttribLocation("inTexCoord");
    if (uv != -1) device->SetVertexAttribute(uv, 2, 24, 16, 4);
    screenQuadIndices->Bind();
    device->DrawIndexedTriangles(0, 6);
    // Switched on outright and not put back to an earlier state; Render expects both on between
    // its passes.
    device->SetCulling(true);
    device->SetDepthTest(true);
}

// ---------------------------------------------------------------- screen geometry

void TModel3D::ComputeScreenBounds() {
    if (!camera) return;
    const TMatrix4 mvp = Mul(Mul(camera->GetProjection(), camera->GetView()), modelMatrix);
    // The start values are the wrong way round on purpose of the comparison, so the first vertex
    // on the screen sets both ends; without vertices they stay inverted, with the minimum 1 above
    // the maximum 0.
    float minX = 1, maxY = 0, maxX = 0, minY = 1;
    for (const auto& mesh : meshes) {
        if (!mesh) continue;
        // Takes the positions as stored, without bone matrices, so the bounds are those of the
        // unposed model.
        for (size_t v = 0; v + 4 <= mesh->positions.size(); v += 4) {
            float c[4];
            TransformPoint(mvp, &mesh->positions[v], c);
            const float x = (c[0] / c[3] + 1) * 0.5f, y = (c[1] / c[3] + 1) * 0.5f;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // Order: left, top, right, bottom, as fractions of the target with y pointing up.
    screenBounds[0] = minX, screenBounds[1] = maxY, screenBounds[2] = maxX, screenBounds[3] = minY;
}

TPoint TModel3D::GetScreenAnchor() const {
    if (!camera) return TPoint();
    const float f = camera->IsFlipped() ? -1.0f : 1.0f;
    // On a flipped device the projection already mirrors y; the second mirror cancels it, so the
    // anchor does not depend on the device.
    const TMatrix4 m = Mul(Mul(Mul(camera->GetProjection(), ScaleMatrix(1, f, 1)), camera->GetView()), modelMatrix);
    const float origin[4] = {0, 0, 0, 1};
    float c[4];
    TransformPoint(m, origin, c);
    // The model's origin in target pixels: an origin in the middle of the view gives 512 on both
    // axes.
    return TPoint(static_cast<int32_t>((c[0] / c[3] + 1) * 0.5f * kTargetSize),
                  static_cast<int32_t>((c[1] / c[3] + 1) * 0.5f * kTargetSize));
}

TRect TModel3D::GetScreenRect(const TRect& rect) {
    if (!camera) return rect;
    // Done anew here, since rotation and scale may have changed modelMatrix without a change of
    // the camera.
    ComputeScreenBounds();
    const float origin[4] = {0, 0, 0, 1};
    float c[4];
    TransformPoint(Mul(Mul(camera->GetProjection(), camera->GetView()), modelMatrix), origin, c);
    const float a = (c[0] / c[3] + 1) * 0.5f;
    const float minX = screenBounds[0], maxY = screenBounds[1], maxX = screenBounds[2], minY = screenBounds[3];
    const float d = maxX - minX;
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    // With a = 0.5, d = 0.5 and a rectangle at x 10 of width 200, left is 10 + 0.25 * 200 - 25 =
    // 35 and the width 100 + 50 = 150: a margin of 25 on each side.
    int32_t left = rect.x + static_cast<int32_t>((a - d * a) * w) - 25;
    int32_t width = static_cast<int32_t>(w * d + 0.5f) + 50;
    // An extent that does not fit inside the rectangle falls back to the whole width; the height
    // is handled on its own below.
    if (left < rect.x || left > rect.x + rect.width || width > 1024 || left + width > rect.x + rect.width)
        left = rect.x, width = rect.width;
    // The bounds count y upwards and the rectangle downwards, so the top edge comes from 1 - maxY.
    int32_t top = rect.y + static_cast<int32_t>((1 - maxY) * h) - 25;
    int32_t height = static_cast<int32_t>((maxY - minY) * h + 0.5f) + 50;
    if (top < rect.y || top > rect.y + rect.height || height > 1024 || top + height > rect.y + rect.height)
        top = rect.y, height = rect.height;
    return TRect(left, top, width, height);
}

bool TModel3D::HitTest(TPoint, const TRect&) const { return !deviceReady; }

}  // namespace qm3d
