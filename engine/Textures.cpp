/*
 * Hands out shared textures by name and turns picture files into drawable ones in two stages. A
 * lookup reads just the first bytes of the file for the size and creates a Texture without pixels;
 * decoding happens separately, loading the whole picture, checking it against that size, uploading
 * it and working out which rectangles need drawing. Lookups, surfaces with a name and grey copies
 * are kept in maps, so a repeated request returns the same object. Anything that creates an SDL
 * texture needs the renderer to exist and gives up early without it.
 */
#include "engine/Textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

Textures& Textures::instance() {
    static Textures textures;
    return textures;
}

// A successful lookup ends up cached twice, under the short name here and under the full path in
// getPath(), both sharing one texture. Failures are not cached: the search runs again on each
// call, and failed_ only keeps the warning from repeating.
TexturePtr Textures::get(const std::string& file) {
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    std::string path = Files::instance().fullPath(file);
    if (path.empty()) {
        if (failed_.insert(file).second)
            VLOGW("Textures", "%s: not found in the search paths", file.c_str());
        return nullptr;
    }
    TexturePtr tex = getPath(path);
    if (tex) cache_[file] = tex;
    return tex;
}

TexturePtr Textures::getPath(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    int w = 0, h = 0;
    if (!pngSize(path, w, h)) {
        if (failed_.insert(path).second)
            VLOGW("Textures", "%s: cannot decode: not a PNG picture", path.c_str());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(path, w, h);
    cache_[path] = tex;
    return tex;
}

bool Textures::pngSize(const std::string& path, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    // 24 bytes reach just past the width and height, the last fields needed. A shorter file fails
    // the read count, and w and h stay untouched on every failure.
    unsigned char head[24];
    const bool read = SDL_RWread(rw, head, 1, sizeof head) == sizeof head;
    SDL_RWclose(rw);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    // Big-endian read: bytes 0, 0, 1, 44 give 256 + 44 = 300. The casts come before the shifts
    // because a byte of 128 or more shifted by 24 would overflow a signed int.
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(head[at]) << 24) |
               (static_cast<uint32_t>(head[at + 1]) << 16) |
               (static_cast<uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    const uint32_t pw = be32(16), ph = be32(20);
    // A picture the renderer could hold (and whose byte count fits the arithmetic).
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

namespace {

// The visible parts of an RGBA picture: bands of kTile rows, each cut into runs of kTile-wide
// columns that hold a visible pixel (fully opaque runs apart from the others), and equal
// neighbouring bands joined. A picture whose parts would be too many is one part.
constexpr int kTile = 16;
constexpr size_t kMaxPieces = 512;

// Expects 4 bytes per pixel with alpha last, as decode() provides. Column counts round up: a width
// of 40 gives (40 + 15) / 16 = 3 tiles, the last covering 32 to 40.
std::vector<Texture::Piece> visibleParts(const SDL_Surface* s) {
    const int w = s->w, h = s->h;
    const int cols = (w + kTile - 1) / kTile;
    std::vector<Texture::Piece> out;
    // Per column tile of a band: 0 nothing visible, 1 visible, 2 visible and all opaque.
    std::vector<uint8_t> state(static_cast<size_t>(cols));
    struct Run {
        int x0, x1;
        bool opaque;
        bool operator==(const Run& o) const {
            return x0 == o.x0 && x1 == o.x1 && opaque == o.opaque;
        }
    };
    std::vector<Run> runs, last;
    int lastTop = 0, lastBottom = 0;
    bool anyVisible = false, allOpaque = true;
    auto flushBand = [&]() {
        for (const Run& r : last)
            out.push_back(Texture::Piece{SDL_Rect{r.x0, lastTop, r.x1 - r.x0, lastBottom - lastTop},
                                         r.opaque});
    };
    for (int top = 0; top < h; top += kTile) {
        const int bottom = std::min(h, top + kTile);
        std::fill(state.begin(), state.end(), 2);
        std::vector<bool> seen(static_cast<size_t>(cols), false);
        for (int y = top; y < bottom; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                const uint8_t a = row[x * 4 + 3];
                const size_t c = static_cast<size_t>(x / kTile);
                if (a != 0) seen[c] = true;
                // A fully transparent pixel also lands here, so state alone cannot tell an empty
                // tile from a translucent one; seen settles that below.
                if (a != 255) state[c] = 1;
            }
        }
        runs.clear();
        for (int c = 0; c < cols; ++c) {
            if (!seen[static_cast<size_t>(c)]) {
                allOpaque = false;
                continue;
            }
            anyVisible = true;
            const bool opaque = state[static_cast<size_t>(c)] == 2;
            if (!opaque) allOpaque = false;
            const int x0 = c * kTile, x1 = std::min(w, x0 + kTile);
            // Extends the previous run only if it touches this tile and has the same opacity.
            // Tiles opaque, opaque, translucent become the runs 0-32 opaque and 32-48 translucent.
            if (!runs.empty() && runs.back().x1 == x0 && runs.back().opaque == opaque)
                runs.back().x1 = x1;
            else
                runs.push_back(Run{x0, x1, opaque});
        }
        if (top > 0 && runs == last) {
            lastBottom = bottom;
        } else {
            // Emits the finished group of equal bands before starting a new one, so the last group
            // is still pending when the loop ends and needs the flush after it.
            flushBand();
            last = runs;
            lastTop = top;
            lastBottom = bottom;
        }
    }
    flushBand();
    if (!anyVisible) return {};
    if (allOpaque) return {Texture::Piece{SDL_Rect{0, 0, w, h}, true}};
    // The fallback piece is marked not opaque, since it may cover transparent pixels.
    if (out.size() > kMaxPieces) return {Texture::Piece{SDL_Rect{0, 0, w, h}, false}};
    return out;
}

}  // namespace

// Keeps no reference to the texture it returns, so the caller must manage it. pieces is written
// only on success.
SDL_Texture* Textures::decode(const std::string& path, int w, int h,
                              std::vector<Texture::Piece>& pieces) {
    SDL_Renderer* r = Renderer::instance().sdl();
    if (!r) return nullptr;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        VLOGW("Textures", "%s: cannot decode: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        VLOGW("Textures", "%s: cannot convert: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Texture* t = nullptr;
    // The Texture was created with the header's size, so a picture that decodes to other
    // dimensions is refused.
    if (rgba->w != w || rgba->h != h) {
        VLOGW("Textures", "%s: decodes as %d x %d, its header said %d x %d", path.c_str(), rgba->w,
              rgba->h, w, h);
    } else {
        t = SDL_CreateTextureFromSurface(r, rgba);
        if (!t) {
            VLOGW("Textures", "%s: cannot create texture: %s", path.c_str(), SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            pieces = visibleParts(rgba);
        }
    }
    SDL_FreeSurface(rgba);
    return t;
}

TexturePtr Textures::fromSurface(SDL_Surface* surface, const std::string& name) {
    SDL_Renderer* r = Renderer::instance().sdl();
    VCHECK(surface, return nullptr);
    if (!r) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
    if (!t) {
        VLOGW("Textures", "%s: cannot create texture: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto tex = std::make_shared<Texture>(t, surface->w, surface->h, name);
    // A texture already cached under this name is replaced in the map; holders of the old one keep
    // it alive.
    if (!name.empty()) cache_[name] = tex;
    return tex;
}

// Falls back to the original whenever a copy cannot be made, so a non-null input never yields
// null.
TexturePtr Textures::grey(const TexturePtr& tex) {
    if (!tex) return nullptr;
    auto it = grey_.find(tex.get());
    if (it != grey_.end() && it->second.first.lock() == tex) return it->second.second;
    SDL_Renderer* r = Renderer::instance().sdl();
    if (!r) return tex;
    // Read the picture back through a target texture, then desaturate it on the CPU.
    SDL_Texture* source = tex->acquire();
    if (!source) return tex;
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            tex->width(), tex->height());
    if (!target) return tex;
    // Drawing may already be directed at another target, so the current one is remembered and put
    // back at the end.
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Copies colour and alpha unchanged. Blending onto the transparent target would scale colour
    // by alpha, turning a red of 200 at half alpha into about 100.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // Tint and alpha left on the source by earlier draws would otherwise be baked into the grey
    // copy.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(r, source, nullptr, nullptr);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, tex->width(), tex->height(), 32, SDL_PIXELFORMAT_RGBA32);
    TexturePtr out = tex;
    // Reads from the current render target, so this must run before the old target is restored.
    if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                uint8_t* p = row + x * 4;
                // The weights add up to 256, so the shift keeps the range 0-255. White gives 255,
                // then 255 * 3 / 4 = 191; alpha is left as it is.
                int lum = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
                uint8_t g = static_cast<uint8_t>(lum * 3 / 4);
                p[0] = p[1] = p[2] = g;
            }
        }
        out = fromSurface(s, "");
        if (!out) out = tex;
    }
    SDL_SetRenderTarget(r, old);
    if (s) SDL_FreeSurface(s);
    SDL_DestroyTexture(target);
    // Also records the original as its own result when the read-back or upload failed, so the work
    // is not repeated on each call.
    grey_[tex.get()] = {tex, out};
    return out;
}

// Forgetting the failures too means a name that is still missing gets logged again. Textures held
// elsewhere outlive this call.
void Textures::clear() {
    cache_.clear();
    grey_.clear();
    failed_.clear();
}

}  // namespace engine
