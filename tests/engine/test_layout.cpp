// The layout loader: every node type and field of docs/layout-format.md, the defaults, name
// paths, timelines played once and looped at a speed, the game's own layout files, and every
// way a document can be wrong (null and one log line naming the file and the reason).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/FrameCache.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {

// One game frame at 60 frames a second. At speed 1 a timeline moves one of its own frames per step
// of this length, so frames(15) after play(0, false) stands at timeline frame 15. The numbers in
// the timeline tests depend on that.
constexpr float kFrame = 1.0f / 60;

// One captured log message. Level and tag are kept apart from the text so that a test can count,
// say, only the "Layout" errors.
struct Line {
    LogLevel level;
    std::string tag, text;
};

// Gives each test a fresh headless stage with a running scene, a temporary directory, a few
// made-up pictures and a log sink. Stage, Files, FrameCache and the sink are process-wide, so
// whatever is changed here outlives the test unless TearDown puts it back.
class LayoutTest : public ::testing::Test {
  protected:
    // The order matters: the stage is started before pictures are made, because textures belong to
    // its renderer, and the sink goes in last, so that nothing logged during set-up ends up in
    // lines.
    void SetUp() override {
        Stage::instance().shutdown();
        Files& files = Files::instance();
        savedRoot_ = files.resourceRoot();
        savedPaths_ = files.searchPaths();
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vorn-layout-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        files.setResourceRoot(VORN_TEST_RESOURCES);
        // The temporary directory is on the search path, which lets Layout::load find a file made
        // by write() by its bare name.
        files.setSearchPaths({dir_, "res", "res/img", "res/img/common", "res/img/stage",
                              "res/img/human", "res/img/attraction"});
        FontChain::instance().clear();
        StageOptions o;
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        // frames() moves only the running scene, so a layout has to be added under this one before
        // its actions advance.
        Stage::instance().runScene(scene);
        // The sizes differ, 40 by 20 against 30 by 30, so a node's content size tells which
        // picture it was given.
        picture("t.png", 40, 20);
        picture("u.png", 30, 30);
        TexturePtr sheet = picture("sheet.png", 64, 32);
        // The 64 by 32 sheet holds two frames side by side: f0.png is the left half, and f1.png
        // the right half from x = 32.
        FrameCache::instance().add(std::make_shared<SpriteFrame>(sheet, Rect(0, 0, 32, 32), Vec2(),
                                                                 Size(32, 32), "f0.png"));
        FrameCache::instance().add(std::make_shared<SpriteFrame>(sheet, Rect(32, 0, 32, 32), Vec2(),
                                                                 Size(32, 32), "f1.png"));
        // The sink captures this, so it must not outlive the fixture.
        setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            lines.push_back(Line{level, tag, text});
        });
    }
    void TearDown() override {
        // Removed first: the sink writes into lines, and the shutdown below may still log.
        setLogSink(nullptr);
        // Textures die with their renderer: the nodes go first.
        scene.reset();
        Stage::instance().shutdown();
        Files::instance().setResourceRoot(savedRoot_);
        Files::instance().setSearchPaths(savedPaths_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // Makes a plain white texture of the given size and hands it to Textures under that name, so a
    // layout can use it as a "file" although the fixture puts no such picture on disk. The surface
    // is needed only for the upload and is freed here; the texture is what remains.
    TexturePtr picture(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        TexturePtr t = Textures::instance().fromSurface(s, name);
        SDL_FreeSurface(s);
        return t;
    }
    // Puts a file into the temporary directory byte for byte; binary mode and an explicit length
    // keep the text unchanged. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void write(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // A document whose root is a plain node with these children (JSON text of an array's items).
    static std::string doc(const std::string& children, const std::string& timeline = "") {
        // The children are pasted in unchecked, so "" gives a valid empty array, while "3" gives a
        // child that is not an object. With no timeline text the key is left out altogether,
        // rather than written empty.
        return R"({"version": 1, "size": [640, 1036], "root": {"type": "node", "name": "root", "children": [)" +
               children + "]}" + (timeline.empty() ? "" : ", \"timeline\": " + timeline) + "}";
    }
    // Clears the log first, so that what logged() returns afterwards belongs to this document
    // alone. The name is not opened as a file; it is what the log lines are expected to mention.
    NodePtr load(const std::string& text, const std::string& name = "case.csb") {
        lines.clear();
        return Layout::loadFromString(text, name);
    }
    // Returns copies in the order they were logged, so a result stays usable after lines is
    // cleared for the next load.
    std::vector<Line> logged(LogLevel level, const std::string& tag) const {
        std::vector<Line> out;
        for (const Line& l : lines) {
            if (l.level == level && l.tag == tag) out.push_back(l);
        }
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(kFrame);
    }

    // Held by the fixture so that tests can add a loaded root to it. TearDown has to let go of it
    // before the stage shuts down.
    ScenePtr scene;
    // Everything logged since the last clear. load() clears it; tests that call Layout::load
    // directly clear it themselves.
    std::vector<Line> lines;
    std::string dir_;
    // The resource root and search paths as they were before SetUp, given back in TearDown so that
    // other tests in the process still find their files.
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// Many values here are the opposite of the defaults checked in the next test, such as
// cascadeOpacity false, cascadeColor true and swallow false. A field that the loader read but did
// not apply would therefore fail.
TEST_F(LayoutTest, EveryNodeTypeAndItsFields) {
    NodePtr root = load(doc(R"(
        {"type": "sprite", "name": "s", "file": "t.png", "position": [10, 20], "anchor": [0, 1],
         "scale": [2, 3], "rotation": 45, "visible": false, "opacity": 128, "color": [10, 20, 30],
         "cascadeOpacity": false, "cascadeColor": true, "tag": 7, "z": 3, "blend": "additive",
         "flipX": true, "flipY": true},
        {"type": "sprite", "name": "framed", "frame": "f1.png", "size": [50, 40], "scale": 0.5},
        {"type": "image", "name": "i", "file": "u.png", "touchEnabled": true, "swallow": false, "grey": true},
        {"type": "image", "name": "iframe", "frame": "f0.png", "size": [64, 64]},
        {"type": "text", "name": "t", "text": "Hello", "font": "res/fonts/bear.ttf", "fontSize": 30,
         "textColor": [1, 2, 3, 4], "hAlign": "right", "vAlign": "bottom", "lineHeight": 40,
         "outline": {"color": [5, 6, 7, 8], "width": 2}, "shadow": {"color": [9, 10, 11, 12], "offset": [2, -2]}},
        {"type": "text", "name": "fixed", "text": "x", "autoSize": false, "size": [200, 50]},
        {"type": "text", "name": "auto", "text": "x", "size": [200, 50]},
        {"type": "button", "name": "b", "normal": "t.png", "pressed": "u.png", "disabled": "u.png", "title": "OK",
         "titleFont": "res/fonts/bear.ttf", "titleSize": 20, "titleColor": [1, 2, 3, 255], "enabled": false},
        {"type": "button", "name": "fb", "texType": "frame", "normal": "f0.png", "size": [100, 40]},
        {"type": "listview", "name": "l", "size": [300, 200], "itemMargin": 5, "clip": false,
         "children": [{"type": "widget", "name": "row0", "size": [300, 50]},
                      {"type": "widget", "name": "row1", "size": [300, 50]}]},
        {"type": "panel", "name": "p", "size": [10, 10], "backgroundColor": [1, 2, 3, 4]},
        {"type": "widget", "name": "w", "size": [5, 5]})"));
    ASSERT_TRUE(root);
    // Unknown fields and missing pictures are logged as warnings, so an empty list shows that each
    // key above is recognised and each picture was found.
    EXPECT_TRUE(logged(LogLevel::Warn, "Layout").empty());
    EXPECT_EQ(root->contentSize(), Size(640, 1036)) << "the document's size";

    auto* s = root->childAs<Sprite>("s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture()->name(), "t.png");
    // No size is given for this sprite, so it takes the picture's own 40 by 20.
    EXPECT_EQ(s->contentSize(), Size(40, 20));
    EXPECT_EQ(s->position(), Vec2(10, 20));
    EXPECT_EQ(s->anchor(), Vec2(0, 1));
    EXPECT_EQ(s->scaleX(), 2);
    EXPECT_EQ(s->scaleY(), 3);
    EXPECT_EQ(s->rotation(), 45);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->opacity(), 128);
    EXPECT_EQ(s->color(), Color3(10, 20, 30));
    EXPECT_FALSE(s->cascadeOpacity());
    EXPECT_TRUE(s->cascadeColor());
    EXPECT_EQ(s->tag(), 7);
    EXPECT_EQ(s->z(), 3);
    EXPECT_EQ(s->blend(), BlendMode::Additive);
    EXPECT_TRUE(s->flipX());
    EXPECT_TRUE(s->flipY());

    auto* framed = root->childAs<Sprite>("framed");
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->frame()->name(), "f1.png");
    EXPECT_EQ(framed->contentSize(), Size(50, 40)) << "a size stretches the picture";
    // A scale may be one number or a pair: 0.5 applies to both axes, while [2, 3] above sets them
    // separately.
    EXPECT_EQ(framed->scaleX(), 0.5f);
    EXPECT_EQ(framed->scaleY(), 0.5f);

    auto* i = root->childAs<Image>("i");
    ASSERT_TRUE(i);
    EXPECT_STREQ(i->typeName(), "Image");
    EXPECT_EQ(i->contentSize(), Size(30, 30));
    EXPECT_TRUE(i->isTouchEnabled());
    EXPECT_FALSE(i->swallowTouches());
    EXPECT_TRUE(i->isGrey());
    auto* iframe = root->childAs<Image>("iframe");
    ASSERT_TRUE(iframe);
    EXPECT_EQ(iframe->frame()->name(), "f0.png");
    EXPECT_EQ(iframe->contentSize(), Size(64, 64));

    auto* t = root->childAs<Text>("t");
    ASSERT_TRUE(t);
    const Label& label = t->label();
    EXPECT_EQ(t->text(), "Hello");
    EXPECT_EQ(label.font(), "res/fonts/bear.ttf");
    EXPECT_EQ(label.fontSize(), 30);
    EXPECT_EQ(label.textColor(), Color4(1, 2, 3, 4));
    EXPECT_EQ(label.hAlign(), HAlign::Right);
    EXPECT_EQ(label.vAlign(), VAlign::Bottom);
    EXPECT_EQ(label.lineHeight(), 40);
    EXPECT_EQ(label.outlineColor(), Color4(5, 6, 7, 8));
    EXPECT_EQ(label.outlineWidth(), 2);
    ASSERT_TRUE(label.hasShadow());
    EXPECT_EQ(label.shadowColor(), Color4(9, 10, 11, 12));
    EXPECT_EQ(label.shadowOffset(), Vec2(2, -2));
    EXPECT_TRUE(t->isAutoSize());
    // With auto size on, the node is as large as its measured text. The expected value is read
    // from the label because it depends on the font.
    EXPECT_EQ(t->contentSize(), label.textSize());

    auto* fixed = root->childAs<Text>("fixed");
    ASSERT_TRUE(fixed);
    EXPECT_FALSE(fixed->isAutoSize());
    EXPECT_EQ(fixed->contentSize(), Size(200, 50));
    auto* autoText = root->childAs<Text>("auto");
    ASSERT_TRUE(autoText);
    EXPECT_TRUE(autoText->isAutoSize());
    // The document's size has no effect while auto size is on, but it is remembered, as the switch
    // below shows.
    EXPECT_NE(autoText->contentSize(), Size(200, 50));
    autoText->setAutoSize(false);
    EXPECT_EQ(autoText->contentSize(), Size(200, 50))
        << "the layout's size, once the game turns auto size off";

    auto* b = root->childAs<Button>("b");
    ASSERT_TRUE(b);
    // The size comes from the normal picture, t.png, even though the button is disabled and shows
    // the 30 by 30 u.png.
    EXPECT_EQ(b->contentSize(), Size(40, 20));
    EXPECT_EQ(b->title(), "OK");
    EXPECT_EQ(b->titleLabel().font(), "res/fonts/bear.ttf");
    EXPECT_EQ(b->titleLabel().fontSize(), 20);
    EXPECT_EQ(b->titleLabel().textColor(), Color4(1, 2, 3, 255));
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->currentFrame()->name(), "u.png");
    auto* fb = root->childAs<Button>("fb");
    ASSERT_TRUE(fb);
    // With texType "frame" the name is looked up among the cached frames instead of among picture
    // files.
    EXPECT_EQ(fb->currentFrame()->name(), "f0.png");
    EXPECT_EQ(fb->contentSize(), Size(100, 40));

    auto* l = root->childAs<ListView>("l");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->contentSize(), Size(300, 200));
    EXPECT_EQ(l->itemMargin(), 5);
    EXPECT_FALSE(l->isClipping());
    // The children of a listview become its items, in file order. This is an ASSERT because the
    // lines below index both rows.
    ASSERT_EQ(l->itemCount(), 2u);
    EXPECT_EQ(l->item(0)->name(), "row0");
    EXPECT_EQ(l->item(1)->name(), "row1");
    // The y axis points up and rows are laid out downwards, so the top of row1 lies one margin, 5
    // units, below the bottom of row0.
    EXPECT_EQ(l->item(1)->worldBoundingBox().maxY(), l->item(0)->worldBoundingBox().minY() - 5);

    auto* p = root->childAs<Panel>("p");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->hasBackground());
    EXPECT_EQ(p->backgroundColor(), Color4(1, 2, 3, 4));
    auto* w = root->childAs<Widget>("w");
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->typeName(), "Widget");
    EXPECT_EQ(w->contentSize(), Size(5, 5));
}

