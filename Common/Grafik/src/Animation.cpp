/*
 * Keeps an ordered list of frames, each an owned image with a duration, and moves a position
 * through it by the bits of the mode. Edits go through Insert, TakeFrame and ReplaceImage, which
 * keep an image from standing in the list twice, because Clear deletes it once per entry. Both
 * file readers gather their frames in a LoadedFrames object and hand them over through Adopt after
 * the last one was read, so a failed load leaves the present frames, position and mode alone.
 * Saving writes the same layout that ReadAnimation expects for kVersion.
 */
#include "grafik/Animation.h"

#include "BoundedReader.h"
#include "HandleStream.h"
#include "ImageBody.h"
#include "foundation/DebugLog.h"
#include "foundation/SaveReplacing.h"
#include "platform/file.h"

#include <algorithm>
#include <bit>
#include <new>

namespace VQ::Graphic {
namespace {

constexpr uint8_t kVersion = 8;
constexpr uint32_t kDefaultMode = Animation::AM_FORWARD | Animation::AM_LOOP;
// The body header of a frame; version 8 adds duration and a spare word.
constexpr uint64_t kBodyHeaderBytes = 8;
constexpr uint64_t kFrameHeaderBytes = 8;
constexpr uint64_t kBtnHeaderBytes = 4;

// Frames read so far; their images go with it unless they were handed on.
class LoadedFrames {
public:
    LoadedFrames() = default;
    LoadedFrames(const LoadedFrames&) = delete;
    LoadedFrames& operator=(const LoadedFrames&) = delete;
    // Frees whatever a reader gathered before it gave up. After Adopt the vector holds the emptied
    // list of the animation, so nothing is deleted then.
    ~LoadedFrames() {
        for (const tAnimationFrame& frame : frames) {
            delete frame.image;
        }
    }

    // A new empty image held by the list, or null.
    Image* Add(float duration) {
        // The image enters the list before its body is read, so one that fails halfway is freed
        // with the others.
        auto* image = new (std::nothrow) Image();
        if (image != nullptr) {
            frames.push_back({image, duration});
        }
        return image;
    }

