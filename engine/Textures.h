// Textures: PNG pictures by file name (resolved through the Files search paths), cached by name
// for the life of the renderer. A picture is known by the size in its PNG header at first;
// its pixels are decoded (SDL_image) when it is first drawn, and released again when no frame
// drew it for a while (see Texture), so start-up reads no pixels and the memory holds only the
// pictures being shown.
//
// Ownership and lifecycle: one process-wide context, `Textures::instance()`. It holds a shared
// reference to each texture it made; sprites share them. clear() drops the cache (the stage
// calls it before destroying the SDL renderer). Main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class Textures {
  public:
    static Textures& instance();

    // The texture of a PNG found through the search paths (or an absolute path), made on first
    // use; its pixels decode when it is first drawn. Null when the file is missing or is not a
    // PNG; each failing name is logged once (tag "Textures", with the name and reason). A PNG
    // whose pixels turn out undecodable is logged at its first draw and draws nothing.
    TexturePtr get(const std::string& file);
    // The same, for a file path used as is (sheet textures beside their ".plist").
    TexturePtr getPath(const std::string& path);
    // The pixel size in the header of the PNG at `path`; false when it is no PNG.
    static bool pngSize(const std::string& path, int& w, int& h);
    // Decodes the PNG at `path` into a texture of the attached renderer, which must be `w` × `h`
    // pixels; `pieces` gets its visible parts (see Texture::pieces). Null (logged with the path
    // and reason) when it cannot be decoded or has another size.
    static SDL_Texture* decode(const std::string& path, int w, int h,
                               std::vector<Texture::Piece>& pieces);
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
