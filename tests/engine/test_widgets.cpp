// The UI widgets under the engine's touch dispatch: who hears which phase (front-most first,
// swallowing, declined and hidden widgets, disabled buttons), the looks (pressed, disabled,
// grey), sizes, the list view's scrolling and its 5-unit rule, and the web-view stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Textures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebView.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Stage::instance().shutdown();
        Files& files = Files::instance();
        savedRoot_ = files.resourceRoot();
        savedPaths_ = files.searchPaths();
        files.setResourceRoot(VORN_TEST_RESOURCES);
        files.setSearchPaths({});
        FontChain::instance().clear();
        StageOptions o;
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
        Events::instance().reset();
    }
    void TearDown() override {
        Events::instance().reset();
        // Textures die with their renderer: the nodes go first.
        scene.reset();
        Stage::instance().shutdown();
        Files::instance().setResourceRoot(savedRoot_);
        Files::instance().setSearchPaths(savedPaths_);
    }

    // A solid picture of one colour, cached under `name` so widgets can load it by name.
    TexturePtr solid(const std::string& name, Color4 c, int w = 8, int h = 8) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        TexturePtr t = Textures::instance().fromSurface(s, name);
        SDL_FreeSurface(s);
        return t;
    }
    // A widget `name` covering (x, y, w, h) in `parent`, recording what it hears.
    template <class W = Widget>
    std::shared_ptr<W> area(Node* parent, const std::string& name, Rect r) {
        auto w = std::make_shared<W>();
        w->setName(name);
        w->setAnchor(Vec2(0, 0));
        w->setContentSize(r.size);
        w->setPosition(r.origin);
        w->setTouchEnabled(true);
        record(w.get());
        parent->addChild(w);
        return w;
    }
    void record(Widget* w) {
        w->setTouchHandler([this](Widget* sender, TouchPhase p) {
            heard.push_back(sender->name() + " " + phaseName(p));
        });
    }
    void down(float x, float y) { Events::instance().touch(TouchPhase::Began, Vec2(x, y)); }
    void move(float x, float y) { Events::instance().touch(TouchPhase::Moved, Vec2(x, y)); }
    void up(float x, float y) { Events::instance().touch(TouchPhase::Ended, Vec2(x, y)); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    Color4 pixel(float x, float y) {
        Stage::instance().render();
        Vec2 p = Renderer::instance().designToPixel(Vec2(x, y));
        uint8_t px[4] = {0, 0, 0, 0};
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return Color4(px[0], px[1], px[2], px[3]);
    }

    ScenePtr scene;
    std::vector<std::string> heard;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

using Heard = std::vector<std::string>;

TEST_F(WidgetTest, TheFrontMostWidgetHearsFirstAndASwallowingOneHidesTheTouch) {
    area(scene.get(), "back", Rect(0, 0, 200, 200));
    auto front = area(scene.get(), "front", Rect(50, 50, 100, 100));
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"front began", "front ended"}));

    heard.clear();
    front->setSwallowTouches(false);
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"front began", "back began", "front ended", "back ended"}));

    // Outside the front widget only the back one is hit.
    heard.clear();
    tap(20, 20);
    EXPECT_EQ(heard, (Heard{"back began", "back ended"}));
}

TEST_F(WidgetTest, ATouchBegunOutsideIsNeverHeardAndOneLiftedOutsideIsCancelled) {
    auto w = area(scene.get(), "w", Rect(100, 100, 100, 100));
    down(50, 50);
    move(150, 150);
    up(150, 150);
    EXPECT_TRUE(heard.empty());

    down(110, 120);
    move(130, 140);
    move(300, 300);
    up(310, 320);
    EXPECT_EQ(heard, (Heard{"w began", "w moved", "w moved", "w cancelled"}));
    EXPECT_EQ(w->touchBeganPosition(), Vec2(110, 120));
    EXPECT_EQ(w->touchMovedPosition(), Vec2(300, 300));
    EXPECT_EQ(w->touchEndedPosition(), Vec2(310, 320));
}

TEST_F(WidgetTest, HiddenOrDisabledWidgetsLetTheTouchThrough) {
    area(scene.get(), "back", Rect(0, 0, 300, 300));
    auto parent = Node::create();
    scene->addChild(parent);
    auto child = area(parent.get(), "child", Rect(0, 0, 300, 300));

    parent->setVisible(false);
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"back began", "back ended"}))
        << "a hidden ancestor hides its widgets from touches";

    heard.clear();
    parent->setVisible(true);
    child->setTouchEnabled(false);
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"back began", "back ended"}));

    heard.clear();
    child->setTouchEnabled(true);
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"child began", "child ended"}));
}

