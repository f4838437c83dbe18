// FrameCache: the sprite frames of the loaded sprite sheets, by frame name. A sheet is a PNG
// plus a ".plist" frame list in the format of docs/sprite-sheets.md.
//
// Ownership and lifecycle: one process-wide context, `FrameCache::instance()`; it holds each
// frame (and through it the sheet's texture) until clear(). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {

// One picture cut from a texture: `rect` in texture pixels (origin top-left, y downwards);
// `sourceSize` is the untrimmed picture's size (the sprite's content size); `offset` the
// trimmed rectangle's centre relative to the untrimmed centre (pixels, y upwards).
class SpriteFrame {
  public:
    SpriteFrame(TexturePtr texture, Rect rect, Vec2 offset, Size sourceSize, std::string name)
        : texture_(std::move(texture)),
          rect_(rect),
          offset_(offset),
          sourceSize_(sourceSize),
          name_(std::move(name)) {}
    // A frame showing a whole texture, named `name` (the file as the program named it), or the
    // texture's own name when `name` is empty. Null for a null texture.
    static std::shared_ptr<SpriteFrame> whole(const TexturePtr& texture,
                                              const std::string& name = "");
    const TexturePtr& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 offset() const { return offset_; }
    Size sourceSize() const { return sourceSize_; }
    const std::string& name() const { return name_; }

  private:
    TexturePtr texture_;
    Rect rect_;
    Vec2 offset_;
    Size sourceSize_;
    std::string name_;
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class FrameCache {
  public:
    static FrameCache& instance();

    // Loads a sheet found through the search paths. False (logged with the file and reason)
    // when the list or its texture cannot be used; loading the same sheet again is a no-op
    // that returns true.
    bool addSheet(const std::string& plist);
    // Parses a frame list without loading its texture (tests, tools): frame name → rect,
    // offset, source size; texture file name in `texture`. False on a malformed list.
    struct ParsedFrame {
        std::string name;
        Rect rect;
        Vec2 offset;
        Size sourceSize;
    };
    static bool parse(const std::string& xml, std::vector<ParsedFrame>& frames,
                      std::string& texture, std::string& error);

    // The frame of that name, or null (each missing name is logged once).
    SpriteFramePtr frame(const std::string& name);
    bool has(const std::string& name) const { return frames_.count(name) != 0; }
    void add(const SpriteFramePtr& frame);
    size_t size() const { return frames_.size(); }
    void clear();

  private:
    FrameCache() = default;
    std::map<std::string, SpriteFramePtr> frames_;
    std::set<std::string> sheets_;
    std::set<std::string> missing_;
};

}  // namespace engine
