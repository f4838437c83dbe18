// The seeded random-play soak test: plays of about a thousand player commands each (taps,
// swipes, holds, the list, trips to the background, clock jumps, video, share and alert answers
// in any order) against the program of this build, the release or the sanitizer one. A play is
// a chain of runs on one data folder: a restart ends one run and starts the next on the save
// the last one left. After every command: no crash, no hang, no failed check, and every balance
// a decimal within the bound (1000^30 - 1, 90 digits) and never negative. At every restart: the
// next run's save is the one the last run held, and its park starts on that save.
//
// Environment: SOAK_PLAYS (how many plays; the default keeps the suite's time),
// SOAK_SECONDS (instead, play for this long), SOAK_SEED (the first play's seed; play k has seed
// SOAK_SEED + k), SOAK_JOBS (plays at once), SOAK_COMMANDS (commands a play), SOAK_KEEP (a
// folder that keeps every failed play's scripts; default under the test's temporary folder),
// SOAK_AT_BOUND=0 (no prepared park starts with the bound's coins; by default a third do). A
// failure names the play's seed and its folder: the run scripts there replay it
// (`for f in run*.vorn; do vorn --headless --data-dir D --script $f; done` on an empty D), and
// `SOAK_SEED=S SOAK_PLAYS=1` plays it again.
#include <gtest/gtest.h>
#include <picojson.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak_driver.h"
#include "soak/soak_player.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Each frame is cheap, but a sanitized frame of a full park is not: a command gets this long.
constexpr double kCommandSeconds = kSanitized ? 240 : 60;
constexpr size_t kBoundDigits = 90;  // 1000^30 - 1

long envLong(const char* name, long def) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : def;
}

// A decimal balance: digits only (no sign), at most the bound's 90 of them.
std::string checkBalance(const std::string& what, const picojson::value& v) {
    if (!v.is<std::string>()) return what + " is not a decimal string: " + v.serialize();
    const std::string& s = v.get<std::string>();
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
        return what + " is not a non-negative decimal: " + s;
    if (s.size() > kBoundDigits) return what + " is beyond the bound: " + s;
    return "";
}

std::string checkState(const picojson::value& st) {
    for (const char* key : {"money", "resource", "moneyMax", "resourceMax", "bonusnum", "deadBonus",
                            "resourceTemp"}) {
        std::string why = checkBalance(key, st.get(key));
        if (!why.empty()) return why;
    }
    if (!st.get("goldSmile").is<double>() || st.get("goldSmile").get<double>() < 0)
        return "goldSmile is negative or missing: " + st.get("goldSmile").serialize();
    if (!st.get("houses").is<picojson::array>()) return "no houses in the state";
    const picojson::array& houses = st.get("houses").get<picojson::array>();
    for (size_t i = 0; i < houses.size(); ++i) {
        std::string why =
            checkBalance("houses." + std::to_string(i) + ".resource", houses[i].get("resource"));
        if (!why.empty()) return why;
    }
    return "";
}

// The `store dump` lines as key -> value.
std::map<std::string, std::string> parseDump(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> out;
    for (const std::string& l : lines) {
        if (l == "----") break;
        size_t sp = l.find(' ');
        if (sp != std::string::npos) out[l.substr(0, sp)] = l.substr(sp + 1);
    }
    return out;
}

