/*
 * Builds the two popups of the coin offer through the installed views and hands them to the game
 * manager. The amount passes from the first popup to the second through the manager's dead bonus.
 * The button callbacks look the manager up again when pressed, and leave the park alone if there
 * is none.
 */
#include "Park/RidaBonus.h"

#include "Bridges/AdUtils.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/ParkViews.h"
#include "Rules/Rewards.h"
#include "engine/Log.h"

engine::NodePtr RidaBonus::openOffer(GameManager& gm, const cpp_int& bonus) {
    auto decide = [bonus] {
        GameManager* manager = GameManager::getInstance();
        if (manager) {
            // Amount and reward kind are set before showMovie(), so both are in place when the
            // reward arrives.
            manager->setDeadBonus(bonus);
            manager->movieRequest(0);
        }
        // The offer paused the park; when no video is requested nothing else resumes it.
        if (!AdUtils::showMovie() && manager) manager->restart();
    };
    auto close = [] {
        if (GameManager* manager = GameManager::getInstance()) manager->restart();
    };
    engine::NodePtr popup = gm.views() ? gm.views()->makeRidaOffer(bonus, decide, close) : nullptr;
    if (!popup) return nullptr;
    gm.setPopup(popup);
    return popup;
}

engine::NodePtr RidaBonus::openBonus(GameManager& gm, const cpp_int& bonus) {
    auto decide = [] {
        GameManager* manager = GameManager::getInstance();
        if (!manager) return;
        {
            // Pays the amount the manager holds at the press, not the `bonus` shown; the batch
            // ends before the park resumes.
            SaveKeys::Batch batch;
            rules::payRidaBonus(manager->park(), manager->getDeadBonus());
            manager->storeMoney();
        }
        manager->restart();
    };
    engine::NodePtr popup = gm.views() ? gm.views()->makeRidaBonus(bonus, decide) : nullptr;
    if (!popup) return nullptr;
    gm.setPopup(popup);
    return popup;
}
