#include "Common/GameContext.h"

#include "Common/GameLog.h"

GameContext::GameContext() = default;

GameContext::~GameContext() {
    if (current_ == this) current_ = nullptr;
}

GameContext& GameContext::spare() {
    GAME_ASSERT_FAIL("GameContext",
                     "no game context is current: the application object (or the test) makes "
                     "one and sets it current before the game runs");
    // Never destroyed: its services may outlive the engine's at the process's end.
    static GameContext* context = new GameContext();
    return *context;
}

void GameContext::setCurrent(GameContext* context) {
    current_ = context;
}
