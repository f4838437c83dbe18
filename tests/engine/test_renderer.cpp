// The renderer's output: upright pictures copied pixel-exactly, flipped, mirrored, scaled,
// stretched and turned sprites on their probes, large pictures cut to their visible parts, the
// frame's counts of draw calls and pixels, and file pictures decoded on first draw and released
// when no frame drew them for a while.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int64_t kScreen = 640 * 1136;

// An RGBA picture given pixel by pixel.
struct Picture {
    int w, h;
    std::vector<Color4> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_) {}
    Color4& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    SDL_Surface* surface() const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                const Color4& c = px[static_cast<size_t>(y) * w + x];
                row[x * 4] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        return s;
    }
};

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Stage::instance().shutdown();
        StageOptions o;
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
        char tmpl[] = "/tmp/vorn-renderer-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        scene.reset();
        Stage::instance().shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(kFrame);
    }
    TexturePtr texture(const Picture& p) {
        SDL_Surface* s = p.surface();
        TexturePtr t = Textures::instance().fromSurface(s, "");
        SDL_FreeSurface(s);
        return t;
    }
    // The picture written as a PNG file of the temporary folder; its path.
    std::string png(const Picture& p, const std::string& name) {
        SDL_Surface* s = p.surface();
        std::string path = dir + "/" + name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }
    // A picture of four quadrants: red top-left, green top-right, blue bottom-left, white
    // bottom-right (as the image is seen, top row first).
    static Picture quadrants(int size) {
        Picture p(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                bool right = x >= size / 2, bottom = y >= size / 2;
                p.at(x, y) = bottom ? (right ? Color4(255, 255, 255, 255) : Color4(0, 0, 255, 255))
                                    : (right ? Color4(0, 255, 0, 255) : Color4(255, 0, 0, 255));
            }
        }
        return p;
    }
    Color4 at(float x, float y) {
        Vec2 p = Renderer::instance().designToPixel(Vec2(x, y));
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Color4 pixel(int x, int y) {
        uint8_t px[4] = {0, 0, 0, 0};
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return Color4(px[0], px[1], px[2], px[3]);
    }
    // The output's pixels of a rectangle (output pixels, origin top-left), row by row.
    std::vector<Color4> read(int x, int y, int w, int h) {
        std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
        SDL_Rect r{x, y, w, h};
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32,
                             raw.data(), w * 4);
        std::vector<Color4> out;
        for (size_t i = 0; i < raw.size(); i += 4)
            out.emplace_back(raw[i], raw[i + 1], raw[i + 2], raw[i + 3]);
        return out;
    }

    ScenePtr scene;
    std::string dir;
};