// Each child states only its type and name, so whatever is read back comes from the defaults.
TEST_F(LayoutTest, DefaultsOfEveryType) {
    NodePtr root = load(doc(R"(
        {"type": "node", "name": "n"}, {"type": "sprite", "name": "s"}, {"type": "image", "name": "i"},
        {"type": "text", "name": "t"}, {"type": "button", "name": "b"}, {"type": "listview", "name": "l"},
        {"type": "panel", "name": "p"}, {"type": "widget", "name": "w"})"));
    ASSERT_TRUE(root);
    // Only the anchor and the touch flag differ between types; the loop checks the remaining
    // common defaults with the same values for each node.
    struct Case {
        const char* name;
        Vec2 anchor;
        bool touch;
    };
    // Pictures, text and buttons are anchored at their centre, containers at their lower left
    // corner. Only the button and the listview take touches by default.
    const Case cases[] = {{"n", Vec2(0, 0), false},       {"s", Vec2(0.5f, 0.5f), false},
                          {"i", Vec2(0.5f, 0.5f), false}, {"t", Vec2(0.5f, 0.5f), false},
                          {"b", Vec2(0.5f, 0.5f), true},  {"l", Vec2(0, 0), true},
                          {"p", Vec2(0, 0), false},       {"w", Vec2(0, 0), false}};
    for (const Case& c : cases) {
        Node* n = root->child(c.name);
        ASSERT_TRUE(n) << c.name;
        EXPECT_EQ(n->anchor(), c.anchor) << c.name;
        EXPECT_EQ(n->position(), Vec2(0, 0)) << c.name;
        EXPECT_EQ(n->scaleX(), 1) << c.name;
        EXPECT_EQ(n->rotation(), 0) << c.name;
        EXPECT_TRUE(n->isVisible()) << c.name;
        EXPECT_EQ(n->opacity(), 255) << c.name;
        EXPECT_EQ(n->color(), Color3::white()) << c.name;
        EXPECT_TRUE(n->cascadeOpacity()) << c.name;
        EXPECT_FALSE(n->cascadeColor()) << c.name;
        EXPECT_EQ(n->tag(), -1) << c.name;
        // Touch, swallow and grey exist only on widgets. For a child that is not one, the touch
        // value in the table goes unread.
        if (auto* w = dynamic_cast<Widget*>(n)) {
            EXPECT_EQ(w->isTouchEnabled(), c.touch) << c.name;
            EXPECT_TRUE(w->swallowTouches()) << c.name;
            EXPECT_FALSE(w->isGrey()) << c.name;
        }
    }
    auto* t = root->childAs<Text>("t");
    EXPECT_EQ(t->label().font(), "res/fonts/rounded-x-mplus-1p-bold.ttf");
    EXPECT_EQ(t->label().fontSize(), 24);
    EXPECT_EQ(t->label().textColor(), Color4(255, 255, 255, 255));
    EXPECT_EQ(t->label().hAlign(), HAlign::Left);
    EXPECT_EQ(t->label().vAlign(), VAlign::Top);
    EXPECT_FALSE(t->label().hasOutline());
    EXPECT_FALSE(t->label().hasShadow());
    EXPECT_TRUE(t->isAutoSize());
    EXPECT_TRUE(root->childAs<Button>("b")->isEnabled());
    EXPECT_TRUE(root->childAs<ListView>("l")->isClipping());
    EXPECT_FALSE(root->childAs<Panel>("p")->hasBackground());
    EXPECT_EQ(root->child("n")->contentSize(), Size(0, 0));
}

// Goes through a file on disk, since the root has to remember the name it was loaded from.
TEST_F(LayoutTest, NamePathsZOrderAndTheFileOfARoot) {
    write("paths.csb", doc(R"(
        {"type": "node", "name": "group", "children": [
            {"type": "node", "name": "sub", "z": 2, "children": [{"type": "text", "name": "leaf", "text": "1.23M"}]},
            {"type": "node", "name": "first"}, {"type": "node", "name": "second"},
            {"type": "node", "name": "back", "z": -1}]})"));
    NodePtr root = Layout::load("paths.csb");
    ASSERT_TRUE(root);
    // A path starts below the node it is asked of, so the root's own name is not part of it.
    // find() in contrast takes a bare name and searches deeper than the direct children.
    auto* leaf = root->findPathAs<Text>("group/sub/leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->text(), "1.23M");
    EXPECT_EQ(root->find("leaf"), leaf);
    EXPECT_EQ(root->findPath("group/nothing"), nullptr);
    // The empty path means the node itself. Timeline tracks use the same rule: a target of ""
    // animates the root.
    EXPECT_EQ(root->findPath(""), root.get());
    // Drawing order: z, then the order of the file.
    std::vector<std::string> order;
    for (const NodePtr& c : root->child("group")->children()) order.push_back(c->name());
    // "sub" stands first in the file but has z 2, so it comes last; "back" has z -1 and comes
    // first. "first" and "second" share z 0 and keep their file order.
    EXPECT_EQ(order, (std::vector<std::string>{"back", "first", "second", "sub"}));
    EXPECT_EQ(Layout::fileOf(root.get()), "paths.csb");
    // Only the root carries the file name; a node inside the tree gives an empty string.
    EXPECT_EQ(Layout::fileOf(leaf), "");
    EXPECT_EQ(Layout::timeline(root.get()), nullptr) << "no timeline in the file";
}

// The tree shared by the timeline tests. Position (5, 5) and opacity 100 are values that no key in
// them uses, so a check can tell a value left from the tree from one set by a track.
const char* const kAnimated = R"({"type": "sprite", "name": "a", "position": [5, 5], "opacity": 100,
                                  "children": [{"type": "sprite", "name": "b", "frame": "f0.png"}]})";

// Position covers 120 units in 60 frames, that is 2 a frame, which gives y 30 at frame 15 and 60
// at frame 30. The other tracks start late, hold, swap or switch, to cover each kind of property
// at the same stops.
TEST_F(LayoutTest, ATimelinePlayedOnceInterpolatesHoldsAndStopsAtItsEnd) {
    NodePtr root = load(doc(kAnimated, R"({"duration": 60, "tracks": [
        {"target": "a", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [0, 120]}]},
        {"target": "a", "property": "opacity", "keys": [{"frame": 30, "value": 0}, {"frame": 60, "value": 255}]},
        {"target": "a", "property": "rotation", "keys": [{"frame": 0, "value": 0, "ease": "step"}, {"frame": 30, "value": 90}]},
        {"target": "a", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 60, "value": [2, 3]}]},
        {"target": "a", "property": "visible", "keys": [{"frame": 0, "value": true}, {"frame": 20, "value": false}]},
        {"target": "a/b", "property": "frame", "keys": [{"frame": 0, "value": "f0.png"}, {"frame": 30, "value": "f1.png"}]}
    ]})"));
    ASSERT_TRUE(root);
    // Needed for time to pass: a timeline advances with its root, and the root only when it is in
    // the running scene.
    scene->addChild(root);
    TimelinePtr tl = Layout::timeline(root.get());
    ASSERT_TRUE(tl);
    EXPECT_EQ(tl->lastFrame(), 60);
    EXPECT_EQ(tl->tracks().size(), 6u);
    Node* a = root->child("a");
    auto* b = root->findPathAs<Sprite>("a/b");
    EXPECT_EQ(a->position(), Vec2(5, 5)) << "nothing moves before play";

    // play() applies the start frame itself, without waiting for the next game frame.
    tl->play(0, false);
    EXPECT_EQ(a->position(), Vec2(0, 0)) << "the start frame shows at once";
    EXPECT_EQ(a->opacity(), 100) << "before its first key a property keeps the tree's value";
    frames(15);
    EXPECT_NEAR(a->y(), 30, 1e-3);
    // Linear interpolation would give 45 here, halfway from 0 to 90. The "step" ease keeps the
    // first key's value until frame 30 is reached.
    EXPECT_EQ(a->rotation(), 0) << "a step key holds";
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->opacity(), 100);
    frames(15);  // frame 30
    EXPECT_NEAR(a->y(), 60, 1e-3);
    EXPECT_EQ(a->rotation(), 90);
    EXPECT_FALSE(a->isVisible());
    // The first opacity key is at frame 30, so the value goes from the tree's 100 straight to 0
    // with no blend between them.
    EXPECT_EQ(a->opacity(), 0);
    EXPECT_EQ(b->frame()->name(), "f1.png");
    frames(15);  // frame 45
    // Frame 45 is halfway between the keys 0 and 255. That is 127.5, rounded to 128.
    EXPECT_EQ(a->opacity(), 128);
    // Three quarters of the way: x is 1 + 0.75 × 1 = 1.75 and y is 1 + 0.75 × 2 = 2.5. The first
    // key's single number counts for both axes.
    EXPECT_NEAR(a->scaleX(), 1.75f, 1e-3);
    EXPECT_NEAR(a->scaleY(), 2.5f, 1e-3);
    EXPECT_TRUE(tl->isPlaying());
    frames(15);  // frame 60: the end
    EXPECT_NEAR(a->y(), 120, 1e-3);
    EXPECT_EQ(a->opacity(), 255);
    EXPECT_FALSE(tl->isPlaying());
    // Playing runs as an action on the root. Reaching the end removes that action, so a finished
    // timeline costs the root nothing more.
    EXPECT_EQ(root->runningActionCount(), 0u);
    frames(10);
    EXPECT_NEAR(a->y(), 120, 1e-3) << "after the last key the last value stays";

    // Played again from the middle.
    tl->play(30, false);
    // Starting in the middle gives the state of that frame at once, including f1.png from the key
    // exactly at 30.
    EXPECT_NEAR(a->y(), 60, 1e-3);
    EXPECT_EQ(b->frame()->name(), "f1.png");
    tl->play(0, false);
    // Going back to the start also undoes the picture swap; tracks are evaluated for the frame
    // asked for, not only moved forward.
    EXPECT_EQ(b->frame()->name(), "f0.png");
}

