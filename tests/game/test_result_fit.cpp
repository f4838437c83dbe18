// The smile change's result popup keeps its texts in their boxes for every "gold_bonus" the
// configuration check takes and every score up to the bound of big numbers: the smiles
// received inside the description's box, the value of one smile and the whole bonus inside the
// window and clear of their labels. Values the check refuses never reach the popup.
#include <gtest/gtest.h>
#include <picojson.h>

#include <string>

#include "Menu/PopupGet.h"
#include "Park/SmileChange.h"
#include "Startup/SplashScene.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;

class ResultFit : public MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        SplashScene::loadSheets();
        std::string text =
            menutest::readAll(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
        picojson::value v;
        ASSERT_TRUE(picojson::parse(v, text).empty());
        host_ = v.get<picojson::object>();
    }

    // The shipped configuration with "gold_bonus" set to `value` and, with `huge`, smile
    // scores near the bound: every plot scores 1000^29 a level, 999 x 1000^29 at level 999
    // (just below the bound, as the check allows), so the nine plots together pass it.
    std::string body(double value, bool huge) const {
        picojson::object o = host_;
        o["gold_bonus"] = picojson::value(value);
        if (huge) {
            picojson::array blend, sub;
            for (int p = 0; p < GameData::kPlots; ++p) {
                blend.push_back(picojson::value(1.0));
                sub.push_back(picojson::value(29.0));
            }
            o["gold_blend"] = picojson::value(blend);
            o["gold_blend_sub"] = picojson::value(sub);
        }
        return picojson::value(o).serialize();
    }

    static engine::Text* text(engine::Node* popup, const char* name) {
        return dynamic_cast<engine::Text*>(popup->findPath(std::string("popup/") + name));
    }

    picojson::object host_;
};

// Whether `inner` lies inside `outer`.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
           inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

struct FitCase {
    double goldBonus;
    bool huge;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << "gold_bonus " << c.goldBonus << (c.huge ? ", scores near the bound" : "");
}

class ResultFitCases : public ResultFit, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ResultFitCases, TheResultTextsFitTheirBoxes) {
    const FitCase c = GetParam();
    const std::string what =
        "gold_bonus " + std::to_string(c.goldBonus) + (c.huge ? ", scores near the bound" : "");
    std::string reason;
    const bool accepted = GameData::validate(body(c.goldBonus, c.huge), reason);
    // The shipped value and the ends of the range are taken; beyond 1 is refused.
    EXPECT_EQ(accepted, c.goldBonus >= 0 && c.goldBonus <= 1) << what << ": " << reason;
    if (!accepted) return;  // never reaches the popup
    ASSERT_TRUE(GameData::getInstance()->loadJsonText(body(c.goldBonus, c.huge))) << what;
    // Every plot open at level 999, every item owned (the smile-value items add theirs).
    for (int p = 0; p < GameData::kPlots; ++p) {
        SaveKeys::setHouseType(p, p);
        SaveKeys::setHouseLevel(p, 999);
    }
    for (int row = 0; row < MasterData::getInstance()->getDataSizeForKey("item"); ++row)
        SaveKeys::setItem(row, true);
    GameContext::get().s_smileChange = true;
    SaveKeys::setTutorialEtc(0, 4);
    start();
    gm_->setResetStep(3);
    frame();
    ASSERT_GT(popups()->childCount(), 0u) << what;
    auto* result = dynamic_cast<PopupGet*>(popups()->children().back().get());
    ASSERT_NE(result, nullptr) << what;

    engine::Node* window = result->findPath("popup/window");
    ASSERT_NE(window, nullptr);
    const engine::Rect frame = window->worldBoundingBox();

    // The smiles received: one line, not cut (a slightly smaller size is how the box fits it).
    engine::Text* score = text(result, "description");
    ASSERT_NE(score, nullptr);
    if (c.huge) {
        EXPECT_EQ(score->text(), "999Z") << what;
    }
    EXPECT_EQ(score->label().lines().size(), 1u) << what << ": " << score->text();
    EXPECT_LE(score->label().textSize().width, score->contentSize().width)
        << what << ": " << score->text();
    EXPECT_LE(score->label().textSize().height, score->contentSize().height)
        << what << ": " << score->text();

    const std::pair<const char*, const char*> values[] = {{"smile", "smilelabel"},
                                                          {"allsmile", "allsmilelabel"}};
    for (const auto& [name, labelName] : values) {
        engine::Text* t = text(result, name);
        engine::Text* label = text(result, labelName);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(label, nullptr);
        const engine::Rect box = t->worldBoundingBox();
        EXPECT_TRUE(inside(box, frame))
            << what << ": \"" << t->text() << "\" is " << box.size.width << " wide";
        EXPECT_GT(box.minX(), label->worldBoundingBox().maxX())
            << what << ": \"" << t->text() << "\" runs into its label";
        ASSERT_FALSE(t->text().empty());
        EXPECT_EQ(t->text().back(), '%') << what << ": " << t->text();
    }
    // 1 + the bound x (1 + the items' 3 %) passes the bound: the bonus shows the bound.
    if (c.huge && c.goldBonus == 1) {
        EXPECT_EQ(text(result, "allsmile")->text(), "999Z%") << what;
    }
}

INSTANTIATE_TEST_SUITE_P(SmileValues, ResultFitCases,
                         ::testing::Values(FitCase{0, false}, FitCase{0.02, false},
                                           FitCase{0.02, true}, FitCase{0.5, true},
                                           FitCase{1, false}, FitCase{1, true}, FitCase{1.5, false},
                                           FitCase{99.99, true}, FitCase{1e19, false},
                                           FitCase{1e308, true}));

}  // namespace