bool lessDecimal(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The park a run starts on is its save: the tutorial step, every plot's attraction and level,
// the smiles, and at least the coins stored (time away may add to them).
std::string checkStart(const picojson::value& st, const std::map<std::string, std::string>& save) {
    auto stored = [&](const std::string& key, const std::string& def) {
        auto it = save.find(key);
        return it == save.end() ? def : it->second;
    };
    auto number = [](const picojson::value& v) {
        return v.is<double>() ? std::to_string(static_cast<long long>(v.get<double>())) : "?";
    };
    if (number(st.get("tutorial")) != stored("tutorial", "0"))
        return "tutorial " + number(st.get("tutorial")) + ", the save holds " +
               stored("tutorial", "0");
    const picojson::array& houses = st.get("houses").get<picojson::array>();
    for (size_t i = 0; i < houses.size(); ++i) {
        std::string n = std::to_string(i);
        if (number(houses[i].get("type")) != stored("house_save_" + n, "-1") ||
            number(houses[i].get("level")) != stored("house_level_save_" + n, "0"))
            return "plot " + n + " is type " + number(houses[i].get("type")) + " level " +
                   number(houses[i].get("level")) + ", the save holds type " +
                   stored("house_save_" + n, "-1") + " level " +
                   stored("house_level_save_" + n, "0");
    }
    if (st.get("resource").get<std::string>() != stored("resource", "0"))
        return "smiles " + st.get("resource").get<std::string>() + ", the save holds " +
               stored("resource", "0");
    if (lessDecimal(st.get("money").get<std::string>(), stored("money", "0")))
        return "coins " + st.get("money").get<std::string>() + ", the save holds " +
               stored("money", "0");
    return "";
}

// The program's random seed for run `run` of a play (the program takes 32 bits).
long programSeed(uint64_t seed, int run) {
    return static_cast<long>((seed * 131 + static_cast<uint64_t>(run)) % 2147483647u);
}

std::string isoUtc(double seconds) {
    time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string tail(const std::string& path, size_t lines) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);) all.push_back(l);
    std::string out;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "    " + all[i] + "\n";
    return out;
}

// What a run's standard error must never hold.
std::string faultIn(const std::string& errFile) {
    std::ifstream in(errFile);
    for (std::string l; std::getline(in, l);) {
        for (const char* mark : {"E [Check]", "runtime error", "AddressSanitizer", "LeakSanitizer",
                                 "Segmentation fault"}) {
            if (l.find(mark) != std::string::npos) return l;
        }
    }
    return "";
}

struct Outcome {
    std::string failure;  // "" when the play found nothing
    int runs = 0;
    long commands = 0;
    long frames = 0;
    // What the plays reached, to show that they play: commands sent while the list was open,
    // answers to videos, share sheets and alerts, restarts by the quit dialog, plays that
    // finished the tutorial, steps inside a smile change, and the highest level of a plot.
    long inList = 0, videos = 0, shares = 0, alerts = 0, quits = 0, tutorialsDone = 0,
         smileChange = 0, topLevel = 0;
};

// The save a run begins with: a new park (the tutorial from its first line) or a park already
// played, with balances from nothing to near the bound.
std::vector<std::string> prepared(soak::Rng& rng) {
    std::vector<std::string> lines;
    if (rng.chance(0.25)) return lines;
    // "1" stands for a power of ten of 31 to 90 digits; the last one is just below the bound.
    const std::string money[] = {"0", "500", "100000", "123456789012", "1", std::string(89, '9')};
    std::string coins = money[rng.below(6)];
    if (coins == "1") coins = "1" + std::string(static_cast<size_t>(rng.between(30, 89)), '0');
    // A third of the prepared parks hold the bound itself (SOAK_AT_BOUND=0: none).
    if (envLong("SOAK_AT_BOUND", 1) && rng.chance(1.0 / 3)) coins = std::string(kBoundDigits, '9');
    lines.push_back("store set tutorial int 5");
    lines.push_back("store set money string " + coins);
    if (rng.chance(0.5))
        lines.push_back("store set resource string " + std::to_string(rng.between(0, 5000)));
    if (rng.chance(0.5))
        lines.push_back("store set gold_smile int " + std::to_string(rng.between(0, 200)));
    if (rng.chance(0.3))
        lines.push_back("store set powerup int " + std::to_string(rng.between(1, 30)));
    if (rng.chance(0.5)) lines.push_back("store set tutorial_etc0 int 4");  // hints all said
    // A late park, whose score (above 100) brings Rida's smile-change offer.
    const bool late = rng.chance(0.2);
    for (int plot = 0; plot < 9; ++plot) {
        if (late && (plot == 0 || plot == 1 || plot == 8)) {
            std::string n = std::to_string(plot);
            lines.push_back("store set house_save_" + n + " int " + n);
            lines.push_back("store set house_level_save_" + n + " int " +
                            std::to_string(rng.between(700, 999)));
            continue;
        }
        if (!rng.chance(plot == 0 ? 0.7 : 0.3)) continue;
        std::string n = std::to_string(plot);
        lines.push_back("store set house_save_" + n + " int " + n);
        lines.push_back(
            "store set house_level_save_" + n + " int " +
            std::to_string(rng.chance(0.2) ? rng.between(500, 999) : rng.between(1, 120)));
    }
    return lines;
}

