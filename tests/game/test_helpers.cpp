// The shared helpers: day and night, the count-down text, lerp, split, the filler of data
// texts, the button pulse and the hit test between nodes.
#include <gtest/gtest.h>

#include <memory>

#include "Common/Helpers.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

// Device is one shared instance, so the fake clock set here outlives a single test unless TearDown
// takes it out again; other tests in the program would otherwise read this clock.
class NightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_ = std::make_shared<engine::FakeClock>(0);
        engine::Device::instance().setClock(clock_);
    }
    void TearDown() override { engine::Device::instance().setClock(nullptr); }
    // Sets local time to hh:mm on 2024-01-01 under a UTC offset of `offset` seconds.
    void at(int hh, int mm, long offset) {
        const double midnightUtc = 1704067200;  // 2024-01-01T00:00:00Z
        // Local time is UTC plus the offset, so the offset is subtracted to get the instant. For
        // 20:00 at +9 h: 72000 - 32400 = 39600 s after midnight, which is 11:00 UTC.
        clock_->set(midnightUtc + hh * 3600 + mm * 60 - offset, offset);
    }
    std::shared_ptr<engine::FakeClock> clock_;
};

TEST_F(NightTest, NightRunsFromEightPmToSixFiftyNine) {
    struct Case {
        int hh, mm;
        bool night;
    };
    // The pairs sit on both sides of each switch: 6:59 is still night and 7:00 is day, 19:59 is
    // still day and 20:00 is night.
    const Case cases[] = {{6, 59, true}, {7, 0, false},  {19, 59, false}, {20, 0, true},
                          {0, 0, true},  {23, 59, true}, {12, 0, false}};
    // The non-zero offsets catch a night() that reads the UTC hour: 20:00 at +9 h is 11:00 UTC,
    // and 6:59 at -5 h is 11:59 UTC, both daytime hours.
    for (long offset : {0L, 9 * 3600L, -5 * 3600L}) {
        for (const Case& c : cases) {
            at(c.hh, c.mm, offset);
            EXPECT_EQ(night(), c.night) << c.hh << ":" << c.mm << " offset " << offset;
        }
    }
}

TEST(NowtimeDay, HoursMinutesSeconds) {
    EXPECT_EQ(nowtime_day(3725), "01:02:05");
    EXPECT_EQ(nowtime_day(0), "00:00:00");
    // Hours are not wrapped into days, and two digits are a minimum width, not a limit.
    EXPECT_EQ(nowtime_day(100 * 3600), "100:00:00");
    EXPECT_EQ(nowtime_day(86399), "23:59:59");
    EXPECT_EQ(nowtime_day(59), "00:00:59");
}

TEST(Lerp, SinglePrecisionInTheGivenOrder) {
    EXPECT_FLOAT_EQ(lerp(10, 20, 0), 10);
    EXPECT_FLOAT_EQ(lerp(10, 20, 1), 20);
    EXPECT_FLOAT_EQ(lerp(10, 20, 0.25f), 12.5f);
    // t is not clamped to 0..1: 10 * 1.5 + 0 * (1 - 1.5) = 15.
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 15);
    float a = 0.1f, b = 0.7f, t = 0.3f;
    // Compared exactly, unlike the tolerant checks above: a + (b - a) * t is equal on paper but
    // may round differently in float.
    EXPECT_EQ(lerp(a, b, t), b * t + a * (1.0f - t));
}

// A delimiter ends an element, and nothing is added for an empty rest after the last one. So "a,"
// gives one element, "a,," gives "a" and one empty element, and an empty text gives none.
TEST(Split, EmptyElementsWhereTheDelimitersSay) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split("", ','), V{});
    EXPECT_EQ(split("a", ','), V{"a"});
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(split("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(split("a,", ','), V{"a"});
    EXPECT_EQ(split(",a", ','), (V{"", "a"}));
    EXPECT_EQ(split(",", ','), V{""});
    EXPECT_EQ(split("a,,", ','), (V{"a", ""}));
    EXPECT_EQ(split("x y", ' '), (V{"x", "y"}));
}

// Only the first exact placeholder of the value's own kind is replaced; a second one, one with a
// width or length such as "%5s" or "%ld", and a lone "%" stay as written, while "%%" becomes "%".
// Handing such texts to printf instead would read arguments that were not passed, or write through
// one for "%n".
TEST(FillDataFormat, OnlyTheExpectedPlaceholderIsFilled) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // Filled with the text "Coaster" where "%s" is expected.
    const Case textCases[] = {
        {"%sにリニューアル!", "Coasterにリニューアル!"},
        {"%s%s", "Coaster%s"},
        {"%n", "%n"},
        {"%d", "%d"},
        {"100%", "100%"},
        {"no placeholder", "no placeholder"},
        {"50%% off %s", "50% off Coaster"},
        {"%5s|%s", "%5s|Coaster"},
        {"", ""},
        {"%", "%"},
    };
    for (const Case& c : textCases) {
        EXPECT_EQ(fillDataFormat(c.format, std::string("Coaster")), c.expected) << c.format;
    }
    // Filled with the integer 3 where "%d" is expected.
    const Case intCases[] = {
        {"パワーアップ%d回目", "パワーアップ3回目"},
        {"%d%d", "3%d"},
        {"%s", "%s"},
        {"%n", "%n"},
        {"100%", "100%"},
        {"%ld %x %d", "%ld %x 3"},
        {"plain", "plain"},
    };
    for (const Case& c : intCases) EXPECT_EQ(fillDataFormat(c.format, 3), c.expected) << c.format;
    EXPECT_EQ(fillDataFormat("%d", -12), "-12");
    // The value itself is never read as a format.
    EXPECT_EQ(fillDataFormat("[%s]", std::string("%s%n")), "[%s%n]");
}

