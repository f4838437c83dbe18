// The engine core: action timing, the scheduler, the node tree, touch dispatch and the
// software-rendered pixels of transforms, opacity, blending and the letter-box view.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"

using namespace engine;

namespace {

// The fixed time step of the tests: 30 frames are half a second, 6 frames a tenth.
constexpr float kFrame = 1.0f / 60;

// Gives each test a headless stage running an empty scene. Time advances only through frames(), by
// a fixed step, so results do not depend on how fast the machine is. Some tests call start() again
// to get a stage with other options.
class Core : public ::testing::Test {
  protected:
    void SetUp() override { start(StageOptions{}); }
    void TearDown() override { Stage::instance().shutdown(); }
    void start(StageOptions o) {
        // SetUp has already started a stage when a test calls start() itself, so the old one is
        // closed first.
        Stage::instance().shutdown();
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Stage::instance().frame(kFrame);
    }
    // A solid white texture of w × h pixels.
    TexturePtr white(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        TexturePtr t = Textures::instance().fromSurface(s, "");
        // The surface still belongs to this function after fromSurface, so it is freed here while
        // the texture lives on.
        SDL_FreeSurface(s);
        return t;
    }
    SpritePtr box(Color3 color, float w, float h) {
        auto s = Sprite::create();
        // White multiplied by the sprite's colour gives exactly that colour on screen. The 4 × 4
        // picture is stretched to the content size, so w and h can be chosen freely.
        s->setTexture(white(4, 4));
        s->setContentSize(Size(w, h));
        s->setColor(color);
        return s;
    }
    // The pixel at a design point of the last frame.
    Color4 at(float x, float y) {
        // Tests think in design units, while SDL reads output pixels, so the point goes through
        // the current view first.
        Vec2 p = Renderer::instance().designToPixel(Vec2(x, y));
        // The zeros matter if the read fails: the result then has alpha 0 and cannot pass for the
        // opaque black that tests expect of empty places.
        uint8_t px[4] = {0, 0, 0, 0};
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
        return Color4(px[0], px[1], px[2], px[3]);
    }
    ScenePtr scene;
};

// --- actions

TEST_F(Core, ActionsEndOnTheFrameTheirTimeReachesTheDuration) {
    // The expected frame is the duration times 60, for example 3 × 0.1 s = 18 frames. The steps
    // are float additions of 1/60, whose rounding must not push an end to the following frame. An
    // instant action still needs one frame to run.
    struct Case {
        const char* what;
        ActionPtr action;
        int lastFrame;  // the frame at which the action is done
    };
    Case cases[] = {
        {"move 0.5 s", actions::moveTo(0.5f, Vec2(100, 0)), 30},
        {"two moves in a row",
         actions::sequence({actions::moveBy(0.5f, Vec2(1, 0)), actions::moveBy(0.5f, Vec2(1, 0))}),
         60},
        {"repeat 3 × 0.1 s", actions::repeat(actions::delay(0.1f), 3), 18},
        {"together 0.2 s and 0.5 s",
         actions::together({actions::delay(0.2f), actions::fadeOut(0.5f)}), 30},
        {"instant call", actions::call([] {}), 1},
        {"delay 1 s", actions::delay(1.0f), 60},
    };
    for (auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(c.action);
        int frame = 0;
        // The limit of 1000 turns an action that does not end into a failed comparison instead of
        // an endless loop.
        while (n->runningActionCount() > 0 && frame < 1000) {
            frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.lastFrame) << c.what;
        n->removeFromParent();
    }
}

TEST_F(Core, MovesJumpsScalesFadesAndTintsReachTheirTargets) {
    auto n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 20);
    n->runAction(actions::moveTo(0.5f, Vec2(110, 20)));
    frames(15);
    // Half of the 30 frames have passed: 10 + 100 / 2 = 60.
    EXPECT_NEAR(n->x(), 60, 0.01);
    frames(15);
    EXPECT_FLOAT_EQ(n->x(), 110);

    // A jump of height 50 is at its top half-way and lands on the target.
    n->runAction(actions::jumpBy(1.0f, Vec2(60, 0), 50, 1));
    frames(30);
    // The top of the jump is the starting height plus the jump height, 20 + 50 = 70. Its x starts
    // from the 110 where the move ended, so it lands at 170.
    EXPECT_NEAR(n->y(), 70, 0.5);
    frames(30);
    EXPECT_FLOAT_EQ(n->x(), 170);
    EXPECT_FLOAT_EQ(n->y(), 20);

