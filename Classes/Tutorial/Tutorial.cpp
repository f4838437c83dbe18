/*
 * Plays the tutorial from a table of steps and rows. update() carries out the row for the game
 * manager's current step and sub-step: it clears the old hand and comment, shows the new ones,
 * then moves the counters on or leaves them. The position is kept in the game manager, not here,
 * so the alert and tap callbacks look the manager up again when they run. A speech popup holds the
 * tutorial through the manager's stop flag until it is tapped.
 */
#include "Tutorial/Tutorial.h"

#include <picojson.h>

#include "Bridges/AlertViewManager.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ParkViews.h"
#include "Tutorial/TutorialScript.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace act = engine::actions;

namespace {
// The hand is drawn in front of the target's siblings (the attraction, its boards and texts).
constexpr int kHandZ = 1000;
}  // namespace

namespace {

// The hand becomes a sibling of the target, so it can use the target's own coordinates, and the
// name check allows one hand per parent. With a target at y 200 of height 100 and a hand 60 high,
// the hand below starts at 200 - 50 - 30 = 120 and swings down to 90; the one above starts at 250
// and swings up to 280.
void addHand(engine::Node* target, bool below) {
    engine::Node* parent = target ? target->parent() : nullptr;
    if (!parent || parent->child("hand")) return;
    auto hand = engine::Sprite::create("tutorial_arrow.png");
    if (!hand) return;
    hand->setName("hand");
    hand->setAnchor(engine::Vec2(0.5f, 0.5f));
    const float half = target->contentSize().height / 2;
    float bob = 30;
    if (below) {
        hand->setFlipY(true);
        hand->setPosition(target->x(), target->y() - half - hand->contentSize().height / 2);
        bob = -30;
    } else {
        hand->setPosition(target->x(), target->y() + half);
    }
    parent->addChild(hand, kHandZ);
    // The two moves cancel out, so the hand is back at its start after each second and does not
    // drift.
    hand->runAction(act::forever(act::sequence(
        {act::moveBy(0.5f, engine::Vec2(0, bob)), act::moveBy(0.5f, engine::Vec2(0, -bob))})));
}

}  // namespace

void drawHand(engine::Node* target) {
    addHand(target, false);
}

void drawHandBelow(engine::Node* target) {
    addHand(target, true);
}

void drawHandRemove(engine::Node* target) {
    // The hand is searched for under the target's parent, so removal works with the target it was
    // drawn for or with a sibling of it.
    engine::Node* parent = target ? target->parent() : nullptr;
    if (parent) parent->removeChildByName("hand");
}