TEST_F(WidgetTest, ADisabledButtonShowsItsDisabledLookAndTakesNoTouch) {
    solid("n.png", Color4(255, 0, 0, 255), 100, 50);
    solid("p.png", Color4(0, 255, 0, 255), 100, 50);
    solid("d.png", Color4(0, 0, 255, 255), 100, 50);
    area(scene.get(), "back", Rect(0, 0, 640, 1136));
    auto b = Button::create("n.png", "p.png", "d.png");
    b->setName("b");
    b->setPosition(320, 500);
    record(b.get());
    scene->addChild(b);
    EXPECT_EQ(b->contentSize(), Size(100, 50)) << "a button takes its normal picture's size";
    EXPECT_EQ(pixel(320, 500), Color4(255, 0, 0, 255));

    // Pressed while the touch is down and inside.
    down(320, 500);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(pixel(320, 500), Color4(0, 255, 0, 255));
    move(500, 900);
    EXPECT_FALSE(b->isPressed());
    move(330, 505);
    EXPECT_TRUE(b->isPressed());
    up(330, 505);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(heard, (Heard{"b began", "b moved", "b moved", "b ended"}));

    heard.clear();
    b->setEnabled(false);
    EXPECT_EQ(pixel(320, 500), Color4(0, 0, 255, 255));
    tap(320, 500);
    EXPECT_EQ(heard, (Heard{"back began", "back ended"}));
    EXPECT_FALSE(b->isPressed());

    // Without a disabled picture the disabled look is the normal one.
    b->loadDisabled("");
    EXPECT_EQ(pixel(320, 500), Color4(255, 0, 0, 255));
}

TEST_F(WidgetTest, TheGreyLookDesaturatesTheButtonAndKeepsItTouchable) {
    solid("red.png", Color4(255, 0, 0, 255), 100, 50);
    auto b = Button::create("red.png");
    b->setName("b");
    b->setPosition(320, 500);
    b->setTitle("OK");
    record(b.get());
    scene->addChild(b);
    b->setGrey(true);
    const Color4 grey = pixel(275, 478);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 0);
    EXPECT_LT(grey.r, 255);
    tap(320, 500);
    EXPECT_EQ(heard, (Heard{"b began", "b ended"}));
    b->setGrey(false);
    EXPECT_EQ(pixel(275, 478), Color4(255, 0, 0, 255));
}

