#pragma once

// A sequence of images with a duration each, a current frame and a play
// mode that says how Step moves on. It reads and writes its own file, which
// repeats the IGF image body per frame, and reads BTN sequences. Depth 16
// in both files is 5-5-5 and is read as depth 15.

#include "foundation/IIOStream.h"
#include "grafik/Image.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

namespace VQ::Graphic {

struct tAnimationFrame {
    Image* image;
    // In the caller's unit; the IGF plug-in stores seconds.
    float duration;
};

class Animation {
public:
    enum : uint32_t {
        AM_FORWARD = 1,
        AM_LOOP = 2,
        AM_PINGPONG_FORWARD = 4,
        AM_PINGPONG_BACKWARD = 8,
        AM_BACKWARD = 16,
    };

    explicit Animation(uint32_t mode);
    explicit Animation(const char* path);
    explicit Animation(IO::IIOStream& stream);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation();

    void Reset(uint32_t mode);
    // Deletes every frame's image; position and mode become 0.
    void Clear();

    // The animation owns the images it takes. Null and an image a frame
    // holds already are refused, and so is an index without a frame.
    bool AddFrame(Image* image, float duration);
    bool InsertFrame(uint32_t index, Image* image, float duration);
    bool InsertFrameAfter(uint32_t index, Image* image, float duration);
    // Hands the image of the first frame holding it back to the caller.
    bool RemoveFrame(Image* image);
    bool DeleteFrame(Image* image);
    // Deletes the frame's image and keeps its duration; an image a frame
    // holds already changes nothing.
    void ReplaceImage(uint32_t index, Image* image);

    Image* GetImage(uint32_t index) const;
    Image* GetFirstImage() const { return GetImage(0); }
    // 0 for an index without a frame.
    float GetDuration(uint32_t index) const;
    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_Frames.size()); }
    uint32_t GetPosition() const { return m_Position; }
    uint32_t GetMode() const { return m_Mode; }
    // The first frame's size, 0 without frames.
    uint16_t GetWidth() const;
    uint16_t GetHeight() const;
    void SetMode(uint32_t mode) { m_Mode = mode; }
    void SetPosition(uint32_t position);
    // One frame on as the mode says; the first matching flag decides.
    void Step();
    // The current frame through Image::PutImage, with its result; 0 with a
    // log line when the position holds no frame.
    int PutAnimation(GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* mask);
    // Sets the colour and rebuilds the list of every frame.
    void SetTransparentColor(uint32_t rgb);

    // 1 on success, 0 on failure; a failed load keeps the frames.
    int Load(const char* path);
    // Closes the stream afterwards whenever it was open.
    bool Load(IO::IIOStream& stream);
    // All frames must have the first one's depth. Writes a temporary file
    // beside `path`, so a failed save keeps the old file.
    int Save(const char* path) const;
    int LoadAni(const char* path, uint8_t depth);
    int LoadAniAt(plat::HANDLE file, uint8_t depth);

private:
    bool Holds(const Image* image) const;
    bool Insert(size_t at, Image* image, float duration);
    bool TakeFrame(Image* image, bool deleteImage);
    // Replaces the frames with what the stream holds; on failure nothing
    // changes.
    bool ReadAnimation(IO::IIOStream& stream);
    bool ReadSequence(IO::IIOStream& stream, uint8_t depth);
    bool WriteAnimation(IO::IIOStream& out) const;
    void Adopt(std::vector<tAnimationFrame>& frames, uint32_t mode);
    void StepPingPong(uint32_t count);

    uint32_t m_Position = 0;
    std::vector<tAnimationFrame> m_Frames;
    uint32_t m_Mode = 0;
};

} // namespace VQ::Graphic
