// The motion-streak trail: which points it keeps, and what a software-rendered frame shows of
// it (width, fading from the head, texture across the stroke, additive blending, parent space).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"
#include "engine/Trail.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
const Color3 kStreak(200, 200, 250);

class TrailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Stage::instance().shutdown();
        StageOptions o;
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
    }
    void TearDown() override { Stage::instance().shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(kFrame);
    }
    // A w × h texture, opaque white where `opaque(x, y)` holds and clear elsewhere.
    template <class F>
    TexturePtr texture(int w, int h, F opaque, const std::string& name) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Uint32 c = opaque(x, y) ? SDL_MapRGBA(s->format, 255, 255, 255, 255)
                                        : SDL_MapRGBA(s->format, 255, 255, 255, 0);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = c;
            }
        }
        TexturePtr t = Textures::instance().fromSurface(s, name);
        SDL_FreeSurface(s);
        return t;
    }
    TexturePtr white() {
        return texture(
            8, 8, [](int, int) { return true; }, "trail-white");
    }
    // Moves `trail` from (x0, y) to the right by `stepX` a frame for `count` frames.
    void sweep(Trail& trail, float x0, float y, float stepX, int count) {
        for (int i = 0; i < count; ++i) {
            trail.setPosition(x0 + stepX * static_cast<float>(i), y);
            frames(1);
        }
    }
    Color4 at(float x, float y) {
        Stage::instance().render();
        Vec2 p = Renderer::instance().designToPixel(Vec2(x, y));
        uint8_t px[4] = {0, 0, 0, 0};
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return Color4(px[0], px[1], px[2], px[3]);
    }
    ScenePtr scene;
};

TEST_F(TrailTest, RecordsAPointPerMinimumSegmentAndDropsFadedOnes) {
    auto trail = Trail::create(0.5f, 10, 20, kStreak, white());
    trail->setPosition(100, 100);
    scene->addChild(trail);
    frames(1);
    EXPECT_EQ(trail->pointCount(), 1u);
    trail->setPosition(105, 100);  // less than the minimum segment
    frames(1);
    EXPECT_EQ(trail->pointCount(), 1u);
    trail->setPosition(110, 100);  // 10 from the last point
    frames(1);
    EXPECT_EQ(trail->pointCount(), 2u);
    frames(2);  // not moving adds nothing
    EXPECT_EQ(trail->pointCount(), 2u);
    frames(30);  // 0.5 s: every point has faded, and a head at rest records no new one
    EXPECT_EQ(trail->pointCount(), 0u);
    frames(40);
    EXPECT_EQ(trail->pointCount(), 0u);

    trail->pause();  // a paused trail neither records nor fades
    trail->setPosition(300, 100);
    frames(5);
    EXPECT_EQ(trail->pointCount(), 0u);
    trail->resume();
    frames(1);
    EXPECT_EQ(trail->pointCount(), 1u);
    trail->reset();
    EXPECT_EQ(trail->pointCount(), 0u);
}

TEST_F(TrailTest, AFrameShowsTheStrokeFadingFromTheHead) {
    auto trail = Trail::create(0.8f, 1, 20, kStreak, white());
    trail->setBlend(BlendMode::Additive);
    scene->addChild(trail, 10000, 1000);
    sweep(*trail, 100, 500, 20, 21);  // the head ends at (500, 500)

    Color4 head = at(490, 500);
    EXPECT_NEAR(head.r, 200, 8);
    EXPECT_NEAR(head.g, 200, 8);
    EXPECT_GE(head.b, 240);
    // The oldest point (at x = 100) is 20 frames old: 1 - (20/60)/0.8 of the colour is left.
    Color4 tail = at(102, 500);
    EXPECT_NEAR(tail.r, 200 * (1 - (20.0 / 60) / 0.8), 15);
    Color4 middle = at(300, 500);
    EXPECT_GT(middle.r, tail.r);
    EXPECT_LT(middle.r, head.r);
    // 20 units wide: lit 8 above and below the path, dark 13 away and beyond the ends.
    EXPECT_GT(at(300, 508).r, 100);
    EXPECT_GT(at(300, 492).r, 100);
    EXPECT_EQ(at(300, 513), Color4(0, 0, 0, 255));
    EXPECT_EQ(at(300, 487), Color4(0, 0, 0, 255));
    EXPECT_EQ(at(90, 500), Color4(0, 0, 0, 255));
    EXPECT_EQ(at(515, 500), Color4(0, 0, 0, 255));

    Stage::instance().render();
    std::string shot = ::testing::TempDir() + "vorn-trail-" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(Stage::instance().screenshot(shot));
    std::remove(shot.c_str());

    frames(48);  // the whole streak has faded 0.8 s after the head stopped
    EXPECT_EQ(at(490, 500), Color4(0, 0, 0, 255));
    EXPECT_EQ(at(300, 500), Color4(0, 0, 0, 255));
}

