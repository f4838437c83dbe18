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
// A frame is recorded between beginFrame() and endFrame() and drawn at its end. Before it is
// drawn, the parts of large 1:1 copies that later opaque pixels of the same frame cover are
// left out (the park's ground under its paving and plot bases), which changes no pixel. With
// damage drawing on, only what differs from the last drawn frame is drawn again: the output
// keeps its pixels, and the frame is drawn clipped to the rectangles where its recorded calls
// differ from the last frame's (a call that appeared, went or changed: texture, place, colour,
// opacity, clip). A scaled picture, whose pixels SDL computes differently when it is clipped, is
// then scaled once into a texture of its drawn size, which is copied 1:1 (a quarter-turned one
// is drawn whole or not at all). The result is the frame drawn in full, pixel for pixel.
//
// On a software surface (headless, or a window without a graphics processor) a picture drawn
// scaled and blended is drawn 1:1 from a copy at its shown size, kept while frames draw it: the
// copy samples the picture as SDL's blended scaler does, and the renderer blends it into the
// surface with that scaler's arithmetic, so the pixels are those SDL's scaled copy gives, at
// the cost of a 1:1 copy (SDL's scaled blending is about ten times slower per pixel).
//
// The renderer counts what the last drawn frame cost: its draw calls and the output pixels
// they covered (clipped to the output; a frame's clear is not counted). Their ratio to the
// design area's pixels is the frame's overdraw. A frame drawn by its damage counts only what
// it drew again.
//
// Ownership and lifecycle: one process-wide context, `Renderer::instance()`; the stage attaches
// the SDL_Renderer it created (not owned here) and detaches it before destroying it. Between
// attach and detach every draw call is valid; without a renderer, draws are dropped. SDL
// textures that go while a frame is recorded are freed when it has been drawn. Main thread
// only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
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
    // The visible parts of a decoded file texture (empty when it is wholly transparent);
    // textures made from pixels answer the whole picture, not opaque.
    const std::vector<Piece>& pieces() const { return pieces_; }
    // A number no other texture of the process has had: a recorded frame knows its pictures by
    // it, since a new texture may take a freed one's address.
    uint64_t id() const { return id_; }

  private:
    void release() const;
    uint64_t id_;
    mutable SDL_Texture* tex_;
    int w_, h_;
    std::string name_;
    // The pixels come from a file (and so may be released and decoded again).
    bool fromFile_ = false;
    mutable bool failed_ = false;
    mutable uint64_t lastUsed_ = 0;
    mutable std::vector<Piece> pieces_;
};
using TexturePtr = std::shared_ptr<Texture>;

class Renderer {
  public:
    static Renderer& instance();

    // Uses `r` (not owned) for drawing to an output of `pixelW` × `pixelH` pixels. `surface`
    // (not owned, may be null) is the software surface `r` draws on, when it is one: scaled
    // pictures are then drawn from copies at their shown size (see above).
    void attach(SDL_Renderer* r, int pixelW, int pixelH, SDL_Surface* surface = nullptr);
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

    // Damage drawing (off by default): each frame draws only where it differs from the last
    // drawn one. For an output that keeps its pixels between frames (a software surface), never
    // for one whose frames are swapped away. Switching it, attaching, a new output size and
    // invalidate() make the next frame a full one.
    void setDamageDrawing(bool on);
    bool damageDrawing() const { return damage_; }
    void invalidate() { full_ = true; }
    // The rectangles of output pixels the last drawn frame drew (the whole output for a full
    // frame, none when nothing changed).
    const std::vector<SDL_Rect>& damage() const { return damageRects_; }

    // Starts recording a frame: the whole output (bars included) black, then the design area
    // `clear`.
    void beginFrame(Color4 clear);
    // Draws the recorded frame. The frame's counts are then final, and file textures that no
    // frame drew in the last kKeepFrames drawn frames are released.
    void endFrame();
    static constexpr uint64_t kKeepFrames = 300;
    // The last drawn frame's draw calls and the output pixels they covered.
    int drawCalls() const { return lastDrawCalls_; }
    int64_t pixels() const { return lastPixels_; }
    // Bytes held by the copies of scaled pictures at their shown size (4 a pixel).
    size_t sizedBytes() const;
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
    // Ends the batch of turned quads being gathered (what is recorded after it comes after it).
    void flush();

    // An SDL texture that is no longer used: freed now, or when the frame being recorded has
    // been drawn.
    void retire(SDL_Texture* tex);