TEST_F(WidgetTest, AHandlerMayRemoveItsOwnWidget) {
    auto w = area(scene.get(), "w", Rect(0, 0, 100, 100));
    w->setTouchHandler([&](Widget* sender, TouchPhase p) {
        heard.push_back(phaseName(p));
        if (p == TouchPhase::Ended) sender->removeFromParent();
    });
    w.reset();
    tap(50, 50);
    EXPECT_EQ(heard, (Heard{"began", "ended"}));
    EXPECT_EQ(scene->childCount(), 0u);
    tap(50, 50);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(WidgetTest, AutoSizeFollowsThePictureAndAFixedSizeStretchesIt) {
    solid("pic.png", Color4(255, 255, 0, 255), 40, 20);
    auto img = Image::create("pic.png");
    EXPECT_STREQ(img->typeName(), "Image");
    EXPECT_EQ(img->contentSize(), Size(40, 20));
    img->setContentSize(Size(100, 50));
    EXPECT_FALSE(img->isAutoSize());
    img->setPosition(320, 500);
    scene->addChild(img);
    EXPECT_EQ(pixel(275, 480), Color4(255, 255, 0, 255)) << "stretched to the fixed size";
    img->setAutoSize(true);
    EXPECT_EQ(img->contentSize(), Size(40, 20));
    img->setAutoSize(false);
    EXPECT_EQ(img->contentSize(), Size(100, 50)) << "back to the size it was given";
    EXPECT_FALSE(img->loadTexture("missing.png"));
    EXPECT_EQ(img->contentSize(), Size(100, 50));
}

TEST_F(WidgetTest, ATextWithAutoSizeOffKeepsItsSizeAndWrapsInIt) {
    auto t = Text::create("alpha beta gamma delta");
    EXPECT_STREQ(t->typeName(), "Text");
    const Size natural = t->contentSize();
    EXPECT_GT(natural.width, 100);
    t->setContentSize(Size(120, 200));
    t->setAutoSize(true);
    EXPECT_EQ(t->contentSize(), natural);
    t->setAutoSize(false);
    EXPECT_EQ(t->contentSize(), Size(120, 200));
    EXPECT_GT(t->label().lines().size(), 1u);
    t->setText("x");
    EXPECT_EQ(t->contentSize(), Size(120, 200));
    std::string out;
    ASSERT_TRUE(t->textForTree(out));
    EXPECT_EQ(out, "x");
}

// A list 300 units high at (100, 200) with `n` rows of 100 × 60 (a button over each row's left
// half), 10 units apart.
class ListTest : public WidgetTest {
  protected:
    void build(int n) {
        list = ListView::create();
        list->setName("list");
        list->setContentSize(Size(200, 300));
        list->setPosition(100, 200);
        list->setItemMargin(10);
        scene->addChild(list);
        solid("row.png", Color4(0, 200, 0, 255), 100, 60);
        for (int i = 0; i < n; ++i) {
            auto row = Widget::create();
            row->setContentSize(Size(200, 60));
            auto b = Button::create("row.png");
            b->setName("b" + std::to_string(i));
            b->setPosition(50, 30);
            record(b.get());
            row->addChild(b);
            list->pushBackItem(row);
        }
    }
    // The world y of the centre of row i.
    float rowY(int i) { return list->item(i)->worldBoundingBox().midY(); }
    void TearDown() override {
        list.reset();
        WidgetTest::TearDown();
    }
    ListViewPtr list;
};

TEST_F(ListTest, ItemsStackFromTheTopAndTheInnerContainerFitsThem) {
    build(6);
    // Six rows of 60 with five gaps of 10: 410 units, more than the list's 300.
    EXPECT_EQ(list->innerContainerSize(), Size(200, 410));
    EXPECT_FLOAT_EQ(list->maxScroll(), 110);
    EXPECT_FLOAT_EQ(rowY(0), 200 + 300 - 30);
    EXPECT_FLOAT_EQ(rowY(1), 200 + 300 - 100);
    list->setInnerContainerSize(Size(200, 600));
    EXPECT_EQ(list->innerContainerSize(), Size(200, 600));
    EXPECT_FLOAT_EQ(rowY(0), 470) << "the first row stays at the top";
    list->removeAllItems();
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(ListTest, DraggingScrollsWithTheFingerWithinTheEnds) {
    build(6);
    down(250, 300);  // between the buttons, on the list itself
    move(250, 340);
    EXPECT_TRUE(list->isScrolling());
    EXPECT_FLOAT_EQ(list->scrollOffset(), 40);
    EXPECT_FLOAT_EQ(rowY(0), 510);
    move(250, 900);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 110) << "stops at the end of the list";
    move(250, 100);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0) << "and at its top";
    up(250, 100);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_TRUE(heard.empty());
}

TEST_F(ListTest, AMoveOfMoreThanFiveUnitsIsAScrollAndCancelsTheItem) {
    build(6);
    const float y = rowY(0);
    struct Case {
        Vec2 to;
        Heard heard;
        float offset;
    };
    const Case cases[] = {
        {Vec2(150, y + 5), {"b0 began", "b0 moved", "b0 moved", "b0 ended"}, 0},  // 5 units: a tap
        {Vec2(153, y + 4), {"b0 began", "b0 moved", "b0 moved", "b0 ended"}, 0},  // 5 diagonally
        {Vec2(150, y + 6), {"b0 began", "b0 cancelled"}, 6},  // 6 units up: a scroll
        {Vec2(157, y), {"b0 began", "b0 cancelled"}, 0},      // sideways: a scroll too
    };
    for (const Case& c : cases) {
        heard.clear();
        list->scrollToTop();
        down(150, y);
        move(c.to.x, c.to.y);
        move(c.to.x, c.to.y);
        up(c.to.x, c.to.y);
        EXPECT_EQ(heard, c.heard) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(list->scrollOffset(), c.offset);
    }
    // A scroll that comes back to the start does not become a tap again.
    heard.clear();
    list->scrollToTop();
    down(150, y);
    move(150, y + 30);
    move(150, y);
    up(150, y);
    EXPECT_EQ(heard, (Heard{"b0 began", "b0 cancelled"}));
}

TEST_F(ListTest, ItemsOutsideTheVisibleWindowAreNeitherDrawnNorTouched) {
    build(6);
    // Row 4 lies at 200 + 300 − 280 − 30 = 190, below the list's bottom at 200.
    const float y4 = rowY(4);
    ASSERT_LT(y4, 200);
    tap(150, y4);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(pixel(150, y4), Color4(0, 0, 0, 255)) << "clipped";
    EXPECT_EQ(pixel(150, rowY(0)), Color4(0, 200, 0, 255));
    list->setClipping(false);
    EXPECT_EQ(pixel(150, y4), Color4(0, 200, 0, 255));
    tap(150, y4);
    EXPECT_EQ(heard, (Heard{"b4 began", "b4 ended"}));
}