// A speed that does not divide the duration evenly makes the loop's end fall between two game
// frames. What runs over the end must be carried into the next round, or the motion would drift.
TEST_F(LayoutTest, ALoopedTimelineAtSpeedPointTwentySevenWrapsToItsStartFrame) {
    NodePtr root = load(doc(kAnimated, R"({"duration": 120, "tracks": [
        {"target": "a", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 120, "value": [0, 720]}]}
    ]})"));
    ASSERT_TRUE(root);
    scene->addChild(root);
    TimelinePtr tl = Layout::timeline(root.get());
    ASSERT_TRUE(tl);
    Node* a = root->child("a");
    tl->play(0, true);
    // Set after play(), so the speed applies to a timeline that is already running.
    tl->setSpeed(0.27f);
    // 0.27 timeline frames per game frame; 6 units a timeline frame.
    struct Step {
        int frames;  // game frames since play
        float y;
    };
    const Step steps[] = {{100, 162},      // frame 27
                          {444, 719.28f},  // frame 119.88
                          {445, 0.9f},     // frame 120.15: wrapped to 0.15
                          {1000, 180}};    // frame 270 = 2 × 120 + 30
    int done = 0;
    for (const Step& s : steps) {
        // The table counts frames since play(), so only the difference is run: 100, then 344, then
        // 1, then 555.
        frames(s.frames - done);
        done = s.frames;
        // The tolerance leaves room for float error over a thousand small steps, yet is far below
        // the 1.62 units of a single game frame, so being one frame off still fails.
        EXPECT_NEAR(a->y(), s.y, 0.05) << "after " << s.frames << " frames";
        EXPECT_TRUE(tl->isPlaying());
    }

    // Looped from frame 60 at speed 1: after the end it comes back to 60, not 0.
    tl->setSpeed(1);
    // The start frame is also the point the loop returns to, so this one repeats the 60 frames
    // from 60 to 120.
    tl->play(60, true);
    EXPECT_NEAR(a->y(), 360, 1e-3);
    frames(61);  // frame 121 → 61
    // Frame 61 at 6 units a frame is 366. A wrap to 0 would have given frame 1 and y = 6.
    EXPECT_NEAR(a->y(), 366, 1e-2);
    EXPECT_GE(tl->currentFrame(), 60);
}

