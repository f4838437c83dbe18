// Every name the game looks up, looked up the way the game does it: the build's resource tree
// with the game's own search paths (AppDelegate::searchPaths()), the game's own sheet loading
// (SplashScene::loadSheets()), and the engine's loaders on a headless stage. The content tests
// beside this one check what the pictures and sounds look and sound like; this one checks that
// each frame, single picture, sound, font, layout and node the game asks for by name is found
// under exactly that name, and that no name in the tree shadows another.
//
// The tables below follow the game's own naming rules (the formats it fills, the rows of its
// tables) rather than listing what happens to be in the tree, so a renamed or forgotten file
// fails here with its name.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <picojson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Startup/AppDelegate.h"
#include "Startup/SplashScene.h"
#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/FrameCache.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

const std::string kRes = VORN_TEST_RESOURCES;

constexpr int kPlots = 9;     // attraction types 0..8
constexpr int kVersions = 4;  // appearance versions 1..4
constexpr int kKinds = 37;    // guest kinds 0..36 (36 is Rida)
constexpr int kWalkFrames = 8;

std::string format(const char* fmt, int a, int b = 0, int c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

struct LogLine {
    engine::LogLevel level;
    std::string tag, text;
};

// The engine and the game's search paths, set up once for the suite: a headless stage (the
// renderer that textures load into), the build's resource tree as the root, a scratch
// writable directory (the last search path, where the downloaded configuration lands), and
// every sprite sheet loaded as the splash scene loads them. Warnings logged while the sheets
// load are kept for the first test.
class ContentNames : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::Files& files = engine::Files::instance();
        savedRoot_ = new std::string(files.resourceRoot());
        savedPaths_ = new std::vector<std::string>(files.searchPaths());
        savedWritable_ = new std::string(files.writableDir());
        char tmpl[] = "/tmp/vorn-names-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        writable_ = new std::string(dir ? dir : "");
        files.setResourceRoot(kRes);
        files.setWritableDir(*writable_);
        files.setSearchPaths(AppDelegate::searchPaths());

        engine::Stage::instance().shutdown();
        engine::StageOptions o;
        o.headless = true;
        stageUp_ = engine::Stage::instance().init(o);

        sheetWarnings_ = new std::vector<LogLine>();
        engine::FrameCache::instance().clear();
        engine::setLogSink(
            [](engine::LogLevel level, const std::string& tag, const std::string& text) {
                if (level >= engine::LogLevel::Warn) sheetWarnings_->push_back({level, tag, text});
            });
        SplashScene::loadSheets();
        engine::setLogSink(nullptr);
    }
    static void TearDownTestSuite() {
        engine::setLogSink(nullptr);
        engine::FrameCache::instance().clear();
        engine::Stage::instance().shutdown();
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(*savedRoot_);
        files.setSearchPaths(*savedPaths_);
        if (!savedWritable_->empty()) files.setWritableDir(*savedWritable_);
        if (!writable_->empty()) std::system(("rm -rf '" + *writable_ + "'").c_str());
        delete savedRoot_;
        delete savedPaths_;
        delete savedWritable_;
        delete writable_;
        delete sheetWarnings_;
    }
    void SetUp() override {
        ASSERT_TRUE(stageUp_) << "the headless stage did not start";
        ASSERT_FALSE(writable_->empty());
    }
    void TearDown() override { engine::setLogSink(nullptr); }

    // Runs `f` and returns the warnings and errors it logged.
    static std::vector<LogLine> warningsOf(const std::function<void()>& f) {
        std::vector<LogLine> lines;
        engine::setLogSink(
            [&lines](engine::LogLevel level, const std::string& tag, const std::string& text) {
                if (level >= engine::LogLevel::Warn) lines.push_back({level, tag, text});
            });
        f();
        engine::setLogSink(nullptr);
        return lines;
    }

    static inline bool stageUp_ = false;
    static inline std::string* savedRoot_ = nullptr;
    static inline std::vector<std::string>* savedPaths_ = nullptr;
    static inline std::string* savedWritable_ = nullptr;
    static inline std::string* writable_ = nullptr;
    static inline std::vector<LogLine>* sheetWarnings_ = nullptr;
};

