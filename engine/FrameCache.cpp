/*
 * Turns sprite-sheet property lists into frames that are looked up by name. addSheet() finds the
 * list, parse() reads it into a PValue tree through PlistReader and flattens the tree into
 * ParsedFrame records, and the records that fit inside the texture become SpriteFrames in frames_.
 * The list and its texture are both ready before the first frame is stored, so a failing sheet
 * leaves the cache as it was. Names are shared between sheets: a later frame takes the place of an
 * earlier one of the same name.
 */
#include "engine/FrameCache.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

namespace {

// The property-list subset of the sheets: dict, key, string, integer, real, true, false and
// array (read and ignored). Values are kept as a small tree.
struct PValue {
    // text stays empty for Dict and Array, so code that reads it without looking at kind, such as
    // numbers(), gets a value it refuses.
    enum Kind { Dict, String, Number, Bool, Array } kind = String;
    std::string text;
    std::vector<std::pair<std::string, std::unique_ptr<PValue>>> entries;  // Dict, in file order
    // Linear search in file order: of two equal keys the first is found. Null means the key is
    // absent.
    const PValue* get(const std::string& key) const {
        for (const auto& e : entries) {
            if (e.first == key) return e.second.get();
        }
        return nullptr;
    }
};

// A recursive-descent reader over one string. pos_ moves forwards and stays at or below the
// string's size, which the compare() calls need, since a start past the end makes them throw.
class PlistReader {
  public:
    explicit PlistReader(const std::string& s) : s_(s) {}
    // Reads one value after the plist tag and stops there; the closing tag and whatever follows
    // are not looked at.
    bool read(PValue& root, std::string& error) {
        skipProlog();
        std::string tag;
        if (!nextTag(tag) || tag != "plist") return fail(error, "no <plist> element");
        if (!readValue(root, error)) return false;
        return true;
    }

  private:
    bool fail(std::string& error, const std::string& why) {
        error = why + " (near byte " + std::to_string(pos_) + ")";
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    void skipProlog() {
        // An unterminated part moves pos_ to the end, where nextTag() then fails. Comments are
        // tested before other declarations because they may contain a '>', which would end a
        // declaration.
        for (;;) {
            skipSpace();
            if (s_.compare(pos_, 2, "<?") == 0) {
                size_t e = s_.find("?>", pos_);
                pos_ = e == std::string::npos ? s_.size() : e + 2;
            } else if (s_.compare(pos_, 4, "<!--") == 0) {
                size_t e = s_.find("-->", pos_);
                pos_ = e == std::string::npos ? s_.size() : e + 3;
            } else if (s_.compare(pos_, 2, "<!") == 0) {
                size_t e = s_.find('>', pos_);
                pos_ = e == std::string::npos ? s_.size() : e + 1;
            } else {
                return;
            }
        }
    }
    // Reads the next tag's name ("dict", "/dict", "true/"); skips comments.
    bool nextTag(std::string& name) {
        for (;;) {
            skipSpace();
            if (s_.compare(pos_, 4, "<!--") == 0) {
                size_t e = s_.find("-->", pos_);
                if (e == std::string::npos) return false;
                pos_ = e + 3;
                continue;
            }
            break;
        }
        // Text in front of a tag is an error here, not skipped.
        if (pos_ >= s_.size() || s_[pos_] != '<') return false;
        size_t e = s_.find('>', pos_);
        if (e == std::string::npos) return false;
        std::string inner = s_.substr(pos_ + 1, e - pos_ - 1);
        pos_ = e + 1;
        // Drop attributes (<plist version="1.0">).
        size_t sp = inner.find(' ');
        // Found out before the attributes are cut off, because the cut takes a trailing slash with
        // it: "true /" becomes "true", and the slash is put back below to give "true/".
        bool selfClose = !inner.empty() && inner.back() == '/';
        if (sp != std::string::npos) inner = inner.substr(0, sp);
        // "<>" and "< x/>" have no name (a name follows the '<' at once).
        if (inner.empty() || inner == "/") return false;
        if (selfClose && inner.back() != '/') inner += '/';
        name = inner;
        return true;
    }
    bool readText(const std::string& tag, std::string& out, std::string& error) {
        // Takes the raw text up to the first closing tag of that name; tags inside it are not
        // interpreted.
        size_t e = s_.find("</" + tag + ">", pos_);
        if (e == std::string::npos) return fail(error, "unclosed <" + tag + ">");
        out = unescape(s_.substr(pos_, e - pos_));
        // The 3 stands for the closing tag's two leading characters and its '>': for "key" the
        // step is 6.
        pos_ = e + tag.size() + 3;
        return true;
    }
    // One pass from left to right, so decoded characters are not decoded again: an escaped
    // ampersand followed by "lt;" stays the text of an entity and does not become a less-than
    // sign. Unknown entities, numeric ones included, are copied as they stand.
    static std::string unescape(const std::string& in) {
        std::string out;
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '&') {
                static const std::pair<const char*, char> ents[] = {{"&amp;", '&'},
                                                                    {"&lt;", '<'},
                                                                    {"&gt;", '>'},
                                                                    {"&quot;", '"'},
                                                                    {"&apos;", '\''}};
                bool done = false;
                for (const auto& en : ents) {
                    size_t n = std::char_traits<char>::length(en.first);
                    if (in.compare(i, n, en.first) == 0) {
                        out += en.second;
                        // The loop's own ++i steps over the entity's last character.
                        i += n - 1;
                        done = true;
                        break;
                    }
                }
                if (!done) out += in[i];
            } else {
                out += in[i];
            }
        }
        return out;
    }
    bool readValue(PValue& v, std::string& error, int depth = 0) {
        if (depth > 32) return fail(error, "nesting too deep");
        std::string tag;
        if (!nextTag(tag)) return fail(error, "expected a value");
        return readValueAfterTag(tag, v, error, depth);
    }
    // The tag is already consumed when this runs. It is apart from readValue() because the array
    // loop has to read a tag first to tell the array's end from another element.
    bool readValueAfterTag(const std::string& tag, PValue& v, std::string& error, int depth) {
        if (tag == "dict") {
            v.kind = PValue::Dict;
            for (;;) {
                std::string t;
                if (!nextTag(t)) return fail(error, "unclosed <dict>");
                if (t == "/dict") return true;
                if (t == "dict/") continue;
                // Keys and values have to alternate. A key without a value fails in the nested
                // readValue() instead, where the closing dict tag is no value.
                if (t != "key") return fail(error, "expected <key>, found <" + t + ">");
                std::string key;
                if (!readText("key", key, error)) return false;
                auto child = std::make_unique<PValue>();
                if (!readValue(*child, error, depth + 1)) return false;
                v.entries.emplace_back(key, std::move(child));
            }
        }
        if (tag == "dict/") {
            v.kind = PValue::Dict;
            return true;
        }
        if (tag == "string" || tag == "integer" || tag == "real") {
            // Numbers keep their text: they are neither converted nor checked here.
            v.kind = tag == "string" ? PValue::String : PValue::Number;
            return readText(tag, v.text, error);
        }
        if (tag == "string/") {
            v.kind = PValue::String;
            return true;
        }
        if (tag == "true/" || tag == "false/") {
            v.kind = PValue::Bool;
            v.text = tag == "true/" ? "true" : "false";
            return true;
        }
        if (tag == "array") {
            v.kind = PValue::Array;
            for (;;) {
                std::string t;
                if (!nextTag(t)) return fail(error, "unclosed <array>");
                if (t == "/array") return true;
                // Elements are parsed and dropped, so that pos_ ends up behind whatever they
                // contain.
                PValue skip;
                if (!readValueAfterTag(t, skip, error, depth + 1)) return false;
            }
        }
        if (tag == "array/") {
            v.kind = PValue::Array;
            return true;
        }
        // Closing tags in the place of a value end up here too, as do empty number elements
        // ("integer/").
        return fail(error, "unexpected <" + tag + ">");
    }
    // A reference, so the text must outlive the reader.
    const std::string& s_;
    size_t pos_ = 0;
};

