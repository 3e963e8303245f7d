// A rectangle as page-layout files and the drawing code hold it: left, top,
// right and bottom, the right and bottom edges outside the rectangle (a
// rectangle from 10 to 110 is 100 wide). It may be unnormalised (right left
// of left) until Normalized() is asked for.
#pragma once

#include <QRect>

#include <algorithm>

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr PageRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    constexpr PageRect Translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    // The common part of two normalised rectangles (empty when none).
    constexpr PageRect Intersected(const PageRect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
    }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    friend constexpr bool operator==(const PageRect&, const PageRect&) = default;
};
