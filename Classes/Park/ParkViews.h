// ParkViews: the menu and the popups as the park asks for them. The park decides what is shown
// and what a button does; the views (the menu's folder, MenuViews) build the popup, fill it and
// close it. The start-up installs the views on the game manager (GameManager::setViews); the
// park's classes reach them through GameManager::views(), and do nothing that needs them while
// none is installed.
//
// The make* members answer a popup filled and ready to be handed to GameManager::setPopup (the
// caller opens it, so the popup sound and the order of effects stay the caller's), or null when
// it cannot be built (its layout is missing; logged by the views). A button's action runs on the
// end of a touch; the member's comment says whether the popup closes before or after it.
//
// The views keep no state of the park; the installed object outlives the game manager's use of
// it. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Common/BigNumber.h"
#include "engine/Node.h"
#include "engine/Types.h"

class GameManager;

class ParkViews {
  public:
    using Action = std::function<void()>;

    virtual ~ParkViews() = default;

    // --- the menu (nothing while the scene has no menu)
    // The one-line message (GUIMenu::StartLevelupBonusInfo).
    virtual void shortMessage(GameManager& gm, const std::string& text, bool flag) = 0;
    // The big message with a title and two pictures (GUIMenu::StartBigInfo).
    virtual void bigMessage(GameManager& gm, const std::string& text, const std::string& title,
                            const std::string& picture1, const std::string& picture2,
                            bool flag) = 0;
    // Rida's speech bubble, and its visibility.
    virtual void deadComment(GameManager& gm, const std::string& text, int face) = 0;
    virtual void deadCommentVisible(GameManager& gm, bool show) = 0;
    // The status bar takes the park's day or night tint.
    virtual void tintMenuBar(GameManager& gm, engine::Color3 tint) = 0;
    // The stored sound switches reach the audio.
    virtual void applySoundSwitches() = 0;
    // The back key: closes the item list when it is the topmost thing the player sees (shown,
    // no popup above it); true when it did.
    virtual bool closeListOnBackKey(GameManager& gm) = 0;
    // The back key reached `top`, the topmost child of the popup container: a popup the key
    // must not close stays, a popup closes its own way; true when `top` was one of those
    // (false: `top` is no popup).
    virtual bool backKeyToPopup(engine::Node* top) = 0;
    // The layout file a child of the popup container shows ("" for none).
    virtual std::string popupLayoutOf(const engine::Node* child) = 0;

    // --- the popups
    // A guest kind met for the first time: its speed-up, what was credited, its picture, its
    // name. No button.
    virtual engine::NodePtr makeNewGuestPopup(int kind, const cpp_int& credited,
                                              const std::string& name) = 0;
    // The boost offer: share(type) for the network buttons (ShareUtils::ShareType) and the
    // video button run first, then the popup closes; its close button only closes.
    virtual engine::NodePtr makeBoostOffer(std::function<void(int type)> share, Action video) = 0;
    // Rida's coin offer of `bonus`: `decide` runs, then the popup closes; `decline` (the close
    // button) runs, then the popup closes with its sound.
    virtual engine::NodePtr makeRidaOffer(const cpp_int& bonus, Action decide, Action decline) = 0;
    // Rida's bonus of `bonus` after the video: the popup closes, then `decide` runs.
    virtual engine::NodePtr makeRidaBonus(const cpp_int& bonus, Action decide) = 0;
    // The smile-change offer: `decide` runs and the popup closes only when it answers true;
    // for the video button the popup closes, then `movie` runs.
    virtual engine::NodePtr makeSmileChangeOffer(const std::string& scoreText,
                                                 std::function<bool()> decide, Action movie) = 0;
    // The smile change's result (the back key cannot close it): `decide` runs; the popup stays.
    virtual engine::NodePtr makeSmileChangeResult(const std::string& scoreText,
                                                  const std::string& smileText,
                                                  const std::string& totalText, Action decide) = 0;
    // The return popup of a time away of `awaySeconds` that earned `total`: `video` runs, then
    // the decide button hides.
    virtual engine::NodePtr makeReturnPopup(const cpp_int& total, long long awaySeconds,
                                            Action video) = 0;
    // One line of Rida's tutorial speech with the picture `picture`: a tap runs `tapped`, then
    // the popup closes.
    virtual engine::NodePtr makeSpeechPopup(const std::string& text, const std::string& picture,
                                            Action tapped) = 0;
    // The text and picture of the topmost speech popup among the children of `layer`; false
    // when there is none.
    virtual bool topSpeech(const engine::Node* layer, std::string& text, std::string& picture) = 0;
};
