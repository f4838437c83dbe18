/*
 * Each step reads the bonus afresh and lets GUIMenu::countTowards move the displayed amount
 * towards it, so a target raised while the popup is open is counted on to from the amount already
 * shown.
 */
#include "Menu/PopupBG.h"

#include "Bridges/AdUtils.h"
#include "Menu/GUIMenu.h"
#include "Park/GameManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

PopupBG::PopupBG() = default;

// Whole minutes, with hours split off from 60 up: 28800 s is 480 minutes, "8時間0分"; 900 s is "15分";
// 59 s and negative values give "0分".
std::string PopupBG::awayText(long long seconds) {
    if (seconds < 0) seconds = 0;
    const long long minutes = seconds / 60;
    std::string text = "留守にしていた時間 ";
    if (minutes >= 60) text += std::to_string(minutes / 60) + "時間";
    return text + std::to_string(minutes % 60) + "分";
}

// Call after the layout is filled: without a root nothing is shown or remembered.
void PopupBG::setAway(long long seconds) {
    engine::Node* popup = root();
    if (auto* away = popup ? popup->childAs<engine::Text>("away") : nullptr)
        away->setText(awayText(seconds));
}

void PopupBG::step(float /*dt*/) {
    engine::Node* popup = root();
    if (!popup) return;
    auto* description = popup->childAs<engine::Text>("description");
    if (description)
        description->setShadow(engine::Color4(110, 110, 110, 255), engine::Vec2(2, -2));

    GameManager* gm = GameManager::getInstance();
    const cpp_int target = gm ? gm->getBonusnum() : cpp_int(0);
    displayedBonus_ = GUIMenu::countTowards(displayedBonus_, target);
    if (description) description->setText(numSeparate(displayedBonus_));

    if (auto* decide = popup->childAs<engine::Widget>("decide"))
        decide->setTouchEnabled(AdUtils::loadMovieCheck());
}
