// Checks that the attraction sheets, icons, park pictures and shared small pictures that the
// rides generator draws are real pictures in the format the engine reads: every frame has
// content and is not a flat fill, the frames of an animation differ, the four versions of an
// attraction differ in shape, the full gauge strip tiles, and generation is deterministic.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FrameCache.h"

namespace {

const std::string kRes = VORN_TEST_RESOURCES;

// A picture as straight-alpha RGBA bytes.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h * 4
    bool ok() const { return w > 0 && h > 0; }
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

Image loadPng(const std::string& path) {
    Image img;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return img;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return img;
    img.w = c->w;
    img.h = c->h;
    img.px.resize(static_cast<size_t>(img.w) * img.h * 4);
    for (int y = 0; y < img.h; ++y)
        std::memcpy(&img.px[static_cast<size_t>(y) * img.w * 4],
                    static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(img.w) * 4);
    SDL_FreeSurface(c);
    return img;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// How much of a picture is drawn, and whether it is more than one flat colour.
struct Content {
    size_t opaque = 0;   // pixels with alpha > 0
    size_t colours = 0;  // distinct colours among the drawn pixels (capped)
};

Content content(const Image& img) {
    Content c;
    std::set<uint32_t> seen;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[3] == 0) continue;
            ++c.opaque;
            if (seen.size() < 64) seen.insert((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
        }
    c.colours = seen.size();
    return c;
}

void expectRealPicture(const Image& img, const std::string& what) {
    ASSERT_TRUE(img.ok()) << what << " does not load";
    Content c = content(img);
    EXPECT_GT(c.opaque, static_cast<size_t>(img.w) * img.h / 50) << what << " is (nearly) empty";
    EXPECT_GE(c.colours, 16u) << what << " is a flat fill";
}

// The sprite sheet format: one frame of a ".plist".
struct Frame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    double ox = 0, oy = 0;
    int srcW = 0, srcH = 0;
};

struct Sheet {
    bool ok = false;
    std::string texture;
    int format = 0, sizeW = 0, sizeH = 0;
    std::vector<Frame> frames;
};

// Reads the subset of the property list that the generator writes (the layout of
// docs/sprite-sheets.md): frame dicts with frame/offset/sourceSize strings, then metadata.
Sheet readSheet(const std::string& path) {
    Sheet sh;
    std::string text;
    if (!readFile(path, text)) return sh;
    if (text.find("<plist version=\"1.0\">") == std::string::npos) return sh;
    const std::regex frameRe(
        "<key>([^<]+)</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(-?\\d+),(-?\\d+)\\},"
        "\\{(\\d+),(\\d+)\\}\\}</string>\\s*<key>offset</key>\\s*<string>\\{(-?[\\d.]+),(-?[\\d.]+)"
        "\\}</string>\\s*<key>sourceSize</key>\\s*<string>\\{(\\d+),(\\d+)\\}</string>\\s*</dict>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frameRe);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        Frame f;
        f.name = m[1];
        f.x = std::stoi(m[2]);
        f.y = std::stoi(m[3]);
        f.w = std::stoi(m[4]);
        f.h = std::stoi(m[5]);
        f.ox = std::stod(m[6]);
        f.oy = std::stod(m[7]);
        f.srcW = std::stoi(m[8]);
        f.srcH = std::stoi(m[9]);
        sh.frames.push_back(f);
    }
    std::smatch m;
    if (std::regex_search(text, m, std::regex("<key>format</key>\\s*<integer>(\\d+)</integer>")))
        sh.format = std::stoi(m[1]);
    if (std::regex_search(text, m,
                          std::regex("<key>textureFileName</key>\\s*<string>([^<]+)</string>")))
        sh.texture = m[1];
    if (std::regex_search(text, m,
                          std::regex("<key>size</key>\\s*<string>\\{(\\d+),(\\d+)\\}</string>"))) {
        sh.sizeW = std::stoi(m[1]);
        sh.sizeH = std::stoi(m[2]);
    }
    sh.ok = true;
    return sh;
}

// The untrimmed picture of a frame, rebuilt from the texture the way a sprite shows it.
Image untrimmed(const Image& tex, const Frame& f) {
    Image out;
    out.w = f.srcW;
    out.h = f.srcH;
    out.px.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
    // The offset is the trimmed centre relative to the untrimmed centre, y upwards.
    int left = static_cast<int>(std::lround((f.srcW - f.w) / 2.0 + f.ox));
    int top = static_cast<int>(std::lround((f.srcH - f.h) / 2.0 - f.oy));
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            int dx = left + x, dy = top + y;
            if (dx < 0 || dy < 0 || dx >= out.w || dy >= out.h) continue;
            if (f.x + x >= tex.w || f.y + y >= tex.h) continue;
            std::memcpy(&out.px[(static_cast<size_t>(dy) * out.w + dx) * 4],
                        tex.at(f.x + x, f.y + y), 4);
        }
    return out;
}

