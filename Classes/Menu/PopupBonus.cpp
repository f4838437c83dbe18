/*
 * Setting keeps a copy of the decide handler before giving it to the button, so that the back key
 * can run the same handler.
 */
#include "Menu/PopupBonus.h"

#include "Park/GameManager.h"
#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/ui/Text.h"

bool PopupBonus::Setting(const cpp_int& amount, TouchHandler onDecide) {
    amount_ = amount;
    onDecide_ = onDecide;
    if (!SettingCommon("popupbonus.csb", "", numSeparate(amount), "", std::move(onDecide)))
        return false;
    // Paused only after the layout has loaded; a failed Setting must not leave the park stopped
    // with no popup to resume it.
    if (GameManager* gm = GameManager::getInstance()) gm->stop();
    engine::Node* popup = root();
    if (auto* description = popup->childAs<engine::Text>("description")) {
        description->setShadow(engine::Color4(110, 110, 110, 255), engine::Vec2(2, -2));
        description->setOutline(engine::Color4(255, 153, 0, 255), 3);
    }
    engine::Audio::instance().playEffect("sound/deadget.mp3", 0.6f, 1.0f, 0.0f);
    if (engine::TimelinePtr timeline = engine::Layout::timeline(popup)) timeline->play(0, false);
    return true;
}

void PopupBonus::backKey() {
    if (onDecide_) {
        // No widget was touched, so the handler gets a null sender.
        onDecide_(nullptr, engine::TouchPhase::Ended);
    } else {
        close();
    }
}
