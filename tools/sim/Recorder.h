// Recorder: the rows of one run — game time, money, smiles, score, plots open, levels, items
// owned, smile changes — written to a CSV file as they come, and the money and smile curves
// kept (as logarithms) for the plots, with the moments of the smile changes.
//
// CSV columns, one header line then one row per sample:
//   seconds,money,smiles,score,plots_open,levels,items_owned,smile_changes
// seconds is game time since the start (time away included); money, smiles and score are
// decimal integers; levels is the nine plots' levels separated by blanks ("12 3 0 0 0 0 0 0 0").
//
// Owned by the run; one thread. open() fails (false, `error` set) when the file cannot be
// written; later write errors are reported by close().
#pragma once

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "Common/BigNumber.h"

namespace sim {

struct Sample {
    double seconds = 0;
    cpp_int money;
    cpp_int smiles;
    cpp_int score;
    int plotsOpen = 0;
    std::array<int, 9> levels{};
    int itemsOwned = 0;
    int smileChanges = 0;
};

// log10 of max(v, 1), close enough for a plot (about 15 digits).
double log10Of(const cpp_int& v);

class Recorder {
  public:
    static const char* header();

    bool open(const std::string& path, std::string& error);
    void add(const Sample& s);
    void markSmileChange(double seconds) { smileChanges_.push_back(seconds); }
    bool close(std::string& error);

    // The curves for the plots: seconds, log10(money), log10(smiles) per sample.
    const std::vector<double>& seconds() const { return seconds_; }
    const std::vector<double>& money() const { return money_; }
    const std::vector<double>& smiles() const { return smiles_; }
    const std::vector<double>& smileChanges() const { return smileChanges_; }
    size_t rows() const { return seconds_.size(); }

  private:
    std::ofstream out_;
    std::string path_;
    std::vector<double> seconds_, money_, smiles_, smileChanges_;
};

}  // namespace sim
