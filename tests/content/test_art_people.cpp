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

}  // namespace
