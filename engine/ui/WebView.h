// WebView: the web-view widget of the advertisement banner and icon. On the desktop there is
// no browser: the widget records the page it was asked to load (loadUrl, url()) and draws a
// plain strip of its size with the page's file name on it (a child label "page", e.g.
// "main1.html"), so a reviewer, the automation interface's `tree` and tests can see where the
// page would be and which page it is. It starts touch-enabled and swallowing, like a native
// web view that keeps the touches on it; setSwallowTouches(false) lets them through.
//
// Ownership and lifecycle: a node like any other; it owns its label. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class WebView : public Widget {
  public:
    WebView() { setTouchEnabled(true); }
    static std::shared_ptr<WebView> create() { return std::make_shared<WebView>(); }
    const char* typeName() const override { return "WebView"; }

    // Records `url` as the page shown; every call is kept in order (loads()). The strip shows
    // the URL's last path segment (its file name).
    void loadUrl(const std::string& url);
    // The file name of a URL: its last path segment without query or fragment ("" for none).
    static std::string pageName(const std::string& url);
    // The page last asked for; "" before the first loadUrl.
    const std::string& url() const { return url_; }
    const std::vector<std::string>& loads() const { return loads_; }
    // Whether the page is scaled to the widget's width (recorded only on the desktop).
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    bool scalesPageToFit() const { return scalesPageToFit_; }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  protected:
    void sizeChanged() override;

  private:
    void placeLabel();

    std::string url_;
    std::vector<std::string> loads_;
    bool scalesPageToFit_ = false;
};
using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace engine
