// The vorn program: the game in a window, or headless under a script (see README.md).
#include <cstdio>

#include "Startup/AppDelegate.h"
#include "app/DemoApp.h"
#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    vorn::Options options;
    std::string error;
    if (!vorn::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return 2;
    }
    vorn::Program program(options);
    bool demo = options.demo;
    return program.run([demo]() -> std::unique_ptr<engine::Application> {
        if (demo) return std::make_unique<vorn::DemoApp>();
        return std::make_unique<AppDelegate>();
    });
}