    n->runAction(
        actions::together({actions::scaleTo(0.25f, 2, 3), actions::fadeTo(0.25f, 51),
                           actions::tintTo(0.25f, Color3(0, 0, 0)), actions::rotateBy(0.25f, 90)}));
    frames(15);
    EXPECT_FLOAT_EQ(n->scaleX(), 2);
    EXPECT_FLOAT_EQ(n->scaleY(), 3);
    EXPECT_EQ(n->opacity(), 51);
    EXPECT_EQ(n->color(), Color3(0, 0, 0));
    EXPECT_FLOAT_EQ(n->rotation(), 90);

    n->runAction(actions::fadeIn(0.1f));
    frames(1);
    // The opacity is 51 before this action. Fading from there would give 51 + 204 / 6 = 85 after
    // one of six frames, while starting from 0 gives about 42, so the limit of 60 tells them
    // apart.
    EXPECT_LT(n->opacity(), 60);  // a fade-in starts from transparent
    frames(5);
    EXPECT_EQ(n->opacity(), 255);
}

TEST_F(Core, SequenceRunsItsCallOnTheFrameItIsReached) {
    auto n = Node::create();
    scene->addChild(n);
    int calledAt = -1, frame = 0;
    // The call reads the loop's frame number by reference. 0.25 s is 15 frames, and the call has
    // to run in the frame that ends the delay, not in the next one.
    n->runAction(
        actions::sequence({actions::delay(0.25f), actions::call([&] { calledAt = frame; })}));
    for (frame = 1; frame <= 20; ++frame) frames(1);
    EXPECT_EQ(calledAt, 15);
}

TEST_F(Core, ForeverKeepsItsPeriodAndTagsFindAndStop) {
    auto n = Node::create();
    scene->addChild(n);
    int count = 0;
    ActionPtr loop = actions::forever(
        actions::sequence({actions::delay(0.1f), actions::call([&] { ++count; })}));
    loop->setTag(7);
    n->runAction(loop);
    frames(60);
    // Ten rounds of 0.1 s fill the 60 frames exactly. Losing one frame at each restart would make
    // a round seven frames long and give just 8 calls.
    EXPECT_EQ(count, 10);
    ASSERT_NE(n->actionByTag(7), nullptr);
    n->stopActionByTag(7);
    EXPECT_EQ(n->actionByTag(7), nullptr);
    // Twelve frames are two more periods, so an action that was still running would have raised
    // the count to 12.
    frames(12);
    EXPECT_EQ(count, 10);
}

// A call that stops the node's actions while the node is walking them: the actions later in
// the walk are skipped (never stepped after their stop, never used after their release), and
// what the call runs instead starts on the next frame.
TEST_F(Core, ActionsStoppedOrReplacedDuringTheWalkAreSkippedSafely) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "stopAllActions" : "stopAction");
        auto n = Node::create();
        scene->addChild(n);
        int later = 0, replaced = 0;
        Action* second = nullptr;
        // The node is captured as a plain pointer. The node owns the action and the action owns
        // this function, so a shared pointer would form a cycle that keeps the node alive.
        n->runAction(actions::call([&, node = n.get()] {
            if (all) {
                node->stopAllActions();
            } else {
                node->stopAction(second);
            }
            node->runAction(actions::forever(actions::call([&] { ++replaced; })));
        }));
        // The call above captured this variable by reference and runs in the next frame, so it
        // sees the pointer assigned here.
        second = n->runAction(actions::forever(actions::call([&] { ++later; })));
        for (int i = 0; i < 5; ++i) n->runAction(actions::forever(actions::call([] {})));
        frames(1);
        EXPECT_EQ(later, 0);
        EXPECT_EQ(replaced, 0);
        frames(3);
        EXPECT_EQ(later, 0);
        // One call per frame for three frames: repeating an instant action forever runs it once a
        // frame rather than looping within one.
        EXPECT_EQ(replaced, 3);
        // After stopAllActions only the replacement is left. After stopAction the replacement and
        // the five fillers are, while the first call has finished and the second action was
        // stopped.
        EXPECT_EQ(n->runningActionCount(), all ? 1u : 6u);
        n->removeFromParent();
    }
}

TEST_F(Core, PausedNodesAndNodesOutsideTheTreeDoNotAdvance) {
    auto n = Node::create();
    // 60 units in one second is one unit per frame, so x counts the frames that reached the
    // action. The ten frames before joining the tree are not made up for later.
    n->runAction(actions::moveBy(1.0f, Vec2(60, 0)));  // before it joins the tree
    frames(10);
    EXPECT_FLOAT_EQ(n->x(), 0);
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->x(), 10, 0.01);
    n->pause();
    frames(10);
    EXPECT_NEAR(n->x(), 10, 0.01);
    n->resume();
    frames(10);
    // The move goes on from 10 to 20. If the paused frames had counted, x would be 30.
    EXPECT_NEAR(n->x(), 20, 0.01);
}

