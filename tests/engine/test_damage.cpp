// Damage drawing: a frame drawn only where it differs from the last one has the pixels of the
// same frame drawn in full, whatever changed (a sprite moved, faded, went, a text changed, a
// scaled or turned picture moved, a clip moved), and a frame in which nothing changed draws
// nothing. Also: the parts of a large picture that later opaque pixels cover are left out
// without changing a pixel. And the window's scaler shows any part of a frame as the whole
// frame would show it.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/FrameScaler.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"
#include "engine/ui/ListView.h"

using namespace engine;

namespace {

// A picture whose neighbouring pixels all differ.
SDL_Surface* busyPicture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4] = static_cast<uint8_t>(x * 37 + y * 11);
            row[x * 4 + 1] = static_cast<uint8_t>(x * 5 + y * 53);
            row[x * 4 + 2] = static_cast<uint8_t>((x ^ y) * 29);
            row[x * 4 + 3] = 255;
        }
    }
    return s;
}

const char* const kFont = "res/fonts/rounded-x-mplus-1p-bold.ttf";

class DamageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedRoot_ = Files::instance().resourceRoot();
        savedPaths_ = Files::instance().searchPaths();
        Stage::instance().shutdown();
        Files::instance().setResourceRoot(VORN_TEST_RESOURCES);
        Files::instance().setSearchPaths({});
        FontChain::instance().setFallbacks(FontChain::defaultFallbacks());
        StageOptions o;
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
    }
    void TearDown() override {
        Renderer::instance().setDamageDrawing(false);
        scene.reset();
        Stage::instance().shutdown();
        Files::instance().setResourceRoot(savedRoot_);
        Files::instance().setSearchPaths(savedPaths_);
    }
    // A picture of w × h pixels whose every pixel differs from its neighbours, so a copy that
    // samples one pixel off shows; `alpha` for all of them, or a transparent border of 3 pixels.
    // With `file`, written as a PNG and read back, so the renderer knows its opaque parts.
    TexturePtr picture(int w, int h, uint8_t alpha, bool border = false, bool file = false) {
        SDL_Surface* s = busyPicture(w, h);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                const bool edge = border && (x < 3 || y < 3 || x >= w - 3 || y >= h - 3);
                row[x * 4 + 3] = edge ? 0 : alpha;
            }
        }
        TexturePtr t;
        if (file) {
            const std::string path = ::testing::TempDir() + "vorn-damage-" + std::to_string(w) +
                                     "x" + std::to_string(h) + ".png";
            EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
            t = Textures::instance().getPath(path);
        } else {
            t = Textures::instance().fromSurface(s, "");
        }
        SDL_FreeSurface(s);
        return t;
    }
    SpritePtr sprite(const TexturePtr& t, float x, float y, Node* parent = nullptr) {
        auto s = Sprite::create();
        s->setTexture(t);
        s->setPosition(x, y);
        (parent ? parent : scene.get())->addChild(s);
        return s;
    }
    std::vector<uint8_t> output() {
        const Size out = Stage::instance().outputSize();
        const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                             px.data(), w * 4);
        return px;
    }
    int64_t damagedArea() {
        int64_t area = 0;
        for (const SDL_Rect& r : Renderer::instance().damage())
            area += static_cast<int64_t>(r.w) * r.h;
        return area;
    }
    // Draws the scene by its damage, then in full, and compares the two pictures; the damage
    // must have been less than the whole output.
    void expectDamageEqualsFull(const std::string& what) {
        SCOPED_TRACE(what);
        Renderer& r = Renderer::instance();
        Stage::instance().render();
        const int64_t area = damagedArea();
        const std::vector<uint8_t> byDamage = output();
        r.invalidate();
        Stage::instance().render();
        const std::vector<uint8_t> full = output();
        ASSERT_EQ(byDamage.size(), full.size());
        size_t differ = 0, first = full.size();
        for (size_t i = 0; i < full.size(); i += 4) {
            if (byDamage[i] != full[i] || byDamage[i + 1] != full[i + 1] ||
                byDamage[i + 2] != full[i + 2] || byDamage[i + 3] != full[i + 3]) {
                if (first == full.size()) first = i / 4;
                ++differ;
            }
        }
        const int w = static_cast<int>(Stage::instance().outputSize().width);
        EXPECT_EQ(differ, 0u) << "first at " << first % w << ", " << first / w;
        EXPECT_GT(area, 0) << "something changed";
        EXPECT_LT(area, 640 * 1136 / 2) << "drawn by its damage, not whole";
    }

    ScenePtr scene;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// Each change is drawn by its damage over a scene of overlapping pictures (an opaque ground,
