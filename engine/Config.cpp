/*
 * Holds the one Config, built when instance() is first called.
 */
#include "engine/Config.h"

namespace engine {

Config& Config::instance() {
    static Config config;
    return config;
}

}  // namespace engine