// Sheet coordinates beyond this (in pixels) are no picture: a texture is at most a few
// thousand pixels wide, and such numbers would not even convert to the renderer's integers.
constexpr float kMaxSheetCoordinate = 1e6f;

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}" in order; false for anything else, and for a
// number that is not finite or beyond kMaxSheetCoordinate.
bool numbers(const std::string& text, float* out, int count) {
    // Braces, commas and spaces are plain separators: "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    // Reading stops once count numbers are found. On false, out may already hold the numbers
    // before the bad one.
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // Written as a negated comparison so that NaN, which compares false, is refused too;
            // strtof() accepts "-nan" and "-inf", and the sign lets them get this far.
            if (end == p || !(std::fabs(v) <= kMaxSheetCoordinate)) return false;
            out[n++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    return n == count;
}

}  // namespace

// The rectangle covers the texture and the source size equals it, so the offset is zero: nothing
// was trimmed.
std::shared_ptr<SpriteFrame> SpriteFrame::whole(const TexturePtr& texture,
                                                const std::string& name) {
    if (!texture) return nullptr;
    Size s(float(texture->width()), float(texture->height()));
    return std::make_shared<SpriteFrame>(texture, Rect(0, 0, s.width, s.height), Vec2(), s,
                                         name.empty() ? texture->name() : name);
}

FrameCache& FrameCache::instance() {
    static FrameCache cache;
    return cache;
}

