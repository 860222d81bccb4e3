#include "graphicslib/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

// Our matrices are row-major with row vectors; GLM's are column-major with
// column vectors. The two conventions store the same sixteen floats for the
// same transform, so arrays compare element by element, and our b x a (the
// left factor acts first) is GLM's a * b.

namespace {

TMatrix4 FromGlm(const glm::mat4& g) {
    TMatrix4 m;
    const float* p = glm::value_ptr(g);
    for (int i = 0; i < 16; ++i) m.m[i] = p[i];
    return m;
}

void ExpectSame(const TMatrix4& ours, const glm::mat4& theirs, float tolerance = 1e-5f) {
    const float* p = glm::value_ptr(theirs);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours.m[i], p[i], tolerance) << "element " << i;
}

// The point (x, y, z, 1) as a row vector through a row-major matrix.
glm::vec4 Apply(const TMatrix4& m, float x, float y, float z) { return glm::make_mat4(m.m) * glm::vec4(x, y, z, 1); }

}  // namespace

TEST(MatrixTest, LookAtAgreesWithGlm) {
    const struct {
        TVector3 eye, target, up;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {{3, -2, 7}, {1, 4, -1}, {0, 1, 0}},
        {{-4, 6, 2}, {0.5f, 0.25f, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        TMatrix4 ours;
        MakeLookAtMatrix(ours, c.eye, c.target, c.up);
        ExpectSame(ours,
                   glm::lookAtRH(glm::vec3(c.eye.x, c.eye.y, c.eye.z), glm::vec3(c.target.x, c.target.y, c.target.z),
                                 glm::vec3(c.up.x, c.up.y, c.up.z)));
    }
}

TEST(MatrixTest, OrthoAgreesWithGlmAndLeavesDepthAlone) {
    // z passes through unscaled: GLM's near and far of 1 and -1 give exactly that.
    TMatrix4 ours;
    MakeOrthoMatrix(ours, 0, 800, 600, 0);
    ExpectSame(ours, glm::ortho(0.0f, 800.0f, 600.0f, 0.0f, 1.0f, -1.0f));
    MakeOrthoMatrix(ours, -3, 5, -7, 11);
    ExpectSame(ours, glm::ortho(-3.0f, 5.0f, -7.0f, 11.0f, 1.0f, -1.0f));
    EXPECT_NEAR(Apply(ours, 0, 0, 0.25f).z, 0.25f, 1e-6f);
}

TEST(MatrixTest, OrthoMapsCornersWithAndWithoutHalfPixel) {
    TMatrix4 ortho;
    MakeOrthoMatrix(ortho, 0, 800, 600, 0);
    glm::vec4 topLeft = Apply(ortho, 0, 0, 0), bottomRight = Apply(ortho, 800, 600, 0);
    EXPECT_NEAR(topLeft.x, -1, 1e-6f);
    EXPECT_NEAR(topLeft.y, 1, 1e-6f);
    EXPECT_NEAR(bottomRight.x, 1, 1e-6f);
    EXPECT_NEAR(bottomRight.y, -1, 1e-6f);

    MakeOrthoMatrix(ortho, 0, 800, 600, 0, true);
    topLeft = Apply(ortho, 0.5f, 0.5f, 0);
    EXPECT_NEAR(topLeft.x, -1, 1e-6f);
    EXPECT_NEAR(topLeft.y, 1, 1e-6f);
}

TEST(MatrixTest, ProductsAgreeWithGlmIncludingPerspective) {
    const glm::mat4 view = glm::lookAtRH(glm::vec3(1, 2, 3), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(0.9f, 4.0f / 3.0f, 0.1f, 100.0f);
    const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(4, -1, 2)), 0.7f, glm::vec3(0, 0, 1));

    // MultiplyMatrix4(a, b) is b x a: with row vectors b acts first, as a * b
    // does with GLM's column vectors.
    TMatrix4 out;
    MultiplyMatrix4(out, FromGlm(projection), FromGlm(view));
    ExpectSame(out, projection * view);
    TMatrix4 viaMember;
    FromGlm(view).Multiply(viaMember, FromGlm(projection));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(viaMember.m[i], out.m[i]);

    // The member product is the left factor acting first: model, then view,
    // then projection.
    TMatrix4 modelView, all;
    FromGlm(model).Multiply(modelView, FromGlm(view));
    modelView.Multiply(all, FromGlm(projection));
    ExpectSame(all, projection * view * model, 1e-4f);

    // The product may write into one of its operands.
    TMatrix4 a = FromGlm(view);
    a.Multiply(a, FromGlm(projection));
    ExpectSame(a, projection * view);
}

TEST(MatrixTest, TwoDimensionalTransforms) {
    TMatrix3 translation;
    translation.MakeTranslation(7, -3);
    TVector3 p;
    translation.Transform(p, {2, 5, 1});
    EXPECT_FLOAT_EQ(p.x, 9);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 1);

    TMatrix3 rotation;
    rotation.MakeRotation(float(M_PI / 2));
    rotation.Transform(p, {1, 0, 1});
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
    EXPECT_FLOAT_EQ(p.z, 1);

    // Scale, then rotate, then translate: the left factor acts first.
    TMatrix3 scale, scaled, rotated;
    scale.MakeScale(2, 3);
    scale.Multiply(scaled, rotation);
    scaled.Multiply(rotated, translation);
    rotated.Transform(p, {1, 1, 1});
    // (1, 1) -> (2, 3) -> (-3, 2) -> (4, -1)
    EXPECT_NEAR(p.x, 4, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);

    TMatrix4 embedded;
    translation.ToMatrix4(embedded);
    const float row3[4] = {7, -3, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(embedded.m[12 + i], row3[i]);
    EXPECT_FLOAT_EQ(embedded.m[10], 1);  // z passes through
    const glm::vec4 q = Apply(embedded, 2, 5, 0.5f);
    EXPECT_FLOAT_EQ(q.x, 9);
    EXPECT_FLOAT_EQ(q.y, 2);
    EXPECT_FLOAT_EQ(q.z, 0.5f);
}

TEST(MatrixTest, InverseAgreesWithGlmAndSingularGivesNonFinite) {
    TMatrix3 m;
    const float values[9] = {2, 1, 0, -1, 3, 0, 5, 7, 1};
    for (int i = 0; i < 9; ++i) m.m[i] = values[i];
    TMatrix3 inverse = m;
    inverse.Invert();
    const glm::mat3 expected = glm::inverse(glm::make_mat3(values));
    const float* e = glm::value_ptr(expected);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(inverse.m[i], e[i], 1e-5f) << i;
    TMatrix3 product;
    m.Multiply(product, inverse);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-5f);

    // A full 2D transform round-trips a point.
    TMatrix3 rotation, translation, transform;
    rotation.MakeRotation(0.3f);
    translation.MakeTranslation(10, 20);
    rotation.Multiply(transform, translation);
    TMatrix3 back = transform;
    back.Invert();
    TVector3 p, q;
    transform.Transform(p, {3, 4, 1});
    back.Transform(q, p);
    EXPECT_NEAR(q.x, 3, 1e-4f);
    EXPECT_NEAR(q.y, 4, 1e-4f);

    TMatrix3 singular;
    singular.MakeScale(0, 1);
    singular.Invert();
    bool nonFinite = false;
    for (float v : singular.m) nonFinite = nonFinite || !std::isfinite(v);
    EXPECT_TRUE(nonFinite);
}

TEST(MatrixTest, ModulateColourPerByte) {
    for (uint32_t colour : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0001u}) {
        EXPECT_EQ(ModulateColour(colour, 0xFFFFFFFFu), colour);
        EXPECT_EQ(ModulateColour(colour, 0), 0u);
    }
    EXPECT_EQ(ModulateColour(0x80808080u, 0x80808080u), 0x40404040u);
    // Truncating: 0x7F * 0x7F / 255 = 63.25 -> 63.
    EXPECT_EQ(ModulateColour(0x0000007Fu, 0x0000007Fu), 0x3Fu);
    // Channels do not bleed into each other.
    EXPECT_EQ(ModulateColour(0xFF000000u, 0x00FFFFFFu), 0u);
}
