// The renderer: textures, the design-to-output mapping, and each frame's draw calls, recorded,
// matched against the last frame and issued (whole, or only where the picture changed).
//
// Index (each section starts with a ruler line "// ---...--- <name>"):
//   textures             Texture: ids, release and decoding again on demand
//   lifetime and output  instance, attach / detach, the output and design sizes
//   scaled copies        the damage drawing's pre-scaled copies and their release
//   coordinates          the view scale, design <-> pixel, the viewport
//   rectangles           pixel snapping, source rectangles, blend modes, rectangle arithmetic
//   sized copies         the software output's scaled pictures and its pixel blender
//   frames               beginFrame / endFrame
//   batches and records  the triangle batch, the clip, recording and matching calls
//   copies               fills, pieces, quads: upright, quarter-turned or as triangles
//   cover and damage     covered areas, culling hidden calls, finding what changed
//   issuing              a recorded call sent to SDL
//   drawing              drawRect, drawTriangles, pushClip / popClip

#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

// ---------------------------------------------------------------- textures

namespace {
// Every Texture alive, so the SDL textures can be freed before their renderer goes.
// Never freed: caches with static lifetime (the frame cache) release their textures during
// static destruction, after a function-local set would be gone.
std::set<Texture*>& liveTextures() {
    static auto* live = new std::set<Texture*>();
    return *live;
}

uint64_t nextTextureId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

Texture::Texture(SDL_Texture* tex, int w, int h, std::string name)
    : id_(nextTextureId()), tex_(tex), w_(w), h_(h), name_(std::move(name)) {
    pieces_.push_back(Piece{SDL_Rect{0, 0, w, h}, false});
    liveTextures().insert(this);
}

Texture::Texture(std::string path, int w, int h)
    : id_(nextTextureId()), tex_(nullptr), w_(w), h_(h), name_(std::move(path)), fromFile_(true) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (tex_) Renderer::instance().retire(tex_);
}

void Texture::releaseAll() {
    for (Texture* t : liveTextures()) {
        if (t->tex_) SDL_DestroyTexture(t->tex_);
        t->tex_ = nullptr;
    }
}

size_t Texture::decodedBytes() {
    size_t bytes = 0;
    for (const Texture* t : liveTextures()) {
        if (t->tex_) bytes += static_cast<size_t>(t->w_) * static_cast<size_t>(t->h_) * 4;
    }
    return bytes;
}

void Texture::releaseUnseen(uint64_t oldest) {
    for (const Texture* t : liveTextures()) {
        if (t->fromFile_ && t->tex_ && t->lastUsed_ < oldest) t->release();
    }
}

void Texture::release() const {
    if (tex_) Renderer::instance().retire(tex_);
    tex_ = nullptr;
}

SDL_Texture* Texture::acquire() const {
    lastUsed_ = Renderer::instance().frameNumber();
    if (tex_ || !fromFile_ || failed_) return tex_;
    if (!Renderer::instance().sdl()) return nullptr;
    tex_ = Textures::decode(name_, w_, h_, pieces_);
    if (!tex_) failed_ = true;  // logged by decode; not tried again every frame
    return tex_;
}

// ---------------------------------------------------------------- lifetime and output

Renderer& Renderer::instance() {
    // Never freed: textures of caches with static lifetime hand their SDL textures to it
    // during static destruction.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::Frame::clear() {
    ops.clear();
    vertices.clear();
    indices.clear();
    opaque.clear();
}

void Renderer::attach(SDL_Renderer* r, int pixelW, int pixelH, SDL_Surface* surface) {
    sdl_ = r;
    // The renderer blends into the surface itself only in the one format it knows.
    surface_ = surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 ? surface : nullptr;
    pixelW_ = pixelW;
    pixelH_ = pixelH;
    full_ = true;
    recompute();
}

void Renderer::detach() {
    vertices_.clear();
    indices_.clear();
    batchTex_ = nullptr;
    frame_.clear();
    last_.clear();
    drawList_.clear();
    recording_ = false;
    dropScaled(true);
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    for (SDL_Surface* s : retiredSurfaces_) SDL_FreeSurface(s);
    retiredSurfaces_.clear();
    sdl_ = nullptr;
    surface_ = nullptr;
}

void Renderer::retire(SDL_Texture* tex) {
    if (!tex) return;
    if (recording_)
        retired_.push_back(tex);
    else
        SDL_DestroyTexture(tex);
}

void Renderer::setOutputSize(int pixelW, int pixelH) {
    pixelW_ = pixelW;
    pixelH_ = pixelH;
    full_ = true;
    recompute();
}

void Renderer::setDesignSize(Size design) {
    VCHECK(design.width > 0 && design.height > 0, return );
    design_ = design;
    full_ = true;
    recompute();
}

void Renderer::setDamageDrawing(bool on) {
    damage_ = on;
    full_ = true;
    if (!on) dropScaled(true);
}

// ---------------------------------------------------------------- scaled copies

bool Renderer::ScaledKey::operator<(const ScaledKey& o) const {
    return std::tie(texId, x, y, w, h, outW, outH, flip) <
           std::tie(o.texId, o.x, o.y, o.w, o.h, o.outW, o.outH, o.flip);
}

const Renderer::Scaled* Renderer::scaledCopy(const Texture* tex, SDL_Texture* sdlTex,
                                             const SDL_Rect& src, int outW, int outH, int flip) {
    const ScaledKey key{tex->id(), src.x, src.y, src.w, src.h, outW, outH, flip};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUsed = frameNumber_;
        return &it->second;
    }
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(sdlTex, &format, nullptr, nullptr, nullptr);
    SDL_Texture* out = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, outW, outH);
    if (!out) return nullptr;
    // Scaled without blending into a clear texture: the pixels the scaled copy would sample,
    // transparency kept.
    SDL_Texture* before = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, out);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(sdlTex, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTex, 255);
    const SDL_Rect whole{0, 0, outW, outH};
    SDL_RenderCopyEx(sdl_, sdlTex, &src, &whole, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetRenderTarget(sdl_, before);
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    Scaled entry{out, nextTextureId(), frameNumber_, nullptr, {}, {}};
    return &scaled_.emplace(key, entry).first->second;
}

