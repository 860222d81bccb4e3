#pragma once
// Pictures drawn from plain shapes and written as PNG files, for the demo
// game's generator. The output depends only on the drawing and on zlib, so a
// second run gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

struct TColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class TPicture {
public:
    // A picture of the size, all transparent black.
    TPicture(int width, int height);

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    TColor At(int x, int y) const;

    // Shapes are blended over what is there by their colour's alpha; parts
    // outside the picture are cut off.
    void Fill(TColor color);
    // From top (y0) to bottom (y1), each row one colour between the two.
    void VerticalGradient(int y0, int y1, TColor top, TColor bottom);
    void FillRect(int x, int y, int width, int height, TColor color);
    void FillEllipse(int cx, int cy, int rx, int ry, TColor color);
    // The pixels whose centres lie inside the triangle.
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, TColor color);

    // The PNG file: 8-bit RGBA, or RGB when every pixel is opaque.
    std::string EncodePng() const;

private:
    void Blend(int x, int y, TColor color);

    int fWidth;
    int fHeight;
    std::vector<TColor> fPixels;
};
