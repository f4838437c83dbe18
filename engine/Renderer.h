// Renderer: draws the frame's quads and triangles with SDL_Renderer. Every quad is submitted
// through SDL_RenderGeometry with corners already transformed by the node's world transform,
// so rotation and non-uniform scale nest correctly; consecutive quads of one texture and blend
// mode are batched into one call. Positions come in design units (y upwards) and are mapped to
// the output's pixels by the show-all (letter-box) view: the whole design area is visible,
// centred, with bars on the two sides that are too long.
//
// Ownership and lifecycle: one process-wide context, `Renderer::instance()`; the stage attaches
// the SDL_Renderer it created (not owned here) and detaches it before destroying it. Between
// attach and detach every draw call is valid; without a renderer, draws are dropped. Main
// thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

enum class BlendMode { Normal, Additive };

// A GPU texture with its pixel size. Owns the SDL_Texture. Textures may outlive the renderer
// (a node kept by a test or a cache); the stage calls releaseAll() before it destroys the
// renderer, which frees every SDL texture at once and leaves each Texture empty (sdl() null).
class Texture {
  public:
    static void releaseAll();
    Texture(SDL_Texture* tex, int w, int h, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    SDL_Texture* sdl() const { return tex_; }
    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& name() const { return name_; }

  private:
    SDL_Texture* tex_;
    int w_, h_;
    std::string name_;
};
using TexturePtr = std::shared_ptr<Texture>;

class Renderer {
  public:
    static Renderer& instance();

    // Uses `r` (not owned) for drawing to an output of `pixelW` × `pixelH` pixels.
    void attach(SDL_Renderer* r, int pixelW, int pixelH);
    void detach();
    SDL_Renderer* sdl() const { return sdl_; }
    // The output's pixel size changed (window resize).
    void setOutputSize(int pixelW, int pixelH);
    void setDesignSize(Size design);
    Size designSize() const { return design_; }
    // The letter-box view: design units to output pixels (y downwards) and back.
    Vec2 designToPixel(Vec2 design) const;
    Vec2 pixelToDesign(Vec2 pixel) const;
    float viewScale() const { return scale_; }
    // The design area's rectangle in output pixels.
    SDL_Rect viewport() const;

    // Clears the whole output (bars included) to black, then the design area to `clear`.
    void beginFrame(Color4 clear);
    // Flushes the last batch. The frame's draw-call count is then final.
    void endFrame();
    int drawCalls() const { return lastDrawCalls_; }
    int drawCallsSoFar() const { return drawCalls_; }

    // One quad: corners in world design units in the order bottom-left, bottom-right,
    // top-right, top-left; u/v in texture fractions (v downwards, as in the image); a null
    // texture draws a solid colour.
    void drawQuad(const Texture* tex, const Vec2 corners[4], float u0, float v0, float u1, float v1,
                  Color4 color, BlendMode blend);
    // A solid rectangle in world design units.
    void drawRect(const Affine& world, const Rect& local, Color4 color);
    // Triangles whose vertex positions are world design units (converted here).
    void drawTriangles(const Texture* tex, const std::vector<SDL_Vertex>& designVertices,
                       BlendMode blend);
    // Clip to a world-space rectangle (nested clips intersect); pop restores the previous one.
    void pushClip(const Rect& world);
    void popClip();
    void flush();

  private:
    Renderer() = default;
    void recompute();
    void setBatch(const Texture* tex, BlendMode blend);
    SDL_Renderer* sdl_ = nullptr;
    int pixelW_ = 0, pixelH_ = 0;
    Size design_{640, 1136};
    float scale_ = 1, offX_ = 0, offY_ = 0;
    const Texture* batchTex_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
