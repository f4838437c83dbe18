/*
 * Turns the park's requests into calls on the menu and into ready-wired popups. The message,
 * bubble and tint calls look the menu up afresh and do nothing when there is none. The popup
 * makers share one pattern: create the popup, wrap the caller's actions in touch handlers that
 * hold the popup weakly where they need it, pass these to its Setting function, and hand the node
 * back without adding it to any layer. Where Setting reports failure, the maker returns null and
 * the half-built popup goes with its last shared pointer.
 */
#include "Menu/MenuViews.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Bridges/ShareUtils.h"
#include "Common/Helpers.h"
#include "Guests/Human.h"
#include "Menu/GUIMenu.h"
#include "Menu/Popup.h"
#include "Menu/PopupBG.h"
#include "Menu/PopupBonus.h"
#include "Menu/PopupBoost.h"
#include "Menu/PopupChange.h"
#include "Menu/PopupGet.h"
#include "Menu/PopupGold.h"
#include "Menu/PopupList.h"
#include "Menu/PopupTutorial.h"
#include "Park/GameManager.h"
#include "engine/ui/Widget.h"

namespace {

using engine::TouchPhase;

// The buttons belong to the popup, so their handlers hold it weakly.
template <class T>
void closeWeak(const std::weak_ptr<T>& weak) {
    // The lock keeps the popup alive until close() returns, even if closing drops its last other
    // owner. A popup already gone is skipped.
    if (auto self = weak.lock()) self->close();
}

}  // namespace

// Looked up on every call and not kept, because a rebuild of the park replaces the menu and a
// stored pointer would dangle.
GUIMenu* MenuViews::menu(GameManager& gm) {
    engine::Node* layer = gm.getSceneLayer();
    return layer ? layer->childAs<GUIMenu>("menu") : nullptr;
}

// ---------------------------------------------------------------- the menu

void MenuViews::shortMessage(GameManager& gm, const std::string& text, bool flag) {
    // Without a menu the text is dropped, not kept for later; waiting for Rida's speech happens
    // inside GUIMenu, so it needs a menu to exist. The flag arrives there as playSound.
    if (GUIMenu* m = menu(gm)) m->StartLevelupBonusInfo(text, flag);
}

void MenuViews::bigMessage(GameManager& gm, const std::string& text, const std::string& title,
                           const std::string& picture1, const std::string& picture2, bool flag) {
    if (GUIMenu* m = menu(gm)) m->StartBigInfo(text, title, picture1, picture2, flag);
}

void MenuViews::deadComment(GameManager& gm, const std::string& text, int face) {
    if (GUIMenu* m = menu(gm)) m->DeadComment(text, face);
}

void MenuViews::deadCommentVisible(GameManager& gm, bool show) {
    if (GUIMenu* m = menu(gm)) m->DeadCommentVisible(show);
}

void MenuViews::tintMenuBar(GameManager& gm, engine::Color3 tint) {
    if (GUIMenu* m = menu(gm)) {
        // The bar is missing when the menu's layout could not be loaded, since the menu then
        // exists without "menu_ui"; hence the second check.
        if (engine::Node* bar = m->findPath("menu_ui/CommonStatus/bar")) bar->setColor(tint);
    }
}

void MenuViews::applySoundSwitches() {
    PopupList::applySoundSwitches();
}

bool MenuViews::closeListOnBackKey(GameManager& gm) {
    // The list lies below the popup container: with no popup above it, it is the topmost layer
    // the player sees, and the back key closes it (a message over it goes with it).
    PopupList* list = nullptr;
    if (GUIMenu* m = menu(gm)) {
        engine::Node* ui = m->getMenuUi();
        list = ui ? ui->childAs<PopupList>("etc_menu") : nullptr;
        // The list stays a child of "menu_ui" while hidden, so finding it does not mean it is
        // shown. A hidden list counts as none.
        if (list && !list->isVisible()) list = nullptr;
    }
    // Only children that are Popup objects block the list. A bare layout root or plain layer in
    // the container does not, so the key still closes the list beneath it.
    engine::Node* popups = gm.getPopupLayer();
    const bool popupAbove =
        popups &&
        std::any_of(popups->children().begin(), popups->children().end(),
                    [](const engine::NodePtr& c) { return dynamic_cast<Popup*>(c.get()); });
    if (!list || popupAbove) return false;
    list->close();
    return true;
}

bool MenuViews::backKeyToPopup(engine::Node* top) {
    // The tag is tested before the type, so a tagged Popup answers true without its backKey()
    // being called. The node passed in must not be null.
    if (top->tag() == Popup::kBackKeyProof) return true;
    auto* popup = dynamic_cast<Popup*>(top);
    if (!popup) return false;
    popup->backKey();
    return true;
}

std::string MenuViews::popupLayoutOf(const engine::Node* child) {
    return GUIMenu::popupLayoutOf(child);
}

// ---------------------------------------------------------------- the popups

engine::NodePtr MenuViews::makeNewGuestPopup(int kind, const cpp_int& credited,
                                             const std::string& name) {
    auto popup = Popup::create();
    if (!popup) return nullptr;
    popup->SettingF("NewPopup.csb", Human::speedupText(kind), numSeparate(credited),
                    Human::frameName(kind, 4), name, [](engine::Widget*, TouchPhase) {});
    // The name sits on a plate, which takes no touch.
    if (auto* plate = popup->findPathAs<engine::Widget>("popup/decide"))
        plate->setTouchEnabled(false);
    return popup;
}