void Renderer::dropScaled(bool all) {
    // Kept for a second or two of frames after their last use: a picture whose scale changes
    // every frame (a gauge filling) leaves no long trail.
    constexpr uint64_t kKeep = 60;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (all || it->second.lastUsed + kKeep < frameNumber_) {
            if (it->second.pixels) {
                // A recorded frame may still point at it.
                if (recording_)
                    retiredSurfaces_.push_back(it->second.pixels);
                else
                    SDL_FreeSurface(it->second.pixels);
            }
            retire(it->second.tex);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- coordinates

void Renderer::recompute() {
    if (pixelW_ <= 0 || pixelH_ <= 0) {
        scale_ = 1;
        offX_ = offY_ = 0;
        return;
    }
    // Show-all: the largest scale at which the whole design area fits, centred.
    scale_ = std::min(pixelW_ / design_.width, pixelH_ / design_.height);
    offX_ = (pixelW_ - design_.width * scale_) * 0.5f;
    offY_ = (pixelH_ - design_.height * scale_) * 0.5f;
}

Vec2 Renderer::designToPixel(Vec2 d) const {
    return Vec2(offX_ + d.x * scale_, offY_ + (design_.height - d.y) * scale_);
}

Vec2 Renderer::pixelToDesign(Vec2 p) const {
    return Vec2((p.x - offX_) / scale_, design_.height - (p.y - offY_) / scale_);
}

SDL_Rect Renderer::viewport() const {
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(offX_));
    r.y = static_cast<int>(std::lround(offY_));
    r.w = static_cast<int>(std::lround(design_.width * scale_));
    r.h = static_cast<int>(std::lround(design_.height * scale_));
    return r;
}

// ---------------------------------------------------------------- rectangles

namespace {

// Whole output pixels for an edge: the nearest pixel boundary, the same rule for every edge so
// that a picture keeps its width in pixels wherever it stands.
int snap(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// The texels between texture coordinates (u0, v0) and (u1, v1), whichever way they run; false
// for an empty rectangle.
bool sourceRect(const Texture& tex, float u0, float v0, float u1, float v1, SDL_Rect& out) {
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    const int sx0 = static_cast<int>(std::lround(std::min(u0, u1) * tw));
    const int sx1 = static_cast<int>(std::lround(std::max(u0, u1) * tw));
    const int sy0 = static_cast<int>(std::lround(std::min(v0, v1) * th));
    const int sy1 = static_cast<int>(std::lround(std::max(v0, v1) * th));
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    out = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    return true;
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Pictures smaller than this are copied whole: cutting them saves less than the calls cost.
constexpr int kCutArea = 256 * 256;
// Copies at least this large leave out what later opaque pixels cover; opaque parts smaller
// than kCoverMin on a side are not worth the extra calls they would cut the copy into.
constexpr int64_t kCullArea = 128 * 128;
constexpr int kCoverMin = 16;
// Damage is gathered on a grid of cells of this many output pixels.
constexpr int kCell = 8;
// How far ahead in the last frame a call is looked for when the frames are matched.
constexpr size_t kLookAhead = 64;

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether `inner` lies wholly inside `outer`.
bool within(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// `box` minus the union of `covers` (each inside `box`), as rectangles: bands between the
// covers' top and bottom edges, each cut where covers span the whole band, equal neighbouring
// bands joined.
void subtract(const SDL_Rect& box, std::vector<SDL_Rect>& covers, std::vector<SDL_Rect>& out) {
    std::vector<int> ys;
    ys.reserve(covers.size() * 2 + 2);
    ys.push_back(box.y);
    ys.push_back(box.y + box.h);
    for (const SDL_Rect& c : covers) {
        ys.push_back(c.y);
        ys.push_back(c.y + c.h);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // The covers by their top edge; those reaching the band now are the active ones.
    std::sort(covers.begin(), covers.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    size_t nextCover = 0;
    std::vector<SDL_Rect> active;
    std::vector<std::pair<int, int>> spans, runs, last;
    int lastTop = box.y;
    auto emit = [&](int bottom) {
        for (const auto& r : last)
            out.push_back(SDL_Rect{r.first, lastTop, r.second - r.first, bottom - lastTop});
    };
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i], y1 = ys[i + 1];
        while (nextCover < covers.size() && covers[nextCover].y <= y0)
            active.push_back(covers[nextCover++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const SDL_Rect& c) { return c.y + c.h <= y0; }),
                     active.end());
        spans.clear();
        for (const SDL_Rect& c : active) {
            if (c.y + c.h >= y1) spans.emplace_back(c.x, c.x + c.w);
        }
        std::sort(spans.begin(), spans.end());
        runs.clear();
        int x = box.x;
        for (const auto& sp : spans) {
            if (sp.first > x) runs.emplace_back(x, sp.first);
            x = std::max(x, sp.second);
        }
        if (x < box.x + box.w) runs.emplace_back(x, box.x + box.w);
        if (i == 0 || runs != last) {
            emit(y0);
            last = runs;
            lastTop = y0;
        }
    }
    emit(box.y + box.h);
}

}  // namespace

// ---------------------------------------------------------------- sized copies

const Renderer::Scaled* Renderer::sizedCopy(const Texture* tex, SDL_Texture* sdlTex,
                                            const SDL_Rect& src, int outW, int outH) {
    // Told apart from the damage drawing's copies by a flip no copy has.
    constexpr int kSized = 0x100;
    const ScaledKey key{tex->id(), src.x, src.y, src.w, src.h, outW, outH, kSized};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        it->second.lastUsed = frameNumber_;
        return it->second.pixels ? &it->second : nullptr;
    }
    // The picture's pixels as they are: the part copied unblended onto a target of its size and
    // read back.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* target =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, src.w, src.h);
    bool read = false;
    if (from && target) {
        SDL_Texture* before = SDL_GetRenderTarget(sdl_);
        if (SDL_SetRenderTarget(sdl_, target) == 0) {
            SDL_RenderSetClipRect(sdl_, nullptr);
            SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(sdlTex, 255, 255, 255);
            SDL_SetTextureAlphaMod(sdlTex, 255);
            const SDL_Rect whole{0, 0, src.w, src.h};
            read = SDL_RenderCopy(sdl_, sdlTex, &src, &whole) == 0 &&
                   SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, from->pixels,
                                        from->pitch) == 0;
            SDL_SetRenderTarget(sdl_, before);
        }
    }
    if (target) SDL_DestroyTexture(target);
    SDL_Surface* out =
        read ? SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    std::vector<Run> runs;
    std::vector<uint32_t> rowRuns;
    if (out) {
        rowRuns.reserve(static_cast<size_t>(outH) + 1);
        // SDL's blended scaler: 16.16 steps of source pixels per output pixel, each output pixel
        // taking the source pixel under its centre.
        const Uint32 stepX = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(outW);
        const Uint32 stepY = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(outH);
        Uint32 posY = stepY / 2;
        for (int y = 0; y < outH; ++y, posY += stepY) {
            const auto* in =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                static_cast<size_t>(posY >> 16) * from->pitch);
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                  static_cast<size_t>(y) * out->pitch);
            Uint32 posX = stepX / 2;
            for (int x = 0; x < outW; ++x, posX += stepX) row[x] = in[posX >> 16];
            // The row's runs of opaque and of translucent pixels (the clear ones left out).
            rowRuns.push_back(static_cast<uint32_t>(runs.size()));
            for (int x = 0; x < outW;) {
                const Uint32 a = row[x] >> 24;
                const int kind = a == 0 ? 0 : a == 255 ? 1 : 2;
                int end = x + 1;
                while (end < outW) {
                    const Uint32 b = row[end] >> 24;
                    if ((b == 0 ? 0 : b == 255 ? 1 : 2) != kind) break;
                    ++end;
                }
                if (kind != 0) runs.push_back(Run{x, end, kind == 1});
                x = end;
            }
        }
        rowRuns.push_back(static_cast<uint32_t>(runs.size()));
    }
    if (from) SDL_FreeSurface(from);
    // A copy that could not be made is remembered too, so it is not tried every frame.
    Scaled entry{nullptr, nextTextureId(), frameNumber_, out, std::move(runs), std::move(rowRuns)};
    const Scaled* made = &scaled_.emplace(key, std::move(entry)).first->second;
    return out ? made : nullptr;
}