// Why the cached frame `name` is not usable, or "" when it is.
std::string frameProblem(const std::string& name) {
    engine::FrameCache& cache = engine::FrameCache::instance();
    if (!cache.has(name)) return "no loaded sheet has it";
    engine::SpriteFramePtr f = cache.frame(name);
    if (!f || !f->texture()) return "it has no texture";
    if (f->rect().size.width <= 0 || f->rect().size.height <= 0) return "its rectangle is empty";
    if (f->sourceSize().width <= 0 || f->sourceSize().height <= 0)
        return "its source size is empty";
    return "";
}

TEST_F(ContentNames, EverySheetTheGameLoadsLoadsWithoutAWarning) {
    // A missing sheet, a texture that does not load, a frame outside its texture or a frame name
    // defined by two sheets (the later one silently replacing the earlier) is logged here.
    for (const LogLine& l : *sheetWarnings_) ADD_FAILURE() << "[" << l.tag << "] " << l.text;
    for (int p = 0; p < kPlots; ++p)
        for (int v = 1; v <= kVersions; ++v)
            for (const char* sheet : {"attraction%d_%d.plist", "attractionlight%d_%d.plist"})
                EXPECT_TRUE(engine::Files::instance().exists(format(sheet, p, v)))
                    << format(sheet, p, v);
    for (int k = 0; k < kKinds; ++k)
        EXPECT_TRUE(engine::Files::instance().exists(format("human_%03d.plist", k)))
            << format("human_%03d.plist", k);
    EXPECT_TRUE(engine::Files::instance().exists("band.plist"));
    EXPECT_TRUE(engine::Files::instance().exists("deadanime.plist"));
}

TEST_F(ContentNames, EveryFrameNameTheGameFormsIsInTheCache) {
    // Attractions: the board animates "attraction<p>_<v>_<n>.png" from n = 0 up to the first
    // missing frame; the list and the cards show frame 0. At least four frames make a ride move.
    for (int p = 0; p < kPlots; ++p)
        for (int v = 1; v <= kVersions; ++v) {
            int n = 0;
            while (engine::FrameCache::instance().has(format("attraction%d_%d_%d.png", p, v, n)))
                ++n;
            EXPECT_GE(n, 4) << format("attraction%d_%d", p, v) << " has " << n
                            << " frames numbered from 0";
            for (int i = 0; i < n; ++i) {
                const std::string name = format("attraction%d_%d_%d.png", p, v, i);
                EXPECT_EQ(frameProblem(name), "") << name;
                // Its lamps, shown over it at night (a ride without lamps has an empty layer).
                const std::string light = format("attractionlight%d_%d_%d.png", p, v, i);
                EXPECT_EQ(frameProblem(light), "") << light;
            }
        }
    std::vector<std::string> names;
    for (int k = 0; k < kKinds; ++k)
        for (int f = 0; f < kWalkFrames; ++f) names.push_back(format("human_%03d_%02d.png", k, f));
    for (int i = 0; i < 8; ++i) names.push_back(format("deadanime_%d.png", i));
    for (int i = 0; i < 2; ++i) names.push_back(format("band_%d.png", i));
    for (const std::string& name : names) EXPECT_EQ(frameProblem(name), "") << name;
}

// Rows of a master table as the game counts them: the lines after the header that are not
// empty.
int tableRows(const std::string& file) {
    std::string text;
    if (!engine::Files::instance().readText(file, text)) return -1;
    int rows = -1;  // the header
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line != "\r") ++rows;
        start = end + 1;
    }
    return rows;
}

