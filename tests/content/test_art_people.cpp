// Checks the pictures of the people generator (guests, Rida, item portraits, interface
// pictures) as the game will use them: every sheet parses in the engine's sheet format and its
// frames lie inside the texture, no picture is empty or a flat fill, the frames of every
// animation differ, the 37 guest kinds differ pairwise in outline (not only in colour), every
// picture name the game and the layouts ask for exists exactly once in the resource tree, and
// the generator writes the same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FrameCache.h"

namespace {

const std::string kRes = VORN_TEST_RESOURCES;
const std::string kHuman = kRes + "/res/img/human";
const std::string kCommon = kRes + "/res/img/common";

constexpr int kKinds = 37;  // 36 ordinary guests and Rida

// Straight-alpha RGBA pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool ok() const { return w > 0 && h > 0; }
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

Picture loadPng(const std::string& path) {
    Picture p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return p;
    p.w = c->w;
    p.h = c->h;
    p.px.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.px[static_cast<size_t>(y) * p.w * 4],
                    static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A sheet's frames restored to their untrimmed pictures, by frame name, in file order.
struct Sheet {
    std::vector<std::string> order;
    std::map<std::string, Picture> frames;
};

// Loads "<dir>/<name>.plist" the way the engine reads it and cuts every frame out of the
// texture; fails the calling test (and returns false) on anything the engine would reject.
bool loadSheet(const std::string& dir, const std::string& name, Sheet& out) {
    std::string xml = readFile(dir + "/" + name + ".plist");
    std::vector<engine::FrameCache::ParsedFrame> frames;
    std::string texture, error;
    if (!engine::FrameCache::parse(xml, frames, texture, error)) {
        ADD_FAILURE() << name << ".plist: " << error;
        return false;
    }
    Picture tex = loadPng(dir + "/" + texture);
    if (!tex.ok()) {
        ADD_FAILURE() << name << ": texture " << texture << " does not load";
        return false;
    }
    for (const auto& f : frames) {
        int x = static_cast<int>(f.rect.origin.x), y = static_cast<int>(f.rect.origin.y);
        int w = static_cast<int>(f.rect.size.width), h = static_cast<int>(f.rect.size.height);
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > tex.w || y + h > tex.h) {
            ADD_FAILURE() << name << ": frame " << f.name << " lies outside its texture";
            return false;
        }
        Picture p;
        p.w = static_cast<int>(f.sourceSize.width);
        p.h = static_cast<int>(f.sourceSize.height);
        p.px.assign(static_cast<size_t>(p.w) * p.h * 4, 0);
        // The trimmed rectangle's centre lies `offset` (y up) from the picture's centre.
        double left = p.w / 2.0 + f.offset.x - w / 2.0;
        double top = p.h / 2.0 - f.offset.y - h / 2.0;
        int lx = static_cast<int>(left + 0.5), ty = static_cast<int>(top + 0.5);
        if (lx < 0 || ty < 0 || lx + w > p.w || ty + h > p.h) {
            ADD_FAILURE() << name << ": frame " << f.name << " does not fit its source size";
            return false;
        }
        for (int r = 0; r < h; ++r)
            std::memcpy(&p.px[(static_cast<size_t>(ty + r) * p.w + lx) * 4], tex.at(x, y + r),
                        static_cast<size_t>(w) * 4);
        out.order.push_back(f.name);
        out.frames[f.name] = std::move(p);
    }
    return true;
}

// Why a picture is not a real picture, or "" when it is: some pixels must be visible and the
// visible ones must not all share one colour.
std::string emptiness(const Picture& p) {
    size_t visible = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* c = p.at(x, y);
            if (c[3] < 128) continue;
            ++visible;
            if (colours.size() < 8) colours.insert((c[0] << 16) | (c[1] << 8) | c[2]);
        }
    if (visible == 0) return "nothing visible";
    if (colours.size() < 4) return "a flat fill";
    return "";
}