TEST_F(Core, AnimationShowsEachFrameAndRestoresTheOriginal) {
    TexturePtr t = white(8, 2);
    std::vector<SpriteFramePtr> fs;
    for (int i = 0; i < 4; ++i) {
        fs.push_back(std::make_shared<SpriteFrame>(t, Rect(i * 2.0f, 0, 2, 2), Vec2(), Size(2, 2),
                                                   "f" + std::to_string(i)));
    }
    auto original = std::make_shared<SpriteFrame>(t, Rect(0, 0, 8, 2), Vec2(), Size(8, 2), "orig");
    auto s = Sprite::create();
    s->setFrame(original);
    scene->addChild(s);
    // Four pictures of 0.1 s shown twice take 0.8 s, or 48 frames at six frames a picture. The
    // original comes back in the last of them.
    s->runAction(actions::animate(fs, 0.1f, true, 2));
    std::vector<std::string> seen;
    for (int i = 0; i < 48; ++i) {
        frames(1);
        // Records a name only when it changes, so a picture shown for six frames appears once in
        // the list.
        if (seen.empty() || seen.back() != s->frame()->name()) seen.push_back(s->frame()->name());
    }
    std::vector<std::string> expect = {"f0", "f1", "f2", "f3", "f0", "f1", "f2", "f3", "orig"};
    EXPECT_EQ(seen, expect);
}

TEST_F(Core, RemovingTheRunningNodeInsideItsOwnCallbacksIsSafe) {
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(
        actions::sequence({actions::delay(0.05f), actions::removeSelf(), actions::call([] {})}));
    std::weak_ptr<Node> weak = n;
    // From here the scene is the node's last owner outside the frame, so removeSelf gives it up in
    // the middle of its own sequence. The weak pointer then shows whether the node was really
    // freed.
    n.reset();
    frames(5);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->childCount(), 0u);

    // A step that removes its own node and its sibling, and a timer that removes its node.
    struct Remover : Node {
        Node* other = nullptr;
        void step(float) override {
            if (other) other->removeFromParent();
            removeFromParent();
        }
    };
    auto a = std::make_shared<Remover>();
    auto b = std::make_shared<Remover>();
    // a steps first because it is scheduled first, and it removes b before b's turn in the same
    // frame. The plain pointer is valid because the scene still holds b at that moment.
    a->other = b.get();
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleStep();
    b->scheduleStep();
    auto c = Node::create();
    scene->addChild(c);
    // The function takes a plain pointer, since a timer holding a shared pointer to its own node
    // would keep that node alive. A delay of 0 is due in the next frame.
    c->scheduleOnce([c = c.get()] { c->removeFromParent(); }, 0);
    a.reset();
    b.reset();
    c.reset();
    frames(2);
    EXPECT_EQ(scene->childCount(), 0u);

    // A step that clears the whole scene, taking with it a parent whose child steps, runs
    // actions and has a timer later in the same frame: none of them runs, and all are freed.
    struct Clearer : Node {
        // This removes the stepping node itself along with its siblings, so nothing may follow the
        // call that uses the node.
        void step(float) override { parent()->removeAllChildren(); }
    };
    int ran = 0;
    struct Counter : Node {
        int* ran = nullptr;
        void step(float) override { ++*ran; }
    };
    auto clearer = std::make_shared<Clearer>();
    auto box = Node::create();
    auto inner = std::make_shared<Counter>();
    inner->ran = &ran;
    box->addChild(inner);
    scene->addChild(clearer);
    scene->addChild(box);
    // Steps run in the order they were scheduled, so clearer empties the scene before inner's turn
    // comes.
    clearer->scheduleStep();
    inner->scheduleStep();
    inner->runAction(actions::forever(actions::call([&] { ++ran; })));
    inner->scheduleOnce([&] { ++ran; }, 0);
    std::weak_ptr<Node> weakInner = inner;
    clearer.reset();
    box.reset();
    inner.reset();
    frames(2);
    // The step, the action and the timer all add to the same counter, so zero shows that none of
    // the three ran.
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(weakInner.expired());
    EXPECT_EQ(scene->childCount(), 0u);
}

// --- scheduler

