#include "Common/GameContext.h"

#include "Common/GameLog.h"

namespace {
// The one pointer of the game that is not in a context: which context is current.
GameContext* g_current = nullptr;
}  // namespace

GameContext::GameContext() = default;

GameContext::~GameContext() {
    if (g_current == this) g_current = nullptr;
}

GameContext* GameContext::current() {
    return g_current;
}

GameContext& GameContext::get() {
    if (g_current) return *g_current;
    GAME_ASSERT_FAIL("GameContext",
                     "no game context is current: the application object (or the test) makes "
                     "one and sets it current before the game runs");
    // Never destroyed: its services may outlive the engine's at the process's end.
    static GameContext* spare = new GameContext();
    return *spare;
}

void GameContext::setCurrent(GameContext* context) {
    g_current = context;
}
