// The TrueType label: what a software-rendered frame shows of its outline, shadow, alignment
// and fallback fonts, how it measures and wraps, and when it renders again.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

const char* const kFont = "res/fonts/rounded-x-mplus-1p-bold.ttf";

// The pixels of a frame, y downwards.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// A rectangle of pixels (inclusive), empty when x1 < x0.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

bool isRed(const uint8_t* p) {
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool isWhite(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
bool isBlue(const uint8_t* p) {
    return p[2] > 200 && p[0] < 60 && p[1] < 60;
}
bool isInk(const uint8_t* p) {
    return p[0] > 8 || p[1] > 8 || p[2] > 8;
}

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedRoot_ = Files::instance().resourceRoot();
        savedPaths_ = Files::instance().searchPaths();
        start(StageOptions{});
    }
    void TearDown() override {
        // Textures die with their renderer: the nodes go first.
        scene.reset();
        Stage::instance().shutdown();
        FontChain::instance().setFallbacks(FontChain::defaultFallbacks());
        Files::instance().setResourceRoot(savedRoot_);
        Files::instance().setSearchPaths(savedPaths_);
    }
    void start(StageOptions o) {
        scene.reset();
        Stage::instance().shutdown();
        Files& files = Files::instance();
        files.setResourceRoot(VORN_TEST_RESOURCES);
        files.setSearchPaths({});
        FontChain::instance().setFallbacks(FontChain::defaultFallbacks());
        o.headless = true;
        ASSERT_TRUE(Stage::instance().init(o));
        scene = Scene::create();
        Stage::instance().runScene(scene);
    }
    // Puts `label` alone in the scene with its bottom-left corner at (x, y).
    void show(const LabelPtr& label, float x = 100, float y = 500) {
        scene->removeAllChildren();
        label->setAnchor(Vec2(0, 0));
        label->setPosition(x, y);
        scene->addChild(label);
    }
    Shot shoot() {
        Stage::instance().render();
        Shot s;
        SDL_Renderer* r = Stage::instance().sdlRenderer();
        SDL_GetRendererOutputSize(r, &s.w, &s.h);
        s.px.resize(static_cast<size_t>(s.w) * s.h * 4);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s.px.data(), s.w * 4);
        return s;
    }
    static Box find(const Shot& s, const std::function<bool(const uint8_t*)>& pred) {
        Box b;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                if (pred(s.at(x, y))) b.add(x, y);
            }
        }
        return b;
    }
    // The ink of a frame cropped to its bounding box, as grey levels.
    static std::vector<uint8_t> ink(const Shot& s) {
        Box b = find(s, isInk);
        std::vector<uint8_t> out;
        if (b.empty()) return out;
        out.push_back(static_cast<uint8_t>(b.x1 - b.x0));
        out.push_back(static_cast<uint8_t>(b.y1 - b.y0));
        for (int y = b.y0; y <= b.y1; ++y) {
            for (int x = b.x0; x <= b.x1; ++x) out.push_back(s.at(x, y)[1]);
        }
        return out;
    }
    std::vector<uint8_t> inkOf(const std::string& text, const std::string& font = kFont) {
        auto l = Label::create(text, font, 48);
        show(l);
        return ink(shoot());
    }

    ScenePtr scene;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(LabelTest, OutlineSurroundsTheGlyphsWithItsWidthAndTheShadowLiesBehindAtItsOffset) {
    auto l = Label::create("I", kFont, 96);
    l->setOutline(Color4(255, 0, 0, 255), 4);
    show(l);
    Shot s = shoot();
    const Box fill = find(s, isWhite);
    const Box outline = find(s, isRed);
    ASSERT_FALSE(fill.empty());
    ASSERT_FALSE(outline.empty());
    // The outline extends the glyph by its width on every side (within a pixel of coverage).
    EXPECT_NEAR(fill.x0 - outline.x0, 4, 1);
    EXPECT_NEAR(outline.x1 - fill.x1, 4, 1);
    EXPECT_NEAR(fill.y0 - outline.y0, 4, 1);
    EXPECT_NEAR(outline.y1 - fill.y1, 4, 1);
    // Across the middle of the stem: background, outline, fill, outline, background.
    const int mid = (fill.y0 + fill.y1) / 2;
    std::string runs;
    for (int x = outline.x0 - 2; x <= outline.x1 + 2; ++x) {
        const uint8_t* p = s.at(x, mid);
        const char c = isWhite(p) ? 'W' : isRed(p) ? 'R' : !isInk(p) ? '.' : '~';
        if (c != '~' && (runs.empty() || runs.back() != c)) runs.push_back(c);
    }
    EXPECT_EQ(runs, ".RWR.");

    // A shadow moved by (6, −6): right and down on the screen, behind text and outline.
    l->setShadow(Color4(0, 0, 255, 255), Vec2(6, -6));
    s = shoot();
    const Box shadow = find(s, isBlue);
    const Box outline2 = find(s, isRed);
    ASSERT_FALSE(shadow.empty());
    EXPECT_EQ(outline2.x0, outline.x0) << "the shadow does not move the text";
    EXPECT_EQ(outline2.y0, outline.y0);
    EXPECT_NEAR(shadow.x1 - outline.x1, 6, 1);
    EXPECT_NEAR(shadow.y1 - outline.y1, 6, 1);
    // Behind: where the outline is, the outline shows, not the shadow.
    EXPECT_TRUE(isRed(s.at(outline.x0 + 1, mid)));
    EXPECT_FALSE(isBlue(s.at(fill.x0 + 1, mid)));
    // Blue shows exactly where the moved shape leaves the body: right of the outline's end.
    EXPECT_TRUE(isBlue(s.at(outline.x1 + 4, mid)));
}

