/*
 * Turns a script's wheel command into a call on the Recorder, the entry point the window's own
 * wheel events use, once its three arguments have parsed.
 */
#include "app/InputCommands.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Recorder.h"
#include "engine/Automation.h"
#include "engine/Events.h"

namespace vorn {

namespace {

// The whole word must parse: "12x" stops at the x and fails, as do "", "inf" and "nan".
bool toFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(out);
}

std::string wheel(const std::vector<std::string>& args, std::string& /*out*/) {
    float x, y, notches;
    if (args.size() != 3 || !toFloat(args[0], x) || !toFloat(args[1], y) ||
        !toFloat(args[2], notches))
        return "usage: wheel X Y NOTCHES";
    Recorder::instance().wheel(engine::Vec2(x, y), notches);
    return "";
}

}  // namespace

void registerInputCommands() {
    engine::Automation::instance().addCommand("wheel", wheel);
}

}  // namespace vorn
