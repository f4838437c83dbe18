// The simulator and the game agree: ten game minutes of the greedy player, written by the
// simulator as a headless script, played by the game from a new park with the tutorial done,
// Rida off and no guest touched, end with the money, levels, owned items and per-plot takings
// that the simulator predicted. The script checks them itself with `expect` lines at its end.
#include <picojson.h>

#include <regex>

#include "game/test_program_runs.h"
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
};

TEST_F(SimAgrees, TenMinutesOfTheSimulatorEndInTheGameAsTheSimulatorSays) {
    // The host's configuration with Rida's visits off.
    const fs::path host = dir_ / "host";
    fs::copy(VORN_TEST_HOST, host, fs::copy_options::recursive);
    const fs::path config = host / "vorn" / "android" / "init.json";
    picojson::value v;
    ASSERT_TRUE(picojson::parse(v, read(config)).empty());
    v.get<picojson::object>()["dead"] = picojson::value(0.0);
    std::ofstream(config) << v.serialize();

    const fs::path script = dir_ / "sim.vorn";
    ASSERT_EQ(sim("0.1666666667 --out " + (dir_ / "out").string() + " --config " + config.string() +
                  " --script " + script.string()),
              0)
        << err_;
    const std::string actions = read(script);
    // What the ten minutes hold: openings and level-ups are presses on the boards, purchases
    // taps on a buy button, collections touches on the attractions.
    EXPECT_GE(count(actions, std::regex("# open plot")), 2) << actions;
    EXPECT_GE(count(actions, std::regex("# level up plot")), 10);
    EXPECT_GE(count(actions, std::regex("/buybutton\n")), 1);
    EXPECT_GE(count(actions, std::regex("# collect plot")), 1);
    EXPECT_GE(count(actions, std::regex("\nexpect ")), 1 + 9 + 9 + 1);

    const std::string extra = " --host file://" + host.string() + "/";
    ASSERT_EQ(game(extra, "store set tutorial int 5\nquit\n"), 0) << gameErr_;
    ASSERT_EQ(game(extra,
                   "clock set 2026-06-01T12:00:00+09:00\n"
                   "wait scene MainScene 10\n"
                   "frames 2\n" +
                       actions +
                       // No guest was touched: none was met, no first-meeting card opened.
                       "expect popups []\n"
                       "quit\n"),
              0)
        << gameErr_;
}

}  // namespace
