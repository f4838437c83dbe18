#include "Park/SmileChange.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <memory>

#include "Bridges/AdUtils.h"
#include "Bridges/GoogleAnalyticsTracker.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ParkScene.h"
#include "Park/ParkViews.h"
#include "Park/RulesData.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Numbers.h"

namespace {

// The clock's copy of the stored "reset_time".
bool g_resetLoaded = false;
int64_t g_resetTime = 0;

// The device clock in whole seconds (range-checked by the device; an unusable clock, before
// 1970 or not finite, is told apart by isUsableTime()).
int64_t nowSeconds() {
    return engine::Device::instance().nowSeconds();
}
bool clockUsable() {
    return engine::isUsableTime(engine::Device::instance().now());
}

}  // namespace

// ---------------------------------------------------------------- the rules

std::string SmileChange::smileValueText(double goldBonus) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f%%", goldBonus);
    return text;
}

std::string SmileChange::resultBonusText(const cpp_int& bonus) {
    return numSeparate(bonus) + "%";
}

std::string SmileChange::multiplierText(const cpp_dec_float_50& bonus) {
    std::string shown;
    if (bonus < 1000) {
        const cpp_int hundredths = decFloatToCppint(bonus * 100);
        const cpp_int cents = hundredths % 100;
        shown = to_string_big(hundredths / 100) + "." + (cents < 10 ? "0" : "") +
                to_string_big(cents < 0 ? cpp_int(-cents) : cents);
    } else {
        shown = numSeparate(decFloatToCppint(bonus));
    }
    return "稼ぎが" + shown + "倍になった！";
}

// ---------------------------------------------------------------- the clock

void SmileChange::setSmileChange() {
    if (clockUsable()) {
        SaveKeys::setResetTime(nowSeconds());
    } else {
        VLOGW("SmileChange", "the device clock reads %f: the change's time is not stored",
              engine::Device::instance().now());
    }
    GameManager::s_smileChange = true;
}

int SmileChange::nowSmileChangeTime() {
    if (!g_resetLoaded || GameManager::s_smileChange) {
        g_resetTime = SaveKeys::getResetTime();
        g_resetLoaded = true;
        GameManager::s_smileChange = false;
    }
    const int64_t now = nowSeconds();
    if (g_resetTime > now) {
        // A change stored ahead of the clock (a clock set back, a value edited by hand) counts
        // as one made now, and is stored so, so that the wait runs from here and never freezes
        // at a full day. An unusable clock changes nothing that is stored.
        if (!clockUsable()) return rules::secondsUntilFree(now, now);
        VLOGW("SmileChange",
              "\"reset_time\" %" PRId64 " lies ahead of the clock (%" PRId64
              "): counting it as now",
              g_resetTime, now);
        g_resetTime = now;
        SaveKeys::setResetTime(now);
    }
    return rules::secondsUntilFree(g_resetTime, now);
}

// ---------------------------------------------------------------- the steps

void SmileChange::offer(GameManager& gm) {
    auto onDecide = [] {
        GameManager* g = GameManager::getInstance();
        // The button shows only while a free change is due; a press is checked again.
        if (!g || !g->isSmileChange() || g->getResetStep() != 0) return false;
        g->setResetStep(1);
        return true;
    };
    // The paid change: the video's reward (GameManager::movie, kind 3) starts it once the
    // video was watched to its end; a video closed before that starts nothing.
    auto onMovie = [] {
        if (GameManager* g = GameManager::getInstance()) g->movieRequest(3);
        AdUtils::showMovie();
    };
    engine::NodePtr popup =
        gm.views() ? gm.views()->makeSmileChangeOffer(numSeparate(gm.getScore()), onDecide, onMovie)
                   : nullptr;
    if (!popup) return;
    gm.setPopup(popup);
}

void SmileChange::step(GameManager& gm) {
    switch (gm.resetStep_) {
        case 1: {
            gm.HumanClear();
            gm.resetStep_ = 2;
            gm.playNowSound();  // the change's music from step 2 on
            gm.d_.resourceTemp = gm.park_.smiles;
            gm.DeadComment("アトラクションをいっぱい触ってくれ！俺が魔法でスマイルに変えるゼ！", 0);
            GoogleAnalyticsTracker::sendEvent("UI", "Reset", "resetAroundStart", 0);
            break;
        }
        case 2: {
            bool done = true;
            for (const auto& h : gm.houses_) done = done && h->isResetOK();
            if (done) gm.resetStep_ = 3;
            break;
        }
        case 3: {
            gm.DeadCommentVisible(false);
            const cpp_int score = gm.getScore();
            const cpp_int total = rules::resultBonus(score, gm.getGoldBonus());
            gm.stopNowSound();
            engine::Audio::instance().playEffect("sound/get.mp3", 1.0f, 1.0f, 0.0f);
            gm.resetStep_ = 4;
            // One press resets the park once, however often the button is touched before the
            // rebuild takes the popup away.
            auto pressed = std::make_shared<bool>(false);
            auto onDecide = [pressed] {
                if (*pressed) return;
                *pressed = true;
                if (GameManager* g = GameManager::getInstance()) g->resetAround();
            };
            engine::NodePtr popup =
                gm.views() ? gm.views()->makeSmileChangeResult(
                                 numSeparate(score),
                                 smileValueText(GameData::getInstance()->getGoldBonus()),
                                 resultBonusText(total), onDecide)
                           : nullptr;
            if (!popup) {
                // Without its popup the result cannot be confirmed; the change is not left
                // hanging: the smiles are credited and the park is rebuilt.
                VLOGE("SmileChange", "GetPopup.csb: the result cannot be shown; resetting now");
                reset(gm);
                break;
            }
            gm.setPopup(popup);
            break;
        }
        default:
            break;
    }
}

namespace {
// The park is rebuilt this long after the reset (behind the fade overlay).
constexpr float kRebuildSeconds = 2.0f;
}  // namespace

void SmileChange::reset(GameManager& gm) {
    {
        // Everything the reset changes in the store commits together: a kill leaves the park
        // before the change or after it, never coins gone with the smiles not credited.
        SaveKeys::Batch batch;
        gm.park_.changes = SaveKeys::getAround();
        std::vector<bool> wasOpen;
        for (const auto& h : gm.houses_) wasOpen.push_back(h->getType() >= 0);
        const rules::SmileChangeOutcome change = rules::changeSmiles(RulesData::tables(), gm.park_);
        SaveKeys::setAround(change.changes);
        SaveKeys::setMoney(0);
        gm.storeSmiles();
        SaveKeys::setBonusAdd(change.smiles);
        for (size_t i = 0; i < gm.houses_.size(); ++i) {
            const auto& h = gm.houses_[i];
            // The emptied attractions leave the park's picture until the rebuild.
            if (wasOpen[i]) h->setVisible(false);
            h->setLevel(0);  // forgets the kept price and score of the old level
            h->save();
        }
        gm.houses_.clear();
        for (int i = 0; i < change.itemsCleared; ++i) SaveKeys::setItem(i, false);
        setSmileChange();
    }
    if (ParkScene* scene = gm.getMainScene()) {
        scene->FadeIn();
        scene->rebuildAfter(kRebuildSeconds);
        // The rebuilt park announces its new multiplier once its fade-out is over.
        scene->runAfter(
            [] {
                if (GameManager* g = GameManager::getInstance())
                    g->StartShortPopup(multiplierText(g->getBonus()), true);
            },
            kRebuildSeconds + ParkScene::kFadeSeconds);
    }
    engine::Audio::instance().playEffect("sound/sceneswitch.mp3", 0.3f, 1.0f, 0.0f);
    gm.stop();
}