// Share of pixels whose colour or alpha differs clearly between two pictures of one size.
double differingShare(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t diff = 0;
    for (size_t i = 0; i < a.px.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a.px[i + k] - b.px[i + k]));
        if (d > 24) ++diff;
    }
    return static_cast<double>(diff) / (a.w * a.h);
}

std::string guestSheet(int kind) {
    char b[32];
    std::snprintf(b, sizeof b, "human_%03d", kind);
    return b;
}

std::string guestFrame(int kind, int frame) {
    char b[48];
    std::snprintf(b, sizeof b, "human_%03d_%02d.png", kind, frame);
    return b;
}

class PeopleArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        guests_ = new std::vector<Sheet>(kKinds);
        for (int k = 0; k < kKinds; ++k) loadSheet(kHuman, guestSheet(k), (*guests_)[k]);
    }
    static void TearDownTestSuite() {
        delete guests_;
        guests_ = nullptr;
    }
    static const Picture& frame(int kind, int n) {
        static const Picture none;
        const Sheet& s = (*guests_)[kind];
        auto it = s.frames.find(guestFrame(kind, n));
        return it == s.frames.end() ? none : it->second;
    }
    static std::vector<Sheet>* guests_;
};
std::vector<Sheet>* PeopleArt::guests_ = nullptr;

TEST_F(PeopleArt, EveryGuestSheetHoldsItsEightFramesOfOneSize) {
    for (int k = 0; k < kKinds; ++k) {
        SCOPED_TRACE(guestSheet(k));
        const Sheet& s = (*guests_)[k];
        ASSERT_EQ(s.order.size(), 8u);
        for (int n = 0; n < 8; ++n) {
            EXPECT_EQ(s.order[n], guestFrame(k, n));
            const Picture& p = frame(k, n);
            ASSERT_TRUE(p.ok()) << guestFrame(k, n);
            EXPECT_EQ(emptiness(p), "") << guestFrame(k, n);
            // One size for the whole walk, so the balloon over the head does not jump.
            EXPECT_EQ(p.w, frame(k, 0).w);
            EXPECT_EQ(p.h, frame(k, 0).h);
            // Sized for the park: 0.7 times this is 40-80 units.
            EXPECT_GE(p.h, 56);
            EXPECT_LE(p.h, 120);
        }
    }
}

TEST_F(PeopleArt, GuestsStandOnTheBottomEdgeAndFillTheirFrame) {
    // The game anchors a guest at its bottom centre and puts the mood balloon just above its
    // frame: every frame reaches the bottom edge (a floating guest's shadow counts), and the
    // tallest frame of a walk reaches the top, so no empty band floats over the head.
    for (int k = 0; k < kKinds; ++k) {
        int top = 1 << 20;
        for (int n = 0; n < 8; ++n) {
            const Picture& p = frame(k, n);
            ASSERT_TRUE(p.ok());
            int lowest = -1;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    if (p.alpha(x, y) > 0) {
                        lowest = std::max(lowest, y);
                        top = std::min(top, y);
                    }
            EXPECT_GE(lowest, p.h - 4) << guestFrame(k, n);
        }
        EXPECT_LE(top, 3) << guestSheet(k);
    }
}

TEST_F(PeopleArt, EveryWalkAnimationMoves) {
    // Frames 0-1 walk left, 2-3 right, 4-5 down, 6-7 up; left and right are mirror images,
    // and the four directions are four different pictures.
    for (int k = 0; k < kKinds; ++k) {
        SCOPED_TRACE(guestSheet(k));
        for (int d = 0; d < 4; ++d)
            EXPECT_GT(differingShare(frame(k, 2 * d), frame(k, 2 * d + 1)), 0.01)
                << "direction " << d;
        EXPECT_GT(differingShare(frame(k, 0), frame(k, 4)), 0.05);
        EXPECT_GT(differingShare(frame(k, 4), frame(k, 6)), 0.05);
        const Picture& l = frame(k, 0);
        const Picture& r = frame(k, 2);
        ASSERT_EQ(l.w, r.w);
        size_t same = 0, total = 0;
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x) {
                bool a = l.alpha(x, y) > 128, b = r.alpha(l.w - 1 - x, y) > 128;
                total += (a || b);
                same += (a && b);
            }
        EXPECT_GT(static_cast<double>(same) / total, 0.9) << "right is not left mirrored";
    }
}