// The position track moves 1 unit a frame, so y is simply the timeline's current frame.
TEST_F(LayoutTest, ATimelinePausesWithItsRootAndSurvivesStoppedActions) {
    NodePtr root = load(doc(kAnimated, R"({"duration": 60, "tracks": [
        {"target": "a", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [0, 60]}]}
    ]})"));
    ASSERT_TRUE(root);
    scene->addChild(root);
    TimelinePtr tl = Layout::timeline(root.get());
    Node* a = root->child("a");
    tl->play(0, true);
    frames(10);
    EXPECT_NEAR(a->y(), 10, 1e-3);
    // The timeline's action belongs to the root, so pausing the root holds it. After resume it
    // goes on from 10 to 20, without catching up on the paused frames.
    root->pause();
    frames(10);
    EXPECT_NEAR(a->y(), 10, 1e-3);
    root->resume();
    frames(10);
    EXPECT_NEAR(a->y(), 20, 1e-3);
    // This removes the action that drives the timeline, but not the timeline, which keeps its
    // tracks and can be played again.
    root->stopAllActions();
    EXPECT_FALSE(tl->isPlaying());
    frames(10);
    EXPECT_NEAR(a->y(), 20, 1e-3);
    tl->play(0, true);
    frames(5);
    // play(0) starts over: five frames later y is 5, not 25.
    EXPECT_NEAR(a->y(), 5, 1e-3);
    // A timeline played before its root joins the scene starts when it does.
    NodePtr other = load(doc(kAnimated, R"({"duration": 60, "tracks": [
        {"target": "a", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [0, 60]}]}
    ]})"));
    // The pointer returned here is a temporary, gone at the end of the statement; playing does not
    // depend on the caller keeping it.
    Layout::timeline(other.get())->play(0, false);
    frames(5);
    // y is 0 and not the tree's 5, because play() has already applied frame 0. The five frames
    // before it do not count, as the root is not in the scene yet.
    EXPECT_NEAR(other->child("a")->y(), 0, 1e-3);
    scene->addChild(other);
    frames(5);
    EXPECT_NEAR(other->child("a")->y(), 5, 1e-3);
}