namespace {
// SDL's blended scaler's arithmetic for one pixel (RGBA32, every channel alike): the source
// modulated, then premultiplied by its alpha, then laid over the destination.
// x / 255 in each of two 16-bit lanes (each at most 255 × 255), exact.
inline Uint32 div255Lanes(Uint32 x) {
    return ((x + ((x >> 8) & 0x00ff00ffu) + 0x00010001u) >> 8) & 0x00ff00ffu;
}

// blendPixel without modulation, two channels at a time.
inline Uint32 blendPlain(Uint32 s, Uint32 d) {
    const Uint32 sa = s >> 24, k = 255 - sa;
    const Uint32 rb = div255Lanes((s & 0x00ff00ffu) * sa) + div255Lanes((d & 0x00ff00ffu) * k);
    const Uint32 ga = (div255Lanes(((s >> 8) & 0xffu) * sa) | sa << 16) +
                      div255Lanes(((d >> 8) & 0x00ff00ffu) * k);
    return rb | ga << 8;
}

inline Uint32 blendPixel(Uint32 s, Uint32 d, const SDL_Color& mod, bool modColor, bool modAlpha) {
    Uint32 sr = s & 0xff, sg = (s >> 8) & 0xff, sb = (s >> 16) & 0xff, sa = s >> 24;
    if (modColor) {
        sr = sr * mod.r / 255;
        sg = sg * mod.g / 255;
        sb = sb * mod.b / 255;
    }
    if (modAlpha) sa = sa * mod.a / 255;
    if (sa == 255) return sr | sg << 8 | sb << 16 | 0xff000000u;
    if (sa == 0) return d;
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
    const Uint32 k = 255 - sa;
    const Uint32 dr = d & 0xff, dg = (d >> 8) & 0xff, db = (d >> 16) & 0xff, da = d >> 24;
    return (sr + k * dr / 255) | (sg + k * dg / 255) << 8 | (sb + k * db / 255) << 16 |
           (sa + k * da / 255) << 24;
}
}  // namespace

void Renderer::blendSized(const Op& op, const SDL_Rect& area) {
    const Scaled& sized = *op.sized;
    const SDL_Surface* from = sized.pixels;
    const SDL_Rect in = intersect(area, op.dst);
    if (empty(in)) return;
    const bool modColor = op.color.r != 255 || op.color.g != 255 || op.color.b != 255;
    const bool modAlpha = op.color.a != 255;
    for (int y = in.y; y < in.y + in.h; ++y) {
        const auto* s = reinterpret_cast<const Uint32*>(
                            static_cast<const Uint8*>(from->pixels) +
                            static_cast<size_t>(op.src.y + y - op.dst.y) * from->pitch) +
                        (op.src.x + in.x - op.dst.x);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) +
                                            static_cast<size_t>(y) * surface_->pitch) +
                  in.x;
        if (!modColor && !modAlpha) {
            // Run by run: opaque pixels copied, translucent ones blended, clear ones left.
            const size_t row = static_cast<size_t>(op.src.y + y - op.dst.y);
            const int shift = op.src.x + in.x - op.dst.x;  // the copy's x of d[0]
            for (uint32_t k = sized.rowRuns[row]; k < sized.rowRuns[row + 1]; ++k) {
                const Run& run = sized.runs[k];
                const int from = std::max(0, run.x0 - shift), to = std::min(in.w, run.x1 - shift);
                if (from >= to) continue;
                if (run.opaque) {
                    std::memcpy(d + from, s + from, static_cast<size_t>(to - from) * 4);
                } else {
                    for (int x = from; x < to; ++x) d[x] = blendPlain(s[x], d[x]);
                }
            }
        } else {
            for (int x = 0; x < in.w; ++x)
                d[x] = blendPixel(s[x], d[x], op.color, modColor, modAlpha);
        }
    }
}

size_t Renderer::sizedBytes() const {
    size_t bytes = 0;
    for (const auto& [key, entry] : scaled_) {
        if (entry.pixels) bytes += static_cast<size_t>(entry.pixels->w) * entry.pixels->h * 4;
    }
    return bytes;
}

// ---------------------------------------------------------------- frames

