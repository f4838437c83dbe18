// The soak test's player: a seeded generator of the commands a player's session is made of,
// written in the automation interface's own script format (docs/automation.md), so a soak run
// and a recorded play are the same kind of file. It taps, swipes and holds on the park, uses the
// list, takes the app to the background and back, moves the clock, and answers videos, share
// sheets and native alerts in any order; it never writes a command the game would refuse as a
// script error, because it chooses each command from what the game showed after the last one
// (`Seen`, read from the `state` line).
//
// Ownership and lifecycle: a plain value; one Player per play, asked for one step after another.
// Its output depends only on its seed and on what it was shown, so a play repeats exactly.
#pragma once

#include <picojson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// A small deterministic random generator (splitmix64); the same seed gives the same play on
// every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

  private:
    uint64_t s_;
};

// What the game showed after the last command, as the player's choice needs it.
struct Seen {
    int alertButtons = 0;  // buttons of the topmost native alert (0: none waits)
    bool videoShowing = false;
    bool shareOpen = false;
    bool listVisible = false;
    bool popupOpen = false;  // a popup of the park (cards, Rida's offers, the return popup)
    bool anyPlotOpen = false;
    int tutorial = 0;
    int resetStep = 0;

    // Reads the `state` line's object; false when it lacks what the player needs.
    bool read(const picojson::value& state) {
        if (!state.is<picojson::object>()) return false;
        const picojson::value& alerts = state.get("alerts");
        alertButtons = 0;
        if (alerts.is<picojson::array>() && !alerts.get<picojson::array>().empty()) {
            const picojson::value& top = alerts.get<picojson::array>().back();
            if (top.get("buttons").is<picojson::array>())
                alertButtons = static_cast<int>(top.get("buttons").get<picojson::array>().size());
        }
        const picojson::value& java = state.get("javaSide");
        videoShowing = java.get("video").get("showing").is<bool>() &&
                       java.get("video").get("showing").get<bool>();
        shareOpen = java.get("share").is<picojson::object>();
        listVisible = state.get("list").get("visible").is<bool>() &&
                      state.get("list").get("visible").get<bool>();
        popupOpen = false;
        if (state.get("popups").is<picojson::array>()) {
            for (const picojson::value& p : state.get("popups").get<picojson::array>()) {
                // The one-line message is no popup a touch must close.
                if (p.get("layout").is<std::string>() &&
                    p.get("layout").get<std::string>() == "ShortPopup.csb")
                    continue;
                popupOpen = true;
            }
        }
        anyPlotOpen = false;
        if (state.get("houses").is<picojson::array>()) {
            for (const picojson::value& h : state.get("houses").get<picojson::array>())
                anyPlotOpen =
                    anyPlotOpen || (h.get("type").is<double>() && h.get("type").get<double>() >= 0);
        }
        tutorial = state.get("tutorial").is<double>()
                       ? static_cast<int>(state.get("tutorial").get<double>())
                       : 0;
        resetStep = state.get("resetStep").is<double>()
                        ? static_cast<int>(state.get("resetStep").get<double>())
                        : 0;
        return state.get("money").is<std::string>();
    }
};

// The generator. Design coordinates: origin at the bottom-left of the 640 x 1136 screen.
class Player {
  public:
    explicit Player(uint64_t seed) : rng_(seed) {}
    Rng& rng() { return rng_; }