    std::vector<tAnimationFrame> frames;
};

// 16 stands for 5-5-5 in animation and BTN files.
uint8_t FileDepth(uint8_t depth) { return depth == 16 ? 15 : depth; }

// Lowest byte first whatever the machine's byte order: 0x00000102 becomes 02 01 00 00.
void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

Animation::Animation(uint32_t mode) { Reset(mode); }

// The result of Load is dropped here; after a failure the animation simply has no frames.
Animation::Animation(const char* path) { Load(path); }

Animation::Animation(IO::IIOStream& stream) { Load(stream); }

Animation::~Animation() { Clear(); }

void Animation::Reset(uint32_t mode) {
    // Clear also sets the mode to 0, so the new mode has to be stored after it.
    Clear();
    m_Mode = mode;
    m_Position = 0;
}

void Animation::Clear() {
    for (const tAnimationFrame& frame : m_Frames) {
        delete frame.image;
    }
    m_Frames.clear();
    m_Position = 0;
    // With no mode bit set, Step does nothing until Reset or Adopt gives a mode again.
    m_Mode = 0;
}

bool Animation::Holds(const Image* image) const {
    return std::any_of(m_Frames.begin(), m_Frames.end(),
                       [image](const tAnimationFrame& frame) { return frame.image == image; });
}

// Takes over the image only when it returns true; after false the caller still owns it. The caller
// must make sure that at is not beyond the frame count.
bool Animation::Insert(size_t at, Image* image, float duration) {
    if (image == nullptr || Holds(image)) {
        return false;
    }
    m_Frames.insert(m_Frames.begin() + static_cast<std::ptrdiff_t>(at), {image, duration});
    return true;
}

bool Animation::AddFrame(Image* image, float duration) {
    return Insert(m_Frames.size(), image, duration);
}

bool Animation::InsertFrame(uint32_t index, Image* image, float duration) {
    return index < m_Frames.size() && Insert(index, image, duration);
}

bool Animation::InsertFrameAfter(uint32_t index, Image* image, float duration) {
    // The last index is allowed and appends: with 3 frames, index 2 inserts at 3, the end of the
    // list.
    return index < m_Frames.size() && Insert(size_t{index} + 1, image, duration);
}

bool Animation::TakeFrame(Image* image, bool deleteImage) {
    const auto found =
        std::find_if(m_Frames.begin(), m_Frames.end(),
                     [image](const tAnimationFrame& frame) { return frame.image == image; });
    // An image that is not in the list is neither removed nor deleted, even with deleteImage, and
    // the result is still true. Without deleteImage the ownership goes back to the caller.
    if (image != nullptr && found != m_Frames.end()) {
        m_Frames.erase(found);
        if (deleteImage) {
            delete image;
        }
    }
    return true;
}

bool Animation::RemoveFrame(Image* image) { return TakeFrame(image, false); }

bool Animation::DeleteFrame(Image* image) { return TakeFrame(image, true); }

void Animation::ReplaceImage(uint32_t index, Image* image) {
    // The Holds test also covers the image already at this index, which would otherwise be deleted
    // and then stored again. On this silent return the caller keeps the image; a replaced frame
    // keeps its duration.
    if (index >= m_Frames.size() || image == nullptr || Holds(image)) {
        return;
    }
    delete m_Frames[index].image;
    m_Frames[index].image = image;
}

Image* Animation::GetImage(uint32_t index) const {
    return index < m_Frames.size() ? m_Frames[index].image : nullptr;
}

float Animation::GetDuration(uint32_t index) const {
    return index < m_Frames.size() ? m_Frames[index].duration : 0.0f;
}

uint16_t Animation::GetWidth() const {
    // The first frame speaks for the whole animation; nothing here makes the frames share one
    // size.
    return m_Frames.empty() ? 0 : m_Frames.front().image->GetWidth();
}

uint16_t Animation::GetHeight() const {
    return m_Frames.empty() ? 0 : m_Frames.front().image->GetHeight();
}

void Animation::SetPosition(uint32_t position) {
    // An empty animation refuses every position, 0 included.
    if (position >= m_Frames.size()) {
        LogToViewer("Fehler: Animation.SetPosition Position %lu out of Range.",
                    static_cast<unsigned long>(position));
        return;
    }
    m_Position = position;
}

void Animation::Step() {
    const auto count = static_cast<uint32_t>(m_Frames.size());
    // The order of the tests decides when several direction bits are set: forward wins over
    // ping-pong, and ping-pong over backward.
    if (m_Mode & AM_FORWARD) {
        ++m_Position;
        if (m_Position >= count && (m_Mode & AM_LOOP)) {
            m_Position = 0;
        }
    } else if (m_Mode & (AM_PINGPONG_FORWARD | AM_PINGPONG_BACKWARD)) {
        StepPingPong(count);
    } else if (m_Mode & AM_BACKWARD) {
        if (m_Position > 0) {
            --m_Position;
        } else if ((m_Mode & AM_LOOP) && count > 0) {
            m_Position = count - 1;
        }
    }
}

// The end frames show for two steps: the turn itself does not move.
void Animation::StepPingPong(uint32_t count) {
    // Three frames starting at 0 show 0, 1, 2, 2, 1, 0, 0, 1. AM_LOOP is not asked, so the
    // movement goes on without it. Each turn swaps the direction bits in m_Mode itself, so a later
    // save stores the direction of that moment.
    if (m_Mode & AM_PINGPONG_FORWARD) {
        ++m_Position;
        if (m_Position >= count) {
            // Without frames count - 1 would wrap around to a huge position, hence the 0.
            m_Position = count > 0 ? count - 1 : 0;
            m_Mode = (m_Mode & ~AM_PINGPONG_FORWARD) | AM_PINGPONG_BACKWARD;
        }
    } else if (m_Position > 0) {
        --m_Position;
    } else {
        m_Mode = (m_Mode & ~AM_PINGPONG_BACKWARD) | AM_PINGPONG_FORWARD;
    }
}

void Animation::SetTransparentColor(uint32_t rgb) {
    for (const tAnimationFrame& frame : m_Frames) {
        frame.image->SetTransparentColor(rgb);
        // The transparency list describes the runs of the old colour, so it is built anew after
        // each change.
        frame.image->Compress(true);
    }
}

void Animation::Adopt(std::vector<tAnimationFrame>& frames, uint32_t mode) {
    // Reset must come before the swap: it frees the old images and leaves an empty list for the
    // caller's guard to receive.
    Reset(mode);
    m_Frames.swap(frames);
}

// --- Animation files ---

int Animation::Load(const char* path) {
    const plat::HANDLE file = OpenForReading(path);
    const HandleCloser closer(file);
    HandleStream stream(file);
    // The handle is tested first, so nothing is read through an invalid one.
    if (file == plat::INVALID_HANDLE_VALUE || !ReadAnimation(stream)) {
        LogToViewer("Fehler: Animation.Load Could'nt load %s.", path);
        return 0;
    }
    return 1;
}

bool Animation::Load(IO::IIOStream& stream) {
    if (!stream.IsOpen()) {
        return false;
    }
    const bool loaded = ReadAnimation(stream);
    // Closed after success and failure alike; a stream that was not open is left untouched above.
    stream.Close();
    if (!loaded) {
        LogToViewer("Fehler: Animation.Load Could'nt load Animation.");
    }
    return loaded;
}

// Files of other versions have no mode field and no per-frame duration.
bool Animation::ReadAnimation(IO::IIOStream& stream) {
    BoundedReader in(stream);
    uint8_t version = 0;
    uint8_t depth = 0;
    uint32_t count = 0;
    uint32_t mode = kDefaultMode;
    if (!in.U8(version) || !in.U8(depth) || !in.U32(count) ||
        (version == kVersion && !in.U32(mode))) {
        return false;
    }
    depth = FileDepth(depth);
    // The least each frame can take: 16 bytes with kVersion, else 8. The product is formed in 64
    // bits, so no count can overflow it; 100 frames of kVersion need at least 1600 bytes left, and
    // a larger count than the data can hold is refused before any image is made.
    const uint64_t frameBytes = kBodyHeaderBytes + (version == kVersion ? kFrameHeaderBytes : 0);
    // Depth 0 is accepted only without frames, which is what WriteAnimation stores for an empty
    // animation.
    if (!(IsImageDepth(depth) || (depth == 0 && count == 0)) || count * frameBytes > in.Left()) {
        return false;
    }
    LoadedFrames loaded;
    for (uint32_t i = 0; i < count; ++i) {
        // Stays in force for files that carry no duration.
        float duration = 1.0f;
        uint32_t ignored = 0;
        if (version == kVersion && (!in.F32(duration) || !in.U32(ignored))) {
            return false;
        }
        Image* image = loaded.Add(duration);
        if (image == nullptr || !ReadImageBody(in, depth, *image)) {
            return false;
        }
    }
    Adopt(loaded.frames, mode);
    return true;
}

int Animation::Save(const char* path) const {
    // The file has one depth byte for all frames, so mixed depths are refused before SaveReplacing
    // is called.
    const uint8_t depth = m_Frames.empty() ? 0 : m_Frames.front().image->GetDepth();
    const bool oneDepth =
        std::all_of(m_Frames.begin(), m_Frames.end(), [depth](const tAnimationFrame& frame) {
            return frame.image->GetDepth() == depth;
        });
    if (!oneDepth ||
        !IO::SaveReplacing(path, [this](IO::IIOStream& out) { return WriteAnimation(out); })) {
        LogToViewer("Fehler: Animation.Save Could'nt save %s.", path);
        return 0;
    }
    return 1;
}

bool Animation::WriteAnimation(IO::IIOStream& out) const {
    // Version at 0, depth at 1, frame count at 2 to 5, mode at 6 to 9, in the order ReadAnimation
    // takes them.
    uint8_t header[10] = {kVersion};
    header[1] = m_Frames.empty() ? 0 : m_Frames.front().image->GetDepth();
    Put32(header + 2, static_cast<uint32_t>(m_Frames.size()));
    Put32(header + 6, m_Mode);
    if (!WriteAll(out, header, sizeof header)) {
        return false;
    }
    for (const tAnimationFrame& frame : m_Frames) {
        // Zeroed because the last four bytes are the spare word, which the reader skips.
        uint8_t frameHeader[8] = {};
        // The float travels as its bit pattern: 1.0 is 0x3F800000, stored as 00 00 80 3F.
        Put32(frameHeader, std::bit_cast<uint32_t>(frame.duration));
        if (!WriteAll(out, frameHeader, sizeof frameHeader) || !WriteImageBody(out, *frame.image)) {
            return false;
        }
    }
    return true;
}

// --- BTN sequences ---

int Animation::LoadAni(const char* path, uint8_t depth) {
    const plat::HANDLE file = OpenForReading(path);
    const HandleCloser closer(file);
    HandleStream stream(file);
    if (file == plat::INVALID_HANDLE_VALUE || !ReadSequence(stream, depth)) {
        LogToViewer("Fehler: Animation.LoadAni Could'nt load %s.", path);
        return 0;
    }
    return 1;
}

int Animation::LoadAniAt(plat::HANDLE file, uint8_t depth) {
    // An invalid handle gives 0 without a log line, unlike a sequence that fails to read.
    if (file == plat::INVALID_HANDLE_VALUE) {
        return 0;
    }
    HandleStream stream(file);
    if (!ReadSequence(stream, depth)) {
        LogToViewer("Fehler: Animation.LoadAniAt Could'nt load Animation.");
        return 0;
    }
    return 1;
}

bool Animation::ReadSequence(IO::IIOStream& stream, uint8_t depth) {
    BoundedReader in(stream);
    uint16_t count = 0;
    depth = FileDepth(depth);
    // The sequence stores a 16-bit count but no depth, so the caller has to know it. Ten frames
    // need at least 40 bytes left. A count of 0 passes and replaces the present frames with none.
    if (!IsImageDepth(depth) || !in.U16(count) || count * kBtnHeaderBytes > in.Left()) {
        return false;
    }
    LoadedFrames loaded;
    for (uint32_t i = 0; i < count; ++i) {
        Image* image = loaded.Add(1.0f);
        if (image == nullptr || !ReadBtnBody(in, depth, *image)) {
            return false;
        }
    }
    // These files carry neither mode nor durations: they loop forward, each frame with duration 1.
    Adopt(loaded.frames, kDefaultMode);
    return true;
}

} // namespace VQ::Graphic
