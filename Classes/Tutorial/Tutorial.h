// Tutorial: runs Rida's tutorial (the rows of TutorialScript.h) and the smile-change hints for
// the game manager, and places the pointing hand.
//
// The game manager keeps the tutorial's state (the stored main step "tutorial", the sub-step,
// the stored hint count "tutorial_etc0" and tutorialstop, set while a speech popup is open) and
// its members delegate here through the installed TutorialRunner: GameManager::updateTutorial()
// -> update(), updateEtcTutorial() -> updateHints(), TutorialPopup() -> popup(). A bonus alert's
// "GET" pays the 5 coins and moves to the next main step in one store batch, so a crash in between
// keeps both or neither; a press that no longer belongs to the current step (the park was rebuilt
// meanwhile and the step is being repeated) pays nothing.
//
// The pointing hand is a sprite "hand" ("tutorial_arrow.png") added to the target's parent, in
// front of its siblings, and bobbing above the target; at most one per parent node. It lives with
// its parent (a rebuilt park has none). On an attraction's square it stands below the square and
// points up, so it never covers the numbers drawn above and on the square (the takings, the board's
// "Lv").
//
// No state of its own; main thread only.
#pragma once

#include <string>

class GameManager;

namespace engine {
class Node;
}

// Puts the pointing hand above `target` (at its position, half its height up), bobbing 30
// units up and down in 0.5 s each way, unless the target's parent already has a child "hand".
// Nothing for null or a target without parent.
void drawHand(engine::Node* target);
// The same hand turned over: below `target` (its top edge at the target's bottom edge),
// pointing up and bobbing 30 units down and back.
void drawHandBelow(engine::Node* target);
// Removes the child "hand" of the target's parent, if there is one. Nothing for null.
void drawHandRemove(engine::Node* target);

namespace Tutorial {

// The row of the current step and sub-step, once (GameManager::updateTutorial).
void update(GameManager& gm);
// Rida is about to speak: the tutorial's current row says a line, or a smile-change hint is
// due. Messages wait meanwhile (GUIMenu), so none opens under his speech.
bool lineComing(const GameManager& gm);
// The next smile-change hint, while fewer than four were said (GameManager::updateEtcTutorial).
void updateHints(GameManager& gm);
// One line of speech in the views' speech popup (ParkViews::makeSpeechPopup: PopupTutorial)
// with the face picture "tutorialdead_<face>.png",
// opened with the popup sound; tutorialstop is set until the popup is tapped away. When the
// popup cannot be shown (no layout, no popup container) the line is logged and skipped, and
// tutorialstop stays clear.
void popup(GameManager& gm, const std::string& text, int face);
// The `state` key "tutorialPopup" of the automation interface: the topmost speech popup's
// text and picture, or null.
void registerState(GameManager* gm);

}  // namespace Tutorial