// The outline of a picture as the game shows it (anchored at its bottom centre), on a common
// canvas, so that two kinds of different heights compare as they stand side by side.
std::vector<bool> silhouette(const Picture& p, int W, int H) {
    std::vector<bool> m(static_cast<size_t>(W) * H, false);
    int ox = (W - p.w) / 2, oy = H - p.h;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.alpha(x, y) >= 128) m[static_cast<size_t>(y + oy) * W + x + ox] = true;
    return m;
}

TEST_F(PeopleArt, TheThirtySevenKindsDifferInOutline) {
    // Tinted black in the collection, kinds must still be told apart: the overlap of the
    // outlines of two kinds' portraits (intersection over union) stays clearly below 1.
    const double kMaxOverlap = 0.85;
    int W = 0, H = 0;
    for (int k = 0; k < kKinds; ++k) {
        W = std::max(W, frame(k, 4).w);
        H = std::max(H, frame(k, 4).h);
    }
    std::vector<std::vector<bool>> masks;
    for (int k = 0; k < kKinds; ++k) masks.push_back(silhouette(frame(k, 4), W, H));
    double worst = 0;
    for (int a = 0; a < kKinds; ++a)
        for (int b = a + 1; b < kKinds; ++b) {
            size_t inter = 0, uni = 0;
            for (size_t i = 0; i < masks[a].size(); ++i) {
                inter += masks[a][i] && masks[b][i];
                uni += masks[a][i] || masks[b][i];
            }
            double iou = static_cast<double>(inter) / std::max<size_t>(1, uni);
            worst = std::max(worst, iou);
            EXPECT_LT(iou, kMaxOverlap) << guestSheet(a) << " and " << guestSheet(b);
        }
    std::printf("closest pair of guest outlines overlaps %.3f\n", worst);
}

// The single pictures the game names and the ones the layouts are built from (the layouts'
// helper relies on these names), in res/img/common.
std::vector<std::string> commonPictures() {
    std::vector<std::string> v = {"balloon000.png",
                                  "buildmenubutton_0.png",
                                  "buildmenubutton_1.png",
                                  "badge.png",
                                  "badge_new.png",
                                  "smilebudge.png",
                                  "goldsmile.png",
                                  "NotificationON_0.png",
                                  "NotificationON_1.png",
                                  "NotificationOFF_0.png",
                                  "NotificationOFF_1.png",
                                  "collection_base.png",
                                  "collection2_base.png",
                                  "guestcell.png",
                                  "rirekisyo.png",
                                  "rirekisyo_1.png",
                                  "rirekisyo_2.png",
                                  "tutorial_arrow.png",
                                  "splash.png",
                                  "sns.png",
                                  "profile_frame.png",
                                  "popup_bg.png",
                                  "popup_small.png",
                                  "popup_title.png",
                                  "message_bar.png",
                                  "menu_bar.png",
                                  "status_slot.png",
                                  "list_tabbar.png",
                                  "list_bg.png",
                                  "dead_bubble.png",
                                  "tab_0.png",
                                  "tab_1.png",
                                  "toggle_0.png",
                                  "toggle_1.png"};
    for (int i = 0; i < 4; ++i) {
        v.push_back("faceicon_" + std::to_string(i) + ".png");
        v.push_back("tutorialdead_" + std::to_string(i) + ".png");
    }
    for (int i = 0; i < 3; ++i) v.push_back("note_" + std::to_string(i) + ".png");
    for (int i = 0; i < 5; ++i) v.push_back("tabicon_" + std::to_string(i) + ".png");
    for (const char* b : {"itembutton", "close", "twitter", "facebook", "ranking"})
        for (int look = 0; look < 2; ++look)
            v.push_back(std::string(b) + "_" + std::to_string(look) + ".png");
    for (const char* b : {"decide", "movie", "buy"})
        for (int look = 0; look < 3; ++look)
            v.push_back(std::string(b) + "_" + std::to_string(look) + ".png");
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 4; ++b)
            v.push_back("music" + std::to_string(a) + "_" + std::to_string(b) + ".png");
    return v;
}

