#include "Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

// The park's plot nodes on the screen (design units, origin bottom-left): the park root lies
// 100 units up, above the banner, and the plots "a0" ... "a8" at (13, 200), (225, 200),
// (437, 200), (13, 450) ... in it (MainScene.csb); each holds a 190 x 190 board
// (stageparts.csb).
double plotX(int plot) {
    return 13 + 212 * (plot % 3);
}
double plotY(int plot) {
    return 300 + 250 * (plot / 3);
}

// Where a touch collects: 100 units up in the attraction's picture, more than 100 units (the
// reach of a tap on guests) from the walkways below and above the row and from the paths
// between the columns.
double collectX(int plot) {
    return plotX(plot) + 95;
}
double collectY(int plot) {
    return plotY(plot) + 100;
}
// The level-up board's button: 45 units below the board's centre at the board's scale 0.8.
double levelupY(int plot) {
    return plotY(plot) + 95 - 0.8 * 45;
}
// The opening board's button.
double openY(int plot) {
    return plotY(plot) + 54;
}

// The boards drop in (0.12 s) or scale in (0.15 s) after the mode changes or a plot opens.
constexpr Frames kBoardsMoveIn = 10;

const char* const kUpgradeButton = "tapnode menu/menu_ui/EstateStatus/upgradebutton";

}  // namespace

Player::Player(Park& park, ScriptWriter* script, bool checks)
    : park_(park), script_(script), checks_(checks) {}

void Player::check() {
    if (script_ && checks_) script_->command("expect money \"" + park_.money().str() + "\"");
}

void Player::comment(const std::string& text) {
    if (script_) script_->comment(text);
}

void Player::play(Frames frames) {
    elapse(frames);
    if (script_ && frames > 0) script_->frames(frames);
}

void Player::elapse(Frames frames) {
    if (frames <= 0) return;
    park_.advance(frames);
    now_ += frames;
}

void Player::settle() {
    // Buttons take the money into account at the next frame.
    if (moneyChangedAt_ == now_) play(1);
    if (now_ < boardsReady_) play(boardsReady_ - now_);
}

void Player::setUpgradeMode(bool on) {
    if (upgradeMode_ == on) return;
    // The button acts when it is released, after one frame; one more frame passes.
    if (script_) script_->command(kUpgradeButton);
    elapse(1);
    upgradeMode_ = on;
    elapse(1);
    boardsReady_ = now_ + kBoardsMoveIn;
}

bool Player::collect(int plot) {
    if (park_.waiting(plot) <= 0) return false;
    setUpgradeMode(false);
    if (now_ < boardsReady_) play(boardsReady_ - now_);
    if (script_ && checks_)
        script_->command("expect houses." + std::to_string(plot) + ".resource \"" +
                         park_.waiting(plot).str() + "\"");
    if (!park_.collect(plot)) return false;
    comment("collect plot " + std::to_string(plot));
    if (script_) script_->touch(collectX(plot), collectY(plot));
    check();
    moneyChangedAt_ = now_;
    return true;
}

int Player::collectAll() {
    int n = 0;
    for (int p = 0; p < kPlots; ++p)
        if (park_.isOpen(p) && park_.waiting(p) > 0 && collect(p)) ++n;
    return n;
}

bool Player::open(int plot) {
    if (park_.isOpen(plot) || park_.money() < park_.openingPrice(plot)) return false;
    // With an attraction open the opening is done in the upgrade mode, where a touch on the
    // park does not reach the guests.
    if (park_.plotsOpen() > 0) setUpgradeMode(true);
    settle();
    if (!park_.open(plot)) return false;
    comment("open plot " + std::to_string(plot));
    if (script_) script_->touch(collectX(plot), openY(plot));
    check();
    moneyChangedAt_ = now_;
    boardsReady_ = now_ + kBoardsMoveIn;
    if (onOpen) onOpen(plot);
    return true;
}

bool Player::levelUp(int plot) {
    if (!park_.isOpen(plot) || park_.money() < park_.levelupPrice(plot)) return false;
    setUpgradeMode(true);
    settle();
    if (!park_.levelUp(plot)) return false;
    comment("level up plot " + std::to_string(plot) + " to " + std::to_string(park_.level(plot)));
    if (script_) script_->touch(collectX(plot), levelupY(plot));
    check();
    moneyChangedAt_ = now_;
    return true;
}