// Every single picture the game names by file (not as a sheet frame), by the game's own rules.
std::vector<std::string> singlePictures() {
    std::vector<std::string> v = {
        // start-up, sharing
        "splash.png", "sns.png",
        // the park by day and by night, its stands, the plot bases
        "road.png", "road_1.png", "yuuenchibase.png", "yuuenchibase_1.png", "fence.png",
        "fence_1.png", "candy.png", "candy_1.png", "attractionbase.png", "attractionbase_1.png",
        // effects on the boards and the park
        "coin.png", "coinmini_0.png", "icon_starmini.png", "smoke.png", "balloon000.png",
        "tutorial_arrow.png",
        // the menu, the list and the cards
        "buildmenubutton_0.png", "buildmenubutton_1.png", "smilebudge.png", "goldsmile.png",
        "NotificationON_0.png", "NotificationON_1.png", "NotificationOFF_0.png",
        "NotificationOFF_1.png", "rirekisyo.png", "rirekisyo_1.png", "rirekisyo_2.png",
        "collection_base.png", "collection2_base.png"};
    for (int i = 0; i < 4; ++i) {
        v.push_back(format("tutorialdead_%d.png", i));  // Rida's faces
        v.push_back(format("faceicon_%d.png", i));      // the smile flights, counter mod 4
    }
    for (int t = 0; t < 3; ++t) v.push_back(format("note_%d.png", t));  // shop row per currency
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 4; ++b) v.push_back(format("music%d_%d.png", a, b));  // boost notes
    for (int p = 0; p < kPlots; ++p)
        for (int r = 1; r <= kVersions; ++r) v.push_back(format("icon_attraction%d_%d.png", p, r));
    // An item's portrait is "human_" + its row number + ".png", for every row of the table.
    const int items = tableRows("item.csv");
    EXPECT_GT(items, 0) << "item.csv";
    for (int i = 0; i < items; ++i) v.push_back(format("human_%d.png", i));
    return v;
}

TEST_F(ContentNames, EverySinglePictureTheGameNamesLoads) {
    for (const std::string& name : singlePictures()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::Files::instance().exists(name)) << "not found in the search paths";
        engine::TexturePtr tex;
        auto warnings = warningsOf([&] { tex = engine::Textures::instance().get(name); });
        ASSERT_TRUE(tex) << "does not load as a texture";
        EXPECT_GT(tex->width(), 0);
        EXPECT_GT(tex->height(), 0);
        for (const LogLine& l : warnings) ADD_FAILURE() << "[" << l.tag << "] " << l.text;
    }
}