// Three tracks: one names a node that does not exist, one sets a picture on a plain node that
// cannot show one, and one is valid. The two bad ones are dropped with a warning each, and the
// document still loads.
TEST_F(LayoutTest, ATrackWhoseTargetIsMissingIsSkippedAndLogged) {
    NodePtr root = load(doc(kAnimated, R"({"duration": 10, "tracks": [
        {"target": "a/nothing", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}]},
        {"target": "", "property": "frame", "keys": [{"frame": 0, "value": "f0.png"}]},
        {"target": "", "property": "opacity", "keys": [{"frame": 0, "value": 50}]}
    ]})"));
    ASSERT_TRUE(root);
    TimelinePtr tl = Layout::timeline(root.get());
    ASSERT_TRUE(tl);
    ASSERT_EQ(tl->tracks().size(), 1u)
        << "the plain root shows no frame; only its opacity track stays";
    // The root is never added to a scene here. The start frame is applied by play() itself, so no
    // game frame is needed.
    tl->play(0, false);
    EXPECT_EQ(root->opacity(), 50);
    const auto warnings = logged(LogLevel::Warn, "Layout");
    // Counted after play(), so this also shows that playing logs nothing further about the dropped
    // tracks.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].text.find("case.csb"), std::string::npos);
    EXPECT_NE(warnings[0].text.find("a/nothing"), std::string::npos);
}