// half-transparent and bordered pictures, scaled and turned ones) and compared with the full
// frame.
TEST_F(DamageTest, AFrameDrawnByItsDamageEqualsTheFullFrame) {
    Renderer::instance().setDamageDrawing(true);
    TexturePtr ground = picture(640, 1136, 255);
    auto base = sprite(ground, 320, 568);
    TexturePtr card = picture(90, 70, 200, true);
    TexturePtr solid = picture(60, 44, 255);
    auto moving = sprite(card, 200, 300);
    auto fading = sprite(solid, 420, 700);
    auto leaving = sprite(card, 500, 200);
    auto scaled = sprite(card, 300, 900);
    scaled->setScale(1.37f, 0.71f);
    auto turned = sprite(solid, 150, 800);
    turned->setRotation(23);
    auto over = sprite(card, 230, 320);  // partly over the moving one
    // A stretched picture with a small one passing over a part of it.
    auto stretched = sprite(picture(69, 112, 255), 150, 560);
    stretched->setScale(2.45f, 1.43f);
    auto passing = sprite(solid, 60, 520);
    auto label = Label::create("12.3A", kFont, 40);
    label->setPosition(320, 1000);
    scene->addChild(label);
    auto list = ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(400, 400);
    scene->addChild(list);
    auto inList = sprite(card, 60, 60, list.get());
    Stage::instance().render();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a sprite moves by a pixel", [&] { moving->setPosition(201, 300); }},
        {"a sprite moves under another", [&] { moving->setPosition(236, 318); }},
        {"a sprite fades", [&] { fading->setOpacity(120); }},
        {"an opaque sprite fades in again", [&] { fading->setOpacity(255); }},
        {"a sprite goes", [&] { leaving->removeFromParent(); }},
        {"a text changes", [&] { label->setText("12.4A"); }},
        {"a text gets longer", [&] { label->setText("1.234B"); }},
        {"a scaled sprite moves", [&] { scaled->setPosition(307.5f, 903); }},
        {"a scaled sprite changes its scale", [&] { scaled->setScale(1.5f, 0.8f); }},
        {"a turned sprite turns", [&] { turned->setRotation(31); }},
        {"a sprite passes over a part of a stretched one", [&] { passing->setPosition(90, 530); }},
        {"further over it", [&] { passing->setPosition(133, 547); }},
        {"and further", [&] { passing->setPosition(181, 580); }},
        {"and out of it", [&] { passing->setPosition(260, 640); }},
        {"a tinted sprite", [&] { over->setColor(Color3(255, 120, 40)); }},
        {"a sprite in a clip moves", [&] { inList->setPosition(140, 120); }},
        {"the clip moves", [&] { list->setPosition(380, 420); }},
        {"two things at once, far apart",
         [&] {
             moving->setPosition(100, 100);
             fading->setPosition(560, 1050);
         }},
    };
    for (const Step& s : steps) {
        s.change();
        expectDamageEqualsFull(s.what);
    }
}

// A frame in which nothing changed draws nothing and leaves the output as it was.
TEST_F(DamageTest, AFrameWithoutChangeDrawsNothing) {
    Renderer::instance().setDamageDrawing(true);
    sprite(picture(640, 1136, 255), 320, 568);
    sprite(picture(90, 70, 200, true), 200, 300);
    Stage::instance().render();
    EXPECT_GT(Renderer::instance().drawCalls(), 0);
    const std::vector<uint8_t> before = output();
    Stage::instance().render();
    EXPECT_TRUE(Renderer::instance().damage().empty());
    EXPECT_EQ(Renderer::instance().drawCalls(), 0);
    EXPECT_EQ(Renderer::instance().pixels(), 0);
    EXPECT_EQ(output(), before);
}