// Frames for the glide: the list's step runs with the stage's frame time.
class GlideTest : public ListTest {
  protected:
    void frames(int n) {
        Stage::instance().setDrawEveryFrame(false);
        for (int i = 0; i < n; ++i) Stage::instance().frame(kFrame);
    }
    // A finger drag from (x, y) by `perFrame` units up each frame for `steps` frames, lifted at
    // once (no frame between the last move and the lift).
    void flick(float x, float y, float perFrame, int steps) {
        down(x, y);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move(x, y + perFrame * static_cast<float>(i));
            frames(1);
        }
        up(x, y + perFrame * static_cast<float>(steps));
    }
    // Runs frames until the list rests (at most `limit`); the frames it took.
    int settle(int limit = 600) {
        int n = 0;
        while (list->isGliding() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(GlideTest, AFlickGlidesOnAndSlowsDownWhileASlowReleaseStopsWhereTheFingerDid) {
    build(20);  // 20 rows: 1390 units, 1090 to scroll
    flick(250, 210, 20, 5);
    const float released = list->scrollOffset();
    EXPECT_TRUE(list->isGliding());
    // It keeps moving the same way, each frame a little less far.
    float last = released;
    float lastStep = 1e9f;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        const float stepped = list->scrollOffset() - last;
        EXPECT_GT(stepped, 0) << "frame " << i;
        EXPECT_LE(stepped, lastStep) << "frame " << i;
        last = list->scrollOffset();
        lastStep = stepped;
    }
    EXPECT_GT(settle(), 0);
    EXPECT_FALSE(list->isGliding());
    EXPECT_GT(list->scrollOffset(), released + 100) << "a flick carries the list on";
    EXPECT_LE(list->scrollOffset(), list->maxScroll());
    EXPECT_TRUE(heard.empty());

    // The same drag, but the finger rests a few frames before it lifts: no glide.
    list->scrollToTop();
    down(250, 210);
    for (int i = 1; i <= 5; ++i) {
        move(250, 210 + 20.0f * static_cast<float>(i));
        frames(1);
    }
    frames(8);
    up(250, 310);
    EXPECT_FALSE(list->isGliding());
    frames(5);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100);
}

TEST_F(GlideTest, AGlideIntoAnEndRunsPastItALittleAndComesBackToRestOnIt) {
    build(6);  // 110 units to scroll
    struct Case {
        float startOffset;
        float perFrame;  // positive: the finger moves up, the list scrolls down
        float rest;
    };
    const Case cases[] = {{0, 30, 110}, {110, -30, 0}};
    for (const Case& c : cases) {
        list->setScrollOffset(c.startOffset);
        flick(250, c.perFrame > 0 ? 210 : 480, c.perFrame, 3);
        float farthest = 0;  // beyond the end
        int frames_ = 0;
        while (list->isGliding() && frames_ < 600) {
            frames(1);
            ++frames_;
            const float past = c.rest == 0 ? -list->scrollOffset() : list->scrollOffset() - 110;
            farthest = std::max(farthest, past);
        }
        EXPECT_GT(farthest, 0) << "no dead stop at the end, from " << c.startOffset;
        EXPECT_LE(farthest, ListView::kMaxOvershoot);
        EXPECT_GE(frames_, 10);
        EXPECT_FALSE(list->isGliding());
        EXPECT_FLOAT_EQ(list->scrollOffset(), c.rest) << "rests on the end";
    }
    // A drag presses against an end and stays there: nothing to pull back.
    list->scrollToTop();
    down(250, 300);
    move(250, 100);
    frames(1);
    up(250, 100);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
    frames(3);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(GlideTest, ATouchOnAGlidingListStopsItAndNoItemHearsThatTouch) {
    build(20);
    flick(250, 210, 20, 5);
    frames(3);
    ASSERT_TRUE(list->isGliding());
    // A tap on a row's button: it catches the list; the button hears nothing.
    const float y = rowY(static_cast<int>(list->scrollOffset() / 70) + 1);
    down(150, y);
    EXPECT_FALSE(list->isGliding());
    const float caught = list->scrollOffset();
    up(150, y);
    frames(5);
    EXPECT_FLOAT_EQ(list->scrollOffset(), caught);
    EXPECT_TRUE(heard.empty());
    // The next tap on the resting list is an ordinary tap.
    tap(150, y);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].substr(heard[1].size() - 5), "ended");
}