    // The next step: one command, or a few that belong together (a hold, a trip to the
    // background). `advanced` gets the seconds the device clock was moved forward.
    std::vector<std::string> next(const Seen& seen, double& advanced) {
        advanced = 0;
        // Answers first, in any order and not always at once.
        if (seen.alertButtons > 0 && rng_.chance(0.5))
            return {"alert " + std::to_string(rng_.below(seen.alertButtons))};
        if (seen.videoShowing && rng_.chance(0.4))
            return {rng_.chance(0.7) ? "video finish" : "video close"};
        if (seen.shareOpen && rng_.chance(0.5))
            return {rng_.chance(0.6) ? "share done" : "share cancel"};
        if (seen.listVisible && rng_.chance(0.45)) return listStep();
        // A popup's buttons (Rida's offers, the smile change's steps, the cards' close).
        if (seen.popupOpen && rng_.chance(0.35)) {
            // Their buttons sit on the middle line (the smile change's free change at y 530,
            // its result's button at y 430); elsewhere, anywhere on the popup.
            if (rng_.chance(0.5))
                return {tap(rng_.between(260, 380),
                            rng_.chance(0.5) ? rng_.between(500, 560) : rng_.between(400, 460))};
            return {tap(rng_.between(120, 520), rng_.between(380, 760))};
        }
        int r = rng_.below(1000);
        if ((r -= 200) < 0) return {tap(plotX(), houseY())};  // collect, open a card
        if ((r -= 70) < 0) return {tap(plotX(), openY())};    // an opening, a level-up board
        if ((r -= 35) < 0) return {tap(60, 162)};             // the upgrade mode
        if ((r -= 35) < 0) return {tap(580, 162)};            // the list
        if ((r -= 40) < 0) return {tap(586, 998)};            // Rida
        if ((r -= 130) < 0) return {tap(rng_.between(0, 640), rng_.between(100, 1136))};
        if ((r -= 70) < 0) {
            // One swipe along a row of plots collects what it crosses.
            int y = houseY();
            return {"swipe " + num(rng_.between(0, 80)) + " " + num(y) + " " +
                    num(rng_.between(560, 640)) + " " + num(y + rng_.between(-40, 40)) + " " +
                    num(rng_.between(2, 12))};
        }
        if ((r -= 40) < 0) {
            return {"swipe " + num(rng_.between(0, 640)) + " " + num(rng_.between(100, 1136)) +
                    " " + num(rng_.between(0, 640)) + " " + num(rng_.between(100, 1136)) + " " +
                    num(rng_.between(1, 20))};
        }
        if ((r -= 50) < 0) {
            // A press held down: in the upgrade mode, level-ups one after another.
            std::string at = num(plotX()) + " " + num(rng_.chance(0.5) ? openY() : houseY());
            return {"touch down " + at, "frames " + num(rng_.between(5, 150)), "touch up " + at,
                    "frames 1"};
        }
        if ((r -= 140) < 0) return {"frames " + num(rng_.between(1, 240))};
        if ((r -= 25) < 0) return {"seconds " + num(rng_.between(1, 40))};
        if ((r -= 12) < 0) return {"key back"};
        if ((r -= 35) < 0) {
            // A trip to the background: the clock goes on while the app is away.
            advanced = awaySeconds();
            return {"background", "frames " + num(rng_.between(0, 30)),
                    "clock advance " + num(advanced), "foreground", "frames 2"};
        }
        if ((r -= 20) < 0) {
            advanced = awaySeconds();
            return {"clock advance " + num(advanced)};
        }
        if ((r -= 25) < 0) {
            const char* ready[] = {"video ready on", "video ready off", "video ready after 5",
                                   "video ready after 40"};
            return {ready[rng_.below(4)]};
        }
        if ((r -= 20) < 0 && seen.tutorial >= 5 && seen.anyPlotOpen && seen.resetStep == 0 &&
            !seen.popupOpen && seen.alertButtons == 0 && !seen.videoShowing && !seen.shareOpen)
            return {"open list " + num(rng_.below(5))};
        if ((r -= 5) < 0 && !seen.videoShowing) {
            // A video the game did not ask for (an advertising network's late report).
            return {"java call showMovie (I)V 0"};
        }
        if ((r -= 10) < 0)
            return {"wheel " + num(rng_.between(0, 640)) + " " + num(rng_.between(100, 1136)) +
                    " " + num(rng_.between(-5, 5))};
        return {"frames " + num(rng_.between(1, 30))};
    }

    // The seconds a trip away (or a clock jump) lasts: mostly short, sometimes hours or days.
    double awaySeconds() {
        switch (rng_.below(6)) {
            case 0:
                return rng_.between(1, 59);
            case 1:
                return rng_.between(60, 600);
            case 2:
                return rng_.between(600, 3 * 3600);
            case 3:
                return rng_.between(3 * 3600, 10 * 3600);
            case 4:
                return rng_.between(1, 3) * 86400.0 + rng_.between(0, 86399);
            default:
                return 300;
        }
    }

  private:
    std::vector<std::string> listStep() {
        int r = rng_.below(100);
        // The rows and their buy buttons, the tabs along the top, the close button.
        if (r < 35) return {tap(rng_.between(40, 600), rng_.between(200, 900))};
        if (r < 55) {
            int x = rng_.between(100, 540);
            return {"swipe " + num(x) + " " + num(rng_.between(250, 850)) + " " + num(x) + " " +
                    num(rng_.between(250, 850)) + " " + num(rng_.between(2, 10))};
        }
        if (r < 70)
            return {"wheel 320 " + num(rng_.between(250, 850)) + " " + num(rng_.between(-6, 6))};
        if (r < 85) return {tap(rng_.between(40, 600), rng_.between(880, 1000))};
        if (r < 95) return {"key back"};
        return {"frames " + num(rng_.between(1, 60))};
    }
    int plotX() { return (rng_.below(3) * 212) + 108 + rng_.between(-60, 60); }
    int houseY() { return (rng_.below(3) * 250) + 458 + rng_.between(-50, 50); }
    int openY() { return (rng_.below(3) * 250) + 354 + rng_.between(-20, 20); }
    static std::string tap(int x, int y) { return "tap " + num(x) + " " + num(y); }
    static std::string num(double v) { return std::to_string(static_cast<long long>(v)); }
    Rng rng_;
};

}  // namespace soak
