/*
 * Holds the contents of the loaded assets (splines, animations, tiles and values) and answers
 * queries on them by key, name or index. Playback state is kept apart from the animations: a
 * position carries the animation id, the frame and the time spent in it, and the animation list
 * advances it. Queries that miss give null, 0, a default position or one shared empty string, so
 * callers need no check before they use a returned text.
 */
#include "frame/BAsset.h"

#include "XMLChildren.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLElement.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Brakko::Asset {

namespace {

bool IsKey(const char* key, const char* name) {
    return key != nullptr && VQ::CompareNoCase(key, name) == 0;
}

// v divided by its length, or the zero vector.
vector3 Unit(const vector3& v) {
    const float length = v.length();
    // The test keeps a zero vector from being divided by 0, which would spread invalid numbers
    // into the control points.
    return length > 0.0f ? v / length : vector3(0.0f, 0.0f, 0.0f);
}

float FloatAttribute(const VQ::Strings::XMLElement& element, const char* name) {
    return VQ::StringToFloat(element.GetAttribute(name));
}

// Each full cycle from any position comes back to it, so an elapsed time
// beyond one cycle is cut to its rest (in (0, cycle]) before the frames are
// stepped; else a frame shorter than the float resolution of the elapsed
// time would never use any of it up.
float WithinOneCycle(const SectionAnimation& animation, float elapsed) {
    double cycle = 0.0;
    for (const SectionAnimationFrame& frame : animation.frames) {
        // A length that is not positive means the animation stops at that frame and has no cycle,
        // so the time is left uncut.
        if (!(frame.length > 0.0f)) {
            return elapsed;
        }
        cycle += frame.length;
    }
    if (!(static_cast<double>(elapsed) > cycle)) {
        return elapsed;
    }
    const double rest = std::fmod(static_cast<double>(elapsed), cycle);
    // A rest of 0 becomes a full cycle, since a frame whose time is exactly used up is not yet
    // finished. With frames of 0.5 and 0.25, an elapsed 2.0 is cut to 0.5, while 1.5 gives 0.75
    // and ends at the end of the second frame, as stepping through the whole 1.5 would.
    return static_cast<float>(rest > 0.0 ? rest : cycle);
}

// Lengths of exactly -1 and 0 hold the frame for good. Other negative lengths hold too, through
// the length test in the stepping loop.
bool StopsAt(const SectionAnimationFrame& frame) {
    return frame.length == -1.0f || frame.length == 0.0f;
}

} // namespace

// Functions that return a reference need a text that outlives the call; this one serves all of
// them.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

uint32_t Spline::AddPoint(const SplinePoint& point, uint32_t index) {
    SplinePoint stored = point;
    const vector3& p = stored.position;
    // Direction is mirrored before length, and the second step works on the result of the first.
    // With the position at (0,0), control1 at (-3,0) and control2 at (0,2), the direction step
    // gives (2,0) and the length step (3,0). If control1 lies on the position, either step puts
    // control2 there as well.
    if (stored.mirrorDirection) {
        stored.control2 = p + Unit(p - stored.control1) * (stored.control2 - p).length();
    }
    if (stored.mirrorLength) {
        stored.control2 = p + Unit(stored.control2 - p) * (p - stored.control1).length();
    }
    // An index equal to the size or beyond it appends, so the returned index can differ from the
    // one asked for.
    if (index < m_Points.size()) {
        m_Points.insert(m_Points.begin() + index, stored);
        return index;
    }
    m_Points.push_back(stored);
    return static_cast<uint32_t>(m_Points.size() - 1);
}

bool Spline::Read(const VQ::Strings::XMLElement* element) {
    // Clearing comes first, so a null or wrong element leaves an empty spline rather than the old
    // points.
    m_Points.clear();
    if (element == nullptr || element->Name() != "Spline") {
        return false;
    }
    ForEachChild(*element, [this](const VQ::Strings::XMLElement& child) {
        if (child.Name() != "Point") {
            return;
        }
        SplinePoint point;
        point.position = vector3(FloatAttribute(child, "X"), FloatAttribute(child, "Y"), 0.0f);
        point.control1 =
            vector3(FloatAttribute(child, "ControlX1"), FloatAttribute(child, "ControlY1"), 0.0f);
        point.control2 =
            vector3(FloatAttribute(child, "ControlX2"), FloatAttribute(child, "ControlY2"), 0.0f);
        // The largest index lies past the end and therefore appends, which keeps the points in
        // document order.
        AddPoint(point, 0xFFFFFFFF);
    });
    return true;
}

// The id is the index of the stored copy. Equal animations are not merged; each call gives a new
// id.
uint32_t AnimationList::Add(const SectionAnimation& animation) {
    m_Animations.push_back(animation);
    return static_cast<uint32_t>(m_Animations.size() - 1);
}

// An animation without frames counts as unknown, which lets the callers use frame 0 unchecked. The
// pointer leads into the vector, so a later Add can invalidate it.
const SectionAnimation* AnimationList::Find(const AnimationPosition& position) const {
    if (position.id >= m_Animations.size() || m_Animations[position.id].frames.empty()) {
        return nullptr;
    }
    return &m_Animations[position.id];
}