std::string itemPortrait(int item) {
    return "human_" + std::to_string(item) + ".png";
}

TEST(PeopleArtPictures, EveryNamedPictureIsARealPicture) {
    for (const std::string& name : commonPictures()) {
        Picture p = loadPng(kCommon + "/" + name);
        ASSERT_TRUE(p.ok()) << name << " does not load";
        EXPECT_EQ(emptiness(p), "") << name;
    }
    // The title picture covers the whole design area, opaque.
    Picture splash = loadPng(kCommon + "/splash.png");
    ASSERT_EQ(splash.w, 640);
    ASSERT_EQ(splash.h, 1136);
    for (int y = 0; y < splash.h; y += 71)
        for (int x = 0; x < splash.w; x += 63) EXPECT_EQ(splash.alpha(x, y), 255) << x << "," << y;
}

TEST(PeopleArtPictures, ItemPortraitsAreFortyDifferentPictures) {
    std::vector<Picture> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(loadPng(kHuman + "/" + itemPortrait(i)));
        ASSERT_TRUE(items.back().ok()) << itemPortrait(i);
        EXPECT_EQ(emptiness(items.back()), "") << itemPortrait(i);
    }
    for (int a = 0; a < 40; ++a)
        for (int b = a + 1; b < 40; ++b)
            EXPECT_GT(differingShare(items[a], items[b]), 0.05)
                << itemPortrait(a) << " and " << itemPortrait(b) << " look the same";
}

TEST(PeopleArtPictures, LooksThatTheGameSwitchesBetweenDiffer) {
    // Pressed and disabled looks, the two states of the level-up switch and of the
    // notification switch, the two sides of the list's switch, the three card colours.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"buildmenubutton_0.png", "buildmenubutton_1.png"},
        {"NotificationON_0.png", "NotificationON_1.png"},
        {"NotificationOFF_0.png", "NotificationOFF_1.png"},
        {"NotificationON_0.png", "NotificationOFF_0.png"},
        {"toggle_0.png", "toggle_1.png"},
        {"tab_0.png", "tab_1.png"},
        {"close_0.png", "close_1.png"},
        {"decide_0.png", "decide_1.png"},
        {"decide_0.png", "decide_2.png"},
        {"movie_0.png", "movie_1.png"},
        {"buy_0.png", "buy_2.png"},
        {"itembutton_0.png", "itembutton_1.png"},
        {"note_0.png", "note_1.png"},
        {"note_1.png", "note_2.png"},
        {"rirekisyo.png", "rirekisyo_1.png"},
        {"rirekisyo_1.png", "rirekisyo_2.png"},
        {"collection_base.png", "collection2_base.png"},
        {"tutorialdead_0.png", "tutorialdead_2.png"},
        {"tutorialdead_2.png", "tutorialdead_3.png"},
    };
    for (const auto& pr : pairs) {
        Picture a = loadPng(kCommon + "/" + pr.first), b = loadPng(kCommon + "/" + pr.second);
        ASSERT_TRUE(a.ok() && b.ok()) << pr.first << " " << pr.second;
        EXPECT_EQ(a.w, b.w) << pr.first << " and " << pr.second << " differ in size";
        EXPECT_EQ(a.h, b.h) << pr.first << " and " << pr.second << " differ in size";
        EXPECT_GT(differingShare(a, b), 0.02) << pr.first << " and " << pr.second;
    }
}

