// Options: the program's command line.
//   vorn [--headless] [--script FILE] [--resources DIR] [--data-dir DIR] [--host URL]
//        [--seed N] [--log-level LEVEL] [--layout NAME.csb --screenshot FILE.png] [--demo]
//        [--connect-timeout S] [--total-timeout S] [--window-drawing auto|software|accelerated]
//        [--record FILE] [--report-dir DIR]
// Plain values; parsed once by main().
#pragma once

#include <string>

namespace vorn {

struct Options {
    bool headless = false;
    std::string script;     // headless: the script file ("" or "-": standard input)
    std::string resources;  // the resource tree ("" : <directory of the executable>/Resources)
    std::string dataDir;    // the writable directory ("": the user's data directory, or a
                            // fresh temporary one headless)
    std::string host;       // the static file host ("": VORN_HOST, else file://<exe dir>/host/)
    unsigned seed = 1;
    bool seedGiven = false;  // a window draws a fresh seed unless one is given
    std::string logLevel;
    std::string layout;      // render this layout alone ...
    std::string screenshot;  // ... into this PNG, then exit
    bool demo = false;       // run the engine demo scene instead of the game
    // The start-up's network time-outs in seconds (connect, and the whole request); 0 keeps
    // the defaults of engine::Config (20 s and 25 s).
    double connectTimeout = 0;
    double totalTimeout = 0;
    // How the window draws ("auto": on a software surface unless OpenGL has a graphics
    // processor; see engine::Stage).
    std::string windowDrawing = "auto";
    // Record the run into this script (and FILE.save/, the save folder it started from).
    std::string record;
    // Where the window's F9 recordings and F12 bug reports go ("": the user's data folder
    // of vorn, "reports" beside the save folder).
    std::string reportDir;
    // Tests only: synthetic window input, one event a line at a frame (see Program).
    std::string inputEvents;
};

// Parses argv; false with a message for an unknown option or a missing value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
// The directory of the running executable, with a trailing '/'.
std::string executableDir();

}  // namespace vorn