void Renderer::beginFrame(Color4 clear) {
    drawCalls_ = 0;
    pixels_ = 0;
    ++frameNumber_;
    clips_.clear();
    vertices_.clear();
    indices_.clear();
    batchTex_ = nullptr;
    frame_.clear();
    recording_ = true;
    if (!sdl_) return;
    fillRect(SDL_Rect{0, 0, pixelW_, pixelH_}, Color4(0, 0, 0, 255), SDL_BLENDMODE_NONE, true);
    fillRect(viewport(), clear, SDL_BLENDMODE_NONE, true);
}

void Renderer::endFrame() {
    flush();
    recording_ = false;
    damageRects_.clear();
    if (sdl_) {
        // Scaled pictures made while recording drew on their own targets.
        SDL_RenderSetClipRect(sdl_, nullptr);
        haveClip_ = false;
        const bool whole = !damage_ || full_;
        if (whole) {
            cull(nullptr);
            damageRects_.push_back(SDL_Rect{0, 0, pixelW_, pixelH_});
            for (const Op& op : drawList_) issue(op, nullptr);
        } else {
            findDamage();
            cull(&damageRects_);
            // Call by call, each clipped to every damage rectangle it reaches, so every pixel
            // gets the frame's calls in their order; a scaled copy lies wholly inside the damage
            // and is drawn once, whole.
            for (const Op& op : drawList_) {
                for (const SDL_Rect& r : damageRects_) {
                    if (!SDL_HasIntersection(&op.box, &r)) continue;
                    issue(op, &r);
                    if (op.scaled) break;
                }
            }
        }
        full_ = false;
        SDL_RenderSetClipRect(sdl_, nullptr);
        haveClip_ = false;
        std::swap(last_, frame_);
    }
    frame_.clear();
    drawList_.clear();
    if (frameNumber_ % 60 == 0) dropScaled(false);
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    for (SDL_Surface* s : retiredSurfaces_) SDL_FreeSurface(s);
    retiredSurfaces_.clear();
    lastDrawCalls_ = drawCalls_;
    lastPixels_ = pixels_;
    if (frameNumber_ > kKeepFrames) Texture::releaseUnseen(frameNumber_ - kKeepFrames);
}

// ---------------------------------------------------------------- batches and records

void Renderer::setBatch(const Texture* tex, BlendMode blend) {
    if (!vertices_.empty() && (tex != batchTex_ || blend != batchBlend_)) flush();
    batchTex_ = tex;
    batchBlend_ = blend;
}

void Renderer::flush() {
    if (vertices_.empty() || !sdl_) {
        vertices_.clear();
        indices_.clear();
        batchPixels_ = 0;
        return;
    }
    SDL_Texture* tex = batchTex_ ? batchTex_->acquire() : nullptr;
    if (batchTex_ && !tex) {
        vertices_.clear();
        indices_.clear();
        batchPixels_ = 0;
        return;
    }
    Op op;
    op.kind = Op::Kind::Geometry;
    op.mode = batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    op.tex = tex;
    op.texId = batchTex_ ? batchTex_->id() : 0;
    op.firstVertex = static_cast<uint32_t>(frame_.vertices.size());
    op.vertexCount = static_cast<uint32_t>(vertices_.size());
    op.firstIndex = static_cast<uint32_t>(frame_.indices.size());
    op.indexCount = static_cast<uint32_t>(indices_.size());
    frame_.vertices.insert(frame_.vertices.end(), vertices_.begin(), vertices_.end());
    frame_.indices.insert(frame_.indices.end(), indices_.begin(), indices_.end());
    float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices_) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // A pixel of margin: the rasterizer's edge rule may touch the box's outer pixels.
    op.box =
        SDL_Rect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    op.box.w = static_cast<int>(std::ceil(x1)) + 1 - op.box.x;
    op.box.h = static_cast<int>(std::ceil(y1)) + 1 - op.box.y;
    op.pixels = batchPixels_;
    record(op);
    vertices_.clear();
    indices_.clear();
    batchPixels_ = 0;
}

SDL_Rect Renderer::clipNow() const {
    if (!clips_.empty()) return clips_.back();
    return SDL_Rect{0, 0, pixelW_, pixelH_};
}

void Renderer::record(Op& op) {
    op.clipped = !clips_.empty();
    op.clip = clipNow();
    const SDL_Rect output{0, 0, pixelW_, pixelH_};
    if (op.kind == Op::Kind::Fill || op.kind == Op::Kind::Copy) {
        SDL_Rect seen = intersect(op.box, op.clip);
        op.pixels = static_cast<int64_t>(seen.w) * seen.h;
    }
    op.box = intersect(intersect(op.box, op.clip), output);
    if (empty(op.box)) {
        // Nothing of it is seen; it still counts as the call it would have been.
        if (op.kind != Op::Kind::Clear) ++drawCalls_;
        if (op.opaqueCount > 0) frame_.opaque.resize(op.firstOpaque);
        return;
    }
    Hasher h;
    h.add(op.kind);
    h.add(op.mode);
    h.add(op.flip);
    h.add(op.color);
    h.add(op.texId);
    h.add(op.src);
    h.add(op.dst);
    h.add(op.turnedDst);
    h.add(op.angle);
    h.add(op.clip);
    if (op.kind == Op::Kind::Geometry) {
        h.add(frame_.vertices.data() + op.firstVertex, op.vertexCount * sizeof(SDL_Vertex));
        h.add(frame_.indices.data() + op.firstIndex, op.indexCount * sizeof(int));
    }
    op.hash = h.h;
    frame_.ops.push_back(op);
}