// Every pixel of a picture drawn at its own size at a whole position is the picture's pixel,
// whether the picture was made from pixels or decoded from a file on its first draw.
TEST_F(RendererTest, AnUprightPictureDrawnOneToOneAtAWholePositionIsPixelExact) {
    Picture p(37, 23);
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x)
            p.at(x, y) = Color4(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                static_cast<uint8_t>((x * y) % 256), 255);
    }
    TexturePtr file = Textures::instance().get(png(p, "exact.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->sdl(), nullptr) << "nothing is decoded before the first draw";
    EXPECT_EQ(file->width(), 37);
    EXPECT_EQ(file->height(), 23);
    for (TexturePtr t : {texture(p), file}) {
        scene->removeAllChildren();
        auto s = Sprite::create();
        s->setTexture(t);
        s->setAnchor(Vec2(0, 0));
        s->setPosition(101, 1136 - 200 - 23);  // its top-left pixel at (101, 200)
        scene->addChild(s);
        frames(1);
        std::vector<Color4> got = read(101, 200, p.w, p.h);
        int wrong = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if (!(got[static_cast<size_t>(y) * p.w + x] == p.at(x, y))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << t->name();
        EXPECT_EQ(pixel(100, 200), Color4(0, 0, 0, 255)) << "nothing left of the picture";
        EXPECT_EQ(pixel(101 + 37, 222), Color4(0, 0, 0, 255)) << "nothing right of it";
        EXPECT_EQ(Renderer::instance().drawCalls(), 1);
        EXPECT_EQ(Renderer::instance().pixels(), 37 * 23);
    }
    EXPECT_NE(file->sdl(), nullptr);
}

// A 40 × 40 picture of quadrants centred at (320, 568), transformed; each probe (relative to
// the centre, design units, y upwards) finds the quadrant the transform puts there.
TEST_F(RendererTest, FlippedMirroredScaledStretchedAndTurnedSpritesMatchTheirProbes) {
    const Color4 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
        white(255, 255, 255, 255), none(0, 0, 0, 255);
    struct Probe {
        float x, y;
        Color4 color;
    };
    struct Case {
        const char* what;
        bool flipX, flipY;
        float sx, sy, rotation;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"as it is",
         false,
         false,
         1,
         1,
         0,
         {{-10, 10, red}, {10, 10, green}, {-10, -10, blue}, {10, -10, white}, {25, 0, none}}},
        {"flipped in x",
         true,
         false,
         1,
         1,
         0,
         {{-10, 10, green}, {10, 10, red}, {-10, -10, white}, {10, -10, blue}}},
        {"flipped in y",
         false,
         true,
         1,
         1,
         0,
         {{-10, 10, blue}, {10, 10, white}, {-10, -10, red}, {10, -10, green}}},
        {"mirrored by a negative x scale",
         false,
         false,
         -1,
         1,
         0,
         {{-10, 10, green}, {10, 10, red}, {-10, -10, white}, {10, -10, blue}}},
        {"flipped and mirrored: back as it was",
         true,
         false,
         -1,
         1,
         0,
         {{-10, 10, red}, {10, 10, green}, {-10, -10, blue}, {10, -10, white}}},
        {"scaled twice",
         false,
         false,
         2,
         2,
         0,
         {{-35, 35, red}, {35, 35, green}, {-35, -35, blue}, {35, -35, white}, {45, 0, none}}},
        {"stretched (2, 0.5)",
         false,
         false,
         2,
         0.5f,
         0,
         {{-35, 8, red}, {35, 8, green}, {-35, -8, blue}, {35, -8, white}, {0, 15, none}}},
        {"a quarter turn clockwise",
         false,
         false,
         1,
         1,
         90,
         {{10, 10, red}, {10, -10, green}, {-10, -10, white}, {-10, 10, blue}}},
        {"a quarter turn anticlockwise",
         false,
         false,
         1,
         1,
         270,
         {{-10, -10, red}, {-10, 10, green}, {10, 10, white}, {10, -10, blue}}},
        {"a quarter turn, mirrored and stretched (-2, 1)",
         false,
         false,
         -2,
         1,
         90,
         {{10, 35, green}, {10, -35, red}, {-10, -35, blue}, {-10, 35, white}, {0, 45, none}}},
        {"a quarter turn of a flipped picture",
         false,
         true,
         1,
         1,
         90,
         {{10, 10, blue}, {10, -10, white}, {-10, -10, green}, {-10, 10, red}}},
        {"half a turn",
         false,
         false,
         1,
         1,
         180,
         {{10, -10, red}, {-10, -10, green}, {10, 10, blue}, {-10, 10, white}}},
        {"an eighth of a turn",
         false,
         false,
         1,
         1,
         45,
         {{0, 20, red}, {20, 0, green}, {0, -20, white}, {-20, 0, blue}, {25, 25, none}}},
    };
    TexturePtr t = texture(quadrants(40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        auto s = Sprite::create();
        s->setTexture(t);
        s->setPosition(320, 568);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        scene->addChild(s);
        frames(1);
        for (const Probe& p : c.probes)
            EXPECT_EQ(at(320 + p.x, 568 + p.y), p.color) << "probe " << p.x << ", " << p.y;
    }
}

// The counts of the last drawn frame: one call and the covered pixels per upright picture or
// rectangle (clipped to the output), the area of a turned one, the batches of turned ones.
TEST_F(RendererTest, TheFrameCountsItsDrawCallsAndThePixelsTheyCover) {
    TexturePtr t = texture(quadrants(40));
    struct Case {
        const char* what;
        std::vector<std::vector<float>> sprites;  // x, y, scale x, scale y, rotation
        int calls;
        int64_t pixels;
        int64_t tolerance;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0, 0, 0},
        {"one 40 x 40", {{100, 100, 1, 1, 0}}, 1, 1600, 0},
        {"two, one stretched to 80 x 20",
         {{100, 100, 1, 1, 0}, {300, 300, 2, 0.5f, 0}},
         2,
         1600 + 1600,
         0},
        {"half of it beyond the left edge", {{0, 100, 1, 1, 0}}, 1, 800, 0},
        {"wholly outside", {{-100, 100, 1, 1, 0}}, 1, 0, 0},
        {"turned: its area", {{300, 300, 1, 1, 30}}, 1, 1600, 4},
        {"two turned in one batch", {{300, 300, 1, 1, 30}, {400, 400, 1, 1, 60}}, 1, 3200, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        for (const auto& v : c.sprites) {
            auto s = Sprite::create();
            s->setTexture(t);
            s->setPosition(v[0], v[1]);
            s->setScale(v[2], v[3]);
            s->setRotation(v[4]);
            scene->addChild(s);
        }
        frames(1);
        EXPECT_EQ(Renderer::instance().drawCalls(), c.calls);
        EXPECT_NEAR(static_cast<double>(Renderer::instance().pixels()),
                    static_cast<double>(c.pixels), static_cast<double>(c.tolerance));
    }
}

// A large picture is copied only where it has visible pixels, its opaque parts without
// blending; what it shows is what the whole picture drawn over the ground would show.
TEST_F(RendererTest, ALargePictureIsCutToWhatItCovers) {
    // 512 × 512, clear but for an opaque square at (96..128, 96..128) and a half-transparent
    // strip at rows 400..410.
    Picture p(512, 512);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            if (x >= 96 && x < 128 && y >= 96 && y < 128)
                p.at(x, y) = Color4(0, 200, 0, 255);
            else if (y >= 400 && y < 410)
                p.at(x, y) = Color4(0, 0, 255, 128);
            else
                p.at(x, y) = Color4(0, 0, 0, 0);
        }
    }
    TexturePtr t = Textures::instance().get(png(p, "layer.png"));
    ASSERT_TRUE(t);
    Picture ground(4, 4);
    for (Color4& c : ground.px) c = Color4(200, 0, 0, 255);
    auto under = Sprite::create();
    under->setTexture(texture(ground));
    under->setAnchor(Vec2(0, 0));
    under->setScale(160, 284);  // the whole design area
    scene->addChild(under);
    auto layer = Sprite::create();
    layer->setTexture(t);
    layer->setAnchor(Vec2(0, 0));
    layer->setPosition(0, 1136 - 512);  // its top-left at pixel (0, 0)
    scene->addChild(layer);
    frames(1);
    // The ground's 640 x 1136 and the layer's two visible parts: the square (two tiles of 16
    // wide, two high) and the strip's band of 16 rows across the picture. The ground, a scaled
    // picture drawn from its copy at the shown size, is left out under the opaque square.
    const int64_t square = 32 * 32, strip = 512 * 16;
    EXPECT_EQ(Renderer::instance().pixels(), kScreen - square + square + strip);
    EXPECT_EQ(pixel(100, 100), Color4(0, 200, 0, 255));
    EXPECT_EQ(pixel(200, 100), Color4(200, 0, 0, 255));
    EXPECT_EQ(pixel(600, 405), Color4(200, 0, 0, 255)) << "beyond the picture";
    Color4 mixed = pixel(300, 405);
    EXPECT_NEAR(mixed.r, 100, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
    EXPECT_EQ(pixel(300, 395), Color4(200, 0, 0, 255));
}

// File pictures hold decoded pixels only while frames draw them: a picture left out of the
// frames for a while is released, and the next draw decodes it again.
TEST_F(RendererTest, FilePicturesDecodeOnFirstDrawAndAreReleasedWhenNotShown) {
    TexturePtr t = Textures::instance().get(png(quadrants(40), "shown.png"));
    ASSERT_TRUE(t);
    const size_t before = Texture::decodedBytes();
    auto s = Sprite::create();
    s->setTexture(t);
    s->setPosition(320, 568);
    scene->addChild(s);
    EXPECT_EQ(t->sdl(), nullptr);
    frames(1);
    EXPECT_NE(t->sdl(), nullptr);
    EXPECT_EQ(Texture::decodedBytes(), before + 40 * 40 * 4);
    s->setVisible(false);
    frames(static_cast<int>(Renderer::kKeepFrames) - 1);
    EXPECT_NE(t->sdl(), nullptr) << "kept for a while";
    frames(2);
    EXPECT_EQ(t->sdl(), nullptr) << "released";
    EXPECT_EQ(Texture::decodedBytes(), before);
    s->setVisible(true);
    frames(1);
    EXPECT_NE(t->sdl(), nullptr);
    EXPECT_EQ(at(310, 578), Color4(255, 0, 0, 255));
}

// A file with a PNG header whose pixels do not decode is known by its size, says so once at its
// first draw, and draws nothing; a file that is no PNG at all is no texture.
TEST_F(RendererTest, AnUndecodablePictureIsLoggedOnceAndDrawsNothing) {
    std::string good = png(quadrants(40), "good.png");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string broken = dir + "/broken.png";
    std::ofstream(broken, std::ios::binary) << bytes.substr(0, 40) << std::string(200, 'x');
    std::string text = dir + "/text.png";
    std::ofstream(text, std::ios::binary) << "not a picture at all";

    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string&, const std::string& line) {
        if (level >= LogLevel::Warn) warnings.push_back(line);
    });
    EXPECT_FALSE(Textures::instance().get(text));
    TexturePtr t = Textures::instance().get(broken);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 40);
    auto s = Sprite::create();
    s->setTexture(t);
    s->setPosition(320, 568);
    scene->addChild(s);
    frames(3);
    setLogSink(nullptr);
    int decodeWarnings = 0;
    for (const std::string& w : warnings) {
        if (w.find("broken.png") != std::string::npos &&
            w.find("cannot decode") != std::string::npos)
            ++decodeWarnings;
    }
    EXPECT_EQ(decodeWarnings, 1);
    EXPECT_EQ(at(310, 578), Color4(0, 0, 0, 255));
    EXPECT_EQ(Renderer::instance().drawCalls(), 0);
}

}  // namespace