TEST_F(TrailTest, AdditiveBlendingAddsToWhatLiesBelow) {
    auto ground = Sprite::create();
    ground->setTexture(white());
    ground->setAnchor(Vec2(0, 0));
    ground->setContentSize(Size(640, 1136));
    ground->setColor(Color3(40, 40, 40));
    scene->addChild(ground);
    auto normal = Trail::create(0.8f, 1, 20, kStreak, white());
    auto additive = Trail::create(0.8f, 1, 20, kStreak, white());
    additive->setBlend(BlendMode::Additive);
    scene->addChild(normal, 1);
    scene->addChild(additive, 1);
    for (int i = 0; i < 21; ++i) {
        normal->setPosition(100 + 20.0f * i, 300);
        additive->setPosition(100 + 20.0f * i, 700);
        frames(1);
    }
    Color4 n = at(480, 300);
    Color4 a = at(480, 700);
    EXPECT_NEAR(n.r, 200, 8);  // covers the ground
    EXPECT_NEAR(a.r, 240, 8);  // 40 + 200
    EXPECT_NEAR(n.b, 250, 8);
    EXPECT_EQ(a.b, 255);  // 40 + 250, clamped
    EXPECT_EQ(at(480, 500), Color4(40, 40, 40, 255));
}

TEST_F(TrailTest, TheTextureRunsAcrossTheStrokeFromItsLeftSide) {
    // Opaque in the left half of the picture only: moving to the right, the left side of the
    // stroke is its upper side.
    TexturePtr halfLeft = texture(
        16, 16, [](int x, int) { return x < 8; }, "trail-half");
    auto trail = Trail::create(0.8f, 1, 40, kStreak, halfLeft);
    scene->addChild(trail);
    sweep(*trail, 100, 500, 20, 21);
    EXPECT_GT(at(300, 512).r, 150);
    EXPECT_EQ(at(300, 488), Color4(0, 0, 0, 255));
}

TEST_F(TrailTest, PointsLiveInTheParentsSpace) {
    auto parent = Node::create();
    parent->setPosition(50, 100);
    scene->addChild(parent);
    auto trail = Trail::create(0.8f, 1, 20, kStreak, white());
    trail->setRotation(90);  // the node's own transform does not bend the streak
    trail->setScale(3);
    parent->addChild(trail);
    sweep(*trail, 100, 400, 20, 11);  // local (100..300, 400) is world (150..350, 500)
    EXPECT_GT(at(340, 500).r, 150);
    EXPECT_GT(at(160, 500).r, 50);
    EXPECT_EQ(at(340, 400), Color4(0, 0, 0, 255));
    EXPECT_EQ(at(340, 530), Color4(0, 0, 0, 255));
}

TEST_F(TrailTest, WithoutATextureTheStrokeIsSolid) {
    auto trail = Trail::create(0.8f, 1, 20, kStreak, "no-such-picture.png");
    EXPECT_EQ(trail->texture(), nullptr);
    scene->addChild(trail);
    sweep(*trail, 100, 500, 20, 21);
    Color4 head = at(490, 500);
    EXPECT_NEAR(head.r, 200, 8);
    EXPECT_GE(head.b, 240);
}

}  // namespace
