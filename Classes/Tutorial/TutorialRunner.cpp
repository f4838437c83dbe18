/*
 * Passes the game manager's calls straight on and keeps nothing between them; removeHand takes the
 * hand's target, not the hand itself.
 */
#include "Tutorial/TutorialRunner.h"

#include "Tutorial/Tutorial.h"

void TutorialRunner::update(GameManager& gm) {
    Tutorial::update(gm);
}

void TutorialRunner::updateHints(GameManager& gm) {
    Tutorial::updateHints(gm);
}

void TutorialRunner::popup(GameManager& gm, const std::string& text, int face) {
    Tutorial::popup(gm, text, face);
}

void TutorialRunner::removeHand(engine::Node* target) {
    drawHandRemove(target);
}
