// FrameScaler: shows the stage's finished picture (the design area drawn 1:1 on a software
// surface) in a window of any size, letter-boxed, with bilinear filtering. Each window pixel
// is computed from the picture's pixels by itself, so scaling any part of the window gives the
// pixels the whole would have: a frame drawn by its damage is shown by scaling only the
// window rectangles that its damage reaches.
//
// Ownership and lifecycle: a value owned by the stage; setUp() again whenever the window's
// surface changes size. It holds no SDL objects. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class FrameScaler {
  public:
    // A picture of `pictureW` × `pictureH` pixels shown in the rectangle `target` of a window
    // surface (window pixels).
    void setUp(int pictureW, int pictureH, const SDL_Rect& target);
    const SDL_Rect& target() const { return target_; }
    // The window pixels whose values depend on the picture's pixels in `part` (picture
    // pixels); empty when none do.
    SDL_Rect cover(const SDL_Rect& part) const;
    // Writes the window pixels of `part` (window pixels, clipped to the target) into `window`
    // (a 32-bit surface, any channel order) from `picture` (SDL_PIXELFORMAT_RGBA32, the set-up
    // size). False (nothing written) when the surfaces do not fit that description.
    bool scale(const SDL_Surface* picture, SDL_Surface* window, const SDL_Rect& part) const;
    // A window point (window pixels) as a picture point; outside the target it lies outside
    // the picture.
    void toPicture(float x, float y, float& px, float& py) const;

  private:
    // Per window column (or row): the two picture columns mixed and the second one's weight
    // out of 256.
    struct Tap {
        int first, second;
        int weight;
    };
    static void taps(int from, int to, std::vector<Tap>& out);
    int pictureW_ = 0, pictureH_ = 0;
    SDL_Rect target_{0, 0, 0, 0};
    std::vector<Tap> columns_, rows_;
};

}  // namespace engine
