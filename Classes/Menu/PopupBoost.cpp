/*
 * Setting fills the layout through SettingF and then wires the extra buttons, while step keeps the
 * video button in line with whether a video is ready.
 */
#include "Menu/PopupBoost.h"

#include "Bridges/AdUtils.h"
#include "Common/Helpers.h"
#include "engine/ui/Widget.h"

bool PopupBoost::Setting(TouchHandler onTwitter, TouchHandler onFacebook, TouchHandler onDecide,
                         TouchHandler onClose) {
    // SettingF ends with step(0), which runs the override below, so "decide" has the right touch
    // state before the first frame.
    if (!SettingF("BoostPopup.csb", "", kText, "band_0.png", "", std::move(onDecide))) return false;
    engine::Node* popup = root();
    if (engine::Node* decide = popup->child("decide")) setScaleAnimeStart(decide);
    if (auto* twitter = popup->childAs<engine::Widget>("twitter")) {
        twitter->setTouchHandler(std::move(onTwitter));
        setScaleAnimeStart(twitter);
    }
    if (auto* facebook = popup->childAs<engine::Widget>("facebook")) {
        facebook->setTouchHandler(std::move(onFacebook));
        setScaleAnimeStart(facebook);
    }
    // Replaces the handler SettingCommon installed, so Popup::onClose no longer runs from this
    // button; closing is up to `onClose`.
    if (auto* close = popup->childAs<engine::Widget>("close"))
        close->setTouchHandler(std::move(onClose));
    return true;
}

void PopupBoost::step(float /*dt*/) {
    engine::Node* popup = root();
    if (!popup) return;
    if (auto* decide = popup->childAs<engine::Widget>("decide"))
        decide->setTouchEnabled(AdUtils::loadMovieCheck());
}
