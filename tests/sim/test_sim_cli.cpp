// The simulator's command line: what it refuses, the CSV it writes, and that a seed decides a
// run.
#include <regex>

#include "sim_runs.h"

namespace {

class SimCli : public simtest::SimRuns {};

TEST_F(SimCli, BadArgumentsPrintTheUsageAndExitWithStatusTwo) {
    const char* const cases[] = {
        "",                               // no HOURS
        "0",                              // no time to play
        "-3",                             // negative
        "abc",                            // not a number
        "nan",                            // not finite
        "100001",                         // beyond the bound
        "1 2",                            // two HOURS
        "1 --strategy lazy",              // unknown strategy
        "1 --strategy",                   // missing value
        "1 --seed -1",                    // not a whole number from 0
        "1 --seed 1.5",                   //
        "1 --bogus",                      // unknown option
        "1 --away 24",                    // a whole day away
        "1 --strategy patient --away 2",  // the patient player is away anyway
        "1 --sample 0",                   //
        "1 --progress sometimes",         //
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(sim(args), 2);
        EXPECT_NE(err_.find("usage: vorn-sim HOURS"), std::string::npos) << err_;
        EXPECT_TRUE(out_.empty()) << out_;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "sim.csv"));
    }
}

TEST_F(SimCli, TheCsvHasOneRowPerSampleWithEveryColumnAndThePlotsAreWritten) {
    ASSERT_EQ(sim("0.25 --sample 60 --out " + dir_.string()), 0) << err_;
    const std::vector<std::string> rows = lines(read(dir_ / "sim.csv"));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "seconds,money,smiles,score,plots_open,levels,items_owned,smile_changes");
    // A row at the start, one a minute, one at the end (15 minutes).
    EXPECT_EQ(rows.size(), 1u + 1u + 15u);
    const std::regex number("[0-9]+"), decimal("[0-9]+\\.[0-9]{3}"), levels("[0-9]+( [0-9]+){8}");
    double last = -1;
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const std::vector<std::string> f = fields(rows[i]);
        ASSERT_EQ(f.size(), 8u);
        EXPECT_TRUE(std::regex_match(f[0], decimal));
        for (int c : {1, 2, 3, 4, 6, 7}) EXPECT_TRUE(std::regex_match(f[c], number)) << c;
        EXPECT_TRUE(std::regex_match(f[5], levels));
        const double t = std::stod(f[0]);
        EXPECT_GT(t, last);
        last = t;
    }
    EXPECT_EQ(fields(rows[1])[0], "0.000");
    EXPECT_EQ(fields(rows.back())[0], "900.000");
    // Plot 0 opens for free at once; by a quarter of an hour the greedy player has more.
    EXPECT_NE(out_.find("plot 0 opens: 0 s\n"), std::string::npos) << out_;
    EXPECT_GE(std::stoi(fields(rows.back())[4]), 2);
    for (const char* png : {"money.png", "smiles.png"}) {
        const std::string bytes = read(dir_ / png);
        ASSERT_GT(bytes.size(), 8u) << png;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
    }
    EXPECT_EQ(read(dir_ / "summary.txt"), out_);
    // Standard error is no terminal here: no progress bar.
    EXPECT_TRUE(err_.empty()) << err_;
}

TEST_F(SimCli, TheSeedDecidesTheRun) {
    auto run = [&](const std::string& seed, const std::string& name) {
        const std::filesystem::path out = dir_ / name;
        EXPECT_EQ(sim("30 --strategy patient --seed " + seed + " --out " + out.string()), 0)
            << err_;
        return read(out / "sim.csv");
    };
    const std::string a = run("7", "a"), b = run("7", "b"), c = run("8", "c");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The patient player's sessions move with the seed.
    EXPECT_NE(a, c);
}

TEST_F(SimCli, WithoutOutItWritesIntoTheFolderItNamesNotTheCurrentOne) {
    // Run from an empty folder standing for a checkout, the temporary directory pointed at
    // another one.
    const std::filesystem::path here = dir_ / "checkout", tmp = dir_ / "tmp";
    std::filesystem::create_directories(here);
    std::filesystem::create_directories(tmp);
    const std::string cmd = "cd " + here.string() + " && TMPDIR=" + tmp.string() + " " +
                            VORN_SIM_PROGRAM + " 0.25 --sample 60 >" + (dir_ / "out.txt").string() +
                            " 2>" + (dir_ / "err.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(dir_ / "err.txt");
    EXPECT_TRUE(std::filesystem::is_empty(here));
    const std::filesystem::path made = tmp / "vorn-sim" / "greedy-0.25h-seed1";
    for (const char* file : {"sim.csv", "money.png", "smiles.png", "summary.txt"})
        EXPECT_TRUE(std::filesystem::exists(made / file)) << file;
    const std::vector<std::string> out = lines(read(dir_ / "out.txt"));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "files: sim.csv, money.png, smiles.png, summary.txt in " + made.string());
    EXPECT_EQ(read(made / "summary.txt"), read(dir_ / "out.txt"));
}

}  // namespace
