// Guest: what the game manager knows of a guest walking through the park. The game manager owns
// the guests (its guest list) but not their kind: the guests' folder implements this base
// (Human) and the start-up installs the factory that makes one (GameManager::setGuestFactory),
// so the park steps, taps, sorts, tints, pauses and removes guests without their header.
//
// A guest is a sprite of the park's "area"; the area holds its node, the game manager's list
// holds it too until it has left (getDie()). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/Sprite.h"
#include "engine/Types.h"

class Guest : public engine::Sprite {
  public:
    // The guest kind of Rida, the park mascot.
    static constexpr int kRida = 36;

    // The tint of the park's drawn things at night (the attractions, their bases, the guests,
    // the awning): a blue dusk that keeps them readable; what shines (lamps, the lit stands
    // and gate) is not tinted. White by day.
    static engine::Color3 nightTint(bool night) {
        return night ? engine::Color3(150, 160, 215) : engine::Color3::white();
    }

    // The state machine's state and its successor, the mood and the kind (see Human).
    virtual int getAi() const = 0;
    virtual void setNextAi(int v) = 0;
    virtual int getMental() const = 0;
    virtual void setNextMental(int v) = 0;
    virtual int getKind() const = 0;
    // The guest has faded out and left the park.
    virtual bool getDie() const = 0;
    // Enters the successor state.
    virtual void changeAi() = 0;
    // The player touched the guest: it jumps onto its attraction.
    virtual void touch() = 0;
};

// Makes a guest of `kind` entering the park `root` (the park layout's root), `met` telling
// whether the kind was met before; null when it cannot enter.
using GuestFactory = std::function<std::shared_ptr<Guest>(engine::Node* root, int kind, bool met)>;