namespace Tutorial {

namespace {

// The node a hand points at, or null when the park or the menu does not have it (then no hand
// shows and the step still waits).
engine::Node* handTarget(GameManager& gm, HandAt at) {
    switch (at) {
        case HandAt::None:
            return nullptr;
        case HandAt::Square: {
            // The count is checked before plot 0 is asked for, as the park may have no plot yet.
            if (gm.getHouseCount() < 1) return nullptr;
            House* plot = gm.getHouse(0);
            return plot ? plot->findPath("stageparts/square") : nullptr;
        }
        case HandAt::UpgradeButton: {
            engine::Node* layer = gm.getSceneLayer();
            return layer ? layer->findPath("menu/menu_ui/EstateStatus/upgradebutton") : nullptr;
        }
    }
    return nullptr;
}

// The bonus alert of `step`, waiting at sub-step `waitingSub`: "GET" pays and ends the step,
// together, if the tutorial still waits for this alert.
void bonusAlert(int step, int waitingSub, const char* title) {
    engine::Audio::instance().playEffect("sound/level.mp3", 0.3f, 1.0f, 0.0f);
    AlertViewManager::getInstance()->showAlertView(
        title, kBonusMessage,
        [step, waitingSub](ButtonType) {
            GameManager* gm = GameManager::getInstance();
            if (!gm || gm->getTutorial() != step || gm->getSubTutorial() != waitingSub) {
                VLOGI("Tutorial",
                      "a bonus alert of step %d answered after the step restarted: "
                      "nothing paid",
                      step);
                return;
            }
            // The batch lives until the callback returns, so the payment and the step change both
            // happen within it.
            SaveKeys::Batch batch;
            gm->payTutorialBonus();
            gm->addTutorial();
        },
        ButtonCount::One, kBonusButton, "", "");
}

}  // namespace

void update(GameManager& gm) {
    const int step = gm.getTutorial();
    if (step < 0 || step >= kFinished) return;
    const Step& script = kScript[step];
    const int sub = gm.getSubTutorial();
    // A step with 3 rows has sub-steps 0 to 2. Once its last row has moved on to 3, calls end here
    // until the alert's button starts the next step.
    if (sub < 0 || sub >= script.count) return;  // waiting for the bonus alert's button
    const Row& row = script.rows[sub];
    // The old hand must go before a new one is drawn: addHand() does nothing while the parent
    // still has a hand.
    if (row.handOff != HandAt::None) drawHandRemove(handTarget(gm, row.handOff));
    if (row.commentOff) gm.DeadCommentVisible(false);
    if (row.line) gm.TutorialPopup(row.line, row.face);
    if (row.handOn == HandAt::Square) drawHandBelow(handTarget(gm, row.handOn));
    if (row.handOn == HandAt::UpgradeButton) drawHand(handTarget(gm, row.handOn));
    if (row.comment) gm.DeadComment(row.comment, row.commentFace);
    switch (row.then) {
        case Then::NextSub:
            gm.addSubTutorial();
            break;
        case Then::NextStep:
            gm.addTutorial();
            break;
        // The counters stay, so the next call plays the same row again. A hand that is already
        // showing is left alone.
        case Then::Wait:
            break;
    }
    // The sub-step is read again because the switch may have advanced it; the alert must compare
    // against the value it will find while waiting. The step is the one from the start of the
    // call, so a row that had moved to another step would get nothing paid.
    if (row.bonusTitle) bonusAlert(step, gm.getSubTutorial(), row.bonusTitle);
}

// True while a popup holds the tutorial, when the current row has a line to say, or when a hint is
// left and the smile change is on offer. It changes no state, and the range checks come before the
// script is indexed.
bool lineComing(const GameManager& gm) {
    if (gm.getTutorialstop()) return true;
    const int step = gm.getTutorial();
    if (step >= 0 && step < kFinished) {
        const int sub = gm.getSubTutorial();
        if (sub >= 0 && sub < kScript[step].count && kScript[step].rows[sub].line) return true;
    }
    // The hints run while the mascot offers the smile change (GameManager::update).
    const int said = gm.getEtcTutorial(0);
    return said >= 0 && said < kSmileChangeHintCount && gm.smileChangeOffered();
}

void updateHints(GameManager& gm) {
    // Counter 0 is the index of the next hint. Each call shows one hint and advances the counter;
    // once it reaches the number of hints, nothing more is shown.
    const int said = gm.getEtcTutorial(0);
    if (said < 0 || said >= kSmileChangeHintCount) return;
    gm.TutorialPopup(kSmileChangeHints[said].line, kSmileChangeHints[said].face);
    gm.addEtcTutorial(0);
}

void popup(GameManager& gm, const std::string& text, int face) {
    auto onTap = [] {
        if (GameManager* g = GameManager::getInstance()) g->setTutorialstop(false);
    };
    engine::NodePtr p = gm.views()
                            ? gm.views()->makeSpeechPopup(
                                  text, "tutorialdead_" + std::to_string(face) + ".png", onTap)
                            : nullptr;
    if (!p) {
        VLOGW("Tutorial", "no speech popup for \"%s\": the line is skipped", text.c_str());
        // Leaving before the stop flag is set matters: without a popup there is no tap to clear
        // it, and the tutorial would stay held.
        return;
    }
    // The popup is handed over first, because the test that follows asks whether it has a parent
    // by then.
    gm.setPopup(p);
    // Only a popup the player can tap away may hold the tutorial.
    gm.setTutorialstop(p->parent() != nullptr);
}

void registerState(GameManager* gm) {
    engine::Automation::instance().addState(
        "tutorialPopup",
        [gm](picojson::value& out) {
            // The answer starts as null and stays so without a popup layer, views or an open
            // speech; otherwise it becomes an object with the text and the picture name.
            out = picojson::value();
            engine::Node* layer = gm->getPopupLayer();
            if (!layer || !gm->views()) return true;
            std::string text, picture;
            if (gm->views()->topSpeech(layer, text, picture)) {
                picojson::object o;
                o["text"] = picojson::value(text);
                o["picture"] = picojson::value(picture);
                out = picojson::value(o);
            }
            return true;
        },
        gm);
}

}  // namespace Tutorial
