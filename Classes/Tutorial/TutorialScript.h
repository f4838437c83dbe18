// TutorialScript: what Rida says and does in the tutorial, as data. The tutorial has five main
// steps (0 welcome, 1 open an attraction, 2 collect, 3 level up, 4 guests; 5 = finished); each
// main step is a list of rows, one row a sub-step. The game manager runs the row of the current
// sub-step once per frame while no speech popup is open (Tutorial::update); a row does, in this
// order: take a pointing hand away, hide Rida's bubble in the menu, say a line in a speech popup
// (which then waits for its tap), put a pointing hand up, show Rida's bubble, open a 5-coin
// bonus alert; then
// it moves on to the next sub-step, to the next main step, or stays (a waiting row runs again
// every frame until the player's action reports in through GameManager::tutorialCheck). A
// sub-step beyond the last row does nothing: the tutorial waits for the bonus alert's button.
//
// The reports the attractions and the menu make are named here (kWaitOpen ...), and checked
// against the rows below when this file is compiled, so a report and the row that waits for it
// cannot drift apart.
//
// Rida's bubble gives the instruction of the step the player is in, or nothing: the opening
// step's line goes with the step (the collecting and level-up steps start with the bubble
// hidden; the menu's upgrade switch and a level-up then say their own lines).
//
// Also here: the four smile-change hints, said one after the other the first time the mascot
// offers the smile change.
//
// Plain constant data; no state, no lifecycle.
#pragma once

#include <cstddef>

#include "Park/TutorialSteps.h"

namespace Tutorial {

// The main steps and the waiting sub-steps (kOpen ... kWaitLevelUp): Park/TutorialSteps.h.

// (Each bonus alert pays rules::kTutorialBonusCoins, GameManager::payTutorialBonus.)

// Where a pointing hand goes: the square of plot 0's attraction (its board's tap area,
// "stageparts" -> "square"), or the menu's upgrade button ("menu" -> "menu_ui" ->
// "EstateStatus" -> "upgradebutton").
enum class HandAt { None, Square, UpgradeButton };

// What follows a row: the next sub-step, the next main step (GameManager::addTutorial), or
// the same row again next frame.
enum class Then { NextSub, NextStep, Wait };

struct Row {
    HandAt handOff = HandAt::None;
    bool commentOff = false;     // Rida's bubble hidden
    const char* line = nullptr;  // said in a speech popup, with face picture `face`
    int face = 0;
    HandAt handOn = HandAt::None;
    const char* comment = nullptr;  // Rida's bubble in the menu, with face `commentFace`
    int commentFace = 0;
    const char* bonusTitle = nullptr;  // the 5-coin bonus alert
    Then then = Then::NextSub;