// A picture drawn scaled and blended is drawn from a copy at its shown size; every pixel of the
// output is the one SDL's own scaled, blended copy of the picture gives over the same ground:
// shrunk and enlarged, by uneven factors, a part of a sheet, tinted and faded, over a ground
// that is itself translucent in places, reaching past the output's edge (SDL's way there).
TEST_F(RendererTest, AScaledPictureGivesThePixelsOfSDLsOwnScaledCopy) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Alpha 0, 255 or anything between, in about equal shares.
    auto noise = [&](int w, int h, bool groundLike) {
        Picture p(w, h);
        for (Color4& c : p.px) {
            const uint32_t v = next();
            const int kind = static_cast<int>(v % 3);
            const uint8_t a = groundLike ? static_cast<uint8_t>(kind == 0 ? 160 + v % 96 : 255)
                                         : static_cast<uint8_t>(kind == 0   ? 0
                                                                : kind == 1 ? 255
                                                                            : (v >> 4) % 256);
            c = Color4(static_cast<uint8_t>(v >> 2), static_cast<uint8_t>(v >> 7),
                       static_cast<uint8_t>(v >> 12), a);
        }
        return p;
    };
    TexturePtr ground = texture(noise(640, 1136, true));
    SDL_SetTextureBlendMode(ground->sdl(), SDL_BLENDMODE_NONE);
    TexturePtr sheet = texture(noise(400, 300, false));
    struct Case {
        const char* what;
        SDL_Rect src;  // in the sheet
        SDL_Rect dst;  // output pixels
        Color4 color;
    };
    const Color4 white(255, 255, 255, 255);
    const std::vector<Case> cases = {
        {"shrunk to 0.9", {0, 0, 188, 190}, {23, 131, 170, 171}, white},
        {"shrunk unevenly", {0, 0, 260, 58}, {9, 13, 202, 46}, white},
        {"enlarged", {3, 5, 97, 61}, {100, 400, 301, 177}, white},
        {"one pixel less one way, two more the other", {50, 60, 33, 33}, {5, 5, 32, 35}, white},
        {"a part of the sheet, halved", {200, 100, 200, 200}, {300, 700, 100, 100}, white},
        {"faded", {0, 0, 130, 24}, {56, 812, 104, 20}, Color4(255, 255, 255, 98)},
        {"tinted", {10, 10, 132, 132}, {527, 921, 106, 106}, Color4(200, 150, 90, 255)},
        {"tinted and faded", {10, 10, 132, 132}, {7, 921, 106, 106}, Color4(90, 250, 30, 13)},
        {"past the right edge", {0, 0, 100, 112}, {600, 932, 76, 86}, white},
    };
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    Renderer& r = Renderer::instance();
    auto quad = [&](const Texture* t, const SDL_Rect& src, const SDL_Rect& dst, Color4 color) {
        const float x0 = static_cast<float>(dst.x), x1 = static_cast<float>(dst.x + dst.w);
        const float top = 1136.0f - dst.y, bottom = 1136.0f - (dst.y + dst.h);
        const Vec2 corners[4] = {Vec2(x0, bottom), Vec2(x1, bottom), Vec2(x1, top), Vec2(x0, top)};
        const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
        r.drawQuad(t, corners, src.x / tw, src.y / th, (src.x + src.w) / tw, (src.y + src.h) / th,
                   color, BlendMode::Normal);
    };
    const SDL_Rect all{0, 0, 640, 1136};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL's copy over the ground the renderer drew.
        r.beginFrame(Color4(0, 0, 0, 255));
        quad(ground.get(), all, all, white);
        r.endFrame();
        SDL_SetTextureColorMod(sheet->sdl(), c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(sheet->sdl(), c.color.a);
        SDL_SetTextureBlendMode(sheet->sdl(), SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(sdl, sheet->sdl(), &c.src, &c.dst);
        const std::vector<Color4> expected = read(0, 0, 640, 1136);
        // The renderer's.
        r.beginFrame(Color4(0, 0, 0, 255));
        quad(ground.get(), all, all, white);
        quad(sheet.get(), c.src, c.dst, c.color);
        r.endFrame();
        const std::vector<Color4> got = read(0, 0, 640, 1136);
        int differ = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const Color4 &a = got[i], &b = expected[i];
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differ;
        }
        EXPECT_EQ(differ, 0);
    }
    // The copies at the shown size are held while drawn, and counted.
    EXPECT_GT(r.sizedBytes(), 0u);
}