bool Renderer::sameOp(const Op& a, const Frame& fa, const Op& b, const Frame& fb) const {
    if (a.hash != b.hash || a.kind != b.kind || a.mode != b.mode || a.flip != b.flip ||
        a.texId != b.texId || std::memcmp(&a.color, &b.color, sizeof a.color) != 0 ||
        !sameRect(a.src, b.src) || !sameRect(a.dst, b.dst) || !sameRect(a.clip, b.clip) ||
        a.angle != b.angle || std::memcmp(&a.turnedDst, &b.turnedDst, sizeof a.turnedDst) != 0)
        return false;
    if (a.kind != Op::Kind::Geometry) return true;
    return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
           std::memcmp(fa.vertices.data() + a.firstVertex, fb.vertices.data() + b.firstVertex,
                       a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           std::memcmp(fa.indices.data() + a.firstIndex, fb.indices.data() + b.firstIndex,
                       a.indexCount * sizeof(int)) == 0;
}

// ---------------------------------------------------------------- copies

void Renderer::fillRect(const SDL_Rect& dst, Color4 color, SDL_BlendMode mode, bool clear) {
    if (dst.w <= 0 || dst.h <= 0) return;
    Op op;
    op.kind = clear ? Op::Kind::Clear : Op::Kind::Fill;
    op.mode = mode;
    op.color = SDL_Color{color.r, color.g, color.b, color.a};
    op.dst = dst;
    op.box = dst;
    op.firstOpaque = static_cast<uint32_t>(frame_.opaque.size());
    if (mode == SDL_BLENDMODE_NONE) {
        frame_.opaque.push_back(intersect(dst, clipNow()));
        op.opaqueCount = 1;
    }
    record(op);
}

void Renderer::copyPiece(const Texture* tex, SDL_Texture* sdlTex, const SDL_Rect& src,
                         const SDL_Rect& dst, int flip, SDL_BlendMode mode, Color4 color) {
    if (dst.w <= 0 || dst.h <= 0) return;
    Op op;
    op.kind = Op::Kind::Copy;
    op.mode = mode;
    op.flip = static_cast<uint8_t>(flip);
    op.color = SDL_Color{color.r, color.g, color.b, color.a};
    op.tex = sdlTex;
    op.texId = tex->id();
    op.src = src;
    op.dst = dst;
    op.box = dst;
    op.scaled = src.w != dst.w || src.h != dst.h;
    op.firstOpaque = static_cast<uint32_t>(frame_.opaque.size());
    const SDL_Rect clip = clipNow();
    if (mode == SDL_BLENDMODE_NONE) {
        // An opaque part copied as it is: every pixel of it is set.
        frame_.opaque.push_back(intersect(dst, clip));
    } else if (mode == SDL_BLENDMODE_BLEND && color.a == 255 && flip == 0) {
        // A copy sets the pixels of its texture's opaque parts: 1:1 exactly where they lie;
        // scaled, the pixels two or more inside their mapped edges, which sample nothing but
        // them.
        const double kx = static_cast<double>(dst.w) / src.w;
        const double ky = static_cast<double>(dst.h) / src.h;
        const int inset = op.scaled ? 2 : 0;
        for (const Texture::Piece& piece : tex->pieces()) {
            if (!piece.opaque) continue;
            SDL_Rect part = intersect(piece.rect, src);
            if (part.w < kCoverMin || part.h < kCoverMin) continue;
            const int ax = static_cast<int>(std::ceil(dst.x + (part.x - src.x) * kx)) + inset;
            const int bx =
                static_cast<int>(std::floor(dst.x + (part.x + part.w - src.x) * kx)) - inset;
            const int ay = static_cast<int>(std::ceil(dst.y + (part.y - src.y) * ky)) + inset;
            const int by =
                static_cast<int>(std::floor(dst.y + (part.y + part.h - src.y) * ky)) - inset;
            SDL_Rect out = intersect(SDL_Rect{ax, ay, bx - ax, by - ay}, clip);
            if (!empty(out)) frame_.opaque.push_back(out);
        }
    }
    op.opaqueCount = static_cast<uint32_t>(frame_.opaque.size()) - op.firstOpaque;
    if (surface_ && op.scaled && mode == SDL_BLENDMODE_BLEND && flip == 0 &&
        within(dst, SDL_Rect{0, 0, surface_->w, surface_->h}) && within(dst, clip)) {
        // Blended from its copy at the shown size. SDL scales a copy that reaches past the
        // surface or its clip another way, so those stay SDL's.
        if (const Scaled* sized = sizedCopy(tex, sdlTex, src, dst.w, dst.h)) {
            op.sized = sized;
            op.tex = nullptr;
            op.texId = sized->id;
            op.src = SDL_Rect{0, 0, dst.w, dst.h};
            op.scaled = false;
        }
    }
    if (damage_ && op.scaled) {
        // Damage drawing clips copies; a scaled one is drawn from its picture made at the
        // drawn size, 1:1.
        if (const Scaled* pre = scaledCopy(tex, sdlTex, src, dst.w, dst.h, flip)) {
            op.tex = pre->tex;
            op.texId = pre->id;
            op.src = SDL_Rect{0, 0, dst.w, dst.h};
            op.flip = 0;
            op.scaled = false;
        }
    }
    record(op);
}

void Renderer::drawQuad(const Texture* tex, const Vec2 corners[4], float u0, float v0, float u1,
                        float v1, Color4 color, BlendMode blend) {
    if (!sdl_ || color.a == 0) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = designToPixel(corners[i]);
    // Upright: bottom and top edges horizontal, left and right edges vertical (a mirrored quad
    // is upright too; a quarter turn is not, its corners have moved round).
    constexpr float eps = 1e-3f;
    if (std::fabs(p[0].y - p[1].y) < eps && std::fabs(p[2].y - p[3].y) < eps &&
        std::fabs(p[0].x - p[3].x) < eps && std::fabs(p[1].x - p[2].x) < eps) {
        copyUpright(tex, p, u0, v0, u1, v1, color, blend);
        return;
    }
    // A quarter turn: still a copy, turned by the backend.
    if (std::fabs(p[0].x - p[1].x) < eps && std::fabs(p[2].x - p[3].x) < eps &&
        std::fabs(p[0].y - p[3].y) < eps && std::fabs(p[1].y - p[2].y) < eps) {
        copyQuarterTurn(tex, p, u0, v0, u1, v1, color, blend);
        return;
    }
    setBatch(tex, blend);
    SDL_Color c{color.r, color.g, color.b, color.a};
    // Corners: bottom-left, bottom-right, top-right, top-left; v grows downwards in the image.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    int base = static_cast<int>(vertices_.size());
    SDL_FPoint poly[4];
    for (int i = 0; i < 4; ++i) {
        poly[i] = SDL_FPoint{p[i].x, p[i].y};
        vertices_.push_back(SDL_Vertex{poly[i], c, SDL_FPoint{us[i], vs[i]}});
    }
    batchPixels_ += polygonArea(poly, 4);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) indices_.push_back(base + i);
}

