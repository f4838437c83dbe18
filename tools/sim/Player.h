// Player: the simulated player's hands. Each action is done on the park the way a player does
// it on the screen and, when a script is being written, as the headless script commands that
// do it in the game:
//
//   - collecting touches the attraction (outside the upgrade mode);
//   - levelling up presses and releases the level-up board's button (in the upgrade mode, so
//     the press-and-hold never repeats);
//   - opening presses the opening board's button;
//   - buying opens the list on its shop tab, taps the row's buy button and closes the list;
//   - the upgrade mode is switched with the menu's button, and the boards need a moment to
//     come in before they can be touched;
//   - time away is the app going to the background and coming back;
//   - the smile change is Rida's offer, five touches on every open attraction and the result.
//
// The frames these take pass in the park as they pass in the game, so both stay in step.
// Touch points lie where a touch reaches its attraction but no guest on the walkways.
//
// Ownership: borrows the park and the script writer (null: no script), which outlive it. The
// hooks are called after an opening and after a smile change. One thread.
#pragma once

#include <functional>
#include <limits>

#include "Park.h"
#include "ScriptWriter.h"

namespace sim {

class Player {
  public:
    // `checks`: the script expects the money after every action.
    Player(Park& park, ScriptWriter* script, bool checks = false);

    Park& park() { return park_; }
    const Park& park() const { return park_; }
    // Game time since the start in frames (time away counts at 60 frames a second).
    Frames now() const { return now_; }
    double seconds() const { return now_ / 60.0; }
    // Seconds since the last smile change (or since the start).
    double secondsSinceSmileChange() const { return (now_ - lastSmileChange_) / 60.0; }
    bool upgradeMode() const { return upgradeMode_; }
    int smileChanges() const { return smileChanges_; }

    bool collect(int plot);
    // Collects every attraction that has something waiting; how many were collected.
    int collectAll();
    bool open(int plot);
    bool levelUp(int plot);
    bool buy(int row);
    bool smileChange();
    // Plays `frames` frames.
    void play(Frames frames);
    // Plays until frame `until` or until money plus every waiting takings reach `target`
    // (whichever comes first; a target of 0 waits for the frame alone).
    void playUntil(Frames until, const cpp_int& target);
    // The run ends at this frame: time away stops there.
    void setEnd(Frames end) { end_ = end; }
    Frames end() const { return end_; }
    // The app goes to the background for `seconds` (at most until the end) and comes back.
    void away(double seconds);

    // Ends the script with `expect` lines of the money, smiles, levels, takings waiting and
    // owned items as they are now.
    void writeExpectations();

    std::function<void(int plot)> onOpen;
    std::function<void()> onSmileChange;

  private:
    void setUpgradeMode(bool on);
    // Frames that a script command passes by itself (a tap, the back key): played here, not
    // written.
    void elapse(Frames frames);
    // Waits until the boards can be pressed: they have come in, and a frame has passed since
    // the money last changed (the buttons are enabled by the money of the last frame).
    void settle();
    void comment(const std::string& text);
    void check();

    Park& park_;
    ScriptWriter* script_;
    bool checks_;
    Frames now_ = 0;
    Frames end_ = std::numeric_limits<Frames>::max();
    Frames lastSmileChange_ = 0;
    int smileChanges_ = 0;
    bool upgradeMode_ = false;
    // The frame from which the boards can be touched again after they moved in.
    Frames boardsReady_ = 0;
    Frames moneyChangedAt_ = -1;
};

}  // namespace sim
