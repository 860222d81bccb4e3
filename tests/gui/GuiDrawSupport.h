#pragma once
// The GUI on the headless Mesa context: a renderer for a target of a given
// size, the default skin and a root of that size, all gone after the test.
#include <memory>
#include <string>

#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/StyleSheet.h"
#include "render/RenderTestSupport.h"
#include "render/pictures/PictureRenderer.h"

class SkinnedRendererTest : public RendererTest {
protected:
    // Called from SetUp after RendererTest::SetUp.
    void StartGui(int32_t width, int32_t height) {
        MakeRenderer(width, height);
        if (HasFatalFailure()) return;
        SetRenderer(renderer.get());
        SetPictureRenderer(renderer.get());
        skin.SetFolder(std::string(QM_SOURCE_DIR) + "/skins/0/");
        SetCurrentSkin(&skin);
        skin.Load();
        root = std::make_unique<BaseContainer>();
        root->Resize(width, height);
    }
    void TearDown() override {
        root.reset();
        skin.images.clear();
        SetCurrentSkin(nullptr);
        GetStyleSheet().Clear();
        SetPictureRenderer(nullptr);
        SetRenderer(nullptr);
        RendererTest::TearDown();
    }

    CssSkin skin;
    std::unique_ptr<BaseContainer> root;
};