TEST_F(ContentNames, EverySoundTheGamePlaysIsFoundUnderItsName) {
    const char* sounds[] = {"boost",       "button",  "daytime",  "dead",  "deadget", "get",
                            "goods",       "hotel",   "kaihatsu", "koyou", "level",   "move",
                            "nighttime",   "open",    "pat",      "popup", "reset",   "result",
                            "sceneswitch", "switch1", "tab",      "ton"};
    for (const char* s : sounds) {
        const std::string name = std::string("sound/") + s + ".mp3";
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(engine::Files::instance().readBytes(name, bytes)) << name;
        // An MP3 stream starts with an ID3 tag or a frame sync.
        EXPECT_TRUE(bytes.size() > 1000 &&
                    ((bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') ||
                     (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)))
            << name << " is not an MP3 file";
    }
}

TEST_F(ContentNames, TheFontsOpenAndDrawTheGamesText) {
    const bool started = TTF_WasInit() == 0;
    if (started) {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    struct Case {
        const char* file;
        const char* sample;  // characters it must draw itself, without the fallbacks
    };
    // The text font draws the game's Japanese, the display font the speed-up label ("+1.5s"),
    // the CJK fallback the kanji and symbols M+ lacks ("♥" of the balloons).
    const Case fonts[] = {{"res/fonts/rounded-x-mplus-1p-bold.ttf", "Aa09コインがオープン"},
                          {"res/fonts/bear.ttf", "+.0123456789s"},
                          {"res/fonts/fallback-cjk.ttc", "♥漢"}};
    for (const Case& c : fonts) {
        SCOPED_TRACE(c.file);
        const std::string path = engine::Files::instance().fullPath(c.file);
        ASSERT_FALSE(path.empty()) << "not found";
        TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (uint32_t cp : engine::FontChain::decodeUtf8(c.sample))
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp;
        TTF_CloseFont(font);
    }
    if (started) TTF_Quit();
}

// ---------------------------------------------------------------- layouts

// Every layout file in the tree's "res" folder.
std::vector<std::string> layoutFiles() {
    std::vector<std::string> out;
    DIR* d = opendir((kRes + "/res").c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".csb") == 0) out.push_back(n);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// The pictures a layout document names: sprite and image files and frames, button textures
// by their texType, and the "file" and "frame" keys of its timeline. `frames` gets the names
// that must be sheet frames, `files` the PNG files.
void namedPictures(const picojson::value& node, std::set<std::string>& files,
                   std::set<std::string>& frames) {
    if (!node.is<picojson::object>()) return;
    const auto& o = node.get<picojson::object>();
    auto str = [&](const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>()
                                                             : std::string();
    };
    const std::string type = str("type");
    if (type == "sprite" || type == "image") {
        if (!str("file").empty())
            files.insert(str("file"));
        else if (!str("frame").empty())
            frames.insert(str("frame"));
    }
    if (type == "button") {
        auto& into = str("texType") == "frame" ? frames : files;
        for (const char* look : {"normal", "pressed", "disabled"})
            if (!str(look).empty()) into.insert(str(look));
    }
    auto kids = o.find("children");
    if (kids != o.end() && kids->second.is<picojson::array>())
        for (const auto& k : kids->second.get<picojson::array>()) namedPictures(k, files, frames);
}

// The member `key` of `v`, or null when `v` is no object or has no such member (picojson's own
// lookups throw on a value of another type).
const picojson::value* member(const picojson::value& v, const char* key) {
    if (!v.is<picojson::object>()) return nullptr;
    const auto& o = v.get<picojson::object>();
    auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

void timelinePictures(const picojson::value& doc, std::set<std::string>& files,
                      std::set<std::string>& frames) {
    const picojson::value* tl = member(doc, "timeline");
    const picojson::value* tracks = tl ? member(*tl, "tracks") : nullptr;
    if (!tracks || !tracks->is<picojson::array>()) return;
    for (const auto& track : tracks->get<picojson::array>()) {
        const picojson::value* prop = member(track, "property");
        const picojson::value* keys = member(track, "keys");
        if (!prop || !prop->is<std::string>() || !keys || !keys->is<picojson::array>()) continue;
        const std::string p = prop->get<std::string>();
        if (p != "file" && p != "frame") continue;
        for (const auto& key : keys->get<picojson::array>()) {
            const picojson::value* value = member(key, "value");
            if (value && value->is<std::string>())
                (p == "file" ? files : frames).insert(value->get<std::string>());
        }
    }
}

// The pictures layout `file` names, as PNG files and as sheet frames; false when the file does
// not read or parse.
bool layoutPictures(const std::string& file, std::set<std::string>& files,
                    std::set<std::string>& frames) {
    std::string text;
    if (!engine::Files::instance().readText(file, text)) return false;
    picojson::value doc;
    if (!picojson::parse(doc, text).empty()) return false;
    if (const picojson::value* root = member(doc, "root")) namedPictures(*root, files, frames);
    timelinePictures(doc, files, frames);
    return true;
}

TEST_F(ContentNames, EveryLayoutLoadsCleanAndEveryPictureItNamesExists) {
    const std::vector<std::string> layouts = layoutFiles();
    ASSERT_FALSE(layouts.empty());
    for (const std::string& file : layouts) {
        SCOPED_TRACE(file);
        // Through the engine: the layout is found by its bare name and loads without a single
        // warning (a missing picture or font, a field the loader does not know, a timeline track
        // it has to skip).
        EXPECT_EQ(engine::Files::instance().fullPath(file), kRes + "/res/" + file);
        engine::NodePtr root;
        auto warnings = warningsOf([&] { root = engine::Layout::load(file); });
        EXPECT_TRUE(root) << "does not load";
        for (const LogLine& l : warnings) ADD_FAILURE() << "[" << l.tag << "] " << l.text;

        // And by name: every picture the document mentions is a PNG in the search paths or a
        // frame of the loaded sheets, whichever the field says it is.
        std::set<std::string> files, frames;
        ASSERT_TRUE(layoutPictures(file, files, frames)) << "is not JSON";
        for (const std::string& f : files) {
            engine::TexturePtr tex;
            warningsOf([&] { tex = engine::Textures::instance().get(f); });
            EXPECT_TRUE(tex) << "picture " << f << " does not load";
        }
        for (const std::string& f : frames) EXPECT_EQ(frameProblem(f), "") << "frame " << f;
    }
}

// Decoded pictures by path, as straight-alpha RGBA, for looking at pixels.
class Pixels {
  public:
    ~Pixels() {
        for (auto& [path, s] : surfaces_)
            if (s) SDL_FreeSurface(s);
    }
    SDL_Surface* get(const std::string& path) {
        auto it = surfaces_.find(path);
        if (it != surfaces_.end()) return it->second;
        SDL_Surface* rgba = nullptr;
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
        return surfaces_[path] = rgba;
    }

  private:
    std::map<std::string, SDL_Surface*> surfaces_;
};

// Why the rectangle (x, y, w, h) of `s` is not a real picture, or "" when it is: at least 1 %
// of it is visible, and the visible pixels are more than a flat fill of one to three colours.
std::string pictureProblem(SDL_Surface* s, int x, int y, int w, int h) {
    if (!s) return "does not decode";
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > s->w || y + h > s->h)
        return "its rectangle lies outside the texture";
    size_t visible = 0;
    std::set<uint32_t> colours;
    for (int r = y; r < y + h; ++r) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + r * s->pitch;
        for (int c = x; c < x + w; ++c) {
            const uint8_t* p = row + c * 4;
            if (p[3] < 128) continue;
            ++visible;
            if (colours.size() < 4) colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    }
    if (visible * 100 < static_cast<size_t>(w) * h) return "(nearly) nothing visible";
    if (colours.size() < 4) return "a flat fill";
    return "";
}

TEST_F(ContentNames, NoPictureTheGameCanShowIsEmptyOrFlat) {
    // The art tests look closely at what each generator draws; this holds every name of the
    // tables above and every picture the layouts name to one bar, so a picture that is drawn
    // as nothing fails whichever generator or layout it comes from.
    std::set<std::string> files, frames;
    for (const std::string& f : singlePictures()) files.insert(f);
    for (const std::string& layout : layoutFiles()) layoutPictures(layout, files, frames);
    for (int p = 0; p < kPlots; ++p)
        for (int v = 1; v <= kVersions; ++v)
            for (int n = 0;
                 engine::FrameCache::instance().has(format("attraction%d_%d_%d.png", p, v, n)); ++n)
                frames.insert(format("attraction%d_%d_%d.png", p, v, n));
    for (int k = 0; k < kKinds; ++k)
        for (int f = 0; f < kWalkFrames; ++f) frames.insert(format("human_%03d_%02d.png", k, f));
    for (int i = 0; i < 8; ++i) frames.insert(format("deadanime_%d.png", i));
    for (int i = 0; i < 2; ++i) frames.insert(format("band_%d.png", i));

    Pixels pixels;
    for (const std::string& f : files) {
        SDL_Surface* s = pixels.get(engine::Files::instance().fullPath(f));
        EXPECT_EQ(s ? pictureProblem(s, 0, 0, s->w, s->h) : "does not decode", "") << f;
    }
    for (const std::string& f : frames) {
        engine::SpriteFramePtr frame = engine::FrameCache::instance().has(f)
                                           ? engine::FrameCache::instance().frame(f)
                                           : nullptr;
        if (!frame || !frame->texture()) continue;  // reported by the tests above
        // A sheet's texture is cached under its path beside the ".plist".
        const engine::Rect& r = frame->rect();
        EXPECT_EQ(pictureProblem(pixels.get(frame->texture()->name()), int(r.origin.x),
                                 int(r.origin.y), int(r.size.width), int(r.size.height)),
                  "")
            << f;
    }
}

// What the game does with a node decides the class it needs: sprites get pictures set, texts
// get strings, buttons get touch handlers and textures, the lists get items, touch areas get
// listeners; "node" is any node.
enum class Kind { Node, Sprite, Text, Button, List, Widget };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Node:
            return "node";
        case Kind::Sprite:
            return "sprite";
        case Kind::Text:
            return "text";
        case Kind::Button:
            return "button";
        case Kind::List:
            return "list view";
        case Kind::Widget:
            return "widget";
    }
    return "?";
}

