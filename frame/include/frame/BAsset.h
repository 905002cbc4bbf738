#pragma once

// The objects the frame builds for five kinds of an asset project: splines,
// section animations, tilesets, parameter tables (value lists) and value
// tables. Each is a BAsset stored as its asset's handle in the asset loader;
// the frame's asset set-up makes them and its asset release deletes them.

#include "math3d/vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VQ::Strings {
class XMLElement;
}

namespace Brakko::Asset {

class BAsset {
public:
    // Empties the asset's lists; false from every kind.
    virtual bool Reset() = 0;
    // The asset's data for a key (compared without regard to case), 0 for a
    // key the kind does not know.
    virtual intptr_t Get(const char* key) = 0;
    virtual ~BAsset() = default;
};

struct SplinePoint {
    vector3 position{0.0f, 0.0f, 0.0f};
    vector3 control1{0.0f, 0.0f, 0.0f};
    vector3 control2{0.0f, 0.0f, 0.0f};
    bool mirrorDirection = true;
    bool mirrorLength = true;
};

class Spline {
public:
    // The second control point follows the point's flags. An index below
    // the count inserts before it, any other (-1 too) appends; the index
    // used comes back.
    uint32_t AddPoint(const SplinePoint& point, uint32_t index);
    // Clears, then reads the "Point" children of a "Spline" element; false
    // (and empty) for anything else.
    bool Read(const VQ::Strings::XMLElement* element);
    const std::vector<SplinePoint>& Points() const { return m_Points; }

private:
    std::vector<SplinePoint> m_Points;
};

struct SectionAnimationFrame {
    std::string section;
    // Milliseconds; 0 or less stops the animation at this frame.
    float length = 0.0f;
};

struct SectionAnimation {
    void AddFrame(const std::string& section, float length) { frames.push_back({section, length}); }
    std::vector<SectionAnimationFrame> frames;
};

struct AnimationPosition {
    AnimationPosition() = default;
    explicit AnimationPosition(uint32_t animation) : id(animation) {}
    uint32_t id = 0;
    uint32_t frame = 0;
    // Milliseconds spent in the current frame.
    float spent = 0.0f;
};

// The frame's animations; an animation's id is its index here.
class AnimationList {
public:
    uint32_t Add(const SectionAnimation& animation);
    size_t Size() const { return m_Animations.size(); }
    // The section of the current frame (frame 0 when it lies beyond the
    // last, without moving the position); "" for an unknown or empty one.
    const std::string& FrameSection(const AnimationPosition& position) const;
    // Moves the position on by the milliseconds and gives the section of
    // the frame it ends on.
    const std::string& AdvanceAnimation(AnimationPosition& position, float elapsed) const;

private:
    const SectionAnimation* Find(const AnimationPosition& position) const;

    std::vector<SectionAnimation> m_Animations;
};

struct TileEntry {
    // Empty for a still tile.
    std::string animation;
    AnimationPosition position;
    // Empty for an animated tile.
    std::string section;
    int32_t flags = 0;
};

class BAssetSpline : public BAsset {
public:
    explicit BAssetSpline(const Spline& spline) : m_Spline(spline) {}
    bool Reset() override { return false; }
    // "Spline": the spline.
    intptr_t Get(const char* key) override;
    Spline& GetSpline() { return m_Spline; }

private:
    Spline m_Spline;
};

class BAssetAnimation : public BAsset {
public:
    explicit BAssetAnimation(const SectionAnimation& animation) : m_Animation(animation) {}
    bool Reset() override { return false; }
    // "Animation": the animation; "AnimationID": the id itself.
    intptr_t Get(const char* key) override;
    SectionAnimation& GetAnimation() { return m_Animation; }
    void SetAnimationId(uint32_t id) { m_AnimationId = id; }

private:
    SectionAnimation m_Animation;
    uint32_t m_AnimationId = 0;
};

class BAssetTileset : public BAsset {
public:
    bool Reset() override;
    intptr_t Get(const char* /*key*/) override { return 0; }
    void AddSectionTile(const std::string& section, int32_t flags);
    void AddAnimatedTile(const std::string& animation, int32_t flags);
    // An index below 0 or beyond the last tile gives "", (0, 0, 0) and 0.
    const std::string& TileSection(int32_t index) const;
    AnimationPosition TileAnimationPosition(int32_t index) const;
    int32_t TileFlags(int32_t index) const;
    const TileEntry* Tile(int32_t index) const;
    // The frame moves the animated tiles' positions through this.
    std::vector<TileEntry>& Entries() { return m_Tiles; }

private:
    std::vector<TileEntry> m_Tiles;
};

class BAssetValueList : public BAsset {
public:
    bool Reset() override;
    intptr_t Get(const char* /*key*/) override { return 0; }
    void Set(const std::string& key, const std::string& value) { m_Values[key] = value; }
    // "" for a missing key.
    const std::string& Lookup(const std::string& key) const;

private:
    std::map<std::string, std::string> m_Values;
};

class BAssetValueTable : public BAsset {
public:
    bool Reset() override;
    intptr_t Get(const char* /*key*/) override { return 0; }
    // Grows with empty texts up to the index.
    void Set(uint32_t index, const std::string& value);
    // "" beyond the last text.
    const std::string& Value(uint32_t index) const;
    uint32_t Count() const { return static_cast<uint32_t>(m_Values.size()); }

private:
    std::vector<std::string> m_Values;
};

// The text every lookup gives when it finds nothing; valid for the whole run.
const std::string& EmptyText();

} // namespace Brakko::Asset
