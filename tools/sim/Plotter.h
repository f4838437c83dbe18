// Plotter: draws one curve of a run (money or smiles over game time) on a logarithmic scale
// into a PNG with cairo: titled axes with ticks at powers of ten, the curve, a dashed vertical
// line at every smile change, and a legend.
//
// A value: holds its labels; plot() draws and writes in one call (the cairo surface lives only
// inside it). Failure to write gives false with `error` set. One thread.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Plotter {
  public:
    std::string title;
    std::string yLabel;
    std::string curveLabel;
    // The curve's colour, 0..1 components.
    double red = 0.1, green = 0.35, blue = 0.8;

    // x: seconds of game time; y: log10 of the value; marks: seconds of the smile changes.
    bool plot(const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& marks, const std::string& path, std::string& error) const;

    // Frees what cairo and fontconfig keep for the whole process (font caches), once no plot
    // is drawn any more, so that a leak check of the program sees only leaks of its own.
    static void releaseFonts();
};

}  // namespace sim