bool isKind(engine::Node* n, Kind k) {
    switch (k) {
        case Kind::Node:
            return true;
        case Kind::Sprite:
            return dynamic_cast<engine::Sprite*>(n) != nullptr;
        case Kind::Text:
            return dynamic_cast<engine::Text*>(n) != nullptr;
        case Kind::Button:
            return dynamic_cast<engine::Button*>(n) != nullptr;
        case Kind::List:
            return dynamic_cast<engine::ListView*>(n) != nullptr;
        case Kind::Widget:
            return dynamic_cast<engine::Widget*>(n) != nullptr;
    }
    return false;
}

struct NodeName {
    std::string layout;
    std::string path;  // direct children from the root, "/" between them; "" is the root
    Kind kind;
};

// Every node the game finds by name in a layout, with the class it needs.
std::vector<NodeName> nodeNames() {
    std::vector<NodeName> v;
    auto add = [&v](const std::string& layout, const std::string& path, Kind kind) {
        v.push_back({layout, path, kind});
    };
    // The fade overlay and the park.
    add("splash.csb", "splash", Kind::Widget);
    const std::string park = "MainScene.csb";
    add(park, "Main", Kind::Widget);
    add(park, "dead", Kind::Sprite);
    add(park, "band", Kind::Sprite);
    add(park, "area", Kind::Node);
    add(park, "start", Kind::Node);
    add(park, "move0", Kind::Node);
    add(park, "move1", Kind::Node);
    for (int i = 0; i < kPlots; ++i) add(park, format("a%d", i), Kind::Node);
    for (int k = 0; k < 3; ++k) {
        add(park, format("move_area%d", k), Kind::Node);
        for (int n = 0; n < 3; ++n) add(park, format("move_area%d_point%d", k, n), Kind::Node);
    }
    for (const char* s : {"road", "base", "fence", "area/candy_0", "area/candy_1"})
        add(park, s, Kind::Sprite);
    for (const char* s : {"area/candy_0/light", "area/candy_1/light", "gate/light"})
        add(park, s, Kind::Node);
    for (const char* s : {"boost", "boost/boost0", "boost/boost1"}) add(park, s, Kind::Node);
    add("boost.csb", "onpu", Kind::Sprite);

    // One plot's board.
    const std::string board = "stageparts.csb";
    add(board, "square", Kind::Sprite);
    add(board, "house", Kind::Sprite);
    add(board, "res", Kind::Text);
    add(board, "coin", Kind::Sprite);
    add(board, "bar_parent", Kind::Node);
    for (const char* s : {"bar_parent/Bar", "bar_parent/Bar_Bg", "bar_parent/guage_max"})
        add(board, s, Kind::Sprite);
    add(board, "newBoard", Kind::Node);
    add(board, "newBoard/res", Kind::Text);
    add(board, "newBoard/NewButton", Kind::Button);
    add(board, "levelupBoard", Kind::Node);
    add(board, "levelupBoard/House", Kind::Sprite);
    add(board, "levelupBoard/Level", Kind::Text);
    add(board, "levelupBoard/Price", Kind::Text);
    add(board, "levelupBoard/BoardButton", Kind::Button);
    add(board, "levelupBoard/Bar", Kind::Sprite);

    // The heads-up menu and its two messages.
    const std::string menu = "Menu.csb";
    add(menu, "EstateStatus/upgradebutton", Kind::Button);
    add(menu, "OtherButtons/ItemButton", Kind::Button);
    add(menu, "OtherButtons/badge", Kind::Node);
    for (const char* s : {"Life", "Life_temp", "Money", "GoldSmile"})
        add(menu, std::string("CommonStatus/") + s, Kind::Text);
    add(menu, "CommonStatus/MoneyIcon", Kind::Node);
    add(menu, "CommonStatus/LifeIcon", Kind::Node);
    add(menu, "dead", Kind::Node);
    add(menu, "dead/icon", Kind::Sprite);
    add(menu, "dead/description", Kind::Text);
    add("ShortPopup.csb", "BonusText", Kind::Text);
    add("BigPopup.csb", "title", Kind::Text);
    add("BigPopup.csb", "BonusText", Kind::Text);
    add("BigPopup.csb", "icon0", Kind::Sprite);
    add("BigPopup.csb", "icon1", Kind::Sprite);

    // Popups: the framework's nodes each one uses. A picture popup needs "icon" (the frame or
    // file is set without a check); "GetPopup.csb" has no "close" on purpose.
    struct Popup {
        const char* file;
        std::vector<const char*> texts;
        bool icon, decide, close;
    };
    const Popup popups[] = {
        {"NewPopup.csb", {"title", "description"}, true, true, true},
        {"ReturnPopup.csb", {"description"}, false, true, true},
        {"ChangePopup.csb", {"description"}, false, true, true},
        {"GetPopup.csb", {"description", "smile", "allsmile"}, false, true, false},
        {"DeadPopup.csb", {"title", "description"}, true, true, true},
        {"BoostPopup.csb", {"description"}, true, true, true},
        {"popupbonus.csb", {"description"}, false, true, false},
        {"dead_big.csb", {"description"}, true, true, false},
        {"popup.csb", {"title", "description", "subdescription", "details"}, true, true, true},
    };
    for (const Popup& p : popups) {
        for (const char* t : p.texts) add(p.file, t, Kind::Text);
        if (p.icon) add(p.file, "icon", Kind::Sprite);
        if (p.decide) add(p.file, "decide", Kind::Button);
        if (p.close) add(p.file, "close", Kind::Button);
    }
    add("NewPopup.csb", "decide/text", Kind::Text);  // the guest's name on its plate
    add("ChangePopup.csb", "movie", Kind::Button);
    add("ChangePopup.csb", "movie/nokori", Kind::Text);
    add("ChangePopup.csb", "movie/time", Kind::Text);
    add("BoostPopup.csb", "twitter", Kind::Button);
    add("BoostPopup.csb", "facebook", Kind::Button);
    add("Personal.csb", "close", Kind::Button);
    add("Personal.csb", "name", Kind::Text);
    add("Personal.csb", "effect", Kind::Text);
    add("Personal.csb", "description", Kind::Text);
    add("Personal.csb", "profile", Kind::Sprite);
    add("Personal.csb", "bg", Kind::Sprite);

    // The list popup, a shop row, a line of the collection grid.
    const std::string list = "List.csb";
    add(list, "close", Kind::Button);
    for (int t = 0; t < 5; ++t) {
        add(list, format("tab_button/button_%d", t), Kind::Button);
        add(list, format("tab_button/icon_%d", t), Kind::Node);
        add(list, format("tab_button/badge_%d", t), Kind::Node);
        add(list, format("tab_%d", t), Kind::Node);
    }
    for (int t = 0; t < 4; ++t) {
        const std::string tab = format("tab_%d/", t);
        add(list, tab + "list", Kind::List);
        for (const char* s : {"button_0", "button_1"}) add(list, tab + s, Kind::Button);
        for (const char* s : {"bg_0", "bg_1"}) add(list, tab + s, Kind::Node);
        for (const char* s :
             {"toggletext_0_0", "toggletext_1_0", "toggletext_0_1", "toggletext_1_1"})
            add(list, tab + s, Kind::Node);
    }
    add(list, "tab_3/collection_percent", Kind::Text);
    add(list, "tab_3/base", Kind::Sprite);
    add(list, "tab_3/title", Kind::Text);
    add(list, "tab_4/smile", Kind::Text);
    add(list, "tab_4/allsmile", Kind::Text);
    for (const char* s : {"ranking_button", "pushbutton00", "pushbutton01", "sebutton00",
                          "sebutton01", "musicbutton00", "musicbutton01"})
        add(list, std::string("tab_4/") + s, Kind::Button);
    const std::string note = "Note.csb";
    add(note, "bg", Kind::Button);
    add(note, "profile", Kind::Sprite);
    add(note, "profile_button", Kind::Button);
    add(note, "name", Kind::Text);
    add(note, "description", Kind::Text);
    add(note, "buybutton", Kind::Button);
    add(note, "buybutton/coin", Kind::Sprite);
    add(note, "buybutton/price", Kind::Text);
    for (int j = 0; j < 4; ++j) {
        add("guestline.csb", format("guest%02d", j), Kind::Widget);
        add("guestline.csb", format("bg_guest%02d", j), Kind::Sprite);
    }
    return v;
}

