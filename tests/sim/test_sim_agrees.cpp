// The simulator and the game agree: ten game minutes of the greedy player, and a day of the
// patient one with the app away between sessions and a smile change, written by the simulator as
// headless scripts and played by the game from a new park with the tutorial done, Rida off and no
// guest touched, end with the money, smiles, levels, owned items and per-plot takings that the
// simulator has. The scripts check them themselves with the `expect` lines they end with.
#include <picojson.h>

#include <regex>

#include "sim_runs.h"

namespace fs = std::filesystem;

namespace {

class SimAgrees : public simtest::SimRuns {
  protected:
    // The game on its own data directory, as gametest::ProgramRuns runs it.
    int game(const std::string& extra, const std::string& script) {
        fs::path file = dir_ / "game.vorn";
        std::ofstream(file) << script;
        const std::string cmd =
            std::string(VORN_TEST_PROGRAM) + " --headless --log-level warn --seed 3 --data-dir " +
            (dir_ / "data").string() + extra + " --script " + file.string() + " >" +
            (dir_ / "game.out").string() + " 2>" + (dir_ / "game.err").string();
        const int status = std::system(cmd.c_str());
        gameOut_ = read(dir_ / "game.out");
        gameErr_ = read(dir_ / "game.err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static int count(const std::string& text, const std::regex& re) {
        return static_cast<int>(
            std::distance(std::sregex_iterator(text.begin(), text.end(), re), {}));
    }
    std::string gameOut_, gameErr_;

    // The host's configuration with Rida's visits off, for both programs.
    void SetUp() override {
        SimRuns::SetUp();
        const fs::path host = dir_ / "host";
        fs::copy(VORN_TEST_HOST, host, fs::copy_options::recursive);
        config_ = host / "vorn" / "android" / "init.json";
        picojson::value v;
        ASSERT_TRUE(picojson::parse(v, read(config_)).empty());
        v.get<picojson::object>()["dead"] = picojson::value(0.0);
        std::ofstream(config_) << v.serialize();
        hostArg_ = " --host file://" + host.string() + "/";
    }
    // The simulator's script of `args`.
    std::string simulate(const std::string& args) {
        const fs::path script = dir_ / "sim.vorn";
        EXPECT_EQ(sim(args + " --out " + (dir_ / "out").string() + " --config " + config_.string() +
                      " --script " + script.string()),
                  0)
            << err_;
        return read(script);
    }
    // The script played by the game from a new park with the tutorial and the smile-change hints
    // done; its exit status.
    int play(const std::string& actions) {
        EXPECT_EQ(game(hostArg_, "store set tutorial int 5\nstore set tutorial_etc0 int 4\nquit\n"),
                  0)
            << gameErr_;
        return game(hostArg_,
                    "clock set 2026-06-01T12:00:00+09:00\n"
                    "wait scene MainScene 10\n"
                    "frames 2\n" +
                        actions +
                        // No guest was touched: none was met, no first-meeting card opened.
                        "expect popups []\n"
                        "quit\n");
    }
    fs::path config_;
    std::string hostArg_;
};

TEST_F(SimAgrees, TenMinutesOfTheGreedyPlayerEndInTheGameAsTheSimulatorSays) {
    const std::string actions = simulate("0.1666666667");
    // What the ten minutes hold: openings and level-ups are presses on the boards, purchases
    // taps on a buy button, collections touches on the attractions.
    EXPECT_GE(count(actions, std::regex("# open plot")), 2) << actions;
    EXPECT_GE(count(actions, std::regex("# level up plot")), 10);
    EXPECT_GE(count(actions, std::regex("/buybutton\n")), 1);
    EXPECT_GE(count(actions, std::regex("# collect plot")), 1);
    EXPECT_GE(count(actions, std::regex("\nexpect ")), 1 + 1 + 9 + 9 + 1);
    EXPECT_EQ(play(actions), 0) << gameErr_;
}

TEST_F(SimAgrees, ADayOfThePatientPlayerWithTimeAwayAndASmileChangeEndsAsTheSimulatorSays) {
    // With the money checked after every action, so a difference shows where it begins.
    const std::string actions = simulate("24 --strategy patient --checks");
    // Absences of more than the eight hours that count among them, a smile change, purchases.
    EXPECT_GE(count(actions, std::regex("\nbackground\n")), 3) << actions;
    EXPECT_GE(count(actions, std::regex("\nclock advance (29|[3-9])[0-9]{4}\n")), 1);
    EXPECT_EQ(count(actions, std::regex("# smile change")), 1);
    EXPECT_GE(count(actions, std::regex("# buy item")), 1);
    EXPECT_EQ(play(actions), 0) << gameErr_;
}

}  // namespace
