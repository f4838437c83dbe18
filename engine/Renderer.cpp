#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"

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
}

void Renderer::setBatch(const Texture* tex, BlendMode blend) {
    if (!vertices_.empty() && (tex != batchTex_ || blend != batchBlend_)) flush();
    batchTex_ = tex;
    batchBlend_ = blend;
}

void Renderer::flush() {
    if (vertices_.empty() || !sdl_ || (batchTex_ && !batchTex_->sdl())) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_Texture* tex = batchTex_ ? batchTex_->sdl() : nullptr;
    SDL_BlendMode mode =
        batchBlend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(sdl_, mode);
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
    setBatch(tex, blend);
    SDL_Color c{color.r, color.g, color.b, color.a};
    // Corners: bottom-left, bottom-right, top-right, top-left; v grows downwards in the image.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vec2 p = designToPixel(corners[i]);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{us[i], vs[i]}});
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) indices_.push_back(base + i);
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
