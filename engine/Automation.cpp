/*
 * Keeps two maps, state producers and command handlers, each entry tagged with an owner token.
 * state() calls the producers and gathers the keys whose producer returns true; runCommand() finds
 * a handler by name and returns its error text, empty on success. Registering a name again
 * replaces the earlier entry.
 */
#include "engine/Automation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

picojson::value floatJson(float v) {
    // picojson refuses to build a value of a NaN or an infinity.
    if (!std::isfinite(v)) return picojson::value();
    char buf[32];
    // Nine significant digits are enough to identify any float, so the loop ends on an exact text:
    // 0.3f matches at one digit, 16777216 needs eight.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return picojson::value(std::strtod(buf, nullptr));
}

Automation& Automation::instance() {
    static Automation automation;
    return automation;
}

void Automation::addState(const std::string& key, StateFn produce, const void* owner) {
    state_[key] = StateEntry{std::move(produce), owner};
}

void Automation::addCommand(const std::string& name, CommandFn handler, const void* owner) {
    commands_[name] = CommandEntry{std::move(handler), owner};
}

void Automation::removeOwner(const void* owner) {
    for (auto it = state_.begin(); it != state_.end();) {
        // erase() returns the following iterator, so the loop never advances an erased one.
        it = it->second.owner == owner ? state_.erase(it) : std::next(it);
    }
    for (auto it = commands_.begin(); it != commands_.end();) {
        it = it->second.owner == owner ? commands_.erase(it) : std::next(it);
    }
}

picojson::object Automation::state() const {
    picojson::object out;
    // Copy first: a producer may register or remove keys.
    auto entries = state_;
    for (auto& e : entries) {
        picojson::value v;
        if (e.second.fn && e.second.fn(v)) out[e.first] = v;
    }
    return out;
}

std::string Automation::runCommand(const std::string& name, const std::vector<std::string>& args,
                                   std::string& out) {
    auto it = commands_.find(name);
    if (it == commands_.end()) return "unknown command '" + name + "'";
    CommandFn fn = it->second.fn;  // the handler may unregister itself
    return fn(args, out);
}

}  // namespace engine
