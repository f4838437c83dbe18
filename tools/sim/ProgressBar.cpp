/*
 * Redraws a text bar in place on one line. The constructor decides once whether output is wanted,
 * update() limits how often it is drawn, and finish() repeats the last share and ends the line.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace sim {

namespace {
constexpr int kWidth = 40;
}

ProgressBar::ProgressBar(ProgressMode mode, std::FILE* out)
    : out_(out),
      enabled_(mode == ProgressMode::Always ||
               (mode == ProgressMode::Auto && ::isatty(::fileno(out)) == 1)),
      always_(mode == ProgressMode::Always),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

void ProgressBar::update(double done, double total) {
    if (!enabled_ || total <= 0) return;
    const double share = std::clamp(done / total, 0.0, 1.0);
    // Stored before the time checks can return, so finish() shows the latest share even if this
    // call draws nothing.
    lastShare_ = share;
    const auto now = std::chrono::steady_clock::now();
    if (!shown_ && !always_ && now - start_ < std::chrono::seconds(1)) return;
    if (shown_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    draw(share);
}

void ProgressBar::finish() {
    if (!shown_) return;
    draw(lastShare_);
    std::fputc('\n', out_);
    std::fflush(out_);
    shown_ = false;
}

void ProgressBar::draw(double share) {
    shown_ = true;
    // Rounds down: 0.99 fills 39 of 40 cells, and only 1.0 fills the bar.
    const int filled = static_cast<int>(share * kWidth);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %3d%%  %.1f s", bar.c_str(), static_cast<int>(share * 100), seconds);
    std::fflush(out_);
}

}  // namespace sim
