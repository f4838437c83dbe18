// AdIconWebView: the small icon advertisement at the left edge of the park, the host's page
// "vorn/icon.html" in a 152 x 114 web view at (0, 800) that lets touches through to the park.
// The main scene creates it, named "icon", only when the configuration asks for it; the game
// manager hides it while a popup or the list is open and the fade overlay hides it during a
// rebuild of the park.
//
// Ownership and lifecycle: a node held by the main scene for its whole life. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/WebView.h"

class AdIconWebView : public engine::WebView {
  public:
    // A new icon advertisement; null when its set-up failed.
    static std::shared_ptr<AdIconWebView> create();
    const char* typeName() const override { return "AdIconWebView"; }

    // The icon page on the configured host.
    static std::string pageUrl();
    // Shows or hides the icon advertisement.
    void setIcon(bool visible) { setVisible(visible); }

    void step(float dt) override;

  private:
    bool init();
};