// These mistakes cost only the picture or the field concerned, unlike the ones in the next test,
// which reject the whole document.
TEST_F(LayoutTest, MissingPicturesAndUnknownFieldsAreLoggedAndTheRestLoads) {
    NodePtr root = load(doc(
        R"({"type": "sprite", "name": "s", "file": "nothere.png", "size": [10, 10], "colour": [1, 2, 3]},
                               {"type": "button", "name": "b", "normal": "nothere.png", "size": [20, 20]})"));
    ASSERT_TRUE(root);
    // The given size is applied even without a picture, so the node keeps its place in the layout.
    EXPECT_EQ(root->child("s")->contentSize(), Size(10, 10));
    EXPECT_EQ(root->child("b")->contentSize(), Size(20, 20));
    const auto warnings = logged(LogLevel::Warn, "Layout");
    // One for the sprite's picture, one for its unknown field "colour" and one for the button's
    // picture. The index below relies on the field's warning being second.
    ASSERT_EQ(warnings.size(), 3u);
    for (const Line& l : warnings) EXPECT_NE(l.text.find("case.csb"), std::string::npos) << l.text;
    EXPECT_NE(warnings[1].text.find("colour"), std::string::npos) << warnings[1].text;
}

// Each document has one mistake. The loader must give up on all of it, with no half-built tree,
// and log exactly once.
TEST_F(LayoutTest, EveryWayADocumentIsWrongGivesNullAndOneLogLine) {
    // what labels a failing case in the test output; reason is a fragment that the log line must
    // contain, often the field's name in its quotes.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The cases run from broken JSON through the outer object and single node fields to timelines.
    // The two number cases differ: 1e999 is beyond a double, while 1e300 fits a double but not the
    // float of a coordinate. doc("") is valid by itself, so in those cases only what is added to
    // it is wrong.
    const Case cases[] = {
        {"not JSON", "{\"version\": 1, \"root\": ", "not valid JSON"},
        {"bytes after the document", doc("") + " {}", "bytes after"},
        {"a number too big for a double", doc(R"({"type": "node", "rotation": 1e999})"),
         "out of range"},
        {"a coordinate too big for a float", doc(R"({"type": "node", "position": [1e300, 0]})"),
         "\"position\""},
        {"nesting", std::string(300, '[') + std::string(300, ']'), "nested deeper"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"no version", R"({"root": {"type": "node"}})", "\"version\""},
        {"another version", R"({"version": 2, "root": {"type": "node"}})", "version 2"},
        {"no root", R"({"version": 1})", "\"root\""},
        {"unknown type", doc(R"({"type": "slider", "name": "x"})"), "unknown type \"slider\""},
        {"no type", doc(R"({"name": "x"})"), "\"type\""},
        {"a child that is not an object", doc("3"), "must be an object"},
        {"opacity of the wrong type", doc(R"({"type": "node", "opacity": "full"})"), "\"opacity\""},
        {"opacity out of range", doc(R"({"type": "node", "opacity": 300})"), "\"opacity\""},
        {"a colour channel out of range", doc(R"({"type": "node", "color": [256, 0, 0]})"),
         "\"color\""},
        {"a colour with three channels where four are needed",
         doc(R"({"type": "panel", "backgroundColor": [1, 2, 3]})"), "\"backgroundColor\""},
        {"a string where a bool goes", doc(R"({"type": "widget", "swallow": "no"})"),
         "\"swallow\""},
        {"a tag that is not an integer", doc(R"({"type": "node", "tag": 1.5})"), "\"tag\""},
        {"a negative size", doc(R"({"type": "node", "size": [-1, 5]})"), "\"size\""},
        {"children that are not an array", doc(R"({"type": "node", "children": {}})"),
         "\"children\""},
        {"an unknown alignment", doc(R"({"type": "text", "hAlign": "middle"})"), "\"hAlign\""},
        {"an outline without its width",
         doc(R"({"type": "text", "outline": {"color": [0, 0, 0, 255]}})"), "\"width\""},
        {"a font size of 0", doc(R"({"type": "text", "fontSize": 0})"), "\"fontSize\""},
        {"an unknown texture type", doc(R"({"type": "button", "texType": "url"})"), "\"texType\""},
        {"a timeline without a duration", doc("", R"({"tracks": []})"), "\"duration\""},
        {"a key of the wrong type",
         doc(R"({"type": "node", "name": "a"})",
             R"({"duration": 10, "tracks": [{"target": "a", "property": "position", "keys": [{"frame": 0, "value": 5}]}]})"),
         "\"value\""},
        {"keys out of order",
         doc(R"({"type": "node", "name": "a"})",
             R"({"duration": 10, "tracks": [{"target": "a", "property": "rotation",
                 "keys": [{"frame": 5, "value": 1}, {"frame": 2, "value": 2}]}]})"),
         "ascending"},
        {"an unknown property",
         doc(R"({"type": "node", "name": "a"})",
             R"({"duration": 10, "tracks": [{"target": "a", "property": "colour", "keys": []}]})"),
         "\"property\""},
    };
    for (const Case& c : cases) {
        NodePtr root = load(c.text, "bad.csb");
        EXPECT_FALSE(root) << c.what;
        const auto errors = logged(LogLevel::Error, "Layout");
        // Exactly one: the levels around the mistake must not log it again while the load is
        // abandoned. It is an ASSERT because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].text.find("bad.csb"), std::string::npos)
            << c.what << ": " << errors[0].text;
        EXPECT_NE(errors[0].text.find(c.reason), std::string::npos)
            << c.what << ": " << errors[0].text;
    }
}

