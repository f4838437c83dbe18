/*
 * Adds two result texts to the common set-up, all written once when the popup is filled.
 */
#include "Menu/PopupGet.h"

#include <utility>

#include "engine/ui/Text.h"

bool PopupGet::Setting(const std::string& scoreText, const std::string& smileText,
                       const std::string& allsmileText, TouchHandler onDecide) {
    if (!SettingCommon("GetPopup.csb", "", scoreText, "", std::move(onDecide))) return false;
    engine::Node* popup = root();
    if (auto* description = popup->childAs<engine::Text>("description"))
        description->setShadow(engine::Color4(110, 110, 110, 255), engine::Vec2(2, -2));
    // Written even when empty, unlike the texts SettingCommon fills, so an empty string clears
    // what the layout had.
    if (auto* smile = popup->childAs<engine::Text>("smile")) smile->setText(smileText);
    if (auto* allsmile = popup->childAs<engine::Text>("allsmile")) allsmile->setText(allsmileText);
    return true;
}