TEST_F(LabelTest, NoOutlineAndNoShadowDrawOnlyTheTextColour) {
    auto l = Label::create("I", kFont, 96);
    l->setTextColor(Color4(0, 0, 255, 255));
    show(l);
    Shot s = shoot();
    EXPECT_FALSE(find(s, isBlue).empty());
    EXPECT_TRUE(find(s, isRed).empty());
    EXPECT_TRUE(find(s, isWhite).empty());
}

TEST_F(LabelTest, JapaneseAndSymbolsHaveNoMissingGlyphThroughTheChain) {
    // The missing-glyph box of the label's own font: a character no font of the chain has.
    const std::vector<uint8_t> box = inkOf("\U0010FFFD");
    const std::string texts[] = {"アトラクションをレベルアップして回収できるお金を増やそう！",
                                 "端末の日時が正しくありません",
                                 "日時を正しく設定してから再試行してください",
                                 "来客コレクション率",
                                 "♥",
                                 "～",
                                 "★♪"};
    for (const std::string& text : texts) {
        for (uint32_t cp : FontChain::decodeUtf8(text)) {
            std::string one;
            FontChain::appendUtf8(one, cp);
            const std::vector<uint8_t> glyph = inkOf(one);
            EXPECT_FALSE(glyph.empty()) << one << " of " << text << " draws nothing";
            EXPECT_NE(glyph, box) << one << " of " << text << " is drawn as the missing-glyph box";
        }
    }
}

TEST_F(LabelTest, AGlyphTheFontLacksIsDrawnFromTheFirstFallbackThatHasIt) {
    // M+ has no heart; the CJK fallback has one.
    const std::vector<uint8_t> fromChain = inkOf("♥");
    const std::vector<uint8_t> fromFallback = inkOf("♥", "res/fonts/fallback-cjk.ttc");
    EXPECT_EQ(fromChain, fromFallback);
    // Without fallbacks the same character is the missing-glyph box: the check above sees it.
    FontChain::instance().setFallbacks({});
    EXPECT_EQ(inkOf("♥"), inkOf("\U0010FFFD"));
}

TEST_F(LabelTest, AutoSizeMeasuresLinesAndTheLineHeightIsTheDistanceBetweenBaselines) {
    auto one = Label::create("Money", kFont, 30);
    auto two = Label::create("Money\nMoney", kFont, 30);
    EXPECT_GT(one->contentSize().width, 30);
    EXPECT_EQ(two->contentSize().width, one->contentSize().width);
    EXPECT_GT(two->contentSize().height, one->contentSize().height);
    ASSERT_EQ(two->lines().size(), 2u);
    two->setLineHeight(40);
    EXPECT_FLOAT_EQ(two->contentSize().height - one->contentSize().height, 40);
    auto three = Label::create("a\nb\nc", kFont, 30);
    three->setLineHeight(40);
    EXPECT_FLOAT_EQ(three->contentSize().height - one->contentSize().height, 80);
    // An outline of 3 adds 3 on every side.
    const Size plain = one->contentSize();
    one->setOutline(Color4(0, 0, 0, 255), 3);
    EXPECT_FLOAT_EQ(one->contentSize().width, plain.width + 6);
    EXPECT_FLOAT_EQ(one->contentSize().height, plain.height + 6);
    // An empty text takes no room.
    EXPECT_EQ(Label::create("", kFont, 30)->contentSize(), Size(0, 0));
}