// The same promise for documents read from disk: null and one error, whether the file is absent,
// damaged or empty.
TEST_F(LayoutTest, AMissingOrBrokenFileGivesNullWithTheFileAndTheReason) {
    // Layout::load is called directly here, without the helper that clears the log, so it is
    // cleared by hand before each load.
    lines.clear();
    EXPECT_FALSE(Layout::load("nothere.csb"));
    auto errors = logged(LogLevel::Error, "Layout");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("nothere.csb"), std::string::npos);
    EXPECT_NE(errors[0].text.find("not found"), std::string::npos);

    // A complete document followed by extra text, which shows that a file gets the same check for
    // trailing bytes as a string does.
    write("broken.csb", doc(R"({"type": "node"})") + "garbage");
    lines.clear();
    EXPECT_FALSE(Layout::load("broken.csb"));
    errors = logged(LogLevel::Error, "Layout");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("broken.csb"), std::string::npos);
    EXPECT_NE(errors[0].text.find("bytes after"), std::string::npos);

    write("empty.csb", "");
    lines.clear();
    EXPECT_FALSE(Layout::load("empty.csb"));
    // Only the count is checked, so the wording for an empty file may change freely.
    EXPECT_EQ(logged(LogLevel::Error, "Layout").size(), 1u);
}

