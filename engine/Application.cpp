/*
 * Registers each Application as the current one on construction and unregisters it when destroyed,
 * if still current.
 */
#include "engine/Application.h"

namespace engine {

namespace {
Application* g_current = nullptr;
}

Application::Application() {
    g_current = this;
}

Application::~Application() {
    if (g_current == this) g_current = nullptr;
}

Application* Application::current() {
    return g_current;
}

}  // namespace engine