// A large opaque picture is not drawn where later opaque pixels cover it, and the frame's
// pixels are those of the pictures drawn one over the other.
TEST_F(DamageTest, WhatLaterOpaquePixelsCoverIsLeftOut) {
    TexturePtr ground = picture(640, 1136, 255);
    sprite(ground, 320, 568);
    Stage::instance().render();
    const int64_t alone = Renderer::instance().pixels();
    EXPECT_EQ(alone, 640 * 1136);
    // An opaque 200 × 100 picture over it, and a half-transparent one that hides nothing.
    auto cover = sprite(picture(200, 100, 255, false, true), 320, 568);
    auto glass = sprite(picture(100, 100, 128), 100, 100);
    Stage::instance().render();
    EXPECT_EQ(Renderer::instance().pixels(), 640 * 1136 + 100 * 100);
    const std::vector<uint8_t> culled = output();
    // The same pictures with the ground drawn last but one, under nothing: every pixel drawn.
    cover->setZ(-1);
    Stage::instance().render();
    EXPECT_EQ(Renderer::instance().pixels(), 640 * 1136 + 200 * 100 + 100 * 100);
    cover->setZ(0);
    Stage::instance().render();
    EXPECT_EQ(output(), culled);
    // The pixels where the cover lies are the cover's, around it the ground's.
    const std::vector<uint8_t> px = output();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 640 + x) * 4]; };
    // Output (220, 518) is the cover's pixel (0, 0), (219, 518) the ground's (219, 518).
    EXPECT_EQ(at(220, 518)[0], 0);
    EXPECT_EQ(at(219, 518)[0], static_cast<uint8_t>(219 * 37 + 518 * 11));
}

}  // namespace

namespace {

uint32_t pixelOf(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             y * s->pitch)[x];
}

// The window's picture: any part of the window scaled alone has the pixels of the whole window
// scaled, and the parts a changed rectangle of the picture reaches hold every window pixel that
// changes with it; at 1:1 it is the picture itself.
TEST(FrameScaler, APartScaledAloneEqualsTheWholeAndItsCoverHoldsEveryChange) {
    const int pw = 64, ph = 114;
    SDL_Surface* picture = busyPicture(pw, ph);
    struct Case {
        const char* what;
        int windowW, windowH;
        SDL_Rect target;
    };
    const Case cases[] = {
        {"smaller, letter-boxed", 60, 90, SDL_Rect{5, 0, 50, 90}},
        {"larger", 200, 300, SDL_Rect{16, 0, 168, 300}},
        {"1:1", 64, 114, SDL_Rect{0, 0, 64, 114}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameScaler scaler;
        scaler.setUp(pw, ph, c.target);
        // A window surface in the display's usual channel order.
        SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormat(0, c.windowW, c.windowH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* parts =
            SDL_CreateRGBSurfaceWithFormat(0, c.windowW, c.windowH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(scaler.scale(picture, whole, c.target));
        SDL_FillRect(parts, nullptr, 0);
        // Uneven strips, so that the parts start at every phase of the scale.
        for (int y = c.target.y; y < c.target.y + c.target.h; y += 7)
            for (int x = c.target.x; x < c.target.x + c.target.w; x += 5)
                ASSERT_TRUE(scaler.scale(picture, parts, SDL_Rect{x, y, 5, 7}));
        int differ = 0;
        for (int y = c.target.y; y < c.target.y + c.target.h; ++y)
            for (int x = c.target.x; x < c.target.x + c.target.w; ++x)
                differ += pixelOf(whole, x, y) != pixelOf(parts, x, y);
        EXPECT_EQ(differ, 0);
        if (c.target.w == pw) {
            int off = 0;
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) {
                    const uint8_t* p =
                        static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
                    uint8_t r, g, b;
                    SDL_GetRGB(pixelOf(whole, x, y), whole->format, &r, &g, &b);
                    off += r != p[0] || g != p[1] || b != p[2];
                }
            EXPECT_EQ(off, 0) << "1:1 shows the picture as it is";
        }
        // A change of the picture inside `changed` alters window pixels only inside its cover.
        const SDL_Rect changed{21, 40, 9, 13};
        SDL_Surface* altered = busyPicture(pw, ph);
        for (int y = changed.y; y < changed.y + changed.h; ++y)
            for (int x = changed.x; x < changed.x + changed.w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(altered->pixels) +
                                            y * altered->pitch)[x] ^= 0x00808080;
        ASSERT_TRUE(scaler.scale(altered, parts, c.target));
        const SDL_Rect cover = scaler.cover(changed);
        int outside = 0, inside = 0;
        for (int y = c.target.y; y < c.target.y + c.target.h; ++y)
            for (int x = c.target.x; x < c.target.x + c.target.w; ++x) {
                if (pixelOf(whole, x, y) == pixelOf(parts, x, y)) continue;
                const SDL_Point p{x, y};
                (SDL_PointInRect(&p, &cover) ? inside : outside) += 1;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        SDL_FreeSurface(altered);
        SDL_FreeSurface(whole);
        SDL_FreeSurface(parts);
    }
    SDL_FreeSurface(picture);
}

}  // namespace