Outcome play(uint64_t seed, const fs::path& dir, long commands) {
    Outcome o;
    fs::create_directories(dir / "data");
    const std::string data = (dir / "data").string();
    soak::Player player(seed);
    soak::Rng& rng = player.rng();
    double clock = 1780000000 + rng.between(0, 86400 * 200);  // 2026
    auto fail = [&](const std::string& why, int run) {
        std::string err = (dir / ("run" + std::to_string(run) + ".err")).string();
        o.failure = "seed " + std::to_string(seed) + ", run " + std::to_string(run) + " (" +
                    (dir / ("run" + std::to_string(run) + ".vorn")).string() + "): " + why +
                    "\n  its standard error ends:\n" + tail(err, 12);
        return o;
    };
    auto files = [&](int run, std::string& script, std::string& err) {
        script = (dir / ("run" + std::to_string(run) + ".vorn")).string();
        err = (dir / ("run" + std::to_string(run) + ".err")).string();
    };

    std::vector<std::string> setup = prepared(rng);
    if (!setup.empty()) {
        std::string script, err;
        files(0, script, err);
        soak::Run prep;
        setup.push_back("quit");
        if (!prep.start(VORN_TEST_PROGRAM, data, programSeed(seed, 0), script, err) ||
            !prep.send(setup))
            return fail("the program did not start", 0);
        int status = prep.finish(kCommandSeconds);
        if (status != 0) return fail("the preparing run ended with " + std::to_string(status), 0);
    }

    std::vector<std::string> lastDump;  // the save as the last run left it ("": unknown)
    bool lastKnown = false;
    for (int run = 1; o.commands < commands; ++run) {
        ++o.runs;
        std::string script, err;
        files(run, script, err);
        soak::Run r;
        if (!r.start(VORN_TEST_PROGRAM, data, programSeed(seed, run), script, err))
            return fail("the program did not start", run);
        auto readState = [&](picojson::value& st) -> std::string {
            std::vector<std::string> lines;
            soak::Run::Got g = r.readUntil(
                [](const std::string& l) { return l.rfind("{", 0) == 0; }, lines, kCommandSeconds);
            if (g == soak::Run::Got::Timeout)
                return "no answer within " + std::to_string(static_cast<int>(kCommandSeconds)) +
                       " s (a hang)";
            if (g == soak::Run::Got::End) return "end";
            std::string e = picojson::parse(st, lines.back());
            return e.empty() ? "" : "the state is no JSON: " + e;
        };
        auto readDump = [&](std::vector<std::string>& lines) -> std::string {
            soak::Run::Got g = r.readUntil([](const std::string& l) { return l == "----"; }, lines,
                                           kCommandSeconds);
            if (g == soak::Run::Got::Line) return "";
            return g == soak::Run::Got::Timeout ? "no store dump (a hang)" : "end";
        };
        auto ended = [&](const std::string& during) {
            int status = r.finish(kCommandSeconds);
            std::string fault = faultIn(err);
            if (!fault.empty()) return "a fault " + during + ": " + fault;
            return "the program ended " + during + " with status " + std::to_string(status);
        };

        // The save this run starts on is the one the last run left.
        std::vector<std::string> dump;
        r.send({"store dump"});
        std::string why = readDump(dump);
        if (!why.empty()) return fail(why == "end" ? ended("before its first command") : why, run);
        if (lastKnown && dump != lastDump) {
            std::string a, b;
            for (const std::string& l : lastDump) a += "    " + l + "\n";
            for (const std::string& l : dump) b += "    " + l + "\n";
            return fail("the save changed between two runs:\n  left:\n" + a + "  found:\n" + b,
                        run);
        }
        const std::map<std::string, std::string> save = parseDump(dump);
        const char* ready[] = {"video ready on", "video ready off", "video ready after 20"};
        r.send({"clock set " + isoUtc(clock), ready[rng.below(3)], "wait scene MainScene 30",
                "frames 2", "state"});
        picojson::value st;
        why = readState(st);
        if (!why.empty()) return fail(why == "end" ? ended("while starting") : why, run);
        why = checkState(st);
        if (why.empty()) why = checkStart(st, save);
        if (!why.empty()) return fail("at the start: " + why, run);

        soak::Seen seen;
        seen.read(st);
        double advanced = 0;
        long length = std::min<long>(commands - o.commands, rng.between(40, 400));
        bool byPlayer = false;
        // The step that last answered an alert: the app's end shows at the next frame, which
        // commands without frames (a wheel, the video's readiness, a clock jump) may put off.
        long answered = -10;
        for (long i = 0; i < length; ++i) {
            double moved = 0;
            std::vector<std::string> step = player.next(seen, moved);
            advanced += moved;
            step.push_back("state");
            ++o.commands;
            if (!r.send(step)) {
                why = "end";
            } else {
                why = readState(st);
            }
            if (why == "end") {
                // The quit dialog answered "yes" ends the app: a restart chosen by the player.
                int status = r.finish(kCommandSeconds);
                std::string fault = faultIn(err);
                // (A tap on the dialog's button answers it as well.)
                if (status == 0 && fault.empty() && (i - answered <= 10 || seen.alertButtons > 0)) {
                    byPlayer = true;
                    break;
                }
                return fail(fault.empty() ? "the program ended after \"" + step.front() +
                                                "\" with status " + std::to_string(status)
                                          : "a fault after \"" + step.front() + "\": " + fault,
                            run);
            }
            if (!why.empty()) return fail(why + " after \"" + step.front() + "\"", run);
            why = checkState(st);
            if (!why.empty()) return fail(why + " after \"" + step.front() + "\"", run);
            if (!seen.read(st)) return fail("the state lacks the park's keys", run);
            if (step.front().rfind("alert", 0) == 0 || seen.alertButtons > 0) answered = i;
            o.inList += seen.listVisible;
            o.videos += step.front().rfind("video finish", 0) == 0 ||
                        step.front().rfind("video close", 0) == 0;
            o.shares += step.front().rfind("share ", 0) == 0;
            o.alerts += step.front().rfind("alert ", 0) == 0;
            o.smileChange += seen.resetStep > 0;
            o.tutorialsDone = seen.tutorial >= 5;
            for (const picojson::value& h : st.get("houses").get<picojson::array>())
                o.topLevel = std::max(o.topLevel, static_cast<long>(h.get("level").get<double>()));
        }
        long frames =
            st.get("frame").is<double>() ? static_cast<long>(st.get("frame").get<double>()) : 0;
        o.frames += frames;
        clock += frames / 60.0 + advanced;
        if (byPlayer) {
            ++o.quits;
            lastKnown = false;
        } else {
            // The save as this run leaves it; the next run must start on exactly that.
            lastDump.clear();
            r.send({"store dump"});
            why = readDump(lastDump);
            if (!why.empty()) return fail(why == "end" ? ended("at its end") : why, run);
            lastKnown = true;
            r.send({"quit"});
            int status = r.finish(kCommandSeconds);
            std::string fault = faultIn(err);
            if (status != 0 || !fault.empty())
                return fail("the run ended with status " + std::to_string(status) + " " + fault,
                            run);
        }
        // The app stays closed for a while between two runs; now and then the device clock is
        // set back by days, or on by years (past 2038).
        clock += player.awaySeconds();
        if (rng.chance(0.04)) clock -= rng.between(1, 30) * 86400.0;
        if (rng.chance(0.03)) clock += rng.between(1, 20) * 365 * 86400.0;
    }
    return o;
}