TEST_F(LabelTest, AFixedSizeWrapsBetweenWordsAndBetweenJapaneseCharactersButNotBeforeClosingMarks) {
    struct Case {
        std::string text;
        std::string fits;  // the widest text that must fit on one line
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"alpha beta gamma", "alpha beta", {"alpha beta", "gamma"}},
        {"alpha beta gamma", "gamma", {"alpha", "beta", "gamma"}},
        // A last line of two characters takes one more from the line before.
        {"あいうえお", "あいう", {"あい", "うえお"}},
        // "。" never begins a line: "う" goes down with it.
        {"あいう。", "あいう", {"あい", "う。"}},
        // A word a little wider than the box is drawn smaller rather than split.
        {"abcdefgh", "abcdefg", {"abcdefgh"}},
        {"one\ntwo three", "two three", {"one", "two three"}},
    };
    for (const Case& c : cases) {
        auto probe = Label::create(c.fits, kFont, 30);
        auto l = Label::create(c.text, kFont, 30);
        l->setFixedSize(Size(probe->contentSize().width + 2, 300));
        EXPECT_EQ(l->lines(), c.lines) << c.text << " at the width of " << c.fits;
        EXPECT_EQ(l->contentSize(), Size(probe->contentSize().width + 2, 300));
    }
    // Back to auto size: one line again.
    auto l = Label::create("alpha beta gamma", kFont, 30);
    l->setFixedSize(Size(60, 300));
    EXPECT_GT(l->lines().size(), 1u);
    l->setAutoSize();
    EXPECT_EQ(l->lines().size(), 1u);
}

// A text wider or taller than its fixed box is drawn smaller, down to 60 % of its size, and
// wraps only where even that is not enough; a box with room for several lines wraps at full
// size; past the floor the text is cut at its box, so no ink lies outside it.
TEST_F(LabelTest, AFixedSizeTextShrinksToFitItsBoxBeforeItWrapsAndNeverDrawsPastIt) {
    const std::string title = "スーパーコースターにリニューアル!";
    auto probe = Label::create(title, kFont, 30);
    const Size natural = probe->contentSize();  // one line at full size
    struct Case {
        const char* why;
        float width, height;  // shares of the natural width and of one line's height
        size_t lines;
        float minShare, maxShare;
    };
    const Case cases[] = {
        {"fits: full size", 1.05f, 1.05f, 1, 1, 1},
        {"a little too wide for one line: smaller, still one line", 0.8f, 1.05f, 1, 0.7f, 0.82f},
        {"room for three lines: wraps at full size", 0.45f, 3.2f, 3, 1, 1},
        {"far too wide: 60 % and then two lines", 0.9f / 2, 1.25f, 2, 0.6f, 0.7f},
        {"too much even at 60 %: the floor, wrapped and cut at the box", 0.3f, 1.05f, 3, 0.6f,
         0.63f},
    };
    for (const Case& c : cases) {
        auto l = Label::create(title, kFont, 30);
        const Size box(natural.width * c.width, natural.height * c.height);
        l->setFixedSize(box);
        EXPECT_EQ(l->contentSize(), box) << c.why;
        EXPECT_EQ(l->lines().size(), c.lines) << c.why;
        EXPECT_GE(l->fitShare(), c.minShare) << c.why;
        EXPECT_LE(l->fitShare(), c.maxShare) << c.why;
        EXPECT_FLOAT_EQ(l->fontSize(), 30) << c.why << ": the asked size stays";
        std::string joined;
        for (const std::string& line : l->lines()) joined += line;
        EXPECT_EQ(joined, title) << c.why;
        if (c.maxShare < 0.65f) {
            EXPECT_GT(l->textSize().height, box.height) << c.why << ": it does not fit";
        } else {
            EXPECT_LE(l->textSize().width, box.width) << c.why;
            EXPECT_LE(l->textSize().height, box.height) << c.why;
        }
        // No ink outside the box (pixels at scale 1, y downwards; a pixel the edge crosses may
        // show).
        l->setHAlign(HAlign::Center);
        l->setVAlign(VAlign::Center);
        show(l, 100, 500);
        const Box ink = find(shoot(), isInk);
        ASSERT_FALSE(ink.empty()) << c.why;
        EXPECT_GE(ink.x0, 100) << c.why;
        EXPECT_LE(ink.x1, std::ceil(100 + box.width)) << c.why;
        EXPECT_GE(ink.y0, std::floor(1136 - 500 - box.height)) << c.why;
        EXPECT_LE(ink.y1, 1136 - 500) << c.why;
    }
    // Back to auto size: the full size again.
    auto l = Label::create(title, kFont, 30);
    l->setFixedSize(Size(natural.width * 0.8f, natural.height));
    l->setAutoSize();
    EXPECT_EQ(l->fitShare(), 1);
    EXPECT_EQ(l->contentSize(), natural);
}

