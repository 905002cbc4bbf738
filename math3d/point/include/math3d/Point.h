#pragma once

// Integer 2D values of the window layer, the frame and the GUI: mouse and
// component positions, sizes, client and clip rectangles. Header-only and
// without dependencies, because the foundation's render-frame event carries
// a Point.

#include <cstdint>

namespace math3d_detail {

// Edges and sizes come from GUI documents and window messages; sums wrap in
// two's complement instead of overflowing.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace math3d_detail

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(const int& px, const int& py) : x(px), y(py) {}

    constexpr Point& operator+=(const Point& o) {
        x = math3d_detail::WrapAdd(x, o.x);
        y = math3d_detail::WrapAdd(y, o.y);
        return *this;
    }
    constexpr Point& operator-=(const Point& o) {
        x = math3d_detail::WrapSub(x, o.x);
        y = math3d_detail::WrapSub(y, o.y);
        return *this;
    }
    constexpr Point operator+(const Point& o) const { return Point(*this) += o; }
    constexpr Point operator-(const Point& o) const { return Point(*this) -= o; }
};

// Right and bottom are exclusive; nothing keeps a rectangle from being empty
// or inverted (width or height <= 0).
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    constexpr Rect() { Set(0, 0, 0, 0); }
    constexpr Rect(const int& x, const int& y, const int& w, const int& h) { Set(x, y, w, h); }

    constexpr void Set(const int& x, const int& y, const int& w, const int& h) {
        left = x;
        top = y;
        right = math3d_detail::WrapAdd(x, w);
        bottom = math3d_detail::WrapAdd(y, h);
    }

    constexpr int32_t Width() const { return math3d_detail::WrapSub(right, left); }
    constexpr int32_t Height() const { return math3d_detail::WrapSub(bottom, top); }
    constexpr void SetWidth(const int& w) { right = math3d_detail::WrapAdd(left, w); }
    constexpr void SetHeight(const int& h) { bottom = math3d_detail::WrapAdd(top, h); }
    constexpr void SetSize(const int& w, const int& h) {
        SetWidth(w);
        SetHeight(h);
    }
    // Right and bottom stay, so the size changes; callers that move the
    // rectangle follow it with SetSize.
    constexpr void SetTopLeft(const int& x, const int& y) {
        left = x;
        top = y;
    }

    constexpr Point TopLeft() const { return Point(left, top); }
    constexpr Point Size() const { return Point(Width(), Height()); }
    // Halves truncate toward zero, as integer division does.
    constexpr Point Center() const {
        return Point(math3d_detail::WrapAdd(left, Width() / 2),
                     math3d_detail::WrapAdd(top, Height() / 2));
    }

    constexpr void Offset(const Point& d) { Offset(d.x, d.y); }
    constexpr void Offset(const int& dx, const int& dy) {
        left = math3d_detail::WrapAdd(left, dx);
        top = math3d_detail::WrapAdd(top, dy);
        right = math3d_detail::WrapAdd(right, dx);
        bottom = math3d_detail::WrapAdd(bottom, dy);
    }
    // Negative amounts shrink.
    constexpr void Inflate(const int& dx, const int& dy) {
        left = math3d_detail::WrapSub(left, dx);
        top = math3d_detail::WrapSub(top, dy);
        right = math3d_detail::WrapAdd(right, dx);
        bottom = math3d_detail::WrapAdd(bottom, dy);
    }

    constexpr bool Contains(const int& x, const int& y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    constexpr bool Contains(const Point& p) const { return Contains(p.x, p.y); }
};
