// The layout loader: a JSON document of nodes (and its timelines) checked field by field and
// built into a node tree; the first failure is the document's error.
//
// Index (each section starts with a ruler line "// ---...--- <name>"):
//   limits and roots   the number limit, the roots the loader made and their files
//   checked numbers    nesting depth, numbers, integers and pairs within bounds
//   loader and fields  Loader, and Fields: one object's fields read by name and checked
//   widget fields      pictures, texts and buttons
//   nodes              one node of the tree and its children
//   timelines          key frames and the timeline of a root
//   documents          a whole document
//   Layout             loadFromString, load, timeline, fileOf

#include "engine/Layout.h"

#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <set>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine {

// ---------------------------------------------------------------- limits and roots

namespace {

constexpr const char* kTag = "Layout";
// Coordinates, sizes and frames beyond this are mistakes (and would not fit a float).
constexpr double kMaxNumber = 1e7;

using picojson::array;
using picojson::object;
using picojson::value;

// What the loader remembers about the roots it made.
struct Entry {
    // Weak, so remembering a root does not keep its tree alive; the caller holds the owning
    // pointer.
    std::weak_ptr<Node> root;
    // The root's address, kept for comparing and not for use: it may outlive the node it once
    // pointed to.
    const Node* raw;
    // The name handed to loadFromString, which for load() is the file as the caller wrote it, not
    // its full path.
    std::string file;
    // Null when the document has no "timeline" field.
    TimelinePtr timeline;
};

// A function-local static is built on first use, so the list does not depend on the order in which
// other globals are set up. It has no lock.
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

// Drops the entries whose root has died. It runs just before a new root is registered, so dead
// entries, with the timelines they hold, stay until the next successful load.
void prune() {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const Entry& e) { return e.root.expired(); }),
            r.end());
}

