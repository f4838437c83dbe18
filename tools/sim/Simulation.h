// Simulation: one run of the balance simulator. It lets the strategy look at the park, plays
// the frames until the strategy wants to look again, records a row every sample interval and
// at every smile change, notes the milestones (each plot's first opening, the first smile
// change, the first time 1000^10 coins are held) and reports progress.
//
// Ownership: borrows everything it is given, which outlives it. One thread.
#pragma once

#include <array>
#include <string>

#include "Options.h"
#include "Park.h"
#include "Player.h"
#include "ProgressBar.h"
#include "Recorder.h"
#include "Strategy.h"

namespace sim {

class Simulation {
  public:
    struct Milestones {
        // Seconds of game time; negative: not reached.
        std::array<double, kPlots> plotOpened;
        double firstSmileChange = -1;
        double coins1000e10 = -1;
        Milestones() { plotOpened.fill(-1); }
    };

    Simulation(const Options& options, Player& player, Strategy& strategy, Recorder& recorder,
               ProgressBar* progress);
    void run();
    const Milestones& milestones() const { return milestones_; }
    // The milestones and the end state as lines of text.
    std::string summary() const;
    // "18 s", "2 min 17 s", "1.6 h".
    static std::string duration(double seconds);

  private:
    void record();
    void checkMoney();

    const Options& options_;
    Player& player_;
    Strategy& strategy_;
    Recorder& recorder_;
    ProgressBar* progress_;
    Frames end_ = 0;
    Frames sampleEvery_ = 0;
    Frames nextSample_ = 0;
    Milestones milestones_;
    cpp_int coinsGoal_;
};

}  // namespace sim
