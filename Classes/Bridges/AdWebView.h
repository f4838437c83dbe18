// AdWebView: the advertisement banner along the bottom 100 units of the screen. When the main
// scene creates it, one banner is drawn from the configuration's banner weights (web, web1,
// web2, ad): the first three are the host's banner pages "vorn/android/main.html",
// "main1.html" and "main2.html", loaded into this web view across the whole width; the last is
// the Java side's native banner ("createBanner" (I)V with network 0), and the web view then
// stays empty. The choice is made once per main scene.
//
// On the desktop no page is shown: a host banner is a drawn placeholder card reading "広告"
// (the child label "title") with the page's file name small beneath it (the web view's child
// label "page", which checks read).
//
// Ownership and lifecycle: a node held by the main scene for its whole life. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/WebView.h"

class AdWebView : public engine::WebView {
  public:
    // Height of the banner strip in design units.
    static constexpr float kHeight = 100;

    // A new banner with its choice made; null when its set-up failed.
    static std::shared_ptr<AdWebView> create();
    const char* typeName() const override { return "AdWebView"; }

    // The banner drawn: 0, 1 or 2 a host page, 3 the native banner.
    int bannerIndex() const { return index_; }
    // The page of banner 0..2 on the configured host; "" for another index.
    static std::string pageUrl(int index);
    // Asks the Java side for its native banner of network `index`.
    static void showBanner(int index = 0);

    void step(float dt) override;
    void draw(engine::Renderer& renderer, const engine::Affine& world,
              engine::Color4 color) override;

  protected:
    void sizeChanged() override {
        engine::WebView::sizeChanged();
        placeCard();
    }

  private:
    bool init();
    // The placeholder's "広告" and the page name under it.
    void placeCard();
    int index_ = -1;
};