// Faults in the list's structure fail the whole parse, while a frame with a bad rectangle is
// skipped and the others are kept. On false, texture can already be set, as the frames dict is
// checked after it.
bool FrameCache::parse(const std::string& xml, std::vector<ParsedFrame>& frames,
                       std::string& texture, std::string& error) {
    frames.clear();
    texture.clear();
    PValue root;
    PlistReader reader(xml);
    if (!reader.read(root, error)) return false;
    if (root.kind != PValue::Dict) {
        error = "the top value is not a dict";
        return false;
    }
    const PValue* meta = root.get("metadata");
    if (!meta || meta->kind != PValue::Dict) {
        error = "no metadata dict";
        return false;
    }
    const PValue* format = meta->get("format");
    // The text is compared and not the kind, so an integer 1 and a string 1 both pass.
    if (!format || format->text != "1") {
        error = "metadata format is not 1";
        return false;
    }
    const PValue* tex = meta->get("textureFileName");
    if (!tex || tex->kind != PValue::String || tex->text.empty()) {
        error = "no textureFileName";
        return false;
    }
    texture = tex->text;
    const PValue* list = root.get("frames");
    if (!list || list->kind != PValue::Dict) {
        error = "no frames dict";
        return false;
    }
    for (const auto& e : list->entries) {
        ParsedFrame f;
        f.name = e.first;
        const PValue* d = e.second.get();
        float r[4], o[2] = {0, 0}, s[2];
        // For an entry that is no dict, rect stays null and the check below skips it.
        const PValue* rect = d->kind == PValue::Dict ? d->get("frame") : nullptr;
        if (!rect || !numbers(rect->text, r, 4) || r[2] <= 0 || r[3] <= 0) {
            VLOGW("FrameCache", "frame %s: bad or missing rectangle, skipped", f.name.c_str());
            continue;
        }
        f.rect = Rect(r[0], r[1], r[2], r[3]);
        if (const PValue* off = d->get("offset")) {
            // numbers() may have stored x before it failed on y, so both are reset: "{5,a}" gives
            // 0, 0 and not 5, 0.
            if (!numbers(off->text, o, 2)) o[0] = o[1] = 0;
        }
        f.offset = Vec2(o[0], o[1]);
        const PValue* src = d->get("sourceSize");
        // Without a usable source size the frame counts as untrimmed: its content size is the
        // rectangle's own.
        if (src && numbers(src->text, s, 2) && s[0] > 0 && s[1] > 0)
            f.sourceSize = Size(s[0], s[1]);
        else
            f.sourceSize = Size(r[2], r[3]);
        frames.push_back(f);
    }
    return true;
}

bool FrameCache::addSheet(const std::string& plist) {
    // Sheets are remembered by the name as passed, not by the resolved path. Failed ones are not
    // remembered, so a later call tries them again.
    if (sheets_.count(plist)) return true;
    std::string path = Files::instance().fullPath(plist);
    if (path.empty()) {
        VLOGW("FrameCache", "%s: not found in the search paths", plist.c_str());
        return false;
    }
    std::string xml;
    if (!Files::readFile(path, xml)) return false;
    std::vector<ParsedFrame> parsed;
    std::string texName, error;
    if (!parse(xml, parsed, texName, error)) {
        VLOGW("FrameCache", "%s: %s", path.c_str(), error.c_str());
        return false;
    }
    // The texture name is relative to the list's own folder. Without a slash in path, npos + 1
    // wraps to 0 and dir is empty.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    TexturePtr tex = Textures::instance().getPath(dir + texName);
    if (!tex) {
        VLOGW("FrameCache", "%s: its texture %s cannot be loaded", path.c_str(), texName.c_str());
        return false;
    }
    for (const ParsedFrame& f : parsed) {
        // Checked here because parse() does not know the texture's size: a frame 8 wide at x 60 in
        // a texture 64 wide would end at 68 and is skipped.
        if (f.rect.maxX() > tex->width() || f.rect.maxY() > tex->height() || f.rect.minX() < 0 ||
            f.rect.minY() < 0) {
            VLOGW("FrameCache", "%s: frame %s lies outside the texture, skipped", path.c_str(),
                  f.name.c_str());
            continue;
        }
        if (frames_.count(f.name))
            VLOGW("FrameCache", "%s: frame %s replaces an earlier one", path.c_str(),
                  f.name.c_str());
        // The map gets a new object; whoever holds the replaced frame keeps it unchanged.
        frames_[f.name] =
            std::make_shared<SpriteFrame>(tex, f.rect, f.offset, f.sourceSize, f.name);
    }
    // Reached with skipped frames as well, so such a sheet counts as loaded.
    sheets_.insert(plist);
    return true;
}

SpriteFramePtr FrameCache::frame(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    // insert() reports true for a name's first miss, which limits the log to one line. The name
    // stays in missing_ when a sheet later supplies it; frames_ is asked first, so it is found all
    // the same.
    if (missing_.insert(name).second)
        VLOGW("FrameCache", "no loaded sheet has the frame %s", name.c_str());
    return nullptr;
}

void FrameCache::add(const SpriteFramePtr& frame) {
    VCHECK(frame, return );
    // Replaces a frame of the same name without a log line, and marks no sheet as loaded.
    frames_[frame->name()] = frame;
}

// The three containers are emptied together: with sheets_ kept, addSheet() would return true for a
// sheet whose frames are gone. Frames still held elsewhere live on, and their textures with them.
void FrameCache::clear() {
    frames_.clear();
    sheets_.clear();
    missing_.clear();
}

}  // namespace engine