TEST_F(LabelTest, AlignmentPlacesTheTextInsideItsFixedRectangle) {
    // Where the ink lies inside the text's own box: the margins the font leaves around it.
    auto probe = Label::create("II", kFont, 40);
    show(probe, 100, 500);
    const Box ref = find(shoot(), isWhite);
    ASSERT_FALSE(ref.empty());
    const Size box = probe->contentSize();  // pixels at scale 1; the box's top is at 1136 − 500 − h
    const int left = ref.x0 - 100, top = ref.y0 - static_cast<int>(1136 - 500 - box.height);
    const int right = static_cast<int>(100 + box.width) - 1 - ref.x1,
              bottom = (1136 - 500 - 1) - ref.y1;

    struct Case {
        HAlign h;
        VAlign v;
    };
    const Case cases[] = {{HAlign::Left, VAlign::Top},
                          {HAlign::Center, VAlign::Center},
                          {HAlign::Right, VAlign::Bottom},
                          {HAlign::Right, VAlign::Top}};
    for (const Case& c : cases) {
        auto l = Label::create("II", kFont, 40);
        l->setFixedSize(Size(400, 200));
        l->setHAlign(c.h);
        l->setVAlign(c.v);
        show(l, 100, 500);  // the rectangle spans pixels x 100..499, y 436..635
        const Box b = find(shoot(), isWhite);
        ASSERT_FALSE(b.empty());
        const std::string which = std::to_string(int(c.h)) + "/" + std::to_string(int(c.v));
        if (c.h == HAlign::Left) {
            EXPECT_EQ(b.x0 - 100, left) << which;
        }
        if (c.h == HAlign::Right) {
            EXPECT_EQ(499 - b.x1, right) << which;
        }
        if (c.h == HAlign::Center) {
            EXPECT_NEAR((b.x0 - left + b.x1 + right) * 0.5f, 299.5f, 1) << which;
        }
        if (c.v == VAlign::Top) {
            EXPECT_EQ(b.y0 - 436, top) << which;
        }
        if (c.v == VAlign::Bottom) {
            EXPECT_EQ(635 - b.y1, bottom) << which;
        }
        if (c.v == VAlign::Center) {
            EXPECT_NEAR((b.y0 - top + b.y1 + bottom) * 0.5f, 535.5f, 1) << which;
        }
    }
}

TEST_F(LabelTest, RendersAgainOnlyWhenTextOrStyleChanges) {
    auto l = Label::create("123", kFont, 30);
    show(l);
    Stage::instance().frame(1.0f / 60);
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->renderCount(), 1u);
    l->setText("123");
    l->setTextColor(l->textColor());
    l->setPosition(200, 200);
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->renderCount(), 1u) << "same text and style, and moving is no change";
    l->setText("124");
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->renderCount(), 2u);
    l->setTextColor(Color4(255, 0, 0, 255));
    l->setShadow(Color4(0, 0, 0, 255), Vec2(2, -2));
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->renderCount(), 3u) << "changes between two frames render once";
}

// A counter changes its text on most frames; its layout waits until its size is read or it is
// drawn, and then gives what an immediate layout gives.
TEST_F(LabelTest, TextChangesAreMeasuredOnceWhenTheSizeIsNextRead) {
    auto l = Label::create("0", kFont, 30);
    auto widget = Text::create("0", kFont, 30);
    const Size start = l->contentSize();
    const uint64_t layouts = l->layoutCount();
    for (int i = 1; i <= 60; ++i) {
        l->setText(std::to_string(i * 1111));
        widget->setText(std::to_string(i * 1111));
    }
    EXPECT_EQ(l->layoutCount(), layouts) << "nothing read the size";
    const Size now = l->contentSize();
    EXPECT_EQ(l->layoutCount(), layouts + 1);
    EXPECT_GT(now.width, start.width);
    const Size fresh = Label::create("66660", kFont, 30)->contentSize();
    EXPECT_EQ(now, fresh);
    EXPECT_EQ(l->lines(), std::vector<std::string>{"66660"});
    EXPECT_EQ(widget->contentSize(), Text::create("66660", kFont, 30)->contentSize())
        << "an auto-sized text takes its label's new size";
    // Drawn without a read before: the frame lays it out first and places it by its new size.
    show(l);
    l->setText("7");
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->contentSize(), Label::create("7", kFont, 30)->contentSize());
}