void Renderer::copyUpright(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1,
                           float v1, Color4 color, BlendMode blend) {
    // Keep the drawing order: what was batched before goes first.
    flush();
    const int x0 = snap(std::min(p[0].x, p[1].x)), x1 = snap(std::max(p[0].x, p[1].x));
    const int y0 = snap(std::min(p[0].y, p[3].y)), y1 = snap(std::max(p[0].y, p[3].y));
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    if (!tex) {
        fillRect(
            dst, color,
            color.a == 255 && blend == BlendMode::Normal ? SDL_BLENDMODE_NONE : sdlBlend(blend),
            false);
        return;
    }
    SDL_Texture* t = tex->acquire();
    if (!t) return;
    // The picture's local x runs along p0 -> p1, its local y (upwards) along p0 -> p3; the
    // texture's u along local x, its v downwards. A mirrored quad or swapped u/v flip it.
    const bool mirrorX = p[1].x < p[0].x;
    const bool mirrorY = p[3].y > p[0].y;
    const bool flipH = (u0 > u1) != mirrorX;
    const bool flipV = (v0 > v1) != mirrorY;
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect src;
    if (!sourceRect(*tex, u0, v0, u1, v1, src)) return;
    const SDL_BlendMode mode = sdlBlend(blend);
    // Opaque parts of a picture drawn without transparency need no blending.
    const bool mayCopy = color.a == 255 && blend == BlendMode::Normal;
    const std::vector<Texture::Piece>& pieces = tex->pieces();
    if (pieces.empty()) return;  // a wholly transparent picture
    if (src.w * src.h < kCutArea || pieces.size() == 1) {
        SDL_Rect inter;
        const bool opaque = pieces.size() == 1 && pieces[0].opaque &&
                            SDL_IntersectRect(&pieces[0].rect, &src, &inter) &&
                            SDL_RectEquals(&inter, &src);
        copyPiece(tex, t, src, dst, flip, mayCopy && opaque ? SDL_BLENDMODE_NONE : mode, color);
        return;
    }
    // A large picture: only its visible parts, each mapped to the output by the same rule so
    // that neighbouring parts meet without a gap or an overlap.
    const float kx = static_cast<float>(dst.w) / src.w, ky = static_cast<float>(dst.h) / src.h;
    auto mapX = [&](int sx) {
        float off = (sx - src.x) * kx;
        return flipH ? snap(x1 - off) : snap(x0 + off);
    };
    auto mapY = [&](int sy) {
        float off = (sy - src.y) * ky;
        return flipV ? snap(y1 - off) : snap(y0 + off);
    };
    // The parts come band by band from the top: skip to the first band that reaches the
    // source rectangle, stop after the last one that starts in it.
    auto first = std::partition_point(pieces.begin(), pieces.end(), [&](const Texture::Piece& q) {
        return q.rect.y + q.rect.h <= src.y;
    });
    for (auto it = first; it != pieces.end() && it->rect.y < src.y + src.h; ++it) {
        const Texture::Piece& piece = *it;
        SDL_Rect part;
        if (!SDL_IntersectRect(&piece.rect, &src, &part)) continue;
        int ax = mapX(part.x), bx = mapX(part.x + part.w);
        int ay = mapY(part.y), by = mapY(part.y + part.h);
        SDL_Rect out{std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
        copyPiece(tex, t, part, out, flip, mayCopy && piece.opaque ? SDL_BLENDMODE_NONE : mode,
                  color);
    }
}

void Renderer::copyQuarterTurn(const Texture* tex, const Vec2 p[4], float u0, float v0, float u1,
                               float v1, Color4 color, BlendMode blend) {
    flush();
    const int x0 = snap(std::min(p[0].x, p[3].x)), x1 = snap(std::max(p[0].x, p[3].x));
    const int y0 = snap(std::min(p[0].y, p[1].y)), y1 = snap(std::max(p[0].y, p[1].y));
    if (x1 <= x0 || y1 <= y0) return;
    if (!tex) {
        // A solid rectangle turned is the same rectangle.
        Vec2 q[4] = {Vec2(float(x0), float(y1)), Vec2(float(x1), float(y1)),
                     Vec2(float(x1), float(y0)), Vec2(float(x0), float(y0))};
        copyUpright(nullptr, q, 0, 0, 1, 1, color, blend);
        return;
    }
    SDL_Texture* t = tex->acquire();
    if (!t || tex->pieces().empty()) return;
    // The picture's local x (p0 -> p1) runs down the output for a quarter turn clockwise, up
    // for one anticlockwise; its local y (p0 -> p3) then runs right, or left, unless mirrored.
    const bool clockwise = p[1].y > p[0].y;
    const bool mirrorY = clockwise ? p[3].x < p[0].x : p[3].x > p[0].x;
    const bool flipH = u0 > u1;
    const bool flipV = (v0 > v1) != mirrorY;
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_Rect src;
    if (!sourceRect(*tex, u0, v0, u1, v1, src)) return;
    // The unturned rectangle about the same centre: the picture's width lies along the output's
    // height.
    const float w = static_cast<float>(y1 - y0), h = static_cast<float>(x1 - x0);
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    Op op;
    op.kind = Op::Kind::Turned;
    op.mode = sdlBlend(blend);
    op.flip = static_cast<uint8_t>(flip);
    op.color = SDL_Color{color.r, color.g, color.b, color.a};
    op.tex = t;
    op.texId = tex->id();
    op.src = src;
    op.turnedDst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
    op.angle = clockwise ? 90.0 : 270.0;
    op.scaled = src.w != y1 - y0 || src.h != x1 - x0;
    const SDL_Rect seenArea{x0, y0, x1 - x0, y1 - y0};
    op.dst = seenArea;
    // A pixel of margin for the turned copy's rounding.
    op.box = SDL_Rect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
    // It counts the turned picture's area, not the margin's.
    SDL_Rect seen = intersect(seenArea, clipNow());
    op.pixels = static_cast<int64_t>(seen.w) * seen.h;
    record(op);
}

// ---------------------------------------------------------------- cover and damage

// The output pixels a convex polygon covers inside the clip (its area, clipped). Each of the
// four clip edges adds at most one corner, so a quad stays within 8 corners.
int64_t Renderer::polygonArea(const SDL_FPoint* points, int n) const {
    const SDL_Rect c = clipNow();
    constexpr int kMax = 12;
    SDL_FPoint a[kMax], b[kMax];
    SDL_FPoint* poly = a;
    SDL_FPoint* next = b;
    int count = std::min(n, kMax - 4);
    std::copy(points, points + count, poly);
    const float edges[4] = {static_cast<float>(c.x), static_cast<float>(c.x + c.w),
                            static_cast<float>(c.y), static_cast<float>(c.y + c.h)};
    for (int e = 0; e < 4 && count > 0; ++e) {
        auto inside = [&](const SDL_FPoint& q) {
            switch (e) {
                case 0:
                    return q.x >= edges[0];
                case 1:
                    return q.x <= edges[1];
                case 2:
                    return q.y >= edges[2];
                default:
                    return q.y <= edges[3];
            }
        };
        auto cross = [&](const SDL_FPoint& p, const SDL_FPoint& q) {
            const float t = e < 2 ? (edges[e] - p.x) / (q.x - p.x) : (edges[e] - p.y) / (q.y - p.y);
            return SDL_FPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        };
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_FPoint& p = poly[i];
            const SDL_FPoint& q = poly[(i + 1) % count];
            const bool ip = inside(p), iq = inside(q);
            if (ip) next[out++] = p;
            if (ip != iq) next[out++] = cross(p, q);
        }
        std::swap(poly, next);
        count = out;
    }
    double area = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& p = poly[i];
        const SDL_FPoint& q = poly[(i + 1) % count];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<int64_t>(std::lround(std::fabs(area) * 0.5));
}

