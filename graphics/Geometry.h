#pragma once
// The geometry records of drawing: integer and float rectangles and a float point.
#include <algorithm>
#include <cstdint>

struct Rect
{
    int32_t x = 0, y = 0, width = 0, height = 0;

    // The overlap of two rectangles; the empty rectangle (all zero) when they do not overlap.
    Rect Intersection(const Rect& o) const
    {
        const int32_t nx = std::max(x, o.x), ny = std::max(y, o.y);
        const int32_t nw = std::min(x + width, o.x + o.width) - nx;
        const int32_t nh = std::min(y + height, o.y + o.height) - ny;
        if (nw < 0 || nh < 0)
            return Rect{};
        return Rect{nx, ny, nw, nh};
    }
    // The smallest rectangle holding both (signed comparisons of the edges).
    Rect Union(const Rect& o) const
    {
        const int32_t left = std::min(x, o.x), top = std::min(y, o.y);
        const int32_t right = std::max(x + width, o.x + o.width);
        const int32_t bottom = std::max(y + height, o.y + o.height);
        return Rect{left, top, right - left, bottom - top};
    }
    // True when any of the four fields differ.
    bool NotEqual(const Rect& o) const { return !(*this == o); }
    bool operator==(const Rect&) const = default;
};

struct FRect
{
    float x = 0, y = 0, width = 0, height = 0;

    FRect Intersection(const FRect& o) const
    {
        const float nx = std::max(x, o.x), ny = std::max(y, o.y);
        const float nw = std::min(x + width, o.x + o.width) - nx;
        const float nh = std::min(y + height, o.y + o.height) - ny;
        if (nw < 0 || nh < 0)
            return FRect{};
        return FRect{nx, ny, nw, nh};
    }
    bool Contains(float px, float py) const
    {
        return x <= px && px < x + width && y <= py && py < y + height;
    }
    bool operator==(const FRect&) const = default;
};

struct FPoint
{
    float x = 0, y = 0;
    bool operator==(const FPoint&) const = default;
};
