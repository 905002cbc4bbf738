#include "MathExpect.h"
#include "SinkCapture.h"

#include "math3d/Angles.h"
#include "math3d/matrix4.h"

#include <cstring>

namespace {

matrix4 Translation(float x, float y, float z) {
    matrix4 m;
    return m.setTranslation(x, y, z);
}

matrix4 Scaling(float s) {
    matrix4 m;
    return m.setScaling(s, s, s);
}

// A matrix with nothing special about it, for inverse and product checks.
matrix4 General() {
    matrix4 m;
    const float values[16] = {2, 1, 0, 0, -1, 3, 1, 0, 0.5f, 0, 4, 0, 1, 2, 3, 1};
    std::memcpy(m.m, values, sizeof values);
    return m;
}

void ExpectElements(const matrix4& m, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(testing::Message() << "m[" << i << "]");
        EXPECT_NEAR(m.m[i], expected[i], kTolerance);
    }
}

} // namespace

TEST(Matrix4, DefaultIsZeroAndIdentityLeavesEverythingAlone) {
    const matrix4 zero;
    for (float v : zero.m) {
        EXPECT_EQ(v, 0.0f);
    }
    matrix4 identity;
    identity.setIdentity();
    const matrix4 m = General();
    ExpectElements(identity * m, m.m);
    ExpectElements(m * identity, m.m);
    ExpectNear(Apply(identity, {1, -2, 3}), {1, -2, 3});
}

TEST(Matrix4, ProductAppliesTheLeftMatrixFirst) {
    ExpectNear(Apply(Translation(1, 0, 0) * Scaling(2), {0, 0, 0}), {2, 0, 0});
    ExpectNear(Apply(Scaling(2) * Translation(1, 0, 0), {0, 0, 0}), {1, 0, 0});
    matrix4 m = Translation(1, 2, 3);
    m *= Scaling(2);
    ExpectNear(Apply(m, {0, 0, 0}), {2, 4, 6});
    ExpectNear(Apply(Scaling(2), {0, 0, 0}), {0, 0, 0});
    EXPECT_EQ(m(3, 0), m.m[12]);
}

TEST(Matrix4, TransformWritesInPlaceAndDividesByW) {
    matrix4 rotation;
    rotation.setRotationAxis({0, 1, 0}, static_cast<float>(kPi / 2));
    vector3 v(1, 0, 0);
    const vector3 copy = rotation.transform(v);
    ExpectNear(v, {0, 0, -1});
    ExpectNear(copy, v);

    matrix4 halving = Scaling(1);
    halving(3, 3) = 2; // w = 2 for every point
    ExpectNear(Apply(halving, {2, 4, 6}), {1, 2, 3});
}

TEST(Matrix4, LookAtMapsTheEyeToTheOriginAndItsInverseBack) {
    matrix4 view;
    view.setLookAt({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(Apply(view, {0, 0, 0}), {0, 0, 5});
    ExpectNear(Apply(view, {1, 0, 0}), {1, 0, 5});
    matrix4 inverse;
    ASSERT_TRUE(view.getInverse(inverse));
    ExpectNear(Apply(inverse, {0, 0, 0}), {0, 0, -5});
}

TEST(Matrix4, LookAtAlongUpLeavesOnlyTheViewAxis) {
    matrix4 view;
    view.setLookAt({0, 0, 0}, {0, 3, 0}, {0, 1, 0});
    // The x and y axes (columns 0 and 1 of the 3x3 block) are exactly zero.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view(row, 0), 0.0f);
        EXPECT_EQ(view(row, 1), 0.0f);
    }
    EXPECT_EQ(view(1, 2), 1.0f);
}

TEST(Matrix4, LookAtRHKeepsAxesInRowsAndTranslationInTheLastColumn) {
    matrix4 view;
    view.setLookAtRH({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    ExpectElements(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1});
}

TEST(Matrix4, PerspectiveFovHasTheEnginesLayout) {
    matrix4 p;
    p.setPerspectiveFov(90, 1, 1, 50);
    const float a = 50.0f / 49.0f;
    ExpectElements(p, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, 1, 0, 0, -a, 0});
}

// Where a view-space point lands after the projection and the divide by w.
struct ProjectionCase {
    const char* name;
    matrix4 projection;
    float nearZ; // view z of the near plane
    float farZ;
};

TEST(Matrix4, ProjectionsSendNearToDepthZeroAndFarToOneAndKeepTheAxisCentred) {
    matrix4 m;
    const ProjectionCase cases[] = {
        {"perspective fov", matrix4(m.setPerspectiveFov(60, 1.5f, 2, 40)), 2, 40},
        {"perspective", matrix4(m.setPerspective(1.0f, 1.5f, 2, 40)), 2, 40},
        {"ortho", matrix4(m.setOrtho(8, 6, 2, 40)), 2, 40},
        {"ortho RH", matrix4(m.setOrthoRH(8, 6, 2, 40)), -2, -40},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Apply(c.projection, {0, 0, c.nearZ}), {0, 0, 0});
        ExpectNear(Apply(c.projection, {0, 0, c.farZ}), {0, 0, 1});
        const vector3 middle = Apply(c.projection, {0, 0, (c.nearZ + c.farZ) / 2});
        EXPECT_GT(middle.z, 0.0f);
        EXPECT_LT(middle.z, 1.0f);
    }
}

TEST(Matrix4, PerspectiveInRadiansMatchesTheDegreeForm) {
    matrix4 degrees;
    matrix4 radians;
    degrees.setPerspectiveFov(90, 4.0f / 3.0f, 1, 100);
    radians.setPerspective(static_cast<float>(kPi / 2), 4.0f / 3.0f, 1, 100);
    ExpectElements(radians, degrees.m);
}

TEST(Matrix4, OrthoRHMapsTheViewCornerToTheClipCorner) {
    matrix4 p;
    p.setOrthoRH(8, 6, 2, 40);
    ExpectNear(Apply(p, {4, 3, -2}), {1, 1, 0});
}

TEST(Matrix4, InverseTimesMatrixIsIdentity) {
    const matrix4 m = General();
    matrix4 inverse;
    ASSERT_TRUE(m.getInverse(inverse));
    matrix4 identity;
    identity.setIdentity();
    ExpectElements(m * inverse, identity.m);
    matrix4 inPlace = m;
    EXPECT_TRUE(inPlace.invert());
    ExpectElements(inPlace, inverse.m);
}

using Matrix4Singular = SinkCapture;

TEST_F(Matrix4Singular, InverseFailsWithALogLineAndTouchesNothing) {
    matrix4 singular = General();
    for (int col = 0; col < 4; ++col) {
        singular(2, col) = 0.0f;
    }
    matrix4 out;
    for (float& v : out.m) {
        v = 7.0f;
    }
    EXPECT_FALSE(singular.getInverse(out));
    for (float v : out.m) {
        EXPECT_EQ(v, 7.0f);
    }
    EXPECT_EQ(LogLines(), std::vector<std::string>{"matrix4::getInverse failed\n"});

    const matrix4 before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(std::memcmp(&before, &singular, sizeof before), 0);
}
