#include "Park/RidaBonus.h"

#include "Bridges/AdUtils.h"
#include "Config/SaveKeys.h"
#include "Menu/PopupBonus.h"
#include "Menu/PopupGold.h"
#include "Park/GameManager.h"
#include "Rules/Rewards.h"
#include "engine/Log.h"

std::shared_ptr<PopupGold> RidaBonus::openOffer(GameManager& gm, const cpp_int& bonus) {
    auto popup = Popup::create<PopupGold>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupGold> weak = popup;
    auto decide = [weak, bonus](engine::Widget*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        GameManager* manager = GameManager::getInstance();
        if (manager) {
            manager->setDeadBonus(bonus);
            manager->movieRequest(0);
        }
        // The offer paused the park; when no video is requested nothing else resumes it.
        if (!AdUtils::showMovie() && manager) manager->restart();
        if (auto self = weak.lock()) self->close();
    };
    auto close = [weak](engine::Widget* sender, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        if (GameManager* manager = GameManager::getInstance()) manager->restart();
        if (auto self = weak.lock()) self->onClose(sender, phase);
    };
    if (!popup->Setting(bonus, decide, close)) return nullptr;
    gm.setPopup(popup);
    return popup;
}

std::shared_ptr<PopupBonus> RidaBonus::openBonus(GameManager& gm, const cpp_int& bonus) {
    auto popup = Popup::create<PopupBonus>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupBonus> weak = popup;
    auto decide = [weak](engine::Widget*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        if (auto self = weak.lock()) self->close();
        GameManager* manager = GameManager::getInstance();
        if (!manager) return;
        {
            SaveKeys::Batch batch;
            rules::payRidaBonus(manager->park(), manager->getDeadBonus());
            manager->storeMoney();
        }
        manager->restart();
    };
    if (!popup->Setting(bonus, decide)) return nullptr;
    gm.setPopup(popup);
    return popup;
}
