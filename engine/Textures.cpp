#include "engine/Textures.h"

#include <SDL_image.h>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

Textures& Textures::instance() {
    static Textures textures;
    return textures;
}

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
    SDL_Renderer* r = Renderer::instance().sdl();
    if (!r) {
        if (failed_.insert(path).second)
            VLOGW("Textures", "%s: no renderer to load it into", path.c_str());
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (failed_.insert(path).second)
            VLOGW("Textures", "%s: cannot decode: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        VLOGW("Textures", "%s: cannot convert: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    TexturePtr tex = fromSurface(rgba, path);
    SDL_FreeSurface(rgba);
    return tex;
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
    if (!name.empty()) cache_[name] = tex;
    return tex;
}

TexturePtr Textures::grey(const TexturePtr& tex) {
    if (!tex) return nullptr;
    auto it = grey_.find(tex.get());
    if (it != grey_.end() && it->second.first.lock() == tex) return it->second.second;
    SDL_Renderer* r = Renderer::instance().sdl();
    if (!r) return tex;
    // Read the picture back through a target texture, then desaturate it on the CPU.
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            tex->width(), tex->height());
    if (!target) return tex;
    SDL_Texture* old = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(tex->sdl(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, tex->sdl(), nullptr, nullptr);
    SDL_SetTextureBlendMode(tex->sdl(), SDL_BLENDMODE_BLEND);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, tex->width(), tex->height(), 32, SDL_PIXELFORMAT_RGBA32);
    TexturePtr out = tex;
    if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                uint8_t* p = row + x * 4;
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
    grey_[tex.get()] = {tex, out};
    return out;
}

void Textures::clear() {
    cache_.clear();
    grey_.clear();
    failed_.clear();
}

}  // namespace engine
