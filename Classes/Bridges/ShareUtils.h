// ShareUtils: sharing to a social network through the app's Java side, with a reward. The game
// shares from the boost offer (one button per network); when the Java side reports a completed
// share with the boost bonus, the boost starts. The answer arrives through the activity's
// native entry "onShareCallback" (bonus type) on any Java thread; the bridge posts it to the
// main thread, where Result() runs.
//
// The boost is the park's: the bridge lies below it and calls the handler the game manager
// installs while it exists (setBoostHandler in its constructor, cleared in its destructor).
//
// No state but that handler; main thread only (the native entry only posts).
#pragma once

#include <functional>
#include <string>

class ShareUtils {
  public:
    // The network: passed through to Java; the game uses 0 and 1.
    enum ShareType : int { Twitter = 0, Facebook = 1 };
    // What a completed share earns: 0 the boost, 1 nothing.
    enum BonusType : int { Boost = 0, None = 1 };

    // "share" (ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V with the type, the
    // message, the link, the full path of `imageFile` (through the search paths; "" when it is
    // not found, logged) and the bonus type.
    static void share(int type, const std::string& message, const std::string& url,
                      const std::string& imageFile, int bonus);
    // A share finished (main thread): bonus 0 runs the boost handler (the game manager's
    // shareBoost) when one is installed; any other value does nothing.
    static void Result(int bonus);
    // Installs the handler a completed boost share runs (an empty one removes it).
    static void setBoostHandler(std::function<void()> handler);
    // Installs the handler of "onShareCallback" (done by the first share(); again after
    // platform::JavaBridge::reset()).
    static void registerEntries();
};