class NodeHelpersTest : public ::testing::Test {
  protected:
    // The tests below pass null nodes on purpose, so a failed check must not end the program. The
    // switch is global, hence the reset in TearDown.
    void SetUp() override { engine::setAbortOnCheck(false); }
    void TearDown() override { engine::setAbortOnCheck(true); }
};

TEST_F(NodeHelpersTest, PulseStartsOnceAndScalesUpAndBack) {
    auto scene = engine::Scene::create();
    auto button = engine::Node::create();
    scene->addChild(button);
    scene->enter();
    setScaleAnimeStart(button.get());
    setScaleAnimeStart(button.get());
    // The second start must leave the running pulse alone; two actions would both drive the scale.
    EXPECT_EQ(button->runningActionCount(), 1u);
    ASSERT_NE(button->actionByTag(255), nullptr);
    // Six steps of 1/60 s make the 0.1 s of the way up, and the next six the way back. The
    // tolerance absorbs the rounding of the summed float steps.
    for (int i = 0; i < 6; ++i) button->stepActions(1.0f / 60);
    EXPECT_NEAR(button->scale(), 1.1f, 1e-4);
    for (int i = 0; i < 6; ++i) button->stepActions(1.0f / 60);
    EXPECT_NEAR(button->scale(), 1.0f, 1e-4);
    // Still pulsing after a full round.
    EXPECT_NE(button->actionByTag(255), nullptr);
    setScaleAnimeStart(nullptr);  // a programmer error, reported and ignored
    scene->exit();
}

TEST_F(NodeHelpersTest, CheckPointUsesWorldPositionsAndTheScaledSize) {
    auto scene = engine::Scene::create();
    auto areaParent = engine::Node::create();
    // Both nodes hang under parents with different offsets, so comparing local positions would
    // fail. The area's centre is 100 + 50 = 150 on both axes, with half sizes 20 and 10.
    areaParent->setPosition(100, 100);
    auto area = engine::Node::create();
    area->setPosition(50, 50);
    area->setContentSize(engine::Size(40, 20));
    area->setAnchor(engine::Vec2(0, 0));  // ignored: the area is taken as centred
    areaParent->addChild(area);
    auto probeParent = engine::Node::create();
    probeParent->setPosition(10, 20);
    auto probe = engine::Node::create();
    probeParent->addChild(probe);
    scene->addChild(areaParent);
    scene->addChild(probeParent);

    // The area covers x 130..170, y 140..160 in world space.
    struct Case {
        float x, y;
        bool inside;
    };
    // The edges belong to the area: two opposite corners count as inside, one unit beyond an edge
    // does not.
    const Case unscaled[] = {{150, 150, true},  {130, 140, true},  {170, 160, true},
                             {171, 150, false}, {150, 139, false}, {129, 150, false}};
    for (const Case& c : unscaled) {
        // Taking off the parent's position (10, 20) puts the probe at world position (c.x, c.y).
        probe->setPosition(c.x - 10, c.y - 20);
        EXPECT_EQ(checkPoint(area.get(), probe.get()), c.inside) << c.x << "," << c.y;
    }
    // Scaled by 2 the rectangle grows from the same corner: x 130..210, y 140..180.
    area->setScale(2);
    // The corner comes from the unscaled size, 150 - 20 = 130, and the width from the scaled one,
    // 40 * 2 = 80. The point (200, 175) tells this apart from growth about the centre, which would
    // end at x 190 and y 170.
    probe->setPosition(200 - 10, 175 - 20);
    EXPECT_TRUE(checkPoint(area.get(), probe.get()));
    probe->setPosition(211 - 10, 175 - 20);
    EXPECT_FALSE(checkPoint(area.get(), probe.get()));
    EXPECT_FALSE(checkPoint(nullptr, probe.get()));
}

}  // namespace
