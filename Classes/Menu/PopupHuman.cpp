/*
 * Fills the card of one guest kind from the "human" table and keeps it in step with the guest
 * history. Setting checks the kind, has SettingF build the card and hides the decide button. From
 * then on step decides everything that depends on a first meeting: it reads the table row and the
 * history again and writes the title, texts, picture colour and position of "details". The two
 * methods share kind_, which must be set before the first step runs.
 */
#include "Menu/PopupHuman.h"

#include <cstdio>

#include "Guests/Human.h"
#include "Park/GameManager.h"
#include "System/Data/MasterData.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"

namespace {

void setText(engine::Node* root, const char* name, const std::string& text) {
    if (auto* t = root->childAs<engine::Text>(name)) t->setText(text);
}

}  // namespace

bool PopupHuman::Setting(int kind) {
    MasterData* md = MasterData::getInstance();
    if (kind < 0 || kind >= md->getDataSizeForKey("human")) {
        VLOGW("PopupHuman", "human.csv has no guest kind %d: no card", kind);
        return false;
    }
    // Stored before SettingF, because SettingF runs the first step and step reads kind_ to pick
    // its row.
    kind_ = kind;
    const MasterRow& row = md->getDataForKey("human", idcheck(kind));
    if (!SettingF("popup.csb", convertString(row, "name"), convertString(row, "description"),
                  Human::frameName(kind, 4), "", [](engine::Widget*, engine::TouchPhase) {}))
        return false;
    ButtonOff();
    return true;
}

void PopupHuman::step(float /*dt*/) {
    engine::Node* popup = root();
    if (!popup) return;
    MasterData* md = MasterData::getInstance();
    const MasterRow& row = md->getDataForKey("human", idcheck(kind_));
    int plot = convertInteger(row, "unlock_house");
    int level = convertInteger(row, "unlock_lv");
    // A negative "unlock_house" names no plot, so the "house" table is not asked and the name
    // stays empty.
    std::string house =
        plot >= 0 ? convertString(md->getDataForKey("house", plot), "name") : std::string();
    GameManager* gm = GameManager::getInstance();
    bool met = gm && gm->isHumanHistory(kind_);
    showsMet_ = met;

    engine::Node* icon = popup->child("icon");
    // Below the flavour text of a met kind (where the card's button would be); in its place
    // while there is none.
    if (engine::Node* details = popup->child("details")) details->setPosition(320, met ? 290 : 390);
    char text[256];
    std::snprintf(text, sizeof text, "%sのレベルが%d以上で来客", house.c_str(), level);
    if (!met) {
        if (icon) icon->setColor(engine::Color3(0, 0, 0));
        setText(popup, "title", "???");
        setText(popup, "description", text);
        // What a touch on it will do is told before the first meeting too.
        setText(popup, "details", Human::speedupText(kind_));
        return;
    }
    // White undoes the black tint of an earlier step, for a kind first met while its card is open.
    if (icon) icon->setColor(engine::Color3(255, 255, 255));
    setText(popup, "title", convertString(row, "name"));
    setText(popup, "description", Human::speedupText(kind_));
    setText(popup, "details", text);
    if (engine::Node* sub = popup->child("subdescription")) {
        sub->setVisible(true);
        if (auto* t = dynamic_cast<engine::Text*>(sub))
            t->setText(convertString(row, "description"));
    }
}