engine::NodePtr MenuViews::makeBoostOffer(std::function<void(int type)> share, Action video) {
    auto popup = Popup::create<PopupBoost>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupBoost> weak = popup;
    // Called once per service while wiring, it returns the touch handler with that service's type
    // fixed inside. The handler calls share without testing it, so an empty function would throw
    // on the tap.
    auto onShare = [weak, share](int type) {
        return [weak, share, type](engine::Widget*, TouchPhase phase) {
            if (phase != TouchPhase::Ended) return;
            share(type);
            closeWeak(weak);
        };
    };
    auto onVideo = [weak, video](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        video();
        closeWeak(weak);
    };
    auto onClose = [weak](engine::Widget* sender, TouchPhase phase) {
        // The phase is passed on unfiltered here, unlike in the other handlers, so
        // PopupBoost::onClose sees every phase the button reports.
        if (auto self = weak.lock()) self->onClose(sender, phase);
    };
    if (!popup->Setting(onShare(ShareUtils::Twitter), onShare(ShareUtils::Facebook), onVideo,
                        onClose))
        return nullptr;
    return popup;
}

engine::NodePtr MenuViews::makeRidaOffer(const cpp_int& bonus, Action decide, Action decline) {
    auto popup = Popup::create<PopupGold>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupGold> weak = popup;
    auto onDecide = [weak, decide](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        decide();
        closeWeak(weak);
    };
    auto onClose = [weak, decline](engine::Widget* sender, TouchPhase phase) {
        // Filtering first makes decline run once per completed tap and not also when the touch
        // begins or moves.
        if (phase != TouchPhase::Ended) return;
        decline();
        if (auto self = weak.lock()) self->onClose(sender, phase);
    };
    if (!popup->Setting(bonus, onDecide, onClose)) return nullptr;
    return popup;
}

engine::NodePtr MenuViews::makeRidaBonus(const cpp_int& bonus, Action decide) {
    auto popup = Popup::create<PopupBonus>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupBonus> weak = popup;
    auto onDecide = [weak, decide](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        // Closing comes before decide, the reverse of the Rida offer, so decide must not count on
        // this popup still being open.
        closeWeak(weak);
        decide();
    };
    if (!popup->Setting(bonus, onDecide)) return nullptr;
    return popup;
}

engine::NodePtr MenuViews::makeSmileChangeOffer(const std::string& scoreText,
                                                std::function<bool()> decide, Action movie) {
    auto popup = Popup::create<PopupChange>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupChange> weak = popup;
    auto onDecide = [weak, decide](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        // The answer of decide controls the popup: on false the offer stays open and a further tap
        // asks again.
        if (decide()) closeWeak(weak);
    };
    auto onMovie = [weak, movie](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        closeWeak(weak);
        movie();
    };
    if (!popup->Setting(scoreText, onDecide, onMovie)) return nullptr;
    return popup;
}

engine::NodePtr MenuViews::makeSmileChangeResult(const std::string& scoreText,
                                                 const std::string& smileText,
                                                 const std::string& totalText, Action decide) {
    auto popup = Popup::create<PopupGet>();
    // This handler holds no popup and closes nothing itself; it only reports the finished tap.
    auto onDecide = [decide](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        decide();
    };
    if (!popup || !popup->Setting(scoreText, smileText, totalText, onDecide)) return nullptr;
    // With this tag backKeyToPopup() reports the key as handled and leaves the popup open, so the
    // back key cannot skip decide.
    popup->setTag(Popup::kBackKeyProof);
    return popup;
}

engine::NodePtr MenuViews::makeReturnPopup(const cpp_int& total, long long awaySeconds,
                                           Action video) {
    auto popup = Popup::create<PopupBG>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupBG> weak = popup;
    bool ok = popup->Setting("ReturnPopup.csb", "", numSeparate(total), "", "",
                             [weak, video](engine::Widget*, TouchPhase phase) {
                                 if (phase != TouchPhase::Ended) return;
                                 video();
                                 // The popup is not closed after the video action; only
                                 // ButtonOff() is called on it, if it still exists.
                                 if (auto self = weak.lock()) self->ButtonOff();
                             });
    if (!ok) return nullptr;
    // Set only once Setting has succeeded; the value is in seconds.
    popup->setAway(awaySeconds);
    return popup;
}

engine::NodePtr MenuViews::makeSpeechPopup(const std::string& text, const std::string& picture,
                                           Action tapped) {
    auto popup = Popup::create<PopupTutorial>();
    if (!popup) return nullptr;
    std::weak_ptr<PopupTutorial> weak = popup;
    auto onTap = [weak, tapped](engine::Widget*, TouchPhase phase) {
        if (phase != TouchPhase::Ended) return;
        tapped();
        closeWeak(weak);
    };
    if (!popup->Setting(text, picture, onTap)) return nullptr;
    return popup;
}

bool MenuViews::topSpeech(const engine::Node* layer, std::string& text, std::string& picture) {
    const auto& children = layer->children();
    // Walks from the newest child back, so with speech A, speech B and another popup added in that
    // order, B is reported. Other popups on top do not hide a speech. When none is found, text and
    // picture keep the caller's values.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* p = dynamic_cast<PopupTutorial*>(it->get())) {
            text = p->text();
            picture = p->picture();
            return true;
        }
    }
    return false;
}
