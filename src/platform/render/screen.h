#pragma once
// Size of the picture being drawn, in pixels: the window's drawable area, or the off-screen
// surface of a headless run. Game code reads it as the host's screen (minimum drag lengths are
// fractions of the screen height). 1920x1080 until a front end says otherwise.
namespace slime {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Ignores sizes below one pixel (a minimised window reports 0).
    static void setSize(int w, int h) {
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};

}  // namespace slime
