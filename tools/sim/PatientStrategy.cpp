#include "PatientStrategy.h"

#include <algorithm>

namespace sim {

namespace {
// Hours after 08:00 of the sessions of a day.
constexpr double kSessionHours[] = {0, 4.5, 11, 14.5};
constexpr int kSessionsPerDay = 4;
}  // namespace

void PatientStrategy::nextSession() {
    ++session_;
    const int day = session_ / kSessionsPerDay;
    const double planned = day * 24.0 + kSessionHours[session_ % kSessionsPerDay];
    std::uniform_real_distribution<double> shift(-0.5, 0.5);
    std::uniform_real_distribution<double> minutes(5, 15);
    const double startHours = session_ == 0 ? 0 : planned + shift(random_);
    const double length = minutes(random_);
    start_ = std::max<Frames>(end_, static_cast<Frames>(startHours * 3600 * 60));
    end_ = start_ + static_cast<Frames>(length * 60 * 60);
}

double PatientStrategy::worth(const Park::Income& income) const {
    // About 40 minutes of play a day in four sessions, absences of about 5.8 hours between.
    constexpr double kPlaying = 40.0 / 1440;
    constexpr double kAbsence = (1440.0 - 40) / 4 * 60;
    double away = income.cycleSeconds > 0 ? income.cycleSeconds / kAbsence : 0;
    if (income.collectsItself) away = awayRate_ * std::min(1.0, awayCap_ / kAbsence);
    return income.perSecond * (kPlaying + (1 - kPlaying) * std::min(1.0, away));
}

Wake PatientStrategy::act(Player& player) {
    awayRate_ = player.park().awayRate();
    awayCap_ = player.park().awayCapSeconds();
    while (player.now() >= end_) nextSession();
    if (player.now() < start_) {
        // Whole seconds away, as the clock of the game counts them.
        const Frames gap = start_ - player.now();
        if (gap >= 60) player.away(static_cast<double>(gap / 60));
        const Frames until = std::min(start_, player.end());
        if (player.now() < until) player.play(until - player.now());
        if (player.now() < start_) return Wake{start_, 0};
        // Back in the park, the player first collects whatever waits.
        player.collectAll();
    }
    Wake w = play(player, end_);
    w.at = std::min(w.at, end_);
    return w;
}

}  // namespace sim
