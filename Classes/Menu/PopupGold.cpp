/*
 * Setting pauses the park and keeps the close handler, which the close button and the back key
 * share; whoever supplies it must resume the park and close the popup. The decide handler is not
 * kept, as only the button uses it.
 */
#include "Menu/PopupGold.h"

#include "Bridges/AdUtils.h"
#include "Common/Helpers.h"
#include "Guests/Human.h"
#include "Park/GameManager.h"
#include "engine/Audio.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

std::string PopupGold::offerText(const cpp_int& amount) {
    return "動画を見ると、" + numSeparate(amount) +
           "コインもらえます。閉じたらリダは去ってしまいます。";
}

bool PopupGold::Setting(const cpp_int& amount, TouchHandler onDecide, TouchHandler onClose) {
    amount_ = amount;
    if (!SettingF("DeadPopup.csb", numSeparate(amount), offerText(amount),
                  Human::frameName(Human::kRida, 4), "", std::move(onDecide)))
        return false;
    // Comes after the load check, so a failed Setting leaves the park running.
    if (GameManager* gm = GameManager::getInstance()) gm->stop();
    engine::Node* popup = root();
    if (engine::Node* decide = popup->child("decide")) setScaleAnimeStart(decide);
    engine::Audio::instance().playEffect("sound/dead.mp3", 0.6f, 1.0f, 0.0f);
    onClose_ = std::move(onClose);
    // Takes the place of the base close handler, which would remove the popup without resuming the
    // park.
    if (auto* close = popup->childAs<engine::Widget>("close")) close->setTouchHandler(onClose_);
    if (auto* title = popup->childAs<engine::Text>("title"))
        title->setShadow(engine::Color4(110, 110, 110, 255), engine::Vec2(2, -2));
    return true;
}

void PopupGold::step(float /*dt*/) {
    engine::Node* popup = root();
    if (!popup) return;
    if (auto* decide = popup->childAs<engine::Widget>("decide"))
        decide->setTouchEnabled(AdUtils::loadMovieCheck());
}

void PopupGold::backKey() {
    if (onClose_) {
        onClose_(nullptr, engine::TouchPhase::Ended);
    } else {
        // Reached when no close handler was given; the popup then just removes itself.
        close();
    }
}