TEST_F(ContentNames, EveryNodeTheGameLooksUpIsThereWithTheRightClass) {
    std::map<std::string, engine::NodePtr> roots;
    for (const NodeName& n : nodeNames()) {
        auto it = roots.find(n.layout);
        if (it == roots.end()) {
            engine::NodePtr root;
            warningsOf([&] { root = engine::Layout::load(n.layout); });
            it = roots.emplace(n.layout, root).first;
            EXPECT_TRUE(root) << n.layout << " does not load";
        }
        if (!it->second) continue;
        engine::Node* node = it->second->findPath(n.path);
        if (!node || node == it->second.get()) {
            ADD_FAILURE() << n.layout << ": no node " << n.path;
            continue;
        }
        EXPECT_TRUE(isKind(node, n.kind))
            << n.layout << ": " << n.path << " is a " << node->typeName() << ", the game needs a "
            << kindName(n.kind);
    }
}

// ---------------------------------------------------------------- the tree as a whole

void listFiles(const std::string& dir, const std::string& rel, std::vector<std::string>& out) {
    DIR* d = opendir((dir + "/" + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((dir + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            listFiles(dir, r, out);
        else
            out.push_back(r);
    }
    closedir(d);
}

TEST_F(ContentNames, NoFileNameOccursTwiceInTheTree) {
    // The search paths take the first match, so a second file of the same name (a picture in
    // two folders, a layout copied among the pictures) would be silently shadowed. Every file of
    // the tree counts: authored, generated, sounds and fonts.
    std::vector<std::string> files;
    listFiles(kRes, "", files);
    ASSERT_FALSE(files.empty());
    std::map<std::string, std::vector<std::string>> byName;
    for (const std::string& f : files) byName[f.substr(f.find_last_of('/') + 1)].push_back(f);
    for (const auto& [name, paths] : byName) {
        if (paths.size() < 2) continue;
        std::string where;
        for (const std::string& p : paths) where += " " + p;
        ADD_FAILURE() << name << " occurs " << paths.size() << " times:" << where;
    }
    // The configuration is downloaded into the writable directory, the last search path: a
    // copy in the tree would be found first and the download would never be read.
    EXPECT_EQ(byName.count("init.json"), 0u) << "init.json belongs to the host, not the tree";
}

TEST_F(ContentNames, TheSearchPathsFindEachKindOfResourceWhereTheGameExpectsIt) {
    // A table of bare names and where the game's search paths must find them; this holds the
    // search list and the tree's folders to each other.
    struct Case {
        const char* name;
        const char* under;  // path below the resource root
    };
    const Case cases[] = {
        {"MainScene.csb", "res/MainScene.csb"},
        {"house.csv", "res/house.csv"},
        {"road.png", "res/img/stage/road.png"},
        {"coin.png", "res/img/common/coin.png"},
        {"human_003.plist", "res/img/human/human_003.plist"},
        {"human_12.png", "res/img/human/human_12.png"},
        {"attraction3_2.plist", "res/img/attraction/attraction3_2.plist"},
        {"icon_attraction3_2.png", "res/img/attraction/icon_attraction3_2.png"},
        {"sound/level.mp3", "res/sound/level.mp3"},
        {"res/fonts/bear.ttf", "res/fonts/bear.ttf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::Files::instance().fullPath(c.name), kRes + "/" + c.under) << c.name;
}

}  // namespace
