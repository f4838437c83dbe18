// GoogleAnalyticsTracker: the analytics bridge. The app reports no analytics: set-up and events
// are accepted and dropped, so the callers (the configuration load, the "UI" events "Tutorial",
// "Movie", "Setting", "Reset") need no switch of their own.
//
// No state; any thread.
#pragma once

#include <string>

class GoogleAnalyticsTracker {
  public:
    // Called after every successful configuration load; returns at once.
    static void setup() {}
    // Returns at once; the event is dropped.
    static void sendEvent(const std::string& /*category*/, const std::string& /*action*/,
                          const std::string& /*label*/, int /*value*/) {}
};