// Share of pixels that differ visibly between two same-sized pictures, among all pixels or,
// with drawnOnly, among those drawn in either picture.
double changed(const Image& a, const Image& b, bool drawnOnly = false) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t n = 0, total = 0;
    for (size_t i = 0; i < a.px.size(); i += 4) {
        if (drawnOnly && a.px[i + 3] == 0 && b.px[i + 3] == 0) continue;
        ++total;
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a.px[i + k] - b.px[i + k]));
        if (d > 24) ++n;
    }
    return total ? static_cast<double>(n) / total : 0.0;
}

// Share of the union of two alpha masks (alpha ≥ 128) that only one of them covers.
double maskDifference(const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t uni = 0, diff = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            bool ia = a.alpha(x, y) >= 128, ib = b.alpha(x, y) >= 128;
            uni += (ia || ib);
            diff += (ia != ib);
        }
    return uni ? static_cast<double>(diff) / uni : 0.0;
}

std::string name(const char* fmt, int a, int b = 0, int c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

struct SheetCase {
    int plot, version;
};

std::vector<SheetCase> allSheets() {
    std::vector<SheetCase> v;
    for (int p = 0; p < 9; ++p)
        for (int r = 1; r <= 4; ++r) v.push_back({p, r});
    return v;
}

const std::string kAttr = kRes + "/res/img/attraction/";
const std::string kStage = kRes + "/res/img/stage/";
const std::string kCommon = kRes + "/res/img/common/";

// Loads frame n (0-based) of a sheet, untrimmed; empty image when missing.
struct LoadedSheet {
    Sheet sheet;
    Image texture;
    std::map<std::string, Image> frames;
};

LoadedSheet loadSheet(int plot, int version) {
    LoadedSheet ls;
    ls.sheet = readSheet(kAttr + name("attraction%d_%d.plist", plot, version));
    if (!ls.sheet.ok) return ls;
    ls.texture = loadPng(kAttr + ls.sheet.texture);
    for (const Frame& f : ls.sheet.frames) ls.frames[f.name] = untrimmed(ls.texture, f);
    return ls;
}

}  // namespace

TEST(ArtRides, SheetsFollowTheSheetFormatAndFramesAreRealPictures) {
    std::set<std::string> allNames;
    for (const SheetCase& c : allSheets()) {
        SCOPED_TRACE(name("attraction%d_%d.plist", c.plot, c.version));
        LoadedSheet ls = loadSheet(c.plot, c.version);
        ASSERT_TRUE(ls.sheet.ok);
        EXPECT_EQ(ls.sheet.format, 1);
        EXPECT_EQ(ls.sheet.texture, name("attraction%d_%d.png", c.plot, c.version));
        ASSERT_TRUE(ls.texture.ok());
        EXPECT_EQ(ls.sheet.sizeW, ls.texture.w);
        EXPECT_EQ(ls.sheet.sizeH, ls.texture.h);
        ASSERT_GE(ls.sheet.frames.size(), 4u) << "an animation needs at least four frames";
        // The engine's own reader sees the same frames, in the same order.
        std::string xml, texture, error;
        ASSERT_TRUE(readFile(kAttr + name("attraction%d_%d.plist", c.plot, c.version), xml));
        std::vector<engine::FrameCache::ParsedFrame> parsed;
        ASSERT_TRUE(engine::FrameCache::parse(xml, parsed, texture, error)) << error;
        EXPECT_EQ(texture, ls.sheet.texture);
        ASSERT_EQ(parsed.size(), ls.sheet.frames.size());
        for (size_t n = 0; n < parsed.size(); ++n) {
            const Frame& f = ls.sheet.frames[n];
            EXPECT_EQ(parsed[n].name, f.name);
            EXPECT_EQ(parsed[n].rect.origin.x, f.x);
            EXPECT_EQ(parsed[n].rect.origin.y, f.y);
            EXPECT_EQ(parsed[n].rect.size.width, f.w);
            EXPECT_EQ(parsed[n].rect.size.height, f.h);
            EXPECT_FLOAT_EQ(parsed[n].offset.x, f.ox);
            EXPECT_FLOAT_EQ(parsed[n].offset.y, f.oy);
            EXPECT_EQ(parsed[n].sourceSize, engine::Size(f.srcW, f.srcH));
        }
        for (size_t n = 0; n < ls.sheet.frames.size(); ++n) {
            const Frame& f = ls.sheet.frames[n];
            // Frames are numbered from 0 without gaps: the game stops at the first missing one.
            EXPECT_EQ(f.name,
                      name("attraction%d_%d_%d.png", c.plot, c.version, static_cast<int>(n)));
            EXPECT_TRUE(allNames.insert(f.name).second) << f.name << " defined twice";
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_LE(f.x + f.w, ls.texture.w) << f.name << " lies outside the texture";
            EXPECT_LE(f.y + f.h, ls.texture.h) << f.name << " lies outside the texture";
            // Every version of a plot keeps one untrimmed size, so a renewal keeps the layout.
            EXPECT_EQ(f.srcW, ls.sheet.frames[0].srcW);
            EXPECT_EQ(f.srcH, ls.sheet.frames[0].srcH);
            expectRealPicture(ls.frames[f.name], f.name);
        }
    }
}

