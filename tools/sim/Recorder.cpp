/*
 * Turns each sample into points of the in-memory curves and, if a file is open, into a CSV row.
 * Row writes are not checked singly; the stream keeps its error state until close() looks at it.
 */
#include "Recorder.h"

#include <cmath>
#include <cstdio>

namespace sim {

double log10Of(const cpp_int& v) {
    if (v <= 1) return 0;
    // The leading 60 bits carry all a double can hold.
    const unsigned bits = boost::multiprecision::msb(v) + 1;
    if (bits <= 60) return std::log10(v.convert_to<double>());
    // A 100-bit value is shifted by 40, and 40 * log10(2) is added back. This also handles numbers
    // too large for a double.
    const unsigned shift = bits - 60;
    const double lead = static_cast<cpp_int>(v >> shift).convert_to<double>();
    return std::log10(lead) + shift * std::log10(2.0);
}

const char* Recorder::header() {
    return "seconds,money,smiles,score,plots_open,levels,items_owned,smile_changes";
}

bool Recorder::open(const std::string& path, std::string& error) {
    path_ = path;
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + path;
        return false;
    }
    out_ << header() << "\n";
    return true;
}

void Recorder::add(const Sample& s) {
    seconds_.push_back(s.seconds);
    money_.push_back(log10Of(s.money));
    smiles_.push_back(log10Of(s.smiles));
    if (!out_.is_open()) return;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", s.seconds);
    out_ << time << "," << s.money << "," << s.smiles << "," << s.score << "," << s.plotsOpen
         << ",";
    for (size_t i = 0; i < s.levels.size(); ++i) out_ << (i ? " " : "") << s.levels[i];
    out_ << "," << s.itemsOwned << "," << s.smileChanges << "\n";
}

bool Recorder::close(std::string& error) {
    if (!out_.is_open()) return true;
    // Closing flushes the buffered rows, so a full disk may show only now.
    out_.close();
    if (!out_) {
        error = "writing " + path_ + " failed";
        return false;
    }
    return true;
}

}  // namespace sim
