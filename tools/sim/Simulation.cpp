/*
 * Drives one run: the strategy acts, then the player plays on until the frame or the collectable
 * sum the strategy asked for, and this repeats until the end. Rows fall on a regular grid of
 * frames, with extra ones at the start, after a smile change and at the end. The constructor puts
 * hooks into the player that point back to this object, so it must stay alive and in place while
 * they can be called.
 */
#include "Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {
// About this many rows a run unless the options say otherwise.
constexpr double kRows = 2000;
}  // namespace

Simulation::Simulation(const Options& options, Player& player, Strategy& strategy,
                       Recorder& recorder, ProgressBar* progress)
    : options_(options),
      player_(player),
      strategy_(strategy),
      recorder_(recorder),
      progress_(progress) {
    end_ = static_cast<Frames>(std::llround(options.hours * 3600 * 60));
    // 100 hours give 360000 / 2000 = 180 seconds between rows; half an hour would give 0.9 and is
    // raised to 1.
    const double every = options.sampleSeconds > 0 ? options.sampleSeconds
                                                   : std::max(1.0, options.hours * 3600 / kRows);
    // At least one frame, since run() divides by it.
    sampleEvery_ = std::max<Frames>(1, static_cast<Frames>(std::llround(every * 60)));
    player_.setEnd(end_);
    coinsGoal_ = cpp_int(1);
    for (int i = 0; i < 10; ++i) coinsGoal_ *= 1000;
    player_.onOpen = [this](int plot) {
        // Keeps the first opening only; a plot may open again after a smile change.
        if (milestones_.plotOpened[plot] < 0) milestones_.plotOpened[plot] = player_.seconds();
    };
    player_.onSmileChange = [this] {
        if (milestones_.firstSmileChange < 0) milestones_.firstSmileChange = player_.seconds();
        recorder_.markSmileChange(player_.seconds());
        record();
    };
}

void Simulation::record() {
    const Park& park = player_.park();
    Sample s;
    s.seconds = player_.seconds();
    s.money = park.money();
    s.smiles = park.smiles();
    s.score = park.score();
    s.plotsOpen = park.plotsOpen();
    for (int p = 0; p < kPlots; ++p) s.levels[p] = park.level(p);
    s.itemsOwned = park.itemsOwned();
    s.smileChanges = player_.smileChanges();
    recorder_.add(s);
}

void Simulation::checkMoney() {
    // Looked at after the strategy has acted, so the time noted is that of the check, not of the
    // exact frame the sum was reached.
    if (milestones_.coins1000e10 < 0 && player_.park().money() >= coinsGoal_)
        milestones_.coins1000e10 = player_.seconds();
}

void Simulation::run() {
    record();
    nextSample_ = sampleEvery_;
    while (player_.now() < end_) {
        Wake wake = strategy_.act(player_);
        checkMoney();
        // Time away may have jumped over samples: one row where it ended.
        if (player_.now() >= nextSample_) {
            record();
            // The next multiple after now: with a step of 60 at frame 150 this gives 180.
            nextSample_ = (player_.now() / sampleEvery_ + 1) * sampleEvery_;
        }
        // A wake time already past becomes the next frame, and one beyond the end is cut to the
        // end.
        const Frames until = std::min(std::max(wake.at, player_.now() + 1), end_);
        while (player_.now() < until) {
            player_.playUntil(std::min(until, nextSample_), wake.target);
            if (player_.now() >= nextSample_) {
                record();
                // One step is enough here, because playUntil() does not go past nextSample_.
                nextSample_ += sampleEvery_;
            }
            // playUntil() also returns early on the target; leaving the loop gives the strategy
            // its turn.
            if (wake.target > 0 && player_.park().collectable() >= wake.target) break;
        }
        if (progress_) progress_->update(static_cast<double>(player_.now()), end_);
    }
    // Skipped when a grid row already stands at the final moment.
    if (recorder_.seconds().empty() || recorder_.seconds().back() != player_.seconds()) record();
    if (progress_) progress_->finish();
}

// Fractions of a second are dropped below an hour: 125.7 gives "2 min 5 s".
std::string Simulation::duration(double seconds) {
    char buf[64];
    if (seconds < 60)
        std::snprintf(buf, sizeof buf, "%d s", static_cast<int>(seconds));
    else if (seconds < 3600)
        std::snprintf(buf, sizeof buf, "%d min %d s", static_cast<int>(seconds / 60),
                      static_cast<int>(std::fmod(seconds, 60)));
    else
        std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
    return buf;
}

std::string Simulation::summary() const {
    std::ostringstream o;
    auto when = [](double s) { return s < 0 ? std::string("not reached") : duration(s); };
    o << "strategy " << strategy_.name() << ", " << options_.hours << " h, seed " << options_.seed
      << "\n";
    for (int p = 0; p < kPlots; ++p)
        o << "plot " << p << " opens: " << when(milestones_.plotOpened[p]) << "\n";
    o << "first smile change: " << when(milestones_.firstSmileChange) << "\n";
    o << "1000^10 coins: " << when(milestones_.coins1000e10) << "\n";
    const Park& park = player_.park();
    o << "at the end: money " << numSeparate(park.money()) << ", smiles "
      << numSeparate(park.smiles()) << ", score " << park.score() << ", levels";
    for (int p = 0; p < kPlots; ++p) o << " " << park.level(p);
    o << ", items " << park.itemsOwned() << ", smile changes " << player_.smileChanges() << "\n";
    return o.str();
}

}  // namespace sim
