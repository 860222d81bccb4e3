// FFmpeg's and Assimp's functions reach the program through entry points
// that open their libraries on their first call: nothing of either is loaded
// before, and the arguments (integers, structures and doubles in registers, variadic calls)
// arrive as the caller passed them, on the first call as on later ones.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

namespace {

bool Loaded(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

std::string gLogged;

void KeepLine(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_INFO) return;
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    gLogged += line;
}

}  // namespace

TEST(FFmpegOnDemand, LibrariesOpenAtTheFirstCallAndArgumentsArriveWhole) {
    // This executable calls FFmpeg nowhere else.
    EXPECT_FALSE(Loaded("libavutil.so.57"));
    EXPECT_FALSE(Loaded("libswresample.so.4"));

    // Two structures and a 64-bit integer in registers: 3 s in 1/1000 units
    // is 270,000 in 1/90,000 units, on the first call (which opens the
    // library) and on the next.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(av_rescale_q(3000, AVRational{1, 1000}, AVRational{1, 90000}), 270000);
    EXPECT_TRUE(Loaded("libavutil.so.57"));
    EXPECT_GT(av_gettime_relative(), 0);

    // A variadic call, with a double among its arguments.
    av_log_set_callback(KeepLine);
    av_log(nullptr, AV_LOG_ERROR, "%s %d %.2f", "frames", 12, 2.5);
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(gLogged, "frames 12 2.50");

    // Another library, opened when its first function is called.
    EXPECT_FALSE(Loaded("libswresample.so.4"));
    SwrContext* none = nullptr;
    swr_free(&none);
    EXPECT_TRUE(Loaded("libswresample.so.4"));
}

// Assimp is a C++ library: its entry points carry mangled names, and the
// calls pass what C++ passes (the object in the first register, a float in
// a vector register, a returned std::string through a hidden pointer, a
// virtual call through a function table that points at an entry point).
class TNoFiles : public Assimp::IOSystem {
public:
    bool Exists(const char*) const override { return false; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
    void Close(Assimp::IOStream*) override {}
};

TEST(AssimpOnDemand, TheLibraryOpensAtTheFirstCallAndAModelImports) {
    // This executable calls Assimp nowhere else.
    EXPECT_FALSE(Loaded("libassimp.so.5"));
    {
        Assimp::Importer importer;
        EXPECT_TRUE(Loaded("libassimp.so.5"));
        TNoFiles* files = new TNoFiles;  // the importer's from here on
        importer.SetIOHandler(files);
        importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 80.0f);
        EXPECT_TRUE(files->ComparePaths("models/a.obj", "models/a.obj"));
        EXPECT_EQ(files->CurrentDirectory(), "");

        const std::string quad = "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
        const aiScene* scene = importer.ReadFileFromMemory(quad.data(), quad.size(),
                                                           aiProcess_Triangulate | aiProcess_GenSmoothNormals, "obj");
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_EQ(scene->mNumMeshes, 1u);
        EXPECT_EQ(scene->mMeshes[0]->mNumFaces, 2u);
        ASSERT_TRUE(scene->mMeshes[0]->HasNormals());
        EXPECT_FLOAT_EQ(std::abs(scene->mMeshes[0]->mNormals[0].z), 1.0f);
        EXPECT_NE(scene->mRootNode->FindNode("Quad"), nullptr);
        EXPECT_EQ(scene->mRootNode->FindNode("Elsewhere"), nullptr);
        aiColor4D colour(-1, -1, -1, -1);
        const aiMaterial* material = scene->mMaterials[scene->mMeshes[0]->mMaterialIndex];
        EXPECT_EQ(aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &colour), aiReturn_SUCCESS);
        EXPECT_GE(colour.r, 0.0f);
        EXPECT_LE(colour.r, 1.0f);

        const std::string garbage = "not a model at all";
        EXPECT_EQ(importer.ReadFileFromMemory(garbage.data(), garbage.size(), 0, "qqq"), nullptr);
        EXPECT_STRNE(importer.GetErrorString(), "");
    }
}
