/*
 * Fills a game manager's slots for views, tutorial and guest creation, then registers the tutorial
 * state and the card commands.
 */
#include "Startup/GameParts.h"

#include "Guests/Human.h"
#include "Menu/MenuViews.h"
#include "Menu/PopupHouse.h"
#include "Park/GameManager.h"
#include "Tutorial/Tutorial.h"
#include "Tutorial/TutorialRunner.h"

void GameParts::install(GameManager& gm) {
    // Static, so the addresses handed over stay valid after this call.
    static MenuViews views;
    static TutorialRunner tutorial;
    gm.setViews(&views);
    gm.setTutorial(&tutorial);
    gm.setGuestFactory([](engine::Node* root, int kind, bool met) -> std::shared_ptr<Guest> {
        return Human::enterPark(root, kind, met);
    });
    Tutorial::registerState(&gm);
    registerCardCommands(&gm);
}