TEST_F(Core, StepsRunInTheOrderAskedAndTimersFollowTheirNode) {
    std::vector<int> order;
    struct Stepper : Node {
        std::vector<int>* out = nullptr;
        int id = 0;
        void step(float) override { out->push_back(id); }
    };
    std::vector<std::shared_ptr<Stepper>> nodes;
    // With z set to -id, the order by z would be 3, 2, 1. The expected 3, 1, 2 can therefore only
    // come from the order of scheduling.
    for (int id : {3, 1, 2}) {
        auto s = std::make_shared<Stepper>();
        s->out = &order;
        s->id = id;
        s->setZ(-id);  // z does not change the step order
        scene->addChild(s, -id);
        s->scheduleStep();
        nodes.push_back(s);
    }
    frames(2);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 3, 1, 2}));

    auto n = Node::create();
    scene->addChild(n);
    int once = 0, every = 0;
    n->scheduleOnce([&] { ++once; }, 0.5f);
    // The last argument counts the repeats after the first run. The runs fall at 0.1, 0.2 and 0.3
    // s, so all three are over by frame 30.
    n->scheduleEvery([&](float) { ++every; }, 0.1f, 2);  // three runs in all
    // 0.5 s is frame 30, so after 29 frames the single timer must still be waiting.
    frames(29);
    EXPECT_EQ(once, 0);
    frames(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 3);
    int cancelled = 0;
    n->scheduleOnce([&] { ++cancelled; }, 0.1f);
    // The node rejoins at once and 20 frames pass, far more than the 6 the timer needed. Coming
    // back to the tree does not revive it.
    n->removeFromParent();
    scene->addChild(n);
    frames(20);
    EXPECT_EQ(cancelled, 0);  // leaving the tree cancelled it
}

TEST_F(Core, PostedFunctionsRunOnTheMainThreadBeforeTheNextSteps) {
    std::vector<std::string> log;
    struct Stepper : Node {
        std::vector<std::string>* log = nullptr;
        void step(float) override { log->push_back("step"); }
    };
    auto s = std::make_shared<Stepper>();
    s->log = &log;
    scene->addChild(s);
    s->scheduleStep();
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<bool> onMain{false};
    std::thread worker([&] {
        Scheduler::instance().post([&] {
            onMain = std::this_thread::get_id() == mainId;
            log.push_back("posted");
        });
    });
    // Joining first makes sure the function is queued before the frame starts. The worker itself
    // does not touch the log; the posted function writes to it on the main thread.
    worker.join();
    frames(1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "step"}));
}

// --- nodes

TEST_F(Core, ChildrenSortByZStablyAndAreFoundByNameAndPath) {
    auto root = Node::create();
    for (auto [name, z] :
         std::vector<std::pair<std::string, int>>{{"b", 1}, {"a", 0}, {"c", 1}, {"d", -1}}) {
        auto n = Node::create();
        root->addChild(n, z, name);
    }
    std::string names;
    for (auto& c : root->children()) names += c->name();
    // d has z -1 and a has 0. b and c share z 1, and b comes first because it was added first.
    EXPECT_EQ(names, "dabc");
    auto deep = Node::create();
    root->child("c")->addChild(deep, 0, "deep");
    // findPath follows the names between slashes from child to child, while find reaches "deep" by
    // its name alone, although it is a grandchild.
    EXPECT_EQ(root->findPath("c/deep"), deep.get());
    EXPECT_EQ(root->findPath("c/none"), nullptr);
    EXPECT_EQ(root->find("deep"), deep.get());
    root->child("a")->setZ(5);
    names.clear();
    for (auto& c : root->children()) names += c->name();
    EXPECT_EQ(names, "dbca");
}

// Children are ordered by z, equal z in the order they were added, whether a few move between
// two sorts (nearly in order) or the whole list is reversed or shuffled.
TEST_F(Core, ChildrenKeepZThenArrivalOrderHoweverFarTheyMove) {
    auto root = Node::create();
    std::vector<Node*> added;
    for (int i = 0; i < 300; ++i) {
        auto n = Node::create();
        // The tag is the order of arrival, which lets the check below decide between children of
        // equal z.
        n->setTag(i);
        root->addChild(n, 0);
        added.push_back(n.get());
    }
    // A fixed seed gives the same moves in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<NodePtr>& kids = root->children();
        ASSERT_EQ(kids.size(), added.size());
        // If each neighbouring pair is strictly in order, the whole list is. Comparing the sizes
        // first makes sure no child was lost or doubled.
        for (size_t i = 1; i < kids.size(); ++i) {
            const Node* a = kids[i - 1].get();
            const Node* b = kids[i].get();
            ASSERT_TRUE(a->z() < b->z() || (a->z() == b->z() && a->tag() < b->tag()))
                << "child " << a->tag() << " (z " << a->z() << ") before " << b->tag() << " (z "
                << b->z() << ")";
        }
    };
    check("equal z");
    for (int i = 0; i < 5; ++i) added[rng() % added.size()]->setZ(static_cast<int>(rng() % 40));
    check("a few moved");
    // Integer division puts three children on each z: 0 to 2 get 0, 297 to 299 get -99. The groups
    // have to swap ends while the three inside a group keep their order.
    for (size_t i = 0; i < added.size(); ++i) added[i]->setZ(-static_cast<int>(i / 3));
    check("reversed in groups of equal z");
    for (Node* n : added) n->setZ(static_cast<int>(rng() % 10));
    check("shuffled");
    // Frames that set every z through the unsorted list, the order read only after the last.
    for (int frame = 0; frame < 30; ++frame) {
        // The loop relies on setZ leaving this list as it is. A sort in the middle of the walk
        // could skip some children and visit others twice.
        for (const NodePtr& n : root->childrenInAnyOrder())
            n->setZ(n->z() + static_cast<int>(rng() % 3) - 1);
    }
    check("read after many unsorted walks");
}