const std::string& AnimationList::FrameSection(const AnimationPosition& position) const {
    const SectionAnimation* animation = Find(position);
    if (animation == nullptr) {
        return EmptyText();
    }
    const auto& frames = animation->frames;
    // A frame number out of range shows the first frame here but leaves the position unchanged.
    return frames[position.frame < frames.size() ? position.frame : 0].section;
}

// A frame is finished only when its length lies strictly below the time
// spent in it plus the elapsed time.
const std::string& AnimationList::AdvanceAnimation(AnimationPosition& position,
                                                   float elapsed) const {
    const SectionAnimation* animation = Find(position);
    if (animation == nullptr) {
        return EmptyText();
    }
    const auto& frames = animation->frames;
    if (position.frame < frames.size() && StopsAt(frames[position.frame])) {
        return frames[position.frame].section;
    }
    if (position.frame >= frames.size()) {
        position.frame = 0;
    }
    elapsed = WithinOneCycle(*animation, elapsed);
    // Within one cycle no frame is finished twice; the bound only guards
    // against float rests.
    for (size_t step = 0; step <= 2 * frames.size() + 2; ++step) {
        const float length = frames[position.frame].length;
        // Reaching a holding frame ends the stepping, and the time left over is dropped.
        if (!(length > 0.0f)) {
            break;
        }
        // With frames of 0.5 and 0.25, a position 0.25 into the first and an elapsed 0.375, the
        // first frame uses up 0.25 and the remaining 0.125 is spent in the second.
        if (length < position.spent + elapsed) {
            elapsed -= length - position.spent;
            // The modulo leads from the last frame back to the first, so animations without a
            // holding frame loop.
            position.frame = (position.frame + 1) % static_cast<uint32_t>(frames.size());
            position.spent = 0.0f;
        } else {
            position.spent += elapsed;
            elapsed = 0.0f;
        }
        if (!(elapsed > 0.0f)) {
            break;
        }
    }
    return frames[position.frame].section;
}

// The value is the address of the asset's own spline, valid only while the asset lives.
intptr_t BAssetSpline::Get(const char* key) {
    return IsKey(key, "Spline") ? reinterpret_cast<intptr_t>(&m_Spline) : 0;
}

intptr_t BAssetAnimation::Get(const char* key) {
    if (IsKey(key, "Animation")) {
        return reinterpret_cast<intptr_t>(&m_Animation);
    }
    return IsKey(key, "AnimationID") ? static_cast<intptr_t>(m_AnimationId) : 0;
}

bool BAssetTileset::Reset() {
    m_Tiles.clear();
    return false;
}

void BAssetTileset::AddSectionTile(const std::string& section, int32_t flags) {
    TileEntry tile;
    tile.section = section;
    tile.flags = flags;
    m_Tiles.push_back(tile);
}

void BAssetTileset::AddAnimatedTile(const std::string& animation, int32_t flags) {
    TileEntry tile;
    tile.animation = animation;
    tile.flags = flags;
    m_Tiles.push_back(tile);
}

// The pointer leads into the tile vector and must not be kept across a Reset or the adding of
// another tile.
const TileEntry* BAssetTileset::Tile(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_Tiles.size() ? &m_Tiles[index] : nullptr;
}

const std::string& BAssetTileset::TileSection(int32_t index) const {
    const TileEntry* tile = Tile(index);
    return tile != nullptr ? tile->section : EmptyText();
}

// The position is a copy, so advancing it does not move the tile's own one.
AnimationPosition BAssetTileset::TileAnimationPosition(int32_t index) const {
    const TileEntry* tile = Tile(index);
    return tile != nullptr ? tile->position : AnimationPosition();
}

int32_t BAssetTileset::TileFlags(int32_t index) const {
    const TileEntry* tile = Tile(index);
    return tile != nullptr ? tile->flags : 0;
}

bool BAssetValueList::Reset() {
    m_Values.clear();
    return false;
}

// A missing key and a key with an empty value give the same answer.
const std::string& BAssetValueList::Lookup(const std::string& key) const {
    const auto found = m_Values.find(key);
    return found != m_Values.end() ? found->second : EmptyText();
}

bool BAssetValueTable::Reset() {
    m_Values.clear();
    return false;
}

void BAssetValueTable::Set(uint32_t index, const std::string& value) {
    if (index >= m_Values.size()) {
        // The gap is filled with empty entries: setting index 4 in a table of two gives five
        // entries, with 2 and 3 empty. The index is widened before the addition so that the
        // largest one does not wrap to 0 where size_t is wider.
        m_Values.resize(static_cast<size_t>(index) + 1);
    }
    m_Values[index] = value;
}

const std::string& BAssetValueTable::Value(uint32_t index) const {
    return index < m_Values.size() ? m_Values[index] : EmptyText();
}

} // namespace Brakko::Asset