  private:
    struct Scaled;
    // One recorded backend call, in output pixels.
    struct Op {
        enum class Kind : uint8_t { Clear, Fill, Copy, Turned, Geometry };
        Kind kind = Kind::Fill;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        uint8_t flip = 0;
        // Scaled copies are not drawn clipped by damage (see above).
        bool scaled = false;
        bool clipped = false;
        SDL_Color color{255, 255, 255, 255};  // the fill colour, or the texture's modulation
        uint64_t texId = 0;
        SDL_Texture* tex = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        SDL_Rect dst{0, 0, 0, 0};
        SDL_FRect turnedDst{0, 0, 0, 0};
        double angle = 0;
        SDL_Rect clip{0, 0, 0, 0};
        // The output pixels it may change (clipped), and those it counts.
        SDL_Rect box{0, 0, 0, 0};
        int64_t pixels = 0;
        // Geometry: its vertices and indices in the frame's arrays; opaque parts (rectangles
        // it covers with fully opaque pixels) in the frame's list.
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        uint32_t firstOpaque = 0, opaqueCount = 0;
        uint64_t hash = 0;
        // A copy blended by the renderer itself from this picture at the shown size (src in
        // its pixels), instead of by SDL.
        const Scaled* sized = nullptr;
    };
    // A recorded frame.
    struct Frame {
        std::vector<Op> ops;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<SDL_Rect> opaque;
        void clear();
    };

    // A scaled copy's picture made once at its drawn size (damage drawing only).
    struct ScaledKey {
        uint64_t texId;
        int x, y, w, h, outW, outH, flip;
        bool operator<(const ScaledKey& o) const;
    };
    // A run of a row of a sized copy: pixels x0..x1-1, all opaque or all translucent.
    struct Run {
        int x0, x1;
        bool opaque;
    };
    struct Scaled {
        SDL_Texture* tex;
        uint64_t id;
        uint64_t lastUsed;
        SDL_Surface* pixels = nullptr;  // a copy the renderer blends itself (tex null)
        // Its rows' runs of visible pixels: row y's are runs[rowRuns[y]] to runs[rowRuns[y+1]].
        std::vector<Run> runs;
        std::vector<uint32_t> rowRuns;
    };

    Renderer() = default;
    void recompute();
    // The picture `src` of `tex` scaled to `outW` × `outH` (and flipped), made at its first use
    // and kept while frames draw it; null when it cannot be made.
    const Scaled* scaledCopy(const Texture* tex, SDL_Texture* sdlTex, const SDL_Rect& src, int outW,
                             int outH, int flip);
    // The picture `src` of `tex` at `outW` × `outH` as SDL's blended scaler samples it, in the
    // surface's format, made at its first use; null when it cannot be made.
    const Scaled* sizedCopy(const Texture* tex, SDL_Texture* sdlTex, const SDL_Rect& src, int outW,
                            int outH);
    // Blends `op.src` of its sized copy into the surface at `op.dst`, within `area`.
    void blendSized(const Op& op, const SDL_Rect& area);
    void dropScaled(bool all);
    void setBatch(const Texture* tex, BlendMode blend);
    // The quad p (output pixels, corners in drawQuad's order) as an upright copy.
    void copyUpright(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1, float v1,
                     Color4 color, BlendMode blend);
    // The quad p turned by a quarter, as a turned copy.
    void copyQuarterTurn(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1,
                         float v1, Color4 color, BlendMode blend);
    void copyPiece(const Texture* tex, SDL_Texture* sdlTex, const SDL_Rect& src,
                   const SDL_Rect& dst, int flip, SDL_BlendMode mode, Color4 color);
    void fillRect(const SDL_Rect& dst, Color4 color, SDL_BlendMode mode, bool clear);
    // Closes `op` (its box, hash) and appends it to the frame.
    void record(Op& op);
    bool sameOp(const Op& a, const Frame& fa, const Op& b, const Frame& fb) const;
    // The output rectangle that draws are clipped to now.
    SDL_Rect clipNow() const;
    int64_t polygonArea(const SDL_FPoint* points, int n) const;
    // The frame's calls with what later opaque calls cover left out; with `only`, just the
    // calls that reach those rectangles.
    void cull(const std::vector<SDL_Rect>* only);
    // The rectangles to draw again: where the frame differs from the last one.
    void findDamage();
    void issue(const Op& op, const SDL_Rect* within);

    SDL_Renderer* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::vector<SDL_Surface*> retiredSurfaces_;
    int pixelW_ = 0, pixelH_ = 0;
    Size design_{640, 1136};
    float scale_ = 1, offX_ = 0, offY_ = 0;
    const Texture* batchTex_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int64_t batchPixels_ = 0;
    std::vector<SDL_Rect> clips_;
    Frame frame_, last_;
    std::vector<Op> drawList_;
    std::vector<SDL_Rect> damageRects_;
    std::vector<SDL_Texture*> retired_;
    std::map<ScaledKey, Scaled> scaled_;
    bool recording_ = false;
    bool damage_ = false;
    bool full_ = true;
    bool haveClip_ = false;
    SDL_Rect issuedClip_{0, 0, 0, 0};
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
    int64_t pixels_ = 0;
    int64_t lastPixels_ = 0;
    uint64_t frameNumber_ = 0;
};

}  // namespace engine
