// Renderer: draws the frame's quads and triangles with SDL_Renderer. Quad corners come already
// transformed by the node's world transform, so rotation and non-uniform scale nest correctly.
// An upright quad (no rotation or shear: its edges lie along the output's axes, mirrored or
// not) is one SDL_RenderCopyEx (or SDL_RenderFillRect) with its edges on whole output pixels:
// the backend's fastest copy, pixel-exact for a picture drawn 1:1 at a whole position. A large
// picture drawn that way skips the parts of it that hold no visible pixel and copies its fully
// opaque parts without blending. Rotated or sheared quads, and triangles, go through
// SDL_RenderGeometry; consecutive ones of one texture and blend mode are batched into one call.
// Positions come in design units (y upwards) and are mapped to the output's pixels by the
// show-all (letter-box) view: the whole design area is visible, centred, with bars on the two
// sides that are too long.
//
// The renderer counts what the last drawn frame cost: its draw calls and the output pixels
// they covered (clipped to the output; a frame's clear is not counted). Their ratio to the
// design area's pixels is the frame's overdraw.
//
// Ownership and lifecycle: one process-wide context, `Renderer::instance()`; the stage attaches
// the SDL_Renderer it created (not owned here) and detaches it before destroying it. Between
// attach and detach every draw call is valid; without a renderer, draws are dropped. Main
// thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

enum class BlendMode { Normal, Additive };

// A GPU texture with its pixel size. Either made from pixels at once (a label's text, a greyed
// copy: the Texture owns that SDL_Texture for its life), or a PNG file whose size is known from
// its header and whose pixels are decoded on first use (acquire(), which the renderer calls when
// the texture is drawn) and released again when no drawn frame used them for a while; the next
// draw decodes them again. Textures may outlive the renderer (a node kept by a test or a cache);
// the stage calls releaseAll() before it destroys the renderer, which frees every SDL texture at
// once (sdl() null); a file texture decodes again once a renderer is attached.
class Texture {
  public:
    // A part of the picture that holds visible pixels (texture pixels, origin top-left), and
    // whether every pixel of it is fully opaque.
    struct Piece {
        SDL_Rect rect;
        bool opaque;
    };
    // Frees every SDL texture (the renderer is about to go).
    static void releaseAll();
    // Bytes of decoded pixels held by all textures (4 a pixel).
    static size_t decodedBytes();
    // Releases the pixels of every file texture that no frame drew since frame `oldest`
    // (a Renderer frame number); they decode again when next drawn.
    static void releaseUnseen(uint64_t oldest);

    Texture(SDL_Texture* tex, int w, int h, std::string name);
    // A picture of the PNG at `path`, `w` × `h` pixels, decoded on first use.
    Texture(std::string path, int w, int h);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // The SDL texture as it is now: null before a file texture's first use, after a release,
    // and when it cannot be decoded.
    SDL_Texture* sdl() const { return tex_; }
    // The SDL texture, decoding a file texture first when needed (and noting the frame, so the
    // pixels are kept while they are drawn). Null when there is no renderer or the file cannot
    // be decoded (logged once).
    SDL_Texture* acquire() const;
    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& name() const { return name_; }
    // Whether the pixels come from a file (and so may be released and decoded again).
    bool fromFile() const { return fromFile_; }
    // The visible parts of a decoded file texture (empty when it is wholly transparent);
    // textures made from pixels answer the whole picture, not opaque.
    const std::vector<Piece>& pieces() const { return pieces_; }

  private:
    void release() const;
    mutable SDL_Texture* tex_;
    int w_, h_;
    std::string name_;
    bool fromFile_ = false;
    mutable bool failed_ = false;
    mutable uint64_t lastUsed_ = 0;
    mutable std::vector<Piece> pieces_;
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
    // Flushes the last batch. The frame's counts are then final, and file textures that no
    // frame drew in the last kKeepFrames drawn frames are released.
    void endFrame();
    static constexpr uint64_t kKeepFrames = 300;
    // The last drawn frame's draw calls and the output pixels they covered.
    int drawCalls() const { return lastDrawCalls_; }
    int64_t pixels() const { return lastPixels_; }
    int drawCallsSoFar() const { return drawCalls_; }
    // Frames begun since the program started (the frame in progress included).
    uint64_t frameNumber() const { return frameNumber_; }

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
    // The quad p (output pixels, corners in drawQuad's order) as an upright copy.
    void copyUpright(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1, float v1,
                     Color4 color, BlendMode blend);
    // The quad p turned by a quarter, as a turned copy.
    void copyQuarterTurn(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1,
                         float v1, Color4 color, BlendMode blend);
    void copyPiece(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, int flip,
                   SDL_BlendMode mode);
    // The output rectangle that draws are clipped to now.
    SDL_Rect clipNow() const;
    void countPolygon(const SDL_FPoint* points, int n);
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
    int64_t pixels_ = 0;
    int64_t lastPixels_ = 0;
    uint64_t frameNumber_ = 0;
};

}  // namespace engine
