#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

namespace {
// Every Texture alive, so the SDL textures can be freed before their renderer goes.
// Never freed: caches with static lifetime (the frame cache) release their textures during
// static destruction, after a function-local set would be gone.
std::set<Texture*>& liveTextures() {
    static auto* live = new std::set<Texture*>();
    return *live;
}
}  // namespace

Texture::Texture(SDL_Texture* tex, int w, int h, std::string name)
    : tex_(tex), w_(w), h_(h), name_(std::move(name)) {
    pieces_.push_back(Piece{SDL_Rect{0, 0, w, h}, false});
    liveTextures().insert(this);
}

Texture::Texture(std::string path, int w, int h)
    : tex_(nullptr), w_(w), h_(h), name_(std::move(path)), fromFile_(true) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (tex_) SDL_DestroyTexture(tex_);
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
    if (tex_) SDL_DestroyTexture(tex_);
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

Renderer& Renderer::instance() {
    static Renderer renderer;
    return renderer;
}

void Renderer::attach(SDL_Renderer* r, int pixelW, int pixelH) {
    sdl_ = r;
    pixelW_ = pixelW;
    pixelH_ = pixelH;
    recompute();
}

void Renderer::detach() {
    vertices_.clear();
    indices_.clear();
    batchTex_ = nullptr;
    sdl_ = nullptr;
}

void Renderer::setOutputSize(int pixelW, int pixelH) {
    pixelW_ = pixelW;
    pixelH_ = pixelH;
    recompute();
}

void Renderer::setDesignSize(Size design) {
    VCHECK(design.width > 0 && design.height > 0, return );
    design_ = design;
    recompute();
}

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

void Renderer::beginFrame(Color4 clear) {
    drawCalls_ = 0;
    pixels_ = 0;
    ++frameNumber_;
    clips_.clear();
    if (!sdl_) return;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_Rect vp = viewport();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(sdl_, &vp);
}

void Renderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
    lastPixels_ = pixels_;
    if (frameNumber_ > kKeepFrames) Texture::releaseUnseen(frameNumber_ - kKeepFrames);
}

void Renderer::setBatch(const Texture* tex, BlendMode blend) {
    if (!vertices_.empty() && (tex != batchTex_ || blend != batchBlend_)) flush();
    batchTex_ = tex;
    batchBlend_ = blend;
}

void Renderer::flush() {
    if (vertices_.empty() || !sdl_) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_Texture* tex = batchTex_ ? batchTex_->acquire() : nullptr;
    if (batchTex_ && !tex) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_BlendMode mode =
        batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex) {
        // Upright copies leave their tint on the texture; geometry carries its own colours.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    // Solid geometry uses the draw blend mode; SDL_RenderGeometry with a null texture takes
    // the blend mode of the renderer.
    SDL_RenderGeometry(sdl_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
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
    countPolygon(poly, 4);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) indices_.push_back(base + i);
}

namespace {

// Whole output pixels for an edge: the nearest pixel boundary, the same rule for every edge so
// that a picture keeps its width in pixels wherever it stands.
int snap(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Pictures smaller than this are copied whole: cutting them saves less than the calls cost.
constexpr int kCutArea = 256 * 256;

}  // namespace

SDL_Rect Renderer::clipNow() const {
    if (!clips_.empty()) return clips_.back();
    return SDL_Rect{0, 0, pixelW_, pixelH_};
}

void Renderer::copyPiece(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, int flip,
                         SDL_BlendMode mode) {
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_SetTextureBlendMode(tex, mode);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(sdl_, tex, &src, &dst);
    else
        SDL_RenderCopyEx(sdl_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
    SDL_Rect clip = clipNow(), seen;
    if (SDL_IntersectRect(&dst, &clip, &seen)) pixels_ += static_cast<int64_t>(seen.w) * seen.h;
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
        SDL_SetRenderDrawBlendMode(sdl_, color.a == 255 && blend == BlendMode::Normal
                                             ? SDL_BLENDMODE_NONE
                                             : sdlBlend(blend));
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(sdl_, &dst);
        ++drawCalls_;
        SDL_Rect clip = clipNow(), seen;
        if (SDL_IntersectRect(&dst, &clip, &seen)) pixels_ += static_cast<int64_t>(seen.w) * seen.h;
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
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const int sx0 = static_cast<int>(std::lround(std::min(u0, u1) * tw));
    const int sx1 = static_cast<int>(std::lround(std::max(u0, u1) * tw));
    const int sy0 = static_cast<int>(std::lround(std::min(v0, v1) * th));
    const int sy1 = static_cast<int>(std::lround(std::max(v0, v1) * th));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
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
        copyPiece(t, src, dst, flip, mayCopy && opaque ? SDL_BLENDMODE_NONE : mode);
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
        copyPiece(t, part, out, flip, mayCopy && piece.opaque ? SDL_BLENDMODE_NONE : mode);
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
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const int sx0 = static_cast<int>(std::lround(std::min(u0, u1) * tw));
    const int sx1 = static_cast<int>(std::lround(std::max(u0, u1) * tw));
    const int sy0 = static_cast<int>(std::lround(std::min(v0, v1) * th));
    const int sy1 = static_cast<int>(std::lround(std::max(v0, v1) * th));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // The unturned rectangle about the same centre: the picture's width lies along the output's
    // height.
    const float w = static_cast<float>(y1 - y0), h = static_cast<float>(x1 - x0);
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_SetTextureBlendMode(t, sdlBlend(blend));
    SDL_RenderCopyExF(sdl_, t, &src, &dst, clockwise ? 90.0 : 270.0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
    const SDL_Rect seenArea{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect clip = clipNow(), seen;
    if (SDL_IntersectRect(&seenArea, &clip, &seen))
        pixels_ += static_cast<int64_t>(seen.w) * seen.h;
}

// Adds the output pixels a convex polygon covers inside the clip (its area, clipped). Each of
// the four clip edges adds at most one corner, so a quad stays within 8 corners.
void Renderer::countPolygon(const SDL_FPoint* points, int n) {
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
    pixels_ += static_cast<int64_t>(std::lround(std::fabs(area) * 0.5));
}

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
        countPolygon(tri, 3);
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
    if (sdl_) SDL_RenderSetClipRect(sdl_, &clips_.back());
}

void Renderer::popClip() {
    flush();
    VCHECK(!clips_.empty(), return );
    clips_.pop_back();
    if (!sdl_) return;
    if (clips_.empty())
        SDL_RenderSetClipRect(sdl_, nullptr);
    else
        SDL_RenderSetClipRect(sdl_, &clips_.back());
}

}  // namespace engine
