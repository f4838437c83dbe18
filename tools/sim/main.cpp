// vorn-sim: the balance simulator. Plays the park's economy on the game's own rules without
// drawing, for a number of game hours with a strategy, and writes a CSV of the run, plots of
// money and smiles, optionally the actions as a headless script, and a summary of the
// milestones on standard output. docs/economy.md quotes it.
//
// Exit status: 0 done, 1 the tables, the configuration or an output could not be read or
// written, 2 bad arguments (with the usage on standard error).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "Park.h"
#include "Player.h"
#include "Plotter.h"
#include "ProgressBar.h"
#include "Recorder.h"
#include "ScriptWriter.h"
#include "Simulation.h"
#include "Strategy.h"

namespace fs = std::filesystem;

namespace {

// Resolves the running binary through Linux's /proc link, so the default inputs are found whatever
// directory the program is started from. If the link can't be read, the current directory stands
// in.
fs::path programDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

// Returns the exit status, so that main can report and leave in one statement: return fail(...).
int fail(const std::string& what) {
    std::fprintf(stderr, "vorn-sim: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::Options options;
    std::string error;
    if (!sim::Options::parse(args, options, error)) {
        std::fprintf(stderr, "vorn-sim: %s\n%s", error.c_str(), sim::Options::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(sim::Options::usage(), stdout);
        return 0;
    }
    // Both defaults hang off the binary's directory: a program in /opt/sim reads
    // /opt/sim/Resources unless the options name another path.
    const fs::path dir = programDir();
    const std::string resources =
        options.resources.empty() ? (dir / "Resources").string() : options.resources;
    const std::string config = options.config.empty()
                                   ? (dir / "host" / "vorn" / "android" / "init.json").string()
                                   : options.config;

    // The inputs are loaded and the strategy is chosen before any output is made, so a failure in
    // either leaves no directory or file behind.
    std::unique_ptr<sim::Park> park = sim::Park::load(resources, config, error);
    if (!park) return fail(error);
    std::unique_ptr<sim::Strategy> strategy = sim::Strategy::create(options);
    if (!strategy) return fail("unknown strategy " + options.strategy);

    // Stored back into the options, because the simulation is handed the same object and the paths
    // below build on it.
    if (options.outDir.empty()) options.outDir = options.defaultOutDir();
    std::error_code ec;
    // A directory that already exists is not an error here, so a run can be repeated into the same
    // place.
    fs::create_directories(options.outDir, ec);
    if (ec) return fail("cannot make " + options.outDir + ": " + ec.message());
    const fs::path out(options.outDir);

    std::ofstream scriptFile;
    // Declared after the stream it writes to, so on an early return it is destroyed first and its
    // last flush still finds the stream alive.
    std::unique_ptr<sim::ScriptWriter> script;
    if (!options.scriptFile.empty()) {
        // Opened before the run, so that a bad path fails at once and not after hours of simulated
        // play.
        scriptFile.open(options.scriptFile, std::ios::out | std::ios::trunc);
        if (!scriptFile) return fail("cannot write " + options.scriptFile);
        // Written straight to the stream before the writer exists, which keeps these lines at the
        // top of the script.
        scriptFile << "# vorn-sim " << options.hours << " h, strategy " << options.strategy
                   << ", seed " << options.seed
                   << ": a new park, played from its first frame, whose saved game has the\n"
                      "# tutorial and the smile-change hints done (written by a run before):\n"
                      "#   store set tutorial int 5\n"
                      "#   store set tutorial_etc0 int 4\n";
        script = std::make_unique<sim::ScriptWriter>(scriptFile);
    }

    sim::Recorder recorder;
    if (!recorder.open((out / "sim.csv").string(), error)) return fail(error);
    sim::ProgressBar progress(options.progress);
    // script.get() is null when no script was asked for; the player then only acts on the park.
    sim::Player player(*park, script.get(), options.scriptChecks);
    sim::Simulation simulation(options, player, *strategy, recorder, &progress);
    simulation.run();
    // Has to come after the run, whose end state it writes down, and before the writer is
    // destroyed below.
    player.writeExpectations();
    if (!recorder.close(error)) return fail(error);
    if (script) {
        // Destroying the writer writes the frames still pending, so it must happen before the
        // close. The close pushes out the buffered text, and the check after it therefore also
        // catches a late write error such as a full disk.
        script.reset();
        scriptFile.close();
        if (!scriptFile) return fail("writing " + options.scriptFile + " failed");
    }

    // The hours become seconds for duration(): 2 hours are passed as 7200. Both plot titles share
    // this text.
    const std::string what = std::string(strategy->name()) + ", " +
                             sim::Simulation::duration(options.hours * 3600) + ", seed " +
                             std::to_string(options.seed);
    sim::Plotter money;
    money.title = "Coins held (" + what + ")";
    money.yLabel = "coins (log scale)";
    money.curveLabel = "coins held";
    // The recorder hands over log10 values, as plot() expects: 1000 coins arrive as 3.
    if (!money.plot(recorder.seconds(), recorder.money(), recorder.smileChanges(),
                    (out / "money.png").string(), error))
        return fail(error);
    sim::Plotter smiles;
    smiles.title = "Smiles held (" + what + ")";
    smiles.yLabel = "smiles (log scale)";
    smiles.curveLabel = "smiles held";
    smiles.red = 0.9;
    smiles.green = 0.55;
    smiles.blue = 0.05;
    if (!smiles.plot(recorder.seconds(), recorder.smiles(), recorder.smileChanges(),
                     (out / "smiles.png").string(), error))
        return fail(error);

    // Only after the last plot, since it drops the font caches that drawing uses.
    sim::Plotter::releaseFonts();

    // If the absolute path can't be worked out, ec is set and the summary shows the path as given.
    const fs::path shown = fs::absolute(out, ec);
    const std::string summary = simulation.summary() + "files: sim.csv, money.png, smiles.png, " +
                                "summary.txt in " + (ec ? out : shown).string() + "\n";
    std::fputs(summary.c_str(), stdout);
    std::ofstream(out / "summary.txt") << summary;
    return 0;
}