void Renderer::cull(const std::vector<SDL_Rect>* only) {
    drawList_.clear();
    const std::vector<Op>& ops = frame_.ops;
    std::vector<SDL_Rect> covered, within, parts;
    std::vector<Op> reversed;
    reversed.reserve(ops.size());
    for (size_t i = ops.size(); i-- > 0;) {
        const Op& op = ops[i];
        if (only) {
            // A call that reaches no rectangle to draw is not drawn, and what it covers lies
            // outside them too.
            bool reaches = false;
            for (const SDL_Rect& r : *only) reaches = reaches || SDL_HasIntersection(&op.box, &r);
            if (!reaches) continue;
        }
        const bool cuttable = (op.kind == Op::Kind::Fill || op.kind == Op::Kind::Clear ||
                               (op.kind == Op::Kind::Copy && !op.scaled && op.flip == 0)) &&
                              static_cast<int64_t>(op.box.w) * op.box.h >= kCullArea;
        within.clear();
        if (cuttable) {
            for (const SDL_Rect& c : covered) {
                SDL_Rect in = intersect(c, op.box);
                if (!empty(in)) within.push_back(in);
            }
        }
        if (within.empty()) {
            reversed.push_back(op);
        } else {
            parts.clear();
            subtract(op.box, within, parts);
            // The parts in reverse, so that the list turned round keeps them top to bottom.
            for (size_t k = parts.size(); k-- > 0;) {
                const SDL_Rect& part = parts[k];
                Op cut = op;
                cut.dst = part;
                cut.box = part;
                if (op.kind == Op::Kind::Copy) {
                    cut.src = SDL_Rect{op.src.x + part.x - op.dst.x, op.src.y + part.y - op.dst.y,
                                       part.w, part.h};
                }
                cut.pixels = op.kind == Op::Kind::Clear ? 0 : static_cast<int64_t>(part.w) * part.h;
                reversed.push_back(cut);
            }
        }
        for (uint32_t k = 0; k < op.opaqueCount; ++k) {
            const SDL_Rect& c = frame_.opaque[op.firstOpaque + k];
            if (c.w >= kCoverMin / 2 && c.h >= kCoverMin / 2) covered.push_back(c);
        }
    }
    drawList_.assign(reversed.rbegin(), reversed.rend());
}

void Renderer::findDamage() {
    const int cols = (pixelW_ + kCell - 1) / kCell, rows = (pixelH_ + kCell - 1) / kCell;
    std::vector<uint8_t> cells(static_cast<size_t>(cols) * rows, 0);
    auto mark = [&](const SDL_Rect& r) {
        SDL_Rect in = intersect(r, SDL_Rect{0, 0, pixelW_, pixelH_});
        if (empty(in)) return;
        for (int cy = in.y / kCell; cy <= (in.y + in.h - 1) / kCell; ++cy)
            for (int cx = in.x / kCell; cx <= (in.x + in.w - 1) / kCell; ++cx)
                cells[static_cast<size_t>(cy) * cols + cx] = 1;
    };
    // Match the frame's calls with the last frame's, in order: a call found in the last frame
    // not far after the last match is the same call; everything unmatched on either side has
    // changed its pixels.
    const std::vector<Op>& now = frame_.ops;
    const std::vector<Op>& before = last_.ops;
    size_t next = 0;  // the first call of the last frame not yet passed
    for (const Op& op : now) {
        size_t found = before.size();
        for (size_t k = next; k < before.size() && k < next + kLookAhead; ++k) {
            if (sameOp(op, frame_, before[k], last_)) {
                found = k;
                break;
            }
        }
        if (found == before.size()) {
            mark(op.box);
            continue;
        }
        for (size_t k = next; k < found; ++k) mark(before[k].box);
        next = found + 1;
    }
    for (size_t k = next; k < before.size(); ++k) mark(before[k].box);
    // A scaled copy is drawn whole where damage reaches it: grow the damage to its box until
    // no scaled copy lies partly inside.
    auto cellRect = [&](const SDL_Rect& r, int& cx0, int& cy0, int& cx1, int& cy1) {
        cx0 = r.x / kCell;
        cy0 = r.y / kCell;
        cx1 = (r.x + r.w - 1) / kCell;
        cy1 = (r.y + r.h - 1) / kCell;
    };
    for (bool grown = true; grown;) {
        grown = false;
        for (const Op& op : now) {
            if (!op.scaled) continue;
            int cx0, cy0, cx1, cy1;
            cellRect(op.box, cx0, cy0, cx1, cy1);
            bool any = false, all = true;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const bool m = cells[static_cast<size_t>(cy) * cols + cx] != 0;
                    any = any || m;
                    all = all && m;
                }
            if (any && !all) {
                mark(op.box);
                grown = true;
            }
        }
    }
    // The marked cells as rectangles: runs along each row of cells, equal runs of neighbouring
    // rows joined.
    std::vector<std::pair<int, int>> runs, last;
    int lastTop = 0;
    auto emit = [&](int bottomRow) {
        for (const auto& r : last) {
            SDL_Rect rect{r.first * kCell, lastTop * kCell, (r.second - r.first) * kCell,
                          (bottomRow - lastTop) * kCell};
            damageRects_.push_back(intersect(rect, SDL_Rect{0, 0, pixelW_, pixelH_}));
        }
    };
    for (int cy = 0; cy <= rows; ++cy) {
        runs.clear();
        if (cy < rows) {
            for (int cx = 0; cx < cols; ++cx) {
                if (!cells[static_cast<size_t>(cy) * cols + cx]) continue;
                if (!runs.empty() && runs.back().second == cx)
                    runs.back().second = cx + 1;
                else
                    runs.emplace_back(cx, cx + 1);
            }
        }
        if (cy == 0 || runs != last) {
            emit(cy);
            last = runs;
            lastTop = cy;
        }
    }
}