TEST(ArtRides, EveryAnimationVisiblyMoves) {
    for (const SheetCase& c : allSheets()) {
        SCOPED_TRACE(name("attraction%d_%d", c.plot, c.version));
        LoadedSheet ls = loadSheet(c.plot, c.version);
        ASSERT_GE(ls.sheet.frames.size(), 4u);
        const auto& fr = ls.sheet.frames;
        for (size_t i = 0; i < fr.size(); ++i)
            for (size_t j = i + 1; j < fr.size(); ++j)
                EXPECT_GT(changed(ls.frames[fr[i].name], ls.frames[fr[j].name]), 0.004)
                    << fr[i].name << " and " << fr[j].name << " look the same";
    }
}

TEST(ArtRides, VersionsDifferInShapeNotOnlyInColour) {
    for (int p = 0; p < 9; ++p) {
        std::vector<Image> first, icons;
        for (int v = 1; v <= 4; ++v) {
            LoadedSheet ls = loadSheet(p, v);
            ASSERT_FALSE(ls.sheet.frames.empty());
            first.push_back(ls.frames[ls.sheet.frames[0].name]);
            icons.push_back(loadPng(kAttr + name("icon_attraction%d_%d.png", p, v)));
        }
        for (int a = 0; a < 4; ++a) {
            expectRealPicture(icons[a], name("icon_attraction%d_%d.png", p, a + 1));
            for (int b = a + 1; b < 4; ++b) {
                EXPECT_GT(maskDifference(first[a], first[b]), 0.15)
                    << "plot " << p << ": versions " << a + 1 << " and " << b + 1
                    << " have nearly the same outline";
                EXPECT_GT(maskDifference(icons[a], icons[b]), 0.1)
                    << "plot " << p << ": icons " << a + 1 << " and " << b + 1;
            }
        }
        // Grander versions cover more of the plot.
        EXPECT_GT(content(first[3]).opaque, content(first[0]).opaque) << "plot " << p;
    }
}

