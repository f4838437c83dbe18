/*
 * Shows one of two ways to take the change, and step decides which from the game manager's state.
 * Setting wires both buttons once, whichever is visible, so a free change falling due while the
 * popup is open needs only a switch of visibility.
 */
#include "Menu/PopupChange.h"

#include <utility>

#include "Bridges/AdUtils.h"
#include "Common/Helpers.h"
#include "Park/GameManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

const engine::Color4 kShadow{110, 110, 110, 255};
const engine::Vec2 kShadowOffset{2, -2};
const engine::Color4 kTimeOutline{106, 48, 40, 255};

}  // namespace

bool PopupChange::Setting(const std::string& scoreText, TouchHandler onDecide,
                          TouchHandler onMovie) {
    if (!SettingCommon("ChangePopup.csb", "", scoreText, "", std::move(onDecide))) return false;
    engine::Node* popup = root();
    if (auto* description = popup->childAs<engine::Text>("description"))
        description->setShadow(kShadow, kShadowOffset);
    if (auto* movie = popup->childAs<engine::Widget>("movie")) {
        movie->setTouchHandler(std::move(onMovie));
        // "nokori" and "time" are children of "movie", so they hide together with the button.
        if (auto* nokori = movie->childAs<engine::Text>("nokori")) {
            nokori->setShadow(kShadow, kShadowOffset);
            nokori->setOutline(kShadow, 1);
        }
        if (auto* time = movie->childAs<engine::Text>("time")) {
            time->setShadow(kShadow, kShadowOffset);
            time->setOutline(kTimeOutline, 1);
        }
    }
    // The buttons are right from the frame the popup is first drawn in.
    step(0);
    return true;
}

void PopupChange::step(float /*dt*/) {
    engine::Node* popup = root();
    GameManager* gm = GameManager::getInstance();
    // Without a game manager both buttons stay as they were.
    if (!popup || !gm) return;
    const bool free = gm->isSmileChange();
    engine::Node* decide = popup->child("decide");
    auto* movie = popup->childAs<engine::Widget>("movie");
    if (decide) decide->setVisible(free);
    if (!movie) return;
    // The opposite of "decide", so the two are not offered together.
    movie->setVisible(!free);
    // The video button is hidden now, so its touch state and countdown can wait until it is shown
    // again.
    if (free) return;
    movie->setTouchEnabled(AdUtils::loadMovieCheck());
    if (auto* time = movie->childAs<engine::Text>("time"))
        time->setText(nowtime_day(gm->nowSmileChangeTime()));
}