TEST_F(GlideTest, TheWheelScrollsTheListUnderThePointerByStepsWithinTheEnds) {
    build(6);  // 110 to scroll
    struct Case {
        float notches;  // positive: away from the user, towards the top
        float offset;   // after the movement, from the top
    };
    const Case cases[] = {{-1, 60}, {-1, 110}, {0.5f, 80}, {3, 0}};
    for (const Case& c : cases) {
        // Over a button of a row, and over the gap between the buttons: the list scrolls.
        EXPECT_TRUE(Events::instance().wheel(Vec2(150, 450), c.notches));
        EXPECT_FLOAT_EQ(list->scrollOffset(), c.offset) << c.notches;
    }
    EXPECT_TRUE(Events::instance().wheel(Vec2(250, 450), -1));
    EXPECT_FLOAT_EQ(list->scrollOffset(), 60);
    EXPECT_FALSE(Events::instance().wheel(Vec2(50, 450), -1)) << "outside the list";
    EXPECT_FLOAT_EQ(list->scrollOffset(), 60);
    // A swallowing panel in front of the list (a popup) keeps the wheel.
    auto cover = area(scene.get(), "cover", Rect(0, 0, 640, 1136));
    EXPECT_TRUE(Events::instance().wheel(Vec2(150, 450), -1));
    EXPECT_FLOAT_EQ(list->scrollOffset(), 60);
    cover->removeFromParent();
    // The wheel stops a glide.
    list->scrollToTop();
    flick(250, 210, 30, 2);
    ASSERT_TRUE(list->isGliding());
    Events::instance().wheel(Vec2(250, 450), 1);
    EXPECT_FALSE(list->isGliding());
    EXPECT_TRUE(heard.empty());
}

TEST_F(WidgetTest, APanelFillsItsBackgroundAndTheWebViewRecordsItsPage) {
    auto p = Panel::create();
    EXPECT_STREQ(p->typeName(), "Panel");
    EXPECT_FALSE(p->isTouchEnabled());
    p->setContentSize(Size(100, 100));
    p->setPosition(0, 0);
    scene->addChild(p);
    EXPECT_EQ(pixel(50, 50), Color4(0, 0, 0, 255)) << "no background by default";
    p->setBackgroundColor(Color4(10, 20, 30, 255));
    EXPECT_EQ(pixel(50, 50), Color4(10, 20, 30, 255));

    auto web = WebView::create();
    EXPECT_STREQ(web->typeName(), "WebView");
    web->setContentSize(Size(640, 100));
    web->setPosition(0, 200);
    scene->addChild(web);
    EXPECT_EQ(web->url(), "");
    web->loadUrl("file:///host/vorn/android/main1.html");
    web->loadUrl("file:///host/vorn/icon.html");
    EXPECT_EQ(web->url(), "file:///host/vorn/icon.html");
    EXPECT_EQ(web->loads().size(), 2u);
    const Color4 strip = pixel(20, 250);
    EXPECT_NE(strip, Color4(0, 0, 0, 255));
    EXPECT_EQ(strip.r, strip.g);
    // The strip shows the page's file name, as a text the tree sees, centred on it.
    auto* name = dynamic_cast<Label*>(web->child("page"));
    ASSERT_NE(name, nullptr);
    std::string shown;
    ASSERT_TRUE(name->textForTree(shown));
    EXPECT_EQ(shown, "icon.html");
    const Rect box = name->worldBoundingBox();
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 320, 1);
    EXPECT_NEAR(box.origin.y + box.size.height / 2, 250, 1);
    struct Page {
        const char* url;
        const char* name;
    };
    const Page pages[] = {{"https://host.example/vorn/android/main.html", "main.html"},
                          {"file:///work/host/vorn/android/main2.html?x=1#top", "main2.html"},
                          {"main1.html", "main1.html"},
                          {"https://host.example/", ""}};
    for (const Page& p : pages) EXPECT_EQ(WebView::pageName(p.url), p.name) << p.url;
    // A native web view keeps the touches on it unless told to let them through.
    area(scene.get(), "back", Rect(0, 0, 640, 1136));
    scene->removeChild(web.get());
    scene->addChild(web);
    tap(320, 250);
    EXPECT_TRUE(heard.empty());
    web->setSwallowTouches(false);
    tap(320, 250);
    EXPECT_EQ(heard, (Heard{"back began", "back ended"}));
}

}  // namespace