TEST(PeopleArtPictures, RidaIdlesAndTheBoostBannerBlinks) {
    Sheet dead, band;
    ASSERT_TRUE(loadSheet(kHuman, "deadanime", dead));
    ASSERT_TRUE(loadSheet(kHuman, "band", band));
    ASSERT_EQ(dead.order.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        std::string name = "deadanime_" + std::to_string(i) + ".png";
        ASSERT_EQ(dead.order[i], name);
        EXPECT_EQ(emptiness(dead.frames[name]), "") << name;
        std::string next = "deadanime_" + std::to_string((i + 1) % 8) + ".png";
        EXPECT_GT(differingShare(dead.frames[name], dead.frames[next]), 0.005)
            << name << " and " << next;
    }
    ASSERT_EQ(band.order.size(), 2u);
    EXPECT_EQ(band.order[0], "band_0.png");
    EXPECT_EQ(band.order[1], "band_1.png");
    EXPECT_EQ(emptiness(band.frames["band_0.png"]), "");
    EXPECT_GT(differingShare(band.frames["band_0.png"], band.frames["band_1.png"]), 0.01);
}

// Every file below `dir`, by path relative to it.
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
    std::sort(out.begin(), out.end());
}

std::string baseName(const std::string& path) {
    size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string tool() {
    // The generator is built beside the resource tree: <build>/tools/art/people/vorn_people.
    std::string build = kRes.substr(0, kRes.find_last_of('/'));
    return build + "/tools/art/people/vorn_people";
}

std::string tempDir() {
    char tmpl[] = "/tmp/vorn_people_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

int run(const std::string& args) {
    return std::system(("'" + tool() + "' " + args + " >/dev/null 2>&1").c_str());
}

TEST(PeopleArtGenerator, WritesTheSameBytesEveryRunAndTheTreeHoldsThemOnce) {
    std::string a = tempDir(), b = tempDir();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(0, run("'" + a + "'"));
    ASSERT_EQ(0, run("'" + b + "'"));
    std::vector<std::string> fa, fb;
    listFiles(a, "", fa);
    listFiles(b, "", fb);
    ASSERT_EQ(fa, fb);
    // Guests, Rida, banner, portraits and every named interface picture are among them.
    std::set<std::string> written;
    for (const std::string& f : fa) written.insert(baseName(f));
    for (int k = 0; k < kKinds; ++k) {
        EXPECT_EQ(written.count(guestSheet(k) + ".plist"), 1u) << guestSheet(k);
        EXPECT_EQ(written.count(guestSheet(k) + ".png"), 1u) << guestSheet(k);
    }
    for (const char* n : {"deadanime.plist", "band.plist"}) EXPECT_EQ(written.count(n), 1u) << n;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(written.count(itemPortrait(i)), 1u) << i;
    for (const std::string& n : commonPictures()) EXPECT_EQ(written.count(n), 1u) << n;
    std::vector<std::string> tree;
    listFiles(kRes, "", tree);
    std::map<std::string, int> seen;
    for (const std::string& f : tree) ++seen[baseName(f)];
    for (const std::string& f : fa) {
        SCOPED_TRACE(f);
        std::string first = readFile(a + "/" + f);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == readFile(b + "/" + f)) << "differs between two runs";
        EXPECT_TRUE(first == readFile(kRes + "/" + f)) << "missing or stale in the resource tree";
        // The search paths would silently pick one of two files of the same name.
        EXPECT_EQ(seen[baseName(f)], 1) << "name occurs more than once in the resource tree";
    }
    std::system(("rm -rf '" + a + "' '" + b + "'").c_str());
}

TEST(PeopleArtGenerator, RefusesBadArgumentsAndUnwritableOutput) {
    EXPECT_NE(0, std::system(("'" + tool() + "' >/dev/null 2>&1").c_str()));
    EXPECT_NE(0, run("/tmp --bogus"));
    EXPECT_NE(0, run("/tmp --contact"));
    // A file where the output folder should be: the generator reports failure.
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/res") << "not a folder";
    EXPECT_NE(0, run("'" + dir + "'"));
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