TEST(ArtRides, ParkPicturesExistLineUpAndHaveANightLook) {
    struct Pic {
        const char* dir;
        const char* file;
    };
    const std::string stage = kStage, common = kCommon;
    const Pic pics[] = {{"stage", "yuuenchibase.png"},   {"stage", "yuuenchibase_1.png"},
                        {"stage", "road.png"},           {"stage", "road_1.png"},
                        {"stage", "fence.png"},          {"stage", "fence_1.png"},
                        {"stage", "candy.png"},          {"stage", "candy_1.png"},
                        {"stage", "candylight.png"},     {"stage", "candylight_1.png"},
                        {"stage", "gate.png"},           {"stage", "gatelight.png"},
                        {"stage", "gatesign.png"},       {"stage", "gatesignlight.png"},
                        {"stage", "attractionbase.png"}, {"stage", "attractionbase_1.png"},
                        {"common", "coin.png"},          {"common", "coinmini_0.png"},
                        {"common", "smoke.png"},         {"common", "icon_starmini.png"},
                        {"common", "Bar.png"},           {"common", "Bar_Bg.png"},
                        {"common", "guage_max.png"}};
    std::map<std::string, Image> img;
    for (const Pic& p : pics) {
        std::string path = kRes + "/res/img/" + p.dir + "/" + p.file;
        img[p.file] = loadPng(path);
        expectRealPicture(img[p.file], path);
    }
    // The ground covers the park above the banner; road and fence overlay it one to one.
    const Image& ground = img["yuuenchibase.png"];
    EXPECT_EQ(ground.w, 640);
    EXPECT_EQ(ground.h, 1036);
    EXPECT_EQ(content(ground).opaque, static_cast<size_t>(640 * 1036)) << "ground has holes";
    for (const char* f :
         {"yuuenchibase_1.png", "road.png", "road_1.png", "fence.png", "fence_1.png"}) {
        EXPECT_EQ(img[f].w, ground.w) << f;
        EXPECT_EQ(img[f].h, ground.h) << f;
    }
    // Lamps are aligned with what they light; each day/night pair differs and the night is darker.
    EXPECT_EQ(img["candylight.png"].w, img["candy.png"].w);
    EXPECT_EQ(img["candylight.png"].h, img["candy.png"].h);
    EXPECT_EQ(img["candylight_1.png"].w, img["candy_1.png"].w);
    EXPECT_EQ(img["gatelight.png"].w, img["gate.png"].w);
    EXPECT_EQ(img["gatelight.png"].h, img["gate.png"].h);
    EXPECT_EQ(img["attractionbase_1.png"].w, img["attractionbase.png"].w);
    EXPECT_EQ(img["attractionbase_1.png"].h, img["attractionbase.png"].h);
    EXPECT_GT(changed(img["attractionbase.png"], img["attractionbase_1.png"]), 0.2);
    EXPECT_GT(changed(img["candy.png"], img["candy_1.png"]), 0.2);
    auto luma = [](const Image& im) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < im.px.size(); i += 4) {
            if (im.px[i + 3] < 128) continue;
            sum += 0.3 * im.px[i] + 0.59 * im.px[i + 1] + 0.11 * im.px[i + 2];
            ++n;
        }
        return n ? sum / n : 0.0;
    };
    for (const char* base : {"yuuenchibase", "road", "fence"}) {
        const Image& day = img[std::string(base) + ".png"];
        const Image& night = img[std::string(base) + "_1.png"];
        EXPECT_GT(changed(day, night, true), 0.3) << base;
        EXPECT_LT(luma(night), luma(day) * 0.75) << base << " is not darker at night";
    }
    // The gate's sign, drawn in front of the guests, is the gate's own pixels where it lies
    // (its middle at the top, (64, 12) in the gate), and so is its light in the gate's light.
    const std::pair<const char*, const char*> cutOf[] = {{"gatesign.png", "gate.png"},
                                                         {"gatesignlight.png", "gatelight.png"}};
    for (const auto& [cut, whole] : cutOf) {
        const Image& part = img[cut];
        const Image& from = img[whole];
        ASSERT_TRUE(part.ok() && from.ok()) << cut;
        EXPECT_LT(part.w * part.h, from.w * from.h / 4) << cut << " covers the sign only";
        size_t differ = 0;
        for (int y = 0; y < part.h; ++y)
            for (int x = 0; x < part.w; ++x)
                differ += std::memcmp(part.at(x, y), from.at(x + 64, y + 12), 4) != 0;
        EXPECT_EQ(differ, 0u) << cut;
        EXPECT_GT(content(part).opaque, static_cast<size_t>(part.w * part.h / 2)) << cut;
    }
}

