// Textures: PNG pictures loaded through SDL_image by file name (resolved through the Files
// search paths), cached by name for the life of the renderer.
//
// Ownership and lifecycle: one process-wide context, `Textures::instance()`. It holds a shared
// reference to each texture it loaded; sprites share them. clear() drops the cache (the stage
// calls it before destroying the SDL renderer). Main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "engine/Renderer.h"

namespace engine {

class Textures {
  public:
    static Textures& instance();

    // The texture of a PNG found through the search paths (or an absolute path), loaded on
    // first use. Null when the file is missing or cannot be decoded, or no renderer is
    // attached; each failing name is logged once (tag "Textures", with the name and reason).
    TexturePtr get(const std::string& file);
    // The same, for a file path used as is (sheet textures beside their ".plist").
    TexturePtr getPath(const std::string& path);
    // A texture made from `surface` (not owned, not freed here), cached under `name`.
    TexturePtr fromSurface(SDL_Surface* surface, const std::string& name);
    // A greyed (desaturated, darkened) copy of `tex`, made once per texture.
    TexturePtr grey(const TexturePtr& tex);
    bool has(const std::string& file) const { return cache_.count(file) != 0; }
    void clear();

  private:
    Textures() = default;
    std::map<std::string, TexturePtr> cache_;
    // Keyed by the original; the weak half tells a reused address from the original.
    std::map<const Texture*, std::pair<std::weak_ptr<Texture>, TexturePtr>> grey_;
    std::map<std::string, SDL_Surface*> surfaces_;
    std::set<std::string> failed_;
};

}  // namespace engine
