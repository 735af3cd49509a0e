// A memory device context over a 32-bit DIB, to paint a control into and read its pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace testsupport {

class Canvas {
public:
    // Cleared to magenta, with a regular font selected and black text, as a control's device
    // context would have them.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Clear(COLORREF colour);
    COLORREF Pixel(int x, int y) const;
    // Pixels inside a margin of 5 that differ from the fill: a caption's ink.
    int InkPixels(COLORREF fill) const;
    // How many pixels have exactly this colour.
    int PixelsOf(COLORREF colour) const;
    std::vector<uint32_t> Bits() const;
    HDC dc() const { return dc_; }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    HFONT font_ = nullptr;
    uint32_t* bits_ = nullptr;
};

}  // namespace testsupport