// Finds the entry of a live root by a linear scan. The result points into the vector and goes
// stale at the next prune or push_back, so callers copy what they need at once.
const Entry* entryOf(const Node* root) {
    if (!root) return nullptr;
    for (const Entry& e : registry()) {
        // The address alone is not enough: a new node can be allocated where a dead root used to
        // be. For the stale entry lock() gives null, the second test fails and the scan goes on.
        if (e.raw == root && e.root.lock().get() == root) return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------- checked numbers

// The deepest nesting of arrays and objects in `text` (strings skipped).
int nesting(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash uses up the character after it, so \" does not end the string. In \\"
            // the second backslash clears the flag and the quote does end it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Both bounds are inclusive, and `out` is written only on success.
bool numberIn(const value& v, double min, double max, double& out) {
    if (!v.is<double>()) return false;
    const double d = v.get<double>();
    // The finite test has to be explicit: a NaN compares false with both bounds and would
    // otherwise pass the range check.
    if (!std::isfinite(d) || d < min || d > max) return false;
    out = d;
    return true;
}

// Accepts a number by its value, not its spelling: 3 and 3.0 both pass, 2.5 does not. The range is
// checked before the cast, so the bounds given must fit an int64_t.
bool integerIn(const value& v, double min, double max, int64_t& out) {
    double d = 0;
    if (!numberIn(v, min, max, d) || d != std::floor(d)) return false;
    out = static_cast<int64_t>(d);
    return true;
}

// Needs exactly two numbers, both within the same bounds. When the second one fails, `x` has
// already been written, so pass locals and use them only after a true result.
bool pairOf(const value& v, double min, double max, double& x, double& y) {
    if (!v.is<array>()) return false;
    const array& a = v.get<array>();
    return a.size() == 2 && numberIn(a[0], min, max, x) && numberIn(a[1], min, max, y);
}

// ---------------------------------------------------------------- loader and fields

// The loader of one document: the first failure it meets is its error.
class Loader {
  public:
    explicit Loader(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    const std::string& error() const { return error_; }
    // Returns false so that a checking function can fail and leave in one statement. Later
    // failures are discarded because the first one is closest to the cause. An empty `where`
    // leaves out the prefix, for errors about the whole text.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where.empty() ? what : where + ": " + what;
        return false;
    }
    // Logs at once and leaves error_ alone, so loading continues after a warning.
    void warn(const std::string& where, const std::string& what) {
        VLOGW(kTag, "%s: %s: %s", file_.c_str(), where.c_str(), what.c_str());
    }

    NodePtr document(const value& doc);

  private:
    // `where` is the path shown in messages, such as root/title. `rootSize` is the document's size
    // for a root without its own, and null for children or when the document gives none. A null
    // result means fail() has been called.
    NodePtr node(const value& v, const std::string& where, const Size* rootSize);
    TimelinePtr timeline(const value& v, const NodePtr& root);

    std::string file_;
    std::string error_;
};

// The fields of one JSON object, read by name and checked; each getter leaves `out` as it is
// when the field is absent and fails the loader when it has the wrong type or range.
class Fields {
  public:
    // Keeps references to the loader and the JSON object, so both must outlive it. The parsed
    // document stays in loadFromString until the whole tree is built.
    Fields(Loader& loader, const object& o, std::string where)
        : loader_(loader), o_(o), where_(std::move(where)) {}

    const std::string& where() const { return where_; }
    // Asking for a key marks it as known, even when it is absent. A field holding JSON null counts
    // as present, and the typed getters then reject it.
    bool has(const char* key) {
        read_.insert(key);
        return o_.count(key) != 0;
    }
    // The pointer leads into the parsed document, not to a copy.
    const value* get(const char* key) {
        read_.insert(key);
        auto it = o_.find(key);
        return it == o_.end() ? nullptr : &it->second;
    }
    bool number(const char* key, float& out, double min = -kMaxNumber, double max = kMaxNumber) {
        const value* v = get(key);
        if (!v) return true;
        double d = 0;
        if (!numberIn(*v, min, max, d)) return wrong(key, range("a number", min, max));
        // The default limit of 1e7 lies below 16777216, up to which a float holds whole numbers
        // exactly, so whole coordinates survive the cast unchanged.
        out = static_cast<float>(d);
        return true;
    }
    // The bounds must lie within the range of int, since the value is narrowed right after the
    // check.
    bool integer(const char* key, int& out, double min, double max) {
        const value* v = get(key);
        if (!v) return true;
        int64_t i = 0;
        if (!integerIn(*v, min, max, i)) return wrong(key, range("an integer", min, max));
        out = static_cast<int>(i);
        return true;
    }
    // Takes only JSON true and false; 0, 1 and "true" are errors.
    bool boolean(const char* key, bool& out) {
        const value* v = get(key);
        if (!v) return true;
        if (!v->is<bool>()) return wrong(key, "must be true or false");
        out = v->get<bool>();
        return true;
    }
    bool string(const char* key, std::string& out) {
        const value* v = get(key);
        if (!v) return true;
        if (!v->is<std::string>()) return wrong(key, "must be a string");
        out = v->get<std::string>();
        return true;
    }
    // Compares exactly, including case. The list of options grows as they fail to match, so it is
    // complete by the time the error needs it. A value that is not a string matches nothing and
    // gets the same message.
    bool choice(const char* key, std::string& out, std::initializer_list<const char*> options) {
        const value* v = get(key);
        if (!v) return true;
        std::string list;
        for (const char* o : options) {
            if (v->is<std::string>() && v->get<std::string>() == o) {
                out = o;
                return true;
            }
            list += list.empty() ? "" : ", ";
            list += std::string("\"") + o + "\"";
        }
        return wrong(key, "must be one of " + list);
    }
    bool vec2(const char* key, Vec2& out) {
        const value* v = get(key);
        if (!v) return true;
        double x = 0, y = 0;
        if (!pairOf(*v, -kMaxNumber, kMaxNumber, x, y))
            return wrong(key, "must be [x, y] (two numbers)");
        out = Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    bool size(const char* key, Size& out) {
        const value* v = get(key);
        if (!v) return true;
        double w = 0, h = 0;
        if (!pairOf(*v, 0, kMaxNumber, w, h))
            return wrong(key, "must be [w, h] (two numbers, not negative)");
        out = Size(static_cast<float>(w), static_cast<float>(h));
        return true;
    }
    // One number scales both axes, so 2 gives sx = sy = 2, while [2, 3] sets them apart. Zero and
    // negative values are accepted.
    bool scale(const char* key, float& sx, float& sy) {
        const value* v = get(key);
        if (!v) return true;
        double x = 0, y = 0;
        if (numberIn(*v, -kMaxNumber, kMaxNumber, x)) {
            sx = sy = static_cast<float>(x);
            return true;
        }
        if (!pairOf(*v, -kMaxNumber, kMaxNumber, x, y))
            return wrong(key, "must be a number or [sx, sy]");
        sx = static_cast<float>(x);
        sy = static_cast<float>(y);
        return true;
    }
    bool rgb(const char* key, Color3& out) {
        uint8_t c[4] = {255, 255, 255, 255};
        // Separates an absent colour, which leaves `out` alone, from one given as white, which has
        // the same bytes as the defaults in `c`.
        bool present = false;
        if (!channels(key, 3, c, present)) return false;
        if (present) out = Color3(c[0], c[1], c[2]);
        return true;
    }
    bool rgba(const char* key, Color4& out) {
        uint8_t c[4] = {255, 255, 255, 255};
        bool present = false;
        if (!channels(key, 4, c, present)) return false;
        if (present) out = Color4(c[0], c[1], c[2], c[3]);
        return true;
    }
    // Hands out a pointer into the document. Callers start with null, so null afterwards means the
    // field was absent.
    bool objectField(const char* key, const object*& out) {
        const value* v = get(key);
        if (!v) return true;
        if (!v->is<object>()) return wrong(key, "must be an object");
        out = &v->get<object>();
        return true;
    }
    bool arrayField(const char* key, const array*& out) {
        const value* v = get(key);
        if (!v) return true;
        if (!v->is<array>()) return wrong(key, "must be an array");
        out = &v->get<array>();
        return true;
    }
    // Checks presence only; the type is left to the getter called after it. Once both succeed, the
    // caller's default has been replaced.
    bool required(const char* key) {
        if (has(key)) return true;
        return loader_.fail(where_, std::string("has no \"") + key + "\"");
    }
    // Logs the fields nobody asked for: the loader does not know them.
    void warnUnknown() {
        // Call this after the last getter, because a key asked for later would be reported as
        // unknown.
        for (const auto& kv : o_) {
            if (!read_.count(kv.first))
                loader_.warn(where_, "field \"" + kv.first + "\" is not known; ignored");
        }
    }

  private:
    bool wrong(const char* key, const std::string& what) {
        return loader_.fail(where_, std::string("field \"") + key + "\" " + what);
    }
    // Limits at or beyond 1e7 on both sides are left out of the message, so "tag" says "must be an
    // integer" while "fontSize" says "must be a number from 1 to 1000". With %g a limit of 1e7
    // prints as 1e+07.
    static std::string range(const char* what, double min, double max) {
        if (min <= -kMaxNumber && max >= kMaxNumber) return std::string("must be ") + what;
        char buf[96];
        std::snprintf(buf, sizeof buf, "must be %s from %g to %g", what, min, max);
        return buf;
    }
    bool channels(const char* key, size_t n, uint8_t* out, bool& present) {
        const value* v = get(key);
        if (!v) return true;
        present = true;
        const char* shape =
            n == 3 ? "must be [r, g, b] (integers 0-255)" : "must be [r, g, b, a] (integers 0-255)";
        if (!v->is<array>() || v->get<array>().size() != n) return wrong(key, shape);
        for (size_t i = 0; i < n; ++i) {
            int64_t c = 0;
            // The range check comes before the narrowing, so 256 is an error and does not wrap
            // round to 0.
            if (!integerIn(v->get<array>()[i], 0, 255, c)) return wrong(key, shape);
            out[i] = static_cast<uint8_t>(c);
        }
        return true;
    }

    Loader& loader_;
    const object& o_;
    std::string where_;
    // The keys asked for so far, whether the object has them or not.
    std::set<std::string> read_;
};

// ---------------------------------------------------------------- widget fields

// --- the picture of a sprite or an image

bool readPicture(Loader& loader, Fields& f, Node& node) {
    // These values stand for absent fields. All fields are checked before the node is touched, and
    // the blend mode and flips are then set even when no picture is named.
    std::string file, frame, blend = "normal";
    bool flipX = false, flipY = false;
    if (!f.string("file", file) || !f.string("frame", frame) ||
        !f.choice("blend", blend, {"normal", "additive"}) || !f.boolean("flipX", flipX) ||
        !f.boolean("flipY", flipY)) {
        return false;
    }
    const BlendMode mode = blend == "additive" ? BlendMode::Additive : BlendMode::Normal;
    bool found = true;
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        // "file" wins when both names are given. With neither, nothing is loaded, `found` stays
        // true and no warning appears.
        if (!file.empty()) {
            found = sprite->setTexture(file);
        } else if (!frame.empty()) {
            found = sprite->setFrame(frame);
        }
        sprite->setBlend(mode);
        sprite->setFlipX(flipX);
        sprite->setFlipY(flipY);
    } else if (auto* image = dynamic_cast<Image*>(&node)) {
        if (!file.empty()) {
            found = image->loadTexture(file, TexType::File);
        } else if (!frame.empty()) {
            found = image->loadTexture(frame, TexType::Frame);
        }
        image->setBlend(mode);
        image->setFlipX(flipX);
        image->setFlipY(flipY);
    }
    // A missing picture is a warning and not a failure: the function still returns true and the
    // node is kept.
    if (!found) {
        loader.warn(f.where(), "picture \"" + (file.empty() ? frame : file) +
                                   "\" not found; the node has none");
    }
    return true;
}

// Checks the text's own fields before calling setters on it. `autoSize` is handed back and not
// applied, because node() has to set the content size first.
bool readText(Loader& loader, Fields& f, Text& text, bool& autoSize) {
    std::string s, font = Label::kDefaultFont, h = "left", v = "top";
    float size = Label::kDefaultSize, lineHeight = 0;
    Color4 color(255, 255, 255, 255);
    const object* outline = nullptr;
    const object* shadow = nullptr;
    // The chain stops at the first field that fails, which matches the loader keeping its first
    // error.
    if (!f.string("text", s) || !f.string("font", font) || !f.number("fontSize", size, 1, 1000) ||
        !f.rgba("textColor", color) || !f.choice("hAlign", h, {"left", "center", "right"}) ||
        !f.choice("vAlign", v, {"top", "center", "bottom"}) ||
        !f.number("lineHeight", lineHeight, 0, 10000) || !f.boolean("autoSize", autoSize) ||
        !f.objectField("outline", outline) || !f.objectField("shadow", shadow)) {
        return false;
    }
    text.setFont(font);
    text.setFontSize(size);
    text.setTextColor(color);
    text.setHAlign(h == "center" ? HAlign::Center : h == "right" ? HAlign::Right : HAlign::Left);
    text.setVAlign(v == "center" ? VAlign::Center : v == "bottom" ? VAlign::Bottom : VAlign::Top);
    text.setLineHeight(lineHeight);
    if (outline) {
        // The nested object gets its own Fields, so its messages carry a longer path, such as
        // root/title/outline, and its unknown fields are logged separately.
        Fields o(loader, *outline, f.where() + "/outline");
        Color4 c(0, 0, 0, 255);
        float width = 0;
        if (!o.required("color") || !o.required("width") || !o.rgba("color", c) ||
            !o.number("width", width, 0, 100)) {
            return false;
        }
        o.warnUnknown();
        text.setOutline(c, width);
    }
    if (shadow) {
        Fields o(loader, *shadow, f.where() + "/shadow");
        Color4 c(0, 0, 0, 255);
        Vec2 offset;
        if (!o.required("color") || !o.required("offset") || !o.rgba("color", c) ||
            !o.vec2("offset", offset)) {
            return false;
        }
        o.warnUnknown();
        text.setShadow(c, offset);
    }
    text.setText(s);
    return true;
}

bool readButton(Loader& loader, Fields& f, Button& button) {
    std::string normal, pressed, disabled, texType = "file", title, titleFont = Label::kDefaultFont;
    float titleSize = Label::kDefaultSize;
    Color4 titleColor(255, 255, 255, 255);
    bool enabled = true;
    if (!f.string("normal", normal) || !f.string("pressed", pressed) ||
        !f.string("disabled", disabled) || !f.choice("texType", texType, {"file", "frame"}) ||
        !f.string("title", title) || !f.string("titleFont", titleFont) ||
        !f.number("titleSize", titleSize, 1, 1000) || !f.rgba("titleColor", titleColor) ||
        !f.boolean("enabled", enabled)) {
        return false;
    }
    const TexType type = texType == "frame" ? TexType::Frame : TexType::File;
    // Pairs each picture name with the method that loads it, so the three looks share one loop and
    // one texture type.
    const std::pair<const std::string*, bool (Button::*)(const std::string&, TexType)> looks[] = {
        {&normal, &Button::loadNormal},
        {&pressed, &Button::loadPressed},
        {&disabled, &Button::loadDisabled}};
    for (const auto& look : looks) {
        // The loader is called for a look the layout leaves out too, with an empty name. A false
        // result is logged and the button is still built.
        if (!(button.*look.second)(*look.first, type)) {
            loader.warn(f.where(),
                        "picture \"" + *look.first + "\" not found; that look shows nothing");
        }
    }
    button.setTitleFont(titleFont);
    button.setTitleSize(titleSize);
    button.setTitleColor(titleColor);
    button.setTitle(title);
    button.setEnabled(enabled);
    return true;
}

// ---------------------------------------------------------------- nodes

NodePtr Loader::node(const value& v, const std::string& where, const Size* rootSize) {
    if (!v.is<object>()) {
        fail(where, "a node must be an object");
        return nullptr;
    }
    Fields f(*this, v.get<object>(), where);
    std::string type;
    // The type comes first because it decides which class is created and which further fields are
    // read.
    if (!f.required("type") || !f.string("type", type)) return nullptr;

    // `n` owns the new object. The three raw pointers view that same object by its narrower type
    // and stay null for other types, so later steps can test them without a cast.
    NodePtr n;
    Widget* widget = nullptr;
    Text* text = nullptr;
    ListView* list = nullptr;
    bool autoSize = true;
    bool ok = true;
    if (type == "node") {
        n = Node::create();
    } else if (type == "sprite") {
        n = Sprite::create();
        ok = readPicture(*this, f, *n);
    } else if (type == "image") {
        auto image = Image::create();
        widget = image.get();
        n = image;
        ok = readPicture(*this, f, *n);
    } else if (type == "text") {
        auto t = Text::create();
        widget = text = t.get();
        n = t;
        ok = readText(*this, f, *t, autoSize);
    } else if (type == "button") {
        auto b = Button::create();
        widget = b.get();
        n = b;
        ok = readButton(*this, f, *b);
    } else if (type == "listview") {
        auto l = ListView::create();
        widget = list = l.get();
        n = l;
        float margin = 0;
        bool clip = true;
        // On a bad field the setters below still run with the defaults, but the node is dropped at
        // the shared check of `ok`.
        ok = f.number("itemMargin", margin, 0, kMaxNumber) && f.boolean("clip", clip);
        l->setItemMargin(margin);
        l->setClipping(clip);
    } else if (type == "panel") {
        auto p = Panel::create();
        widget = p.get();
        n = p;
        Color4 bg(0, 0, 0, 0);
        // Remembered so that a panel without this field keeps the background it was created with,
        // and is not given the transparent default in `bg`.
        const bool has = f.has("backgroundColor");
        ok = f.rgba("backgroundColor", bg);
        if (has) p->setBackgroundColor(bg);
    } else if (type == "widget") {
        auto w = Widget::create();
        widget = w.get();
        n = w;
    } else {
        fail(where, "unknown type \"" + type + "\"");
        return nullptr;
    }
    if (!ok) return nullptr;

    std::string name;
    int tag = -1, z = 0, opacity = 255;
    // Position and anchor start from the node's own values, so absent fields write back what its
    // type chose. The other defaults here are fixed and replace whatever create() had set.
    Vec2 position = n->position(), anchor = n->anchor();
    Size size;
    float sx = 1, sy = 1, rotation = 0;
    bool visible = true, cascadeOpacity = true, cascadeColor = false;
    Color3 color = Color3::white();
    // Presence is tracked apart from the value, so an explicit [0, 0] is still applied as a size.
    const bool hasSize = f.has("size");
    if (!f.string("name", name) || !f.integer("tag", tag, INT32_MIN, INT32_MAX) ||
        !f.integer("z", z, INT32_MIN, INT32_MAX) || !f.vec2("position", position) ||
        !f.vec2("anchor", anchor) || !f.size("size", size) || !f.scale("scale", sx, sy) ||
        !f.number("rotation", rotation) || !f.boolean("visible", visible) ||
        !f.integer("opacity", opacity, 0, 255) || !f.rgb("color", color) ||
        !f.boolean("cascadeOpacity", cascadeOpacity) || !f.boolean("cascadeColor", cascadeColor)) {
        return nullptr;
    }
    n->setName(name);
    n->setTag(tag);
    n->setZ(z);
    // The node's own size wins over the document's. With neither, setContentSize is not called and
    // the type's initial size stands. For example, a document size of [960, 640] reaches a root
    // without "size", but not its children.
    if (hasSize || rootSize) {
        const Size s = hasSize ? size : *rootSize;
        // A text that sizes itself keeps the given size for when the game turns that off.
        n->setContentSize(s);
        if (text && autoSize) text->setAutoSize(true);
    }
    // Also covers a text without a size, which the branch above does not reach.
    if (text && !autoSize) text->setAutoSize(false);
    n->setAnchor(anchor);
    n->setPosition(position);
    n->setScale(sx, sy);
    n->setRotation(rotation);
    n->setVisible(visible);
    n->setOpacity(static_cast<uint8_t>(opacity));
    n->setColor(color);
    n->setCascadeOpacity(cascadeOpacity);
    n->setCascadeColor(cascadeColor);

    if (widget) {
        // Buttons and list views take touches unless the layout says otherwise; other widgets have
        // to ask. These three fields are read only for widgets, so "touchEnabled" on a sprite is
        // logged as unknown.
        bool touch = type == "button" || type == "listview";
        bool swallow = true, grey = false;
        if (!f.boolean("touchEnabled", touch) || !f.boolean("swallow", swallow) ||
            !f.boolean("grey", grey)) {
            return nullptr;
        }
        widget->setTouchEnabled(touch);
        widget->setSwallowTouches(swallow);
        widget->setGrey(grey);
    }

    const array* children = nullptr;
    if (!f.arrayField("children", children)) return nullptr;
    if (children) {
        for (size_t i = 0; i < children->size(); ++i) {
            const value& c = (*children)[i];
            std::string childName;
            // Looks at the child's name early, just to label its messages: root/title is easier to
            // find than root/children[0]. A missing, empty or non-string name falls back to the
            // index, and node() then does the real checking.
            if (c.is<object>()) {
                auto it = c.get<object>().find("name");
                if (it != c.get<object>().end() && it->second.is<std::string>())
                    childName = it->second.get<std::string>();
            }
            const std::string childWhere =
                where + "/" +
                (childName.empty() ? "children[" + std::to_string(i) + "]" : childName);
            // The recursion is bounded by the nesting limit. Each level of children costs two
            // levels of JSON, an array and an object, and the root object sits at depth 2, so a
            // limit of 200 allows at most 100 levels of nodes.
            NodePtr child = node(c, childWhere, nullptr);
            // One bad child fails the whole document. The error was recorded where it happened, so
            // nothing is added here.
            if (!child) return nullptr;
            // A list view takes its children as items, through its own method and not through
            // addChild.
            if (list) {
                list->pushBackItem(child);
            } else {
                n->addChild(child);
            }
        }
    }
    // Placed last because the fields of the type, the common ones, those of widgets and "children"
    // must all have been asked for by now.
    f.warnUnknown();
    return n;
}

// ---------------------------------------------------------------- timelines

bool keyValue(const value& v, TimelineProperty p, TimelineKey& key) {
    double x = 0, y = 0;
    // The property decides which members of the key are filled: `a` and `b` for position and
    // scale, `a` for rotation and opacity, `flag` for visible, `name` for frame and file. The rest
    // keep their defaults.
    switch (p) {
        case TimelineProperty::Position:
            if (!pairOf(v, -kMaxNumber, kMaxNumber, x, y)) return false;
            key.a = static_cast<float>(x);
            key.b = static_cast<float>(y);
            return true;
        case TimelineProperty::Scale:
            if (numberIn(v, -kMaxNumber, kMaxNumber, x)) {
                key.a = key.b = static_cast<float>(x);
                return true;
            }
            if (!pairOf(v, -kMaxNumber, kMaxNumber, x, y)) return false;
            key.a = static_cast<float>(x);
            key.b = static_cast<float>(y);
            return true;
        case TimelineProperty::Rotation:
            if (!numberIn(v, -kMaxNumber, kMaxNumber, x)) return false;
            key.a = static_cast<float>(x);
            return true;
        case TimelineProperty::Opacity:
            // Need not be whole: 127.5 is accepted here, while a node's own "opacity" field must
            // be an integer.
            if (!numberIn(v, 0, 255, x)) return false;
            key.a = static_cast<float>(x);
            return true;
        case TimelineProperty::Visible:
            if (!v.is<bool>()) return false;
            key.flag = v.get<bool>();
            return true;
        case TimelineProperty::Frame:
        case TimelineProperty::File:
            // Only the type is checked; whether a picture of that name exists is not looked up
            // here.
            if (!v.is<std::string>()) return false;
            key.name = v.get<std::string>();
            return true;
    }
    return false;
}

// Describes in words what keyValue accepts for each property. Change the two together, or the
// error message will ask for the wrong shape.
const char* valueShape(TimelineProperty p) {
    switch (p) {
        case TimelineProperty::Position:
            return "[x, y]";
        case TimelineProperty::Scale:
            return "a number or [sx, sy]";
        case TimelineProperty::Rotation:
            return "a number";
        case TimelineProperty::Opacity:
            return "a number from 0 to 255";
        case TimelineProperty::Visible:
            return "true or false";
        case TimelineProperty::Frame:
        case TimelineProperty::File:
            return "a string";
    }
    return "";
}

// Runs after the tree is built, since targets are looked up in it. A track is fully checked before
// its target is sought, so a malformed track fails the document even if its target is missing,
// while a sound one with an unusable target is only skipped.
TimelinePtr Loader::timeline(const value& v, const NodePtr& root) {
    const std::string where = "timeline";
    if (!v.is<object>()) {
        fail(where, "must be an object");
        return nullptr;
    }
    Fields f(*this, v.get<object>(), where);
    float duration = 0;
    const array* tracks = nullptr;
    if (!f.required("duration") || !f.number("duration", duration, 0, kMaxNumber) ||
        !f.arrayField("tracks", tracks)) {
        return nullptr;
    }
    f.warnUnknown();
    std::vector<TimelineTrack> out;
    // "tracks" is optional; without it the result is a timeline with a duration and no tracks.
    const size_t count = tracks ? tracks->size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string tw = where + "/tracks[" + std::to_string(i) + "]";
        const value& tv = (*tracks)[i];
        if (!tv.is<object>()) {
            fail(tw, "a track must be an object");
            return nullptr;
        }
        Fields t(*this, tv.get<object>(), tw);
        TimelineTrack track;
        std::string property;
        const array* keys = nullptr;
        // The required check on "keys" is what makes `keys` non-null for the loop below, because
        // arrayField accepts an absent field and leaves the pointer as it was. An empty array
        // passes.
        if (!t.required("target") || !t.required("property") || !t.required("keys") ||
            !t.string("target", track.targetPath) ||
            !t.choice("property", property,
                      {"position", "scale", "rotation", "opacity", "visible", "frame", "file"}) ||
            !t.arrayField("keys", keys)) {
            return nullptr;
        }
        t.warnUnknown();
        // Must hold every name the choice above allows; a name missing here would leave
        // track.property at its default without an error. It is set before the keys are read
        // because it decides the shape of their values.
        static const std::pair<const char*, TimelineProperty> kProperties[] = {
            {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
            {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
            {"visible", TimelineProperty::Visible},   {"frame", TimelineProperty::Frame},
            {"file", TimelineProperty::File}};
        for (const auto& p : kProperties) {
            if (property == p.first) track.property = p.second;
        }
        for (size_t k = 0; k < keys->size(); ++k) {
            const std::string kw = tw + "/keys[" + std::to_string(k) + "]";
            const value& kv = (*keys)[k];
            if (!kv.is<object>()) {
                fail(kw, "a key must be an object");
                return nullptr;
            }
            Fields kf(*this, kv.get<object>(), kw);
            TimelineKey key;
            std::string ease = "linear";
            if (!kf.required("frame") || !kf.required("value") ||
                !kf.number("frame", key.frame, 0, kMaxNumber) ||
                !kf.choice("ease", ease, {"linear", "step"})) {
                return nullptr;
            }
            // The pointer can be dereferenced because required("value") has already succeeded.
            if (!keyValue(*kf.get("value"), track.property, key)) {
                fail(kw, std::string("field \"value\" must be ") + valueShape(track.property) +
                             " for \"" + property + "\"");
                return nullptr;
            }
            key.step = ease == "step";
            // Equal frames are allowed, so 0, 10, 10 passes and 0, 10, 5 fails. The comparison is
            // with the last key stored, which is enough to keep the whole track in order.
            if (!track.keys.empty() && key.frame < track.keys.back().frame) {
                fail(kw, "keys must come in ascending frames");
                return nullptr;
            }
            kf.warnUnknown();
            track.keys.push_back(key);
        }
        Node* target = root->findPath(track.targetPath);
        if (!target) {
            warn(tw, "target \"" + track.targetPath + "\" is not in the tree; track skipped");
            continue;
        }
        // Frame and file tracks need something that shows a picture; the other properties are
        // accepted for any node.
        const bool picture =
            track.property == TimelineProperty::Frame || track.property == TimelineProperty::File;
        if (picture && !dynamic_cast<Sprite*>(target) && !dynamic_cast<Image*>(target)) {
            warn(tw, "target \"" + track.targetPath +
                         "\" shows no picture (not a sprite or image); track skipped");
            continue;
        }
        // Takes a pointer from the node's existing owner; building a new shared pointer from the
        // raw one would give the node a second, separate owner.
        track.target = target->shared_from_this();
        out.push_back(std::move(track));
    }
    return std::make_shared<Timeline>(root, duration, std::move(out));
}

// ---------------------------------------------------------------- documents

NodePtr Loader::document(const value& doc) {
    if (!doc.is<object>()) {
        fail("", "the document must be a JSON object");
        return nullptr;
    }
    Fields f(*this, doc.get<object>(), "document");
    // The version is judged before the root is read, so a document in another format is reported
    // as such and not by the first node field that differs.
    int version = 0;
    Size size;
    const bool hasSize = f.has("size");
    if (!f.required("version") || !f.integer("version", version, INT32_MIN, INT32_MAX) ||
        !f.size("size", size)) {
        return nullptr;
    }
    if (version != 1) {
        fail("document", "version " + std::to_string(version) + " is not supported (only 1)");
        return nullptr;
    }
    if (!f.required("root")) return nullptr;
    // The size is passed by address and is needed only during this call.
    NodePtr root = node(*f.get("root"), "root", hasSize ? &size : nullptr);
    if (!root) return nullptr;
    TimelinePtr tl;
    if (const value* t = f.get("timeline")) {
        tl = timeline(*t, root);
        // A timeline that is present but invalid fails the document, and the tree built so far is
        // released with `root`.
        if (!tl) return nullptr;
    }
    f.warnUnknown();
    // Registration is the last step, so a document that fails leaves no entry behind. Pruning
    // first keeps the list from growing with roots that are gone.
    prune();
    registry().push_back(Entry{root, root.get(), file_, tl});
    return root;
}

}  // namespace

// ---------------------------------------------------------------- Layout

NodePtr Layout::loadFromString(const std::string& json, const std::string& name) {
    // `name` serves both as the prefix of log messages and as the text fileOf() later returns.
    Loader loader(name);
    NodePtr root;
    // Checked before parsing, so overly deep text reaches neither the parser nor the recursion in
    // node().
    if (nesting(json) > kMaxDepth) {
        loader.fail("", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    } else {
        value doc;
        std::string err;
        try {
            auto end = picojson::parse(doc, json.begin(), json.end(), &err);
            if (err.empty()) {
                // The parser stops after the first complete value, so the rest is checked here.
                // Trailing JSON whitespace, such as a final newline, is accepted; {} followed by x
                // is an error.
                end = std::find_if(end, json.end(), [](char c) {
                    return c != ' ' && c != '\t' && c != '\n' && c != '\r';
                });
                if (end != json.end()) err = "bytes after the JSON document";
            }
        } catch (const std::exception&) {
            // picojson refuses numbers that do not fit a double (1e999) by throwing.
            err = "a number is out of range";
        }
        if (!err.empty()) {
            loader.fail("", "not valid JSON: " + err);
        } else {
            root = loader.document(doc);
        }
    }
    // The one place that logs a failed document, with the first error recorded. The steps above
    // only record it, so a failure gives a single line.
    if (!root) VLOGE(kTag, "%s: %s", name.c_str(), loader.error().c_str());
    return root;
}

NodePtr Layout::load(const std::string& file) {
    // Asked separately so that the log can tell a file that is not there from one that exists but
    // cannot be read.
    if (Files::instance().fullPath(file).empty()) {
        VLOGE(kTag, "%s: not found in the search paths", file.c_str());
        return nullptr;
    }
    std::string text;
    if (!Files::instance().readText(file, text)) {
        VLOGE(kTag, "%s: cannot be read", file.c_str());
        return nullptr;
    }
    return loadFromString(text, file);
}

// Null covers several cases alike: a null or unknown root, and a root whose layout has no
// timeline. The result shares ownership, so it stays valid after the entry is pruned.
TimelinePtr Layout::timeline(const Node* root) {
    const Entry* e = entryOf(root);
    return e ? e->timeline : nullptr;
}

// Returns a copy, which later changes to the registry do not affect.
std::string Layout::fileOf(const Node* root) {
    const Entry* e = entryOf(root);
    return e ? e->file : std::string();
}

}  // namespace engine
