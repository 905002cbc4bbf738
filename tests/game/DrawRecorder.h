/*
 * Turns drawing into text, so that a test can compare a whole sequence of calls with the lines it
 * expects. Recorded calls append to one list in the order they come, and a transform also stores
 * its matrix in a second list. Handles are looked up by address at the time of the call, so names
 * must be filled in before anything is drawn. Nothing here empties the lists; a test that draws
 * twice clears them itself or gets both runs.
 */
#pragma once

// A renderer that keeps, as one line each, the calls the level and the
// units draw with, and the world matrices it was given; every other call is
// ignored. Handles print under the names the test gives them.

#include "frame/BRenderer.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// To record a further call, give its override a body that adds a line; an empty body leaves no
// trace in the test.
class DrawRecorder : public VQ::Service::ServiceImpl<Brakko::BRenderer> {
public:
    std::vector<std::string> lines;
    // Holds one matrix for each SetTransform line, in the same order. The line shows only which
    // transform was set, so the values have to be compared here.
    std::vector<matrix4> worlds;
    // Keyed by plain address, so textures and vertex buffers share one map.
    std::map<const void*, std::string> names;

    void SetRenderMode(int mode) override { lines.push_back("SetRenderMode(" + Int(mode) + ")"); }
    void SetTexture(int stage, BTexture* texture) override {
        lines.push_back("SetTexture(" + Int(stage) + ", " + Name(texture) + ")");
    }
    void SetTransform(int which, const matrix4& matrix) override {
        worlds.push_back(matrix);
        lines.push_back("SetTransform(" + Int(which) + ")");
    }
    void SetState(int id, uint32_t value, int stage) override {
        // The value is printed as a signed number: 0xFFFFFFFF appears as -1.
        lines.push_back("SetState(" + Int(id) + ", " + Int(static_cast<int>(value)) + ", " +
                        Int(stage) + ")");
    }
    void DrawQuad(const vector3& c0, const vector3& c1, const vector3& c2, const vector3& c3,
                  const TextureSection& s, uint32_t colour, int o1, int o2, int o3,
                  int o4) override {
        lines.push_back("DrawQuad(" + Vec(c0) + " " + Vec(c1) + " " + Vec(c2) + " " + Vec(c3) +
                        ", " + Name(s.texture) + " " + Int(s.x) + " " + Int(s.y) + " " +
                        Int(s.width) + " " + Int(s.height) + ", " + Hex(colour) + ", " + Int(o1) +
                        " " + Int(o2) + " " + Int(o3) + " " + Int(o4) + ")");
    }
    void DrawBox(const vector3& position, const vector3& size, uint32_t colour) override {
        lines.push_back("DrawBox(" + Vec(position) + " " + Vec(size) + ", " + Hex(colour) + ")");
    }
    void DrawVertexBuffer(Brakko::BVertexBuffer* buffer, int first, int count) override {
        lines.push_back("DrawVertexBuffer(" + Name(buffer) + ", " + Int(first) + ", " + Int(count) +
                        ")");
    }

    void ReleaseTexture(BTexture*) override {}
    bool Init(int, int, int, plat::HWND, int, VQ::IEnvironment*) override { return true; }
    void Release() override {}
    void Shutdown() override {}
    void Reset() override {}
    bool BeginScene() override { return true; }
    void EndScene() override {}
    void Present(const Rect*, const Rect*) override {}
    bool ToggleFullscreen() override { return false; }
    bool IsWindowed() const override { return true; }
    void SetViewport(const Viewport&) override {}
    void GetViewport(Viewport&) const override {}
    // A fixed size of 640 by 480, so anything worked out from it is the same in every run.
    int Width() const override { return 640; }
    int Height() const override { return 480; }
    void Clear(int, int) override {}
    // Creating and loading calls give null, so a handle obtained here prints as "null". Handles
    // that should show up by name have to come from the test.
    BTexture* CreateTexture(int, int, int, int) override { return nullptr; }
    BTexture* LoadTexture(const char*, int, uint32_t, int) override { return nullptr; }
    void UpdateTexture(BTexture*, const VQ::Graphic::ImageData*, int, int) override {}
    void SetLight(int, const tLight&) override {}
    void SetMaterial(const tMaterial&) override {}
    Brakko::BVertexBuffer* CreateVertexBuffer(Mesh::IMesh*, uint32_t) override { return nullptr; }
    Brakko::BFont* LoadFont(const char*, int, uint32_t) override { return nullptr; }
    Brakko::BFont* CreateFont() override { return nullptr; }
    void DrawTextScaled(Brakko::BFont*, int, int, const char*, float, float, uint32_t, int, int,
                        int, float) override {}
    void DrawText(Brakko::BFont*, int, int, const char*, uint32_t, float) override {}
    void GetPickRay(int, int, vector3&, vector3&, float) override {}
    void DrawLine(const Point&, const Point&, uint32_t, int, float) override {}
    void FillRect(int, int, int, int, uint32_t, uint32_t, uint32_t, uint32_t, float) override {}
    void DrawTexturedRect(int, int, int, int, float, float, float, float, float, float, float,
                          float, uint32_t, int, int, int, float) override {}
    void DrawSection(int, int, const TextureSection&, uint32_t, int, int, int, float) override {}
    void DrawBoxOutline(const vector3&, const vector3&, uint32_t) override {}
    bool SaveScreenshot(const char*) override { return false; }

private:
    static std::string Int(int value) { return std::to_string(value); }
    static std::string Hex(uint32_t value) {
        char text[16];
        // Padding to eight digits keeps leading zeros: 0xff00 becomes 0000ff00. With the final
        // zero byte that takes nine of the sixteen bytes.
        std::snprintf(text, sizeof text, "%08x", value);
        return text;
    }
    static std::string Vec(const vector3& v) {
        char text[64];
        // %g drops trailing zeros, so 1.0 prints as 1 and 0.5 as 0.5. It keeps six significant
        // digits, so smaller differences do not show in a line.
        std::snprintf(text, sizeof text, "(%g,%g,%g)", double{v.x}, double{v.y}, double{v.z});
        return text;
    }
    std::string Name(const void* handle) const {
        if (handle == nullptr) {
            return "null";
        }
        const auto found = names.find(handle);
        // A handle without a name prints as "?", which keeps addresses, different in each run, out
        // of the lines.
        return found != names.end() ? found->second : "?";
    }
};
