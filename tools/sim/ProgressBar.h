// ProgressBar: a one-line bar on standard error that tells how far a long run has come.
//
// Shown only when asked to (ProgressMode::Always) or, by default, when standard error is a
// terminal and the run has already taken longer than a second, so that quick runs, tests and
// redirected output stay clean. It redraws at most ten times a second and ends its line in
// finish(). Owned by the run that reports to it; one thread.
#pragma once

#include <chrono>
#include <cstdio>

#include "Options.h"

namespace sim {

class ProgressBar {
  public:
    ProgressBar(ProgressMode mode, std::FILE* out = stderr);
    // Reports that `done` of `total` units are done (any unit; the bar shows the share).
    void update(double done, double total);
    // Draws the bar at its end and ends its line, if it was ever shown.
    void finish();
    bool shown() const { return shown_; }

  private:
    void draw(double share);

    std::FILE* out_;
    bool enabled_;
    bool always_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    double lastShare_ = 0;
};

}  // namespace sim