// ---------------------------------------------------------------- issuing

void Renderer::issue(const Op& op, const SDL_Rect* within) {
    SDL_Rect clip = op.clip;
    bool clipped = op.clipped;
    if (within) {
        // A scaled copy is wholly inside the damage (see findDamage); it is drawn unclipped by
        // it, as in a full frame.
        if (!op.scaled) {
            clip = intersect(clip, *within);
            clipped = true;
        }
    }
    if (clipped != haveClip_ || (clipped && !sameRect(clip, issuedClip_))) {
        SDL_RenderSetClipRect(sdl_, clipped ? &clip : nullptr);
        haveClip_ = clipped;
        issuedClip_ = clip;
    }
    switch (op.kind) {
        case Op::Kind::Clear:
        case Op::Kind::Fill:
            SDL_SetRenderDrawBlendMode(sdl_, op.mode);
            SDL_SetRenderDrawColor(sdl_, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRect(sdl_, &op.dst);
            break;
        case Op::Kind::Copy:
            if (op.sized) {
                // What SDL has queued goes first.
                SDL_RenderFlush(sdl_);
                blendSized(op, clipped ? clip : SDL_Rect{0, 0, surface_->w, surface_->h});
                break;
            }
            SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.tex, op.color.a);
            SDL_SetTextureBlendMode(op.tex, op.mode);
            if (op.flip == SDL_FLIP_NONE)
                SDL_RenderCopy(sdl_, op.tex, &op.src, &op.dst);
            else
                SDL_RenderCopyEx(sdl_, op.tex, &op.src, &op.dst, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(op.flip));
            break;
        case Op::Kind::Turned:
            SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.tex, op.color.a);
            SDL_SetTextureBlendMode(op.tex, op.mode);
            SDL_RenderCopyExF(sdl_, op.tex, &op.src, &op.turnedDst, op.angle, nullptr,
                              static_cast<SDL_RendererFlip>(op.flip));
            break;
        case Op::Kind::Geometry:
            if (op.tex) {
                // Upright copies leave their tint on the texture; geometry carries its own
                // colours.
                SDL_SetTextureColorMod(op.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.tex, 255);
                SDL_SetTextureBlendMode(op.tex, op.mode);
            } else {
                // SDL_RenderGeometry with a null texture takes the renderer's blend mode.
                SDL_SetRenderDrawBlendMode(sdl_, op.mode);
            }
            SDL_RenderGeometry(sdl_, op.tex, frame_.vertices.data() + op.firstVertex,
                               static_cast<int>(op.vertexCount),
                               frame_.indices.data() + op.firstIndex,
                               static_cast<int>(op.indexCount));
            break;
    }
    if (op.kind == Op::Kind::Clear) return;
    ++drawCalls_;
    if (!within) {
        pixels_ += op.pixels;
    } else {
        SDL_Rect seen = intersect(op.scaled ? op.box : intersect(op.box, *within), op.clip);
        pixels_ += static_cast<int64_t>(seen.w) * seen.h;
    }
}

// ---------------------------------------------------------------- drawing

void Renderer::drawRect(const Affine& world, const Rect& local, Color4 color) {
    Vec2 corners[4] = {
        world.apply({local.minX(), local.minY()}), world.apply({local.maxX(), local.minY()}),
        world.apply({local.maxX(), local.maxY()}), world.apply({local.minX(), local.maxY()})};
    drawQuad(nullptr, corners, 0, 0, 1, 1, color, BlendMode::Normal);
}

void Renderer::drawTriangles(const Texture* tex, const std::vector<SDL_Vertex>& designVertices,
                             BlendMode blend) {
    if (!sdl_ || designVertices.empty()) return;
    setBatch(tex, blend);
    int base = static_cast<int>(vertices_.size());
    for (const SDL_Vertex& v : designVertices) {
        Vec2 p = designToPixel(Vec2(v.position.x, v.position.y));
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, v.color, v.tex_coord});
    }
    for (size_t i = 0; i + 2 < designVertices.size(); i += 3) {
        const SDL_FPoint tri[3] = {vertices_[base + i].position, vertices_[base + i + 1].position,
                                   vertices_[base + i + 2].position};
        batchPixels_ += polygonArea(tri, 3);
    }
    for (size_t i = 0; i < designVertices.size(); ++i)
        indices_.push_back(base + static_cast<int>(i));
}

void Renderer::pushClip(const Rect& world) {
    flush();
    Vec2 a = designToPixel(Vec2(world.minX(), world.maxY()));
    Vec2 b = designToPixel(Vec2(world.maxX(), world.minY()));
    SDL_Rect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
               static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = SDL_Rect{0, 0, 0, 0};
        r = out;
    }
    clips_.push_back(r);
}

void Renderer::popClip() {
    flush();
    VCHECK(!clips_.empty(), return );
    clips_.pop_back();
}

}  // namespace engine