bool Player::buy(int row) {
    const ItemOffer offer = park_.item(row);
    const std::vector<int> rows = park_.shopRows(offer.currency);
    auto at = std::find(rows.begin(), rows.end(), row);
    if (at == rows.end() || park_.owns(row)) return false;
    const cpp_int& held = offer.currency == Currency::Coins ? park_.money() : park_.smiles();
    if (held < offer.price) return false;
    setUpgradeMode(true);
    settle();
    const int tab = static_cast<int>(offer.currency);
    if (script_) {
        comment("buy item " + std::to_string(row));
        script_->command("open list " + std::to_string(tab));
    }
    // The list's buy buttons follow the balances from its next frame on.
    play(1);
    if (script_) {
        script_->command("tapnode etc_menu/popup/tab_" + std::to_string(tab) + "/list/inner/*[" +
                         std::to_string(at - rows.begin()) + "]/note/buybutton");
    }
    // The buy button acts when it is released, after one frame.
    elapse(1);
    if (!park_.buy(row)) {
        comment("the purchase of item " + std::to_string(row) + " was refused");
        return false;
    }
    elapse(1);
    if (script_) script_->command("tapnode etc_menu/popup/close");
    elapse(2);
    check();
    moneyChangedAt_ = now_;
    return true;
}

void Player::playUntil(Frames until, const cpp_int& target) {
    while (now_ < until) {
        Frames n = until - now_;
        if (target > 0) {
            const cpp_int have = park_.collectable();
            if (have >= target) return;
            // Jump while even the fastest filling cannot reach the target, then step from
            // one completed cycle to the next.
            const double deficit = static_cast<cpp_int>(target - have).convert_to<double>();
            const double rate = park_.fillPerFrame();
            const double slack = park_.oneCycleEach();
            const double safe = rate > 0 ? std::floor((deficit - slack) / rate) - 1 : -1;
            if (safe >= 1) {
                n = std::min<Frames>(n, safe > 1e15 ? n : static_cast<Frames>(safe));
            } else {
                Frames next = n;
                for (int p = 0; p < kPlots; ++p) {
                    if (!park_.isOpen(p)) continue;
                    const Frames f = park_.framesUntilCycle(p);
                    if (f > 0) next = std::min(next, f);
                }
                n = std::max<Frames>(1, next);
            }
        }
        play(n);
    }
}

void Player::away(double seconds) {
    const double left = static_cast<double>(end_ - now_) / 60;
    const int whole = static_cast<int>(std::min({seconds, left, 2147483647.0 / 60}));
    if (whole <= 0) return;
    setUpgradeMode(false);
    if (script_) {
        comment("away " + std::to_string(whole) + " s");
        script_->command("background");
        script_->command("clock advance " + std::to_string(whole));
        script_->command("foreground");
    }
    now_ += static_cast<Frames>(whole) * 60;
    // A long absence that earned something opens the return popup; the back key closes it.
    if (park_.away(whole).popup) {
        if (script_) script_->command("key back");
        elapse(1);
    }
}

bool Player::smileChange() {
    if (!park_.smileChangeOffered()) return false;
    setUpgradeMode(false);
    if (now_ < boardsReady_) play(boardsReady_ - now_);
    // Rida's offer (a press on him opens it), the free change chosen (its button acts when
    // released), the next frame starts the change.
    if (script_) {
        comment("smile change");
        script_->command("tapnode MainScene/dead");
        script_->command("tapnode popupmenu/*[-1]/popup/decide");
    }
    elapse(4);
    // Five touches on every open attraction; two frames later the result shows, and its
    // button resets the park, which is built again two seconds later.
    if (script_) {
        for (int p = 0; p < kPlots; ++p)
            if (park_.isOpen(p))
                for (int i = 0; i < kResetTouches; ++i) script_->touch(collectX(p), collectY(p));
        script_->frames(2);
        script_->command("tapnode popupmenu/*[-1]/popup/decide");
        script_->frames(180);
    }
    if (!park_.smileChange()) return false;
    elapse(184);
    ++smileChanges_;
    lastSmileChange_ = now_;
    upgradeMode_ = false;
    moneyChangedAt_ = now_;
    boardsReady_ = now_;
    if (onSmileChange) onSmileChange();
    return true;
}

void Player::writeExpectations() {
    if (!script_) return;
    comment("the end as the simulator has it");
    script_->command("expect money \"" + park_.money().str() + "\"");
    script_->command("expect resource \"" + park_.smiles().str() + "\"");
    for (int p = 0; p < kPlots; ++p) {
        const std::string at = "expect houses." + std::to_string(p) + ".";
        script_->command(at + "level " + std::to_string(park_.level(p)));
        script_->command(at + "resource \"" + park_.waiting(p).str() + "\"");
    }
    std::string items = "[";
    for (int row = 0; row < park_.itemCount(); ++row)
        if (park_.owns(row)) items += (items.size() > 1 ? "," : "") + std::to_string(row);
    script_->command("expect items " + items + "]");
}

}  // namespace sim
