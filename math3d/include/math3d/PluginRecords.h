#pragma once

// Every record the frame, the renderer plug-ins and their test doubles
// exchange, each declared once, with the layout both sides rely on pinned
// here. Plug-ins include this header and redeclare nothing.

#include "math3d/BTexture.h"
#include "math3d/Point.h"
#include "math3d/TextureSection.h"
#include "math3d/Viewport.h"
#include "math3d/matrix4.h"
#include "math3d/vector2.h"
#include "math3d/vector3.h"
#include "math3d/vector3i.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Mesh {

class IMesh;

// One mesh vertex as the renderer reads it.
struct tVertex {
    vector3 position;
    // Always 0 here; the renderer ignores it.
    uint32_t reserved = 0;

    tVertex() = default;
    explicit tVertex(const vector3& p) : position(p) {}
};

// One triangle with per-corner normals, colours and texture coordinates.
// Corner k is vertex index[k] with normal[k], color[k] and (u[k], v[k]).
struct tFace {
    vector3 normal[3] = {};
    uint32_t index[3] = {0, 1, 2};
    // Not used by the engine; kept for the renderer's layout.
    int32_t reserved[3] = {-1, -1, -1};
    // ARGB, opaque white by default.
    uint32_t color[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // The face value of T3D files; nothing else reads it.
    int32_t value = 0;
    float u[3] = {0.0f, 1.0f, 1.0f};
    float v[3] = {0.0f, 0.0f, 1.0f};

    tFace() = default;
    tFace(uint32_t i0, uint32_t i1, uint32_t i2) : index{i0, i1, i2} {}

    // Back to the defaults, indices 0, 1, 2.
    void Reset() { *this = tFace(); }
    // The flat normal of the corner positions on all three corners (negated
    // with flip); with an index outside the mesh it logs and changes nothing.
    void CalculateNormal(const IMesh& mesh, bool flip);
};

} // namespace Mesh

// Plain records: copied as bytes across the plug-in boundary.
template <typename T>
inline constexpr bool kIsPluginRecord =
    std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

static_assert(kIsPluginRecord<vector2> && sizeof(vector2) == 8);
static_assert(offsetof(vector2, x) == 0 && offsetof(vector2, y) == 4);

static_assert(kIsPluginRecord<vector3> && sizeof(vector3) == 12);
static_assert(offsetof(vector3, x) == 0 && offsetof(vector3, y) == 4 && offsetof(vector3, z) == 8);

static_assert(kIsPluginRecord<vector3i> && sizeof(vector3i) == 12);
static_assert(offsetof(vector3i, x) == 0 && offsetof(vector3i, y) == 4 &&
              offsetof(vector3i, z) == 8);

static_assert(kIsPluginRecord<matrix4> && sizeof(matrix4) == 64 && offsetof(matrix4, m) == 0);

static_assert(kIsPluginRecord<Point> && sizeof(Point) == 8);
static_assert(offsetof(Point, x) == 0 && offsetof(Point, y) == 4);

static_assert(kIsPluginRecord<Rect> && sizeof(Rect) == 16);
static_assert(offsetof(Rect, left) == 0 && offsetof(Rect, top) == 4 && offsetof(Rect, right) == 8 &&
              offsetof(Rect, bottom) == 12);

static_assert(kIsPluginRecord<Viewport> && sizeof(Viewport) == 24);
static_assert(offsetof(Viewport, x) == 0 && offsetof(Viewport, y) == 4 &&
              offsetof(Viewport, width) == 8 && offsetof(Viewport, height) == 12 &&
              offsetof(Viewport, minDepth) == 16 && offsetof(Viewport, maxDepth) == 20);

// The program reads the format at 4 and the allocated size at 24 and 28.
static_assert(kIsPluginRecord<BTexture>);
static_assert(offsetof(BTexture, format) == 4 && offsetof(BTexture, width) == 24 &&
              offsetof(BTexture, height) == 28);

static_assert(kIsPluginRecord<TextureSection> && sizeof(TextureSection) == 48);
static_assert(offsetof(TextureSection, texture) == 0 && offsetof(TextureSection, width) == 8 &&
              offsetof(TextureSection, height) == 12 && offsetof(TextureSection, x) == 16 &&
              offsetof(TextureSection, y) == 20 && offsetof(TextureSection, uLeft) == 24 &&
              offsetof(TextureSection, uRight) == 28 && offsetof(TextureSection, vTop) == 32 &&
              offsetof(TextureSection, vBottom) == 36 && offsetof(TextureSection, flags) == 40);

static_assert(kIsPluginRecord<Mesh::tVertex> && sizeof(Mesh::tVertex) == 16);
static_assert(offsetof(Mesh::tVertex, position) == 0 && offsetof(Mesh::tVertex, reserved) == 12);

static_assert(kIsPluginRecord<Mesh::tFace> && sizeof(Mesh::tFace) == 100);
static_assert(offsetof(Mesh::tFace, normal) == 0 && sizeof(Mesh::tFace::normal) == 36);
static_assert(offsetof(Mesh::tFace, index) == 36 && sizeof(Mesh::tFace::index) == 12);
static_assert(offsetof(Mesh::tFace, reserved) == 48 && sizeof(Mesh::tFace::reserved) == 12);
static_assert(offsetof(Mesh::tFace, color) == 60 && sizeof(Mesh::tFace::color) == 12);
static_assert(offsetof(Mesh::tFace, value) == 72);
static_assert(offsetof(Mesh::tFace, u) == 76 && sizeof(Mesh::tFace::u) == 12);
static_assert(offsetof(Mesh::tFace, v) == 88 && sizeof(Mesh::tFace::v) == 12);

// A light as the renderer plug-in reads it: 68 bytes without padding. Type
// 3 is a directional light; the renderer gives the parameters their meaning.
struct tLight {
    int32_t type = 0;
    uint32_t diffuse = 0;  // ARGB
    uint32_t specular = 0; // ARGB
    uint32_t ambient = 0;  // ARGB
    vector3 position;
    vector3 direction;
    float parameters[7] = {};
};

// The material of lit drawing: five words, of which the renderer reads the
// second as the ARGB colour lit pixels are multiplied with.
struct tMaterial {
    uint32_t words[5] = {};
};

static_assert(kIsPluginRecord<tLight> && sizeof(tLight) == 68);
static_assert(offsetof(tLight, type) == 0 && offsetof(tLight, diffuse) == 4 &&
              offsetof(tLight, specular) == 8 && offsetof(tLight, ambient) == 12 &&
              offsetof(tLight, position) == 16 && offsetof(tLight, direction) == 28 &&
              offsetof(tLight, parameters) == 40);

static_assert(kIsPluginRecord<tMaterial> && sizeof(tMaterial) == 20);