TEST(ArtRides, FullGaugeStripScrollsWithoutASeam) {
    // The game shows a 122 × 16 window of the strip starting at x = 0..122, so the texture is at
    // least 244 wide and repeats every 122 pixels; it is opaque so no gap opens while it scrolls.
    Image g = loadPng(kCommon + "guage_max.png");
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.h, 16);
    ASSERT_GE(g.w, 244);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x + 122 < g.w; ++x)
            ASSERT_EQ(0, std::memcmp(g.at(x, y), g.at(x + 122, y), 4))
                << "seam at x=" << x << " y=" << y;
    for (size_t i = 3; i < g.px.size(); i += 4) ASSERT_EQ(g.px[i], 255);
    // It is a pattern, not a flat colour, or the scrolling could not be seen.
    size_t differ = 0;
    for (int x = 1; x < 122; ++x) differ += std::memcmp(g.at(x, 8), g.at(0, 8), 4) != 0;
    EXPECT_GT(differ, 60u);
    Image bar = loadPng(kCommon + "Bar.png");
    EXPECT_EQ(bar.w, 122);
    EXPECT_EQ(bar.h, 16);
}

namespace {

void listFiles(const std::string& dir, const std::string& rel,
               std::map<std::string, std::string>& out, std::vector<std::string>* names = nullptr) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = dir + "/" + n;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            listFiles(full, rel + n + "/", out, names);
        } else {
            std::string bytes;
            readFile(full, bytes);
            out[rel + n] = bytes;
            if (names) names->push_back(n);
        }
    }
    closedir(d);
}

std::string generator() {
    // The generator is built beside the resource tree: <build>/tools/art/rides/vorn_rides.
    std::string build = kRes.substr(0, kRes.find_last_of('/'));
    return build + "/tools/art/rides/vorn_rides";
}

std::string makeTemp() {
    char tmpl[] = "/tmp/vorn_rides_XXXXXX";
    char* d = mkdtemp(tmpl);
    return d ? std::string(d) : std::string();
}

}  // namespace

TEST(ArtRides, GenerationIsDeterministicAndMatchesTheResourceTree) {
    const std::string tool = generator();
    ASSERT_TRUE(exists(tool)) << tool;
    std::string a = makeTemp(), b = makeTemp();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(0, std::system(("'" + tool + "' '" + a + "' >/dev/null 2>&1").c_str()));
    ASSERT_EQ(0, std::system(("'" + tool + "' '" + b + "' >/dev/null 2>&1").c_str()));
    std::map<std::string, std::string> fa, fb;
    listFiles(a, "", fa);
    listFiles(b, "", fb);
    ASSERT_GE(fa.size(), 36u * 3 + 21u) << "sheets, textures, icons and single pictures";
    ASSERT_EQ(fa.size(), fb.size());
    for (const auto& [rel, bytes] : fa) {
        auto it = fb.find(rel);
        ASSERT_NE(it, fb.end()) << rel;
        EXPECT_TRUE(bytes == it->second) << rel << " differs between two runs";
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0) {
            // 8 bits per channel RGBA, as the sheet format asks (IHDR bit depth and colour type).
            ASSERT_GT(bytes.size(), 26u) << rel;
            EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8) << rel;
            EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 6) << rel << " is not RGBA";
        }
        // The build's tree holds the same bytes at the same place.
        std::string built;
        EXPECT_TRUE(readFile(kRes + "/" + rel, built)) << rel << " missing from the resource tree";
        EXPECT_TRUE(built == bytes) << rel << " in the resource tree is stale";
    }
    // Each of these names occurs once in the whole resource tree (the search paths would
    // otherwise let one shadow the other).
    std::map<std::string, std::string> tree;
    std::vector<std::string> names;
    listFiles(kRes, "", tree, &names);
    std::map<std::string, int> count;
    for (const std::string& n : names) ++count[n];
    for (const auto& [rel, bytes] : fa) {
        std::string n = rel.substr(rel.find_last_of('/') + 1);
        EXPECT_EQ(count[n], 1) << n << " occurs " << count[n] << " times in the resource tree";
    }
    std::system(("rm -rf '" + a + "' '" + b + "'").c_str());
}

TEST(ArtRides, GeneratorRefusesBadArgumentsAndUnwritableOutput) {
    const std::string tool = generator();
    ASSERT_TRUE(exists(tool)) << tool;
    EXPECT_NE(0, std::system(("'" + tool + "' >/dev/null 2>&1").c_str()));
    EXPECT_NE(0, std::system(("'" + tool + "' /tmp --bogus >/dev/null 2>&1").c_str()));
    // A file where a folder must go: the generator reports failure instead of succeeding.
    std::string dir = makeTemp();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/res").put('x');
    EXPECT_NE(0, std::system(("'" + tool + "' '" + dir + "' >/dev/null 2>&1").c_str()));
    std::system(("rm -rf '" + dir + "'").c_str());
}
