/*
 * Counts the shown bonus towards the game manager's amount frame by frame, starting from 0, and
 * lets the decide button be touched only while a video is ready.
 */
#include "PopupBG.h"

#include "AdUtils.h"
#include "GUIMenu.h"
#include "GameManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

PopupBG::PopupBG() = default;

void PopupBG::step(float /*dt*/) {
    engine::Node* popup = root();
    if (!popup) return;
    auto* description = popup->childAs<engine::Text>("description");
    if (description)
        description->setShadow(engine::Color4(110, 110, 110, 255), engine::Vec2(2, -2));

    GameManager* gm = GameManager::getInstance();
    // Without a game manager the target is 0; displayedBonus_ carries the count from one frame to
    // the next.
    const cpp_int target = gm ? gm->getBonusnum() : cpp_int(0);
    displayedBonus_ = GUIMenu::countTowards(displayedBonus_, target);
    if (description) description->setText(numSeparate(displayedBonus_));

    if (auto* decide = popup->childAs<engine::Widget>("decide"))
        decide->setTouchEnabled(AdUtils::loadMovieCheck());
}
