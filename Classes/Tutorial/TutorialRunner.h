// TutorialRunner: the tutorial as the game manager runs it (ParkTutorial), forwarding to the
// functions of Tutorial.h. The start-up installs one on the game manager (GameParts::install).
//
// No state; one process-wide instance is enough. Main thread only.
#pragma once

#include "Park/ParkTutorial.h"

class TutorialRunner : public ParkTutorial {
  public:
    void update(GameManager& gm) override;
    void updateHints(GameManager& gm) override;
    void popup(GameManager& gm, const std::string& text, int face) override;
    void removeHand(engine::Node* target) override;
};