    constexpr Row removing(HandAt at) const {
        Row r = *this;
        r.handOff = at;
        return r;
    }
    constexpr Row hidingComment() const {
        Row r = *this;
        r.commentOff = true;
        return r;
    }
    constexpr Row pointing(HandAt at) const {
        Row r = *this;
        r.handOn = at;
        return r;
    }
    constexpr Row commenting(const char* text, int face) const {
        Row r = *this;
        r.comment = text;
        r.commentFace = face;
        return r;
    }
    constexpr Row followedBy(Then t) const {
        Row r = *this;
        r.then = t;
        return r;
    }
};

constexpr Row say(const char* line, int face) {
    Row r;
    r.line = line;
    r.face = face;
    return r;
}
constexpr Row handOn(HandAt at) {
    return Row().pointing(at);
}
constexpr Row handOff(HandAt at) {
    return Row().removing(at);
}
// Waits, doing nothing, for a report.
constexpr Row waitForReport() {
    return Row().followedBy(Then::Wait);
}
// The bonus alert: the sub-step moves on at once, and then nothing runs until its button.
constexpr Row bonus(const char* title) {
    Row r;
    r.bonusTitle = title;
    return r;
}

inline constexpr const char* kBonusMessage = "5コインGET";
inline constexpr const char* kBonusButton = "GET";

inline constexpr Row kWelcomeRows[] = {
    say("お、来た来た。ポプラランドにようこソ", 3),
    say("ポプラランドのマスコット兼アイドルのリダだヨ", 0),
    say("神様からお前が新しい園長だって聞いたんだよネ", 2),
    say("神様にポプラランドの経営の仕方を教えるように言われてるんだよネ", 0),
    say("ポプラランドを発展させるのマジで頼んだヨ!", 3),
    say("じゃあ早速やってみよウ!", 3).followedBy(Then::NextStep),
};

inline constexpr Row kOpenRows[] = {
    handOn(HandAt::Square)
        .commenting("矢印の先をタップしてアトラクションをオープンしよウ！", 0)
        .followedBy(Then::Wait),
};

inline constexpr Row kCollectRows[] = {
    say("ジェットコースターがオープンしたネ！お金が貯まれば他のアトラクションもオープンできるよう"
        "になるヨ",
        3)
        .removing(HandAt::Square)
        .hidingComment(),
    say("次はジェットコースターが稼いだお金を回収しよう。", 0).pointing(HandAt::Square),
    say("ゲージが貯まるのを待って溜まったらジェットコースターをタップかスワイプしてネ", 0),
    waitForReport(),
    bonus("チュートリアル中間ボーナス"),
};

inline constexpr Row kLevelUpRows[] = {
    say("クフフ。お金を回収出来たネ。", 2).removing(HandAt::Square).hidingComment(),
    say("そのお金を使って今度はアトラクションのレベルを上げよウ！", 3),
    handOn(HandAt::UpgradeButton),
    waitForReport(),
    handOff(HandAt::UpgradeButton),
    handOn(HandAt::Square),
    waitForReport(),
};

inline constexpr Row kGuestsRows[] = {
    say("レベルアップ出来たみたいだね。もう一回UPボタン押すと元に戻るヨ。", 2)
        .removing(HandAt::Square),
    say("アトラクションの稼いだお金を回収してレベルアップをしていけばパークはどんどん成長していく"
        "ヨ。頑張ってネ！！",
        2),
    say("いよいよお客さんも来園するヨ。", 2),
    say("お客さんを触るとアトラクションの経過時間が進むヨ！やってみテ", 3),
    say("それじゃあ、あとは実践あるのみだから頑張ってネ!", 3),
    bonus("チュートリアル完了ボーナス"),
};

struct Step {
    const Row* rows;
    int count;
};

template <size_t N>
constexpr Step stepOf(const Row (&rows)[N]) {
    return Step{rows, static_cast<int>(N)};
}

// Indexed by main step, 0..4.
inline constexpr Step kScript[] = {stepOf(kWelcomeRows), stepOf(kOpenRows), stepOf(kCollectRows),
                                   stepOf(kLevelUpRows), stepOf(kGuestsRows)};
static_assert(sizeof(kScript) / sizeof(kScript[0]) == kFinished, "one row list a main step");

// Every report meets a waiting row at its sub-step.
constexpr bool waitsAt(int step, int sub) {
    return sub < kScript[step].count && kScript[step].rows[sub].then == Then::Wait;
}
static_assert(waitsAt(kOpen, kWaitOpen), "the opening report meets a waiting row");
static_assert(waitsAt(kCollect, kWaitCollect), "the collection report meets a waiting row");
static_assert(waitsAt(kLevelUp, kWaitUpgradeButton), "the upgrade-button report meets a wait");
static_assert(waitsAt(kLevelUp, kWaitLevelUp), "the level-up report meets a waiting row");

// The smile-change hints, said in this order, one a frame at most and each after the
// previous one was tapped away; their count is stored ("tutorial_etc0").
struct Hint {
    const char* line;
    int face;
};
inline constexpr Hint kSmileChangeHints[] = {
    {"右上の僕をタップしてスマイルチェンジしてみよウ", 3},
    {"パークがリセットされるけど、次からアトラクションの稼ぎに大きなボーナスが付くからパークを大き"
     "くするコツなんだヨ",
     0},
    {"パークのアトラクションのレベルやオープンの状態に応じてもらえるスマイルが変わるヨ", 3},
    {"積極的にスマイルチェンジしてみよウ", 3},
};
inline constexpr int kSmileChangeHintCount =
    static_cast<int>(sizeof(kSmileChangeHints) / sizeof(kSmileChangeHints[0]));

}  // namespace Tutorial
