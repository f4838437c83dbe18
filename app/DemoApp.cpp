/*
 * Builds one scene in code and hands it to the stage: three bouncing balls, a spinning ellipse and
 * a pulsing title, all under a single layer. The ball pictures are computed pixel by pixel and
 * uploaded as textures, and each sprite gets an endless action before the scene starts. After that
 * the stage drives everything, and the background and foreground calls only pause and resume it.
 */
#include "app/DemoApp.h"

#include <cmath>

#include "engine/Action.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"

namespace vorn {

namespace {

// A round, shaded ball texture made in memory, so the demo needs no files.
engine::TexturePtr ballTexture(uint8_t r, uint8_t g, uint8_t b) {
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        // Rows are stepped by the surface's pitch, which may be larger than 64 * 4 bytes.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1, so column 0 becomes about -0.98 and column 63 about
            // 0.98. The highlight sits at (-0.35, -0.35) and fades to nothing at distance 1.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float light = std::max(
                0.0f, 1.0f - std::sqrt((dx + 0.35f) * (dx + 0.35f) + (dy + 0.35f) * (dy + 0.35f)));
            uint8_t* p = row + x * 4;
            bool edge = d > 0.9f;
            // Inside the rim the factor runs from 0.75 to 1.25, so bright channels need the clamp
            // below: 255 * 1.25 is 318, too much for a byte. The rim, beyond 0.9, is a flat 0.35.
            float k = edge ? 0.35f : 0.75f + 0.5f * light;
            p[0] = static_cast<uint8_t>(std::min(255.0f, r * k));
            p[1] = static_cast<uint8_t>(std::min(255.0f, g * k));
            p[2] = static_cast<uint8_t>(std::min(255.0f, b * k));
            p[3] = d <= 1.0f ? 255 : 0;
        }
    }
    engine::TexturePtr t = engine::Textures::instance().fromSurface(s, "");
    SDL_FreeSurface(s);
    return t;
}

class DemoLayer : public engine::Node {
  public:
    // The type name is what the tree listing prints for this node.
    const char* typeName() const override { return "DemoScene"; }
};

}  // namespace

bool DemoApp::start() {
    using namespace engine;
    auto scene = Scene::create();
    auto layer = std::make_shared<DemoLayer>();
    layer->setContentSize(Stage::instance().designSize());
    scene->addChild(layer);

    const struct {
        uint8_t r, g, b;
        float x, y;
    } balls[] = {{255, 90, 90, 160, 800}, {90, 200, 255, 320, 800}, {255, 210, 60, 480, 800}};
    int i = 0;
    for (const auto& b : balls) {
        auto s = Sprite::create();
        s->setTexture(ballTexture(b.r, b.g, b.b));
        s->setName("ball" + std::to_string(i));
        s->setPosition(b.x, b.y);
        s->setScale(1.5f);
        // A jump with no displacement lands where it started. Height and pause grow with the
        // index: ball 0 jumps 80 without a pause, ball 2 jumps 140 and rests 0.2 s, so the balls
        // drift out of step.
        s->runAction(actions::forever(actions::sequence(
            {actions::jumpBy(0.8f, Vec2(0, 0), 80 + 30 * i, 1), actions::delay(0.1f * i)})));
        layer->addChild(s);
        ++i;
    }
    auto spinner = Sprite::create();
    spinner->setTexture(ballTexture(120, 220, 120));
    spinner->setName("spinner");
    spinner->setPosition(320, 400);
    // Unequal scales stretch the round picture into an ellipse, which makes the rotation easy to
    // see.
    spinner->setScale(3, 1.5f);
    spinner->runAction(actions::forever(actions::rotateBy(2.0f, 360)));
    layer->addChild(spinner);

    // Text through the font chain: Japanese with an outline and a shadow, and a glyph the
    // main font lacks (♥) from the fallback.
    Files::instance().setSearchPaths({"res", "res/fonts"});
    auto title =
        Label::create("ようこそ、ヴォルン遊園地へ ♥", "res/fonts/rounded-x-mplus-1p-bold.ttf", 40);
    title->setName("title");
    title->setTextColor(Color4(255, 255, 255, 255));
    title->setOutline(Color4(106, 48, 40, 255), 3);
    title->setShadow(Color4(110, 110, 110, 255), Vec2(2, -2));
    title->setPosition(320, 1000);
    // Both scales are absolute targets, so the pulse returns to exactly 1.0 every 1.2 seconds and
    // no error builds up.
    title->runAction(actions::forever(
        actions::sequence({actions::scaleTo(0.6f, 1.08f), actions::scaleTo(0.6f, 1.0f)})));
    layer->addChild(title);

    Stage::instance().runScene(scene);
    VLOGI("Demo", "demo scene running");
    return true;
}

void DemoApp::enterBackground() {
    engine::Stage::instance().pause();
}
void DemoApp::enterForeground() {
    engine::Stage::instance().resume();
}

}  // namespace vorn