TEST_F(Core, TransformsNestAndConvertBothWays) {
    auto parent = Node::create();
    parent->setContentSize(Size(100, 50));
    parent->setAnchor(Vec2(0.5f, 0.5f));
    parent->setPosition(200, 300);
    parent->setRotation(90);  // clockwise
    parent->setScale(2, 1);
    auto child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setPosition(100, 50);  // the parent's top-right corner
    parent->addChild(child);
    Vec2 w = child->toWorld(Vec2(0, 0));
    // The parent's top-right corner: 50 right and 25 up of its centre, scaled by (2, 1) to
    // (100, 25), turned 90° clockwise to (25, -100).
    EXPECT_NEAR(w.x, 225, 1e-3);
    EXPECT_NEAR(w.y, 200, 1e-3);
    // The way back has to undo position, rotation and the unequal scale in reverse order, and so
    // return to the child's own origin.
    Vec2 back = child->toLocal(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The 100 × 50 area becomes 200 × 50 by the scale, and the quarter turn swaps its sides to 50
    // × 200.
    Rect bb = parent->boundingBox();
    EXPECT_NEAR(bb.size.width, 50, 1e-3);
    EXPECT_NEAR(bb.size.height, 200, 1e-3);
}

TEST_F(Core, OpacityAndColourCascadeOnlyWhenAsked) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    // c is itself opaque, so the two halves multiply: 128 × 128 / 255 is 64.
    EXPECT_EQ(c->displayedOpacity(), 64);
    // The flag belongs to the node that passes its opacity on. Switching it off at b cuts c off
    // from a as well, because a's opacity reaches c through b.
    b->setCascadeOpacity(false);
    EXPECT_EQ(c->displayedOpacity(), 255);
    a->setColor(Color3(0, 0, 0));
    // Colour is the other way round from opacity: a parent does not pass it on until told to.
    EXPECT_EQ(b->displayedColor(), Color3(255, 255, 255));
    a->setCascadeColor(true);
    EXPECT_EQ(b->displayedColor(), Color3(0, 0, 0));
}

// --- touch

TEST_F(Core, TouchesGoFrontMostFirstAndRespectSwallowDeclineAndVisibility) {
    std::vector<std::string> log;
    // take is what began returns, that is, whether the listener claims the touch; swallow keeps a
    // claimed touch from the listeners behind. The callbacks copy id and take because they outlive
    // this helper's call.
    auto listen = [&](const NodePtr& n, const std::string& id, bool take, bool swallow) {
        auto l = std::make_shared<TouchListener>();
        l->swallow = swallow;
        l->began = [&log, id, take](const Touch&) {
            log.push_back(id + ".began");
            return take;
        };
        l->moved = [&log, id](const Touch&) { log.push_back(id + ".moved"); };
        l->ended = [&log, id](const Touch&) { log.push_back(id + ".ended"); };
        n->addTouchListener(l);
    };
    auto back = Node::create(), middle = Node::create(), front = Node::create(),
         hiddenParent = Node::create();
    auto hiddenChild = Node::create();
    scene->addChild(back, 0);
    scene->addChild(middle, 1);
    scene->addChild(front, 2);
    scene->addChild(hiddenParent, 3);
    hiddenParent->addChild(hiddenChild);
    // The child itself stays visible and lies in front of the others, so it would hear the touch
    // first if the parent's visibility were ignored.
    hiddenParent->setVisible(false);
    listen(back, "back", true, true);
    listen(middle, "middle", true, false);
    listen(front, "front", false, true);  // declines: gets nothing more
    listen(hiddenChild, "hidden", true, true);
    Events& ev = Events::instance();
    // front declines, so its swallow flag has no effect. middle claims the touch without
    // swallowing it, so back is asked too, and both hear the rest. No node was given a size, so
    // the dispatcher does not test positions; that is left to the listeners.
    ev.touch(TouchPhase::Began, Vec2(5, 5));
    ev.touch(TouchPhase::Moved, Vec2(6, 6));
    ev.touch(TouchPhase::Ended, Vec2(6, 6));
    EXPECT_EQ(log,
              (std::vector<std::string>{"front.began", "middle.began", "back.began", "middle.moved",
                                        "back.moved", "middle.ended", "back.ended"}));
    log.clear();
    // With middle swallowing, back is not even asked. The listener is changed in place and the
    // next touch follows the new value.
    middle->touchListeners()[0]->swallow = true;
    ev.touch(TouchPhase::Began, Vec2(5, 5));
    ev.touch(TouchPhase::Ended, Vec2(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "middle.began", "middle.ended"}));
}

