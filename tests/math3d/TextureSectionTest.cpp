#include "math3d/PluginRecords.h"

#include <gtest/gtest.h>

namespace {

BTexture MakeTexture(int width, int height) {
    BTexture texture{};
    texture.width = width;
    texture.height = height;
    return texture;
}

} // namespace

TEST(TextureSection, SizeAndCoordinatesFromTheTexture) {
    BTexture texture = MakeTexture(256, 128);
    struct Case {
        const char* name;
        TextureSection section;
        int width, height;
        float uLeft, uRight, vTop, vBottom;
    } cases[] = {
        {"inner rectangle", TextureSection(&texture, 64, 32, 64, 32), 64, 32, 0.25f, 0.5f, 0.25f,
         0.5f},
        {"whole texture", TextureSection(&texture, 0, 0, -1, -1), 256, 128, 0, 1, 0, 1},
        {"only width unset", TextureSection(&texture, 0, 0, -1, 10), 0, 10, 0, 0, 0, 10 / 128.0f},
        {"no texture", TextureSection(nullptr, 5, 6, -1, -1), 0, 0, 0, 0, 0, 0},
        {"default is empty", TextureSection(), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.section.width, c.width);
        EXPECT_EQ(c.section.height, c.height);
        EXPECT_FLOAT_EQ(c.section.uLeft, c.uLeft);
        EXPECT_FLOAT_EQ(c.section.uRight, c.uRight);
        EXPECT_FLOAT_EQ(c.section.vTop, c.vTop);
        EXPECT_FLOAT_EQ(c.section.vBottom, c.vBottom);
    }
}

TEST(TextureSection, UpdateUVFollowsAMovedSection) {
    BTexture texture = MakeTexture(100, 50);
    TextureSection section(&texture, 0, 0, 10, 10);
    section.x = 50;
    section.y = 25;
    section.UpdateUV();
    EXPECT_FLOAT_EQ(section.uLeft, 0.5f);
    EXPECT_FLOAT_EQ(section.uRight, 0.6f);
    EXPECT_FLOAT_EQ(section.vTop, 0.5f);
    EXPECT_FLOAT_EQ(section.vBottom, 0.7f);
}

TEST(TextureSection, CornersMirrorThenRotate) {
    BTexture texture = MakeTexture(4, 4);
    TextureSection section(&texture, 0, 0, 4, 4);
    const vector2 lt(0, 0), rt(1, 0), lb(0, 1), rb(1, 1);
    struct Case {
        int flags;
        vector2 tl, tr, bl, br;
    } cases[] = {
        {0, lt, rt, lb, rb}, {1, rt, rb, lt, lb}, {2, rb, lb, rt, lt}, {3, lb, lt, rb, rt},
        {4, rt, lt, rb, lb}, {8, lb, rb, lt, rt}, {7, rb, rt, lb, lt}, {12, rb, lb, rt, lt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        section.flags = c.flags;
        vector2 tl, tr, bl, br;
        section.GetCorners(tl, tr, bl, br);
        EXPECT_EQ(tl, c.tl);
        EXPECT_EQ(tr, c.tr);
        EXPECT_EQ(bl, c.bl);
        EXPECT_EQ(br, c.br);
    }
}

TEST(Viewport, DefaultsToEmptyWithFullDepthRange) {
    const Viewport v;
    EXPECT_EQ(v.x, 0u);
    EXPECT_EQ(v.y, 0u);
    EXPECT_EQ(v.width, 0u);
    EXPECT_EQ(v.height, 0u);
    EXPECT_EQ(v.minDepth, 0.0f);
    EXPECT_EQ(v.maxDepth, 1.0f);
}
