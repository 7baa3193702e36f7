/*
 * Defines integer aliases, packed colours and small geometry values for the framework layer. The
 * functions are constexpr and share no state; points, sizes and rectangles start at zero and
 * compare member by member.
 */
#pragma once
// Basic value types of the framework layer.
#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using INT_PTR = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Only the low 8 bits of each channel count, so 256 becomes 0. RGB(255, 128, 0) gives 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
// RGB leaves the top byte zero, so it can never produce this value.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    friend constexpr bool operator==(CPoint, CPoint) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    friend constexpr bool operator==(CSize, CSize) = default;
};

// Right and bottom edges are exclusive.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // Reversed edges count as empty too; Width and Height are then negative.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