TEST_F(Core, AListenerMayRemoveItsNodeDuringTheTouch) {
    auto n = Node::create();
    scene->addChild(n);
    int ended = 0, cancelled = 0;
    auto l = std::make_shared<TouchListener>();
    l->swallow = true;
    l->began = [n = n.get()](const Touch&) {
        n->removeFromParent();
        return true;
    };
    l->ended = [&](const Touch&) { ++ended; };
    l->cancelled = [&](const Touch&) { ++cancelled; };
    n->addTouchListener(l);
    // The scene is now the only owner the test leaves, so the removal inside began would free the
    // node in the middle of dispatch if nothing else held it.
    n.reset();
    Events::instance().touch(TouchPhase::Began, Vec2(1, 1));
    Events::instance().touch(TouchPhase::Moved, Vec2(2, 2));
    Events::instance().touch(TouchPhase::Ended, Vec2(2, 2));
    // The dispatcher kept the node alive; having left the tree, it hears one `cancelled`.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(ended, 0);
}

TEST_F(Core, PicturesHeldPastTheStageAreReleasedSafely) {
    auto s = box(Color3(255, 0, 0), 10, 10);
    scene->addChild(s);
    frames(1);
    scene->removeChild(s.get());
    Stage::instance().shutdown();  // the renderer goes while the sprite still holds its texture
    ASSERT_TRUE(s->texture());
    // SDL destroys a renderer's textures with it. The texture object survives in the sprite but
    // must drop its SDL pointer, or its destructor would destroy that texture a second time.
    EXPECT_EQ(s->texture()->sdl(), nullptr);
    s.reset();  // frees nothing twice (AddressSanitizer watches)
    // The test closed the stage itself, so a new one is started and scene no longer refers to the
    // old one.
    start(StageOptions{});
}

// --- pixels

TEST_F(Core, NestedRotationWithNonUniformScaleAndAnchorsLandOnThePixels) {
    // A parent scaled (2, 1) and turned 90° clockwise about its centre, holding a red child
    // 10 × 10 at its local (0, 0) corner with anchor (0, 0).
    auto parent = Node::create();
    parent->setContentSize(Size(100, 40));
    parent->setAnchor(Vec2(0.5f, 0.5f));
    parent->setPosition(320, 568);
    parent->setScale(2, 1);
    parent->setRotation(90);
    auto red = box(Color3(255, 0, 0), 10, 10);
    // The boxes are centred on their position by default; anchor (0, 0) puts this one's corner on
    // the parent's local origin instead.
    red->setAnchor(Vec2(0, 0));
    parent->addChild(red);
    scene->addChild(parent);
    frames(1);
    // Local (5, 5) → centred (-45, -15) → scaled (-90, -15) → clockwise (-15, 90) → world (305,
    // 658).
    EXPECT_EQ(at(305, 658), Color4(255, 0, 0, 255));
    // Where the child would be without rotation stays black.
    EXPECT_EQ(at(320 - 90, 568 - 15), Color4(0, 0, 0, 255));
    // Anchor (0.5, 0.5) centres a sprite on its position.
    auto green = box(Color3(0, 255, 0), 20, 20);
    green->setPosition(100, 100);
    scene->addChild(green);
    frames(1);
    // The 20 units around 100 reach from 90 to 110, so 91 is just inside the box and 89 just
    // outside.
    EXPECT_EQ(at(91, 91), Color4(0, 255, 0, 255));
    EXPECT_EQ(at(89, 100), Color4(0, 0, 0, 255));
}

TEST_F(Core, CascadedOpacityAndAdditiveBlendingMixColours) {
    auto parent = Node::create();
    parent->setOpacity(128);
    auto grey = box(Color3(255, 255, 255), 40, 40);
    grey->setPosition(100, 100);
    parent->addChild(grey);
    scene->addChild(parent);
    auto red = box(Color3(200, 0, 0), 40, 40);
    red->setPosition(300, 300);
    auto blue = box(Color3(0, 0, 200), 40, 40);
    blue->setPosition(300, 300);
    blue->setBlend(BlendMode::Additive);
    scene->addChild(red);
    scene->addChild(blue);
    frames(1);
    Color4 g = at(100, 100);
    // White at opacity 128 over black gives about 128, which shows that the parent's opacity
    // reached the child's pixels. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(g.r, 128, 2);
    Color4 m = at(300, 300);
    // Blue is drawn after red on the same spot. Normal blending would cover the red; adding keeps
    // its 200 and puts blue's 200 beside it.
    EXPECT_NEAR(m.r, 200, 2);
    EXPECT_NEAR(m.b, 200, 2);
}

