// A game context of the test's own: made fresh (no service, no clock read, every counter at its
// start, the random generators unseeded) and current for as long as the object lives; the
// context that was current before is current again afterwards. A fixture holds one as its first
// member, so that it outlives everything the test builds on it (a game manager takes itself out
// of the context when it goes).
#pragma once

#include "Common/GameContext.h"

namespace gametest {

class FreshGameContext {
  public:
    FreshGameContext() : previous_(GameContext::current()) { GameContext::setCurrent(&context_); }
    ~FreshGameContext() { GameContext::setCurrent(previous_); }
    FreshGameContext(const FreshGameContext&) = delete;
    FreshGameContext& operator=(const FreshGameContext&) = delete;

    GameContext& operator*() { return context_; }
    GameContext* operator->() { return &context_; }

  private:
    GameContext* previous_;
    GameContext context_;
};

}  // namespace gametest