// Loads the game's real layouts instead of made-up ones, so a loader change that rejects something
// they use shows up here.
TEST_F(LayoutTest, EveryLayoutOfTheGameLoads) {
    const char* const files[] = {
        "splash.csb",    "MainScene.csb",  "stageparts.csb",  "Menu.csb",        "ShortPopup.csb",
        "BigPopup.csb",  "NewPopup.csb",   "ReturnPopup.csb", "ChangePopup.csb", "GetPopup.csb",
        "DeadPopup.csb", "BoostPopup.csb", "popupbonus.csb",  "dead_big.csb",    "popup.csb",
        "Personal.csb",  "List.csb",       "Note.csb",        "guestline.csb",   "boost.csb"};
    for (const char* f : files) {
        lines.clear();
        NodePtr root = Layout::load(f);
        // An EXPECT, so one layout that fails does not hide the result of those after it.
        EXPECT_TRUE(root) << f;
        EXPECT_TRUE(logged(LogLevel::Error, "Layout").empty()) << f;
        for (const Line& l : logged(LogLevel::Warn, "Layout")) {
            // Other warnings do not fail the test; only one saying that something "is not known"
            // does.
            EXPECT_EQ(l.text.find("is not known"), std::string::npos) << l.text;
        }
    }
    // Loading without errors does not show that the animation arrived, so this layout is also
    // checked for its timeline, its length of 120 frames and a sprite by path.
    NodePtr boost = Layout::load("boost.csb");
    ASSERT_TRUE(boost);
    TimelinePtr tl = Layout::timeline(boost.get());
    ASSERT_TRUE(tl);
    EXPECT_EQ(tl->lastFrame(), 120);
    EXPECT_TRUE(boost->findPathAs<Sprite>("onpu"));
}

}  // namespace