TEST_F(Core, AThreeByTwoOutputShowsTheWholeDesignWithSideBars) {
    StageOptions o;
    o.headlessOutput = Size(900, 600);
    start(o);
    // A box as large as the design area marks it in white, so black pixels can only be the bars.
    auto full = box(Color3(255, 255, 255), 640, 1136);
    full->setAnchor(Vec2(0, 0));
    scene->addChild(full);
    frames(1);
    // 600 / 1136 scale: the design area is 338 pixels wide, centred, with black bars.
    SDL_Rect vp = Renderer::instance().viewport();
    EXPECT_EQ(vp.h, 600);
    // 640 × 600 / 1136 is 338, and the remaining 562 pixels are split into two bars of 281.
    EXPECT_NEAR(vp.w, 338, 1);
    EXPECT_NEAR(vp.x, 281, 1);
    uint8_t px[4];
    // These are output pixels, read directly because the bars lie outside the design area that
    // at() converts from. x = 10 is in the left bar and x = 450 is the middle of the window.
    SDL_Rect left{10, 300, 1, 1}, mid{450, 300, 1, 1};
    SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &left, SDL_PIXELFORMAT_RGBA32, px, 4);
    EXPECT_EQ(px[0], 0);
    SDL_RenderReadPixels(Stage::instance().sdlRenderer(), &mid, SDL_PIXELFORMAT_RGBA32, px, 4);
    EXPECT_EQ(px[0], 255);
    // A window pixel maps back into design units through the same view.
    Vec2 d = Renderer::instance().pixelToDesign(Vec2(450, 300));
    // The reverse of the view: (450 - 281) × 1136 / 600 is about 320, the middle of the design's
    // width.
    EXPECT_NEAR(d.x, 320, 2);
    EXPECT_NEAR(d.y, 568, 2);
}

// Turned quads of one texture and blend mode go to the backend as one batch; upright ones are
// one copy each (the backend's fast path), and a copy between turned ones ends their batch.
TEST_F(Core, BatchesConsecutiveTurnedQuadsOfOneTextureAndBlend) {
    // The sprites share this one texture. box() makes a new texture for each call, which would end
    // the batch at every sprite.
    TexturePtr t = white(4, 4);
    for (int i = 0; i < 50; ++i) {
        auto s = Sprite::create();
        s->setTexture(t);
        s->setPosition(10.0f + i, 10);
        s->setRotation(30);
        scene->addChild(s);
    }
    frames(1);
    EXPECT_EQ(Renderer::instance().drawCalls(), 1);
    auto add = Sprite::create();
    add->setTexture(t);
    add->setRotation(30);
    add->setBlend(BlendMode::Additive);
    scene->addChild(add);
    frames(1);
    // The texture is the same, but the other blend mode needs a second batch. The count is that of
    // the latest frame, not a running total.
    EXPECT_EQ(Renderer::instance().drawCalls(), 2);
    for (int i = 0; i < 3; ++i) {
        auto up = Sprite::create();
        up->setTexture(t);
        up->setPosition(200.0f + 10 * i, 200);
        scene->addChild(up);
    }
    auto turned = Sprite::create();
    turned->setTexture(t);
    turned->setRotation(30);
    turned->setBlend(BlendMode::Additive);
    scene->addChild(turned);
    frames(1);
    // Two batches from before, three single copies, and one more batch for the last sprite. That
    // one matches the earlier additive sprite in texture and blend, but the copies drawn between
    // them keep the two apart.
    EXPECT_EQ(Renderer::instance().drawCalls(), 2 + 3 + 1);
}

TEST(FrameCacheParse, ReadsTheSheetFormatAndRejectsBrokenLists) {
    const std::string good = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "x">
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>a.png</key><dict><key>frame</key><string>{{2,4},{10,20}}</string>
      <key>offset</key><string>{1,-1}</string><key>rotated</key><false/>
      <key>sourceSize</key><string>{12,22}</string></dict>
    <!-- a comment -->
    <key>bad.png</key><dict><key>frame</key><string>{{x}}</string></dict>
    <key>b.png</key><dict><key>frame</key><string>{{0, 0}, {5, 5}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>1</integer>
    <key>textureFileName</key><string>sheet.png</string><key>size</key><string>{64,64}</string></dict>
</dict></plist>)";
    std::vector<FrameCache::ParsedFrame> frames;
    std::string tex, error;
    ASSERT_TRUE(FrameCache::parse(good, frames, tex, error)) << error;
    EXPECT_EQ(tex, "sheet.png");
    ASSERT_EQ(frames.size(), 2u);  // the bad frame is skipped
    EXPECT_EQ(frames[0].name, "a.png");
    EXPECT_EQ(frames[0].rect.origin, Vec2(2, 4));
    EXPECT_EQ(frames[0].offset, Vec2(1, -1));
    EXPECT_EQ(frames[0].sourceSize, Size(12, 22));
    // b.png gives no source size, so it falls back to the size of its rectangle. The spaces inside
    // that rectangle are accepted.
    EXPECT_EQ(frames[1].sourceSize, Size(5, 5));

    // In turn: nothing at all, a list cut off half-way, an array where a dictionary is needed, and
    // a complete list with a format number that is refused. These fail as a whole, unlike a single
    // bad frame, which is left out.
    for (const char* broken :
         {"", "<plist><dict><key>frames</key>", "<plist><array></array></plist>",
          "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
          "<integer>3</integer></dict></dict></plist>"}) {
        EXPECT_FALSE(FrameCache::parse(broken, frames, tex, error)) << broken;
    }
}

