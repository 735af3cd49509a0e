/*
 * A control paints through dc() into a DIB section whose memory bits_ points at, so Clear fills it
 * and the readers see the pixels without a GDI call for each.
 */
#include "support/canvas.h"

namespace testsupport {

Canvas::Canvas(int width, int height) : width_(width), height_(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so that row y starts at bits_[y * width_]; with a
    // positive one Pixel(0, 0) would read the bottom row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    font_ = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                        "Tahoma");
    SelectObject(dc_, font_);
    SetTextColor(dc_, RGB(0, 0, 0));
    Clear(RGB(255, 0, 255));
}

Canvas::~Canvas()
{
    // The context's first bitmap goes back in before ours is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteObject(font_);
    DeleteDC(dc_);
}

void Canvas::Clear(COLORREF colour)
{
    for (int i = 0; i < width_ * height_; ++i) {
        // COLORREF has red in its low byte and the DIB has blue there: RGB(255, 0, 0) is 0x0000FF
        // and is stored as 0xFF0000.
        bits_[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    }
}

COLORREF Canvas::Pixel(int x, int y) const
{
    const uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int Canvas::InkPixels(COLORREF fill) const
{
    int count = 0;
    for (int y = 5; y < height_ - 5; ++y) {
        for (int x = 5; x < width_ - 5; ++x) {
            count += Pixel(x, y) != fill;
        }
    }
    return count;
}

int Canvas::PixelsOf(COLORREF colour) const
{
    int count = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            count += Pixel(x, y) == colour;
        }
    }
    return count;
}

std::vector<uint32_t> Canvas::Bits() const
{
    return std::vector<uint32_t>(bits_, bits_ + width_ * height_);
}

}  // namespace testsupport