TEST(Soak, RandomPlaysNeverCrashHangOrBreakABoundAndEachRunStartsOnTheSave) {
    signal(SIGPIPE, SIG_IGN);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const long seconds = envLong("SOAK_SECONDS", 0);
    const long plays = envLong("SOAK_PLAYS", kSanitized ? 100 : 200);
    const long commands = envLong("SOAK_COMMANDS", 1000);
    // The two builds play different plays.
    const uint64_t firstSeed = static_cast<uint64_t>(envLong("SOAK_SEED", kSanitized ? 100001 : 1));
    const long jobs =
        envLong("SOAK_JOBS",
                std::max(2l, std::min(8l, static_cast<long>(std::thread::hardware_concurrency()))));
    const char* keepEnv = std::getenv("SOAK_KEEP");
    const fs::path root = keepEnv && *keepEnv ? fs::path(keepEnv)
                                              : fs::path(::testing::TempDir()) /
                                                    ("soak-" + std::to_string(::getpid()));
    fs::create_directories(root);

    const auto start = std::chrono::steady_clock::now();
    auto timeLeft = [&] {
        return std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
    };
    std::atomic<long> next{0};
    std::atomic<long> done{0}, runs{0}, sent{0}, frames{0};
    std::atomic<long> inList{0}, videos{0}, shares{0}, alerts{0}, quits{0}, tutorials{0},
        smileChange{0}, topLevel{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (;;) {
            long k = next++;
            if (seconds > 0 ? !timeLeft() : k >= plays) break;
            uint64_t seed = firstSeed + static_cast<uint64_t>(k);
            fs::path dir = root / ("play-" + std::to_string(seed));
            Outcome o = play(seed, dir, commands);
            ++done;
            runs += o.runs;
            sent += o.commands;
            frames += o.frames;
            inList += o.inList;
            videos += o.videos;
            shares += o.shares;
            alerts += o.alerts;
            quits += o.quits;
            tutorials += o.tutorialsDone;
            smileChange += o.smileChange;
            for (long t = topLevel;
                 o.topLevel > t && !topLevel.compare_exchange_weak(t, o.topLevel);) {
            }
            if (o.failure.empty()) {
                fs::remove_all(dir);
            } else {
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back(o.failure);
            }
        }
    };
    std::vector<std::thread> pool;
    for (long i = 0; i < jobs; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak (%s): %ld plays from seed %llu, %ld runs, %ld commands, %ld frames "
        "(%.1f h of play) in %.0f s; %zu failed\n",
        kSanitized ? "sanitizer build" : "release build", done.load(),
        static_cast<unsigned long long>(firstSeed), runs.load(), sent.load(), frames.load(),
        frames.load() / 216000.0, took, failures.size());
    std::printf(
        "  reached: %ld commands in the list, %ld video answers, %ld share answers, %ld "
        "alert answers, %ld restarts by the quit dialog, %ld plays ending past the "
        "tutorial, %ld steps in a smile change, plot level %ld at most\n",
        inList.load(), videos.load(), shares.load(), alerts.load(), quits.load(), tutorials.load(),
        smileChange.load(), topLevel.load());
    for (const std::string& f : failures) std::printf("FAILED %s\n", f.c_str());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << done.load()
                                  << " plays failed; the first: " << failures.front();
    if (failures.empty() && !(keepEnv && *keepEnv)) fs::remove_all(root);
}

}  // namespace
