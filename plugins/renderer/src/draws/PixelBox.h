#pragma once

// A rectangle of target pixels.

namespace Brakko {

// Target pixels, (0, 0) at the top-left, right and bottom excluded.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(const PixelBox& other) const;
    bool Meets(const PixelBox& other) const { return !Cut(other).Empty(); }
    PixelBox Cut(const PixelBox& o) const {
        return {left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
    }
    PixelBox Join(const PixelBox& other) const;
    bool operator==(const PixelBox&) const = default;
};

} // namespace Brakko