// A counter's text from a source is made only when something needs it: a read of the text,
// the tree, the size, or a draw; a source whose new text is the one shown changes nothing.
TEST_F(LabelTest, ATextSourceIsAskedOnlyWhenTheTextIsReadOrDrawn) {
    int value = 5, asked = 0;
    auto source = [&] {
        ++asked;
        return std::to_string(value / 10);
    };
    auto l = Label::create("", kFont, 30);
    auto widget = Text::create("", kFont, 30);
    l->setTextSource(source);
    widget->setTextSource(source);
    for (int i = 10; i <= 65; ++i) {
        value = i;
        l->textSourceChanged();
        widget->textSourceChanged();
    }
    EXPECT_EQ(asked, 0) << "nothing read either text";
    EXPECT_EQ(l->text(), "6");
    EXPECT_EQ(asked, 1);
    std::string tree;
    ASSERT_TRUE(widget->textForTree(tree));
    EXPECT_EQ(tree, "6");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(widget->contentSize(), Text::create("6", kFont, 30)->contentSize())
        << "an auto-sized text takes the size of its source's text";
    EXPECT_EQ(l->contentSize(), Label::create("6", kFont, 30)->contentSize());
    EXPECT_EQ(asked, 2) << "read once after its last change";

    // Drawn: the frame takes the text; the same text again neither lays out nor renders.
    show(l);
    value = 71;
    l->textSourceChanged();
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(asked, 3);
    const uint64_t layouts = l->layoutCount(), renders = l->renderCount();
    value = 75;
    l->textSourceChanged();
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(l->layoutCount(), layouts);
    EXPECT_EQ(l->renderCount(), renders);
    value = 80;
    l->textSourceChanged();
    Stage::instance().frame(1.0f / 60);
    EXPECT_EQ(l->text(), "8");
    EXPECT_EQ(l->contentSize(), Label::create("8", kFont, 30)->contentSize());
    EXPECT_EQ(l->renderCount(), renders + 1);

    // A fixed text replaces the source; a null source keeps the text it gave last.
    l->setText("fixed");
    value = 90;
    l->textSourceChanged();
    EXPECT_EQ(l->text(), "fixed");
    widget->textSourceChanged();
    widget->setTextSource(nullptr);
    value = 100;
    widget->textSourceChanged();
    EXPECT_EQ(widget->text(), "9");
    EXPECT_FALSE(widget->label().textSource());
}

TEST_F(LabelTest, TextIsRenderedAtTheOutputsPixelScale) {
    auto small = Label::create("Money 123", kFont, 30);
    show(small);
    ASSERT_NE(small->texture(), nullptr);
    const int w1 = small->texture()->width();
    const Size size1 = small->contentSize();
    // Textures die with their renderer: let the label go before the stage starts again.
    scene->removeAllChildren();
    small.reset();

    StageOptions twice;
    twice.headlessOutput = Size(1280, 2272);
    start(twice);
    ASSERT_FLOAT_EQ(Renderer::instance().viewScale(), 2);
    auto big = Label::create("Money 123", kFont, 30);
    show(big);
    ASSERT_NE(big->texture(), nullptr);
    // Twice the pixels for about the same size in design units.
    // (Hinting at the larger size moves the glyphs by a few pixels.)
    EXPECT_NEAR(big->texture()->width(), 2 * w1, 0.03 * 2 * w1);
    EXPECT_NEAR(big->contentSize().width, size1.width, 0.03 * size1.width);
    EXPECT_NEAR(big->contentSize().height, size1.height, 0.03 * size1.height);
}

TEST_F(LabelTest, TheTreeSeesALabelAndItsText) {
    auto l = Label::create("1.23M", kFont, 30);
    EXPECT_STREQ(l->typeName(), "Label");
    std::string text;
    ASSERT_TRUE(l->textForTree(text));
    EXPECT_EQ(text, "1.23M");
}

TEST_F(LabelTest, AFontThatCannotBeFoundMeasuresEmptyAndDrawsNothing) {
    auto l = Label::create("abc", "res/fonts/none.ttf", 30);
    FontChain::instance().setFallbacks({});
    l->setText("abcd");
    EXPECT_EQ(l->contentSize(), Size(0, 0));
    show(l);
    EXPECT_TRUE(find(shoot(), isInk).empty());
}

}  // namespace
