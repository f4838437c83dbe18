// MenuViews: the menu's folder answering the park's requests for its views (ParkViews): the
// messages and Rida's bubble go to the GUIMenu named "menu" on the park's scene layer, the
// popups are the Popup classes of this folder. The start-up installs one on the game manager
// (GameParts::install).
//
// No state: everything is looked up through the game manager handed to each call, so one
// process-wide instance serves every park. Main thread only.
#pragma once

#include "Park/ParkViews.h"

class GUIMenu;

class MenuViews : public ParkViews {
  public:
    void shortMessage(GameManager& gm, const std::string& text, bool flag) override;
    void bigMessage(GameManager& gm, const std::string& text, const std::string& title,
                    const std::string& picture1, const std::string& picture2, bool flag) override;
    void deadComment(GameManager& gm, const std::string& text, int face) override;
    void deadCommentVisible(GameManager& gm, bool show) override;
    void tintMenuBar(GameManager& gm, engine::Color3 tint) override;
    void applySoundSwitches() override;
    bool closeListOnBackKey(GameManager& gm) override;
    bool backKeyToPopup(engine::Node* top) override;
    std::string popupLayoutOf(const engine::Node* child) override;

    engine::NodePtr makeNewGuestPopup(int kind, const cpp_int& credited,
                                      const std::string& name) override;
    engine::NodePtr makeBoostOffer(std::function<void(int type)> share, Action video) override;
    engine::NodePtr makeRidaOffer(const cpp_int& bonus, Action decide, Action decline) override;
    engine::NodePtr makeRidaBonus(const cpp_int& bonus, Action decide) override;
    engine::NodePtr makeSmileChangeOffer(const std::string& scoreText, std::function<bool()> decide,
                                         Action movie) override;
    engine::NodePtr makeSmileChangeResult(const std::string& scoreText,
                                          const std::string& smileText,
                                          const std::string& totalText, Action decide) override;
    engine::NodePtr makeReturnPopup(const cpp_int& total, long long awaySeconds,
                                    Action video) override;
    engine::NodePtr makeSpeechPopup(const std::string& text, const std::string& picture,
                                    Action tapped) override;
    bool topSpeech(const engine::Node* layer, std::string& text, std::string& picture) override;

  private:
    // The menu of the park's scene layer (null when there is none, or it is no GUIMenu).
    static GUIMenu* menu(GameManager& gm);
};
