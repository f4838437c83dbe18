// Automation: the registry behind the headless automation interface. Each part of the program
// registers the `state` keys it owns (a function producing the key's JSON value, or nothing
// while the key is absent) and the script commands it handles; the program's script runner
// (app/) reads and calls them. No key is ever renamed once it exists.
//
// Ownership and lifecycle: one process-wide context, `Automation::instance()`, created on first
// use and never freed. A registration lasts until removed with the same owner token (a part
// that goes away, e.g. the game manager, removes its keys). Main thread only.
#pragma once

#include <picojson.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// A float as a JSON number: the shortest decimal that reads back as the same float, so a
// volume of 0.3f shows as 0.3 (not 0.30000001192092896) and a script can expect it as written.
picojson::value floatJson(float v);

class Automation {
  public:
    static Automation& instance();

    // A key of `state`: `produce` fills `out` and returns true, or returns false while the key
    // is absent. `owner` identifies the registering part for removeOwner().
    using StateFn = std::function<bool(picojson::value& out)>;
    void addState(const std::string& key, StateFn produce, const void* owner = nullptr);

    // A script command: `args` are the words after the command's name; the handler returns ""
    // on success or an error message (the script then stops with that message). Output goes
    // to `out` (printed by the runner).
    using CommandFn =
        std::function<std::string(const std::vector<std::string>& args, std::string& out)>;
    void addCommand(const std::string& name, CommandFn handler, const void* owner = nullptr);

    void removeOwner(const void* owner);

    // The whole state as one JSON object (keys in sorted order).
    picojson::object state() const;
    // Runs a registered command; false when no part registered `name`.
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }
    std::string runCommand(const std::string& name, const std::vector<std::string>& args,
                           std::string& out);

    // Runs one frame of the program (headless: a fixed step); commands that wait use it.
    void setFrameRunner(std::function<void()> fn) { frameRunner_ = std::move(fn); }
    void runFrame() {
        if (frameRunner_) frameRunner_();
    }

    // Whether a headless script drives the program (the parts that wait for script commands,
    // e.g. the video stand-in, ask this).
    bool scripted() const { return scripted_; }
    void setScripted(bool on) { scripted_ = on; }

  private:
    Automation() = default;
    struct StateEntry {
        StateFn fn;
        const void* owner;
    };
    struct CommandEntry {
        CommandFn fn;
        const void* owner;
    };
    std::map<std::string, StateEntry> state_;
    std::map<std::string, CommandEntry> commands_;
    bool scripted_ = false;
    std::function<void()> frameRunner_;
};

}  // namespace engine
