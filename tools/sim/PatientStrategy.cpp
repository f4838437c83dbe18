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

Wake PatientStrategy::act(Player& player) {
    while (player.now() >= end_) nextSession();
    if (player.now() < start_) {
        // Whole seconds away, as the clock of the game counts them.
        const Frames gap = start_ - player.now();
        if (gap >= 60) player.away(static_cast<double>(gap / 60));
        if (player.now() < start_) player.play(start_ - player.now());
    }
    Wake w = play(player, end_);
    w.at = std::min(w.at, end_);
    return w;
}

}  // namespace sim