TEST(FrameCacheParse, TagsWithoutANameAndRectanglesBeyondAnyPictureAreRefused) {
    // A tag like "< x/>" once read the last character of an empty name.
    for (const char* broken : {"<plist>< x/></plist>", "<plist>< /></plist>", "<plist><></plist>",
                               "< plist><dict/></plist>", "<plist></ ></plist>"}) {
        std::vector<FrameCache::ParsedFrame> frames;
        std::string tex, error;
        EXPECT_FALSE(FrameCache::parse(broken, frames, tex, error)) << broken;
    }
    // The list around the rectangle is valid, so the rectangle alone decides how many frames come
    // out.
    auto sheet = [](const std::string& rect) {
        return "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
               "<string>" +
               rect +
               "</string></dict></dict><key>metadata</key><dict><key>format</key>"
               "<integer>1</integer><key>textureFileName</key><string>s.png</string></dict>"
               "</dict></plist>";
    };
    // 1e30 fits a float but no picture, 1e99 is too large for a float, and NaN makes ordinary
    // range comparisons false, so it has to be refused explicitly or by the way the test is
    // written. A width of 1000000 is still accepted.
    struct Case {
        const char* rect;
        size_t frames;
    } cases[] = {
        {"{{0,0},{10,10}}", 1},   {"{{0,0},{1e30,10}}", 0},  {"{{0,0},{1e99,10}}", 0},
        {"{{0,0},{-nan,10}}", 0}, {"{{-1e7,0},{10,10}}", 0}, {"{{0,0},{1000000,10}}", 1},
    };
    for (const Case& c : cases) {
        std::vector<FrameCache::ParsedFrame> frames;
        std::string tex, error;
        // Parsing succeeds even when the only frame is refused; the refusal shows in the empty
        // list.
        ASSERT_TRUE(FrameCache::parse(sheet(c.rect), frames, tex, error)) << error;
        EXPECT_EQ(frames.size(), c.frames) << c.rect;
    }
}

}  // namespace

// A remembered child is the parent's child of that name at every read: it follows a
// replacement, a removal and a rename, and is never one of another parent.
TEST(ChildRef, FollowsReplacementRemovalAndRename) {
    auto parent = Node::create();
    auto other = Node::create();
    auto first = Node::create();
    parent->addChild(first, 0, "area");
    ChildRef ref("area");
    // One ChildRef is asked about several parents in turn, so what it remembered for one must not
    // be returned for another.
    EXPECT_EQ(ref.get(parent.get()), first.get());
    EXPECT_EQ(ref.get(other.get()), nullptr);
    EXPECT_EQ(ref.get(nullptr), nullptr);

    first->removeFromParent();
    // The removal dropped the parent's hold, so this frees the child. A remembered pointer would
    // now dangle, and get() must not return it.
    first.reset();
    EXPECT_EQ(ref.get(parent.get()), nullptr) << "the child is gone";
    auto second = Node::create();
    parent->addChild(second, 0, "area");
    EXPECT_EQ(ref.get(parent.get()), second.get());

    second->setName("elsewhere");
    // The remembered child is alive and still under this parent, so its name has to be compared
    // again at each read.
    EXPECT_EQ(ref.get(parent.get()), nullptr);
    auto third = Node::create();
    third->setName("area");
    other->addChild(third);
    EXPECT_EQ(ref.get(other.get()), third.get());
    EXPECT_EQ(parent->child("elsewhere"), second.get()) << "renamed children are found by name";
    third->setName("area2");
    EXPECT_EQ(ref.get(other.get()), nullptr) << "a name of another length";
    // As long as "area" but spelt differently, so comparing lengths is not enough.
    third->setName("aera");
    EXPECT_EQ(ref.get(other.get()), nullptr) << "a name of the same length";
    third->setName("area");
    // The failed reads before this must not stick: once the name fits again, the child is found
    // again.
    EXPECT_EQ(ref.get(other.get()), third.get()) << "named so again";
}
