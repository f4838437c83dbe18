// Random: bounds, the weighted draw, and reproducible draws on a seeded device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "Common/Random.h"
#include "common/FreshGameContext.h"
#include "engine/Device.h"

namespace {

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { seed(7); }
    void TearDown() override {
        context_.reset();
        engine::Device::instance().setRandom(nullptr);
    }
    // A seeded device and a fresh game context, whose generators seed from it at their first
    // draws.
    void seed(uint32_t s) {
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(s));
        context_.reset();
        context_.emplace();
    }
    std::optional<gametest::FreshGameContext> context_;
};

TEST_F(RandomTest, GetRandomCoversBothEndsWithTheUpperBoundFirst) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::getRandom(6, 0);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::getRandom(0, 0), 0);
    // Bounds the wrong way round are taken as the range they name.
    for (int i = 0; i < 200; ++i) {
        int v = Random::getRandom(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
}

TEST_F(RandomTest, GetRandomFloatStaysBelowTheUpperBound) {
    for (int i = 0; i < 5000; ++i) {
        float v = Random::getRandomFloat(4.0f, 2.8f);
        ASSERT_GE(v, 2.8f);
        ASSERT_LT(v, 4.0f);
    }
    EXPECT_EQ(Random::getRandomFloat(3.0f, 3.0f), 3.0f);
    // Neighbouring floats: only the lower one is in [min, max).
    float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::getRandomFloat(hi, lo), lo);
}

TEST_F(RandomTest, CheatNumFollowsTheWeights) {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::getRandomCheatNum({0, 1}), 1u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::getRandomCheatNum({5}), 0u);
    for (int i = 0; i < 200; ++i) {
        unsigned v = Random::getRandomCheatNum({0, 0, 0, 0, 0, 90, 10, 0, 0, 0});
        EXPECT_TRUE(v == 5 || v == 6) << v;
    }
}

TEST_F(RandomTest, CheatNumWithoutAPositiveWeightGivesZero) {
    EXPECT_EQ(Random::getRandomCheatNum({}), 0u);
    EXPECT_EQ(Random::getRandomCheatNum({0, 0}), 0u);
    EXPECT_EQ(Random::getRandomCheatNum({-1, 0}), 0u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::getRandomCheatNum({-5, 1, NAN}), 1u);
}

TEST_F(RandomTest, ASeededDeviceGivesTheSameDraws) {
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(Random::getRandom(1000, 0));
            out.push_back(Random::getRandomFloat(1, 0));
            out.push_back(Random::getRandomCheatNum({1, 1, 1, 1}));
        }
        return out;
    };
    seed(42);
    std::vector<double> first = draw();
    seed(42);
    EXPECT_EQ(draw(), first);
    seed(43);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, TheThreeGeneratorsAreIndependent) {
    // Float draws between int draws do not shift the int sequence: once each generator has
    // taken its seed from the device, it draws from its own state only.
    seed(5);
    std::vector<int> mixed;
    for (int i = 0; i < 10; ++i) {
        Random::getRandomFloat(1, 0);
        mixed.push_back(Random::getRandom(1000000, 0));
    }
    seed(5);
    Random::getRandomFloat(1, 0);
    std::vector<int> afterOneFloat;
    for (int i = 0; i < 10; ++i) afterOneFloat.push_back(Random::getRandom(1000000, 0));
    EXPECT_EQ(mixed, afterOneFloat);
}

}  // namespace
