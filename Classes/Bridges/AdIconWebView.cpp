/*
 * Builds the icon page's view; create() hands it out only once init() has placed it and started
 * the load.
 */
#include "Bridges/AdIconWebView.h"

#include "engine/Config.h"

std::shared_ptr<AdIconWebView> AdIconWebView::create() {
    auto view = std::make_shared<AdIconWebView>();
    if (!view->init()) return nullptr;
    return view;
}

std::string AdIconWebView::pageUrl() {
    // Joined without a separator, so the configured host must end in a slash.
    return engine::Config::instance().host + "vorn/icon.html";
}

bool AdIconWebView::init() {
    setName("icon");
    setScalesPageToFit(true);
    setContentSize(engine::Size(152, 114));
    setAnchor(engine::Vec2(0, 0));
    setPosition(0, 800);
    setSwallowTouches(false);
    loadUrl(pageUrl());
    scheduleStep();
    return true;
}

void AdIconWebView::step(float /*dt*/) {}
