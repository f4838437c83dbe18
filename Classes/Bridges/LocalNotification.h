// LocalNotification: reminders scheduled by the app's Java side. The game uses id 1 only: when
// the app goes to the background after the tutorial, the game manager cancels id 1 and
// schedules it again for the moment the time-away credit is full. Calls go to static methods
// of the activity class through platform::JavaBridge (skipped silently when missing).
//
// No state; main thread only.
#pragma once

#include <string>

class LocalNotification {
  public:
    // "showLocalNotification" (Ljava/lang/String;II)V: `text` shown after `delaySeconds`.
    static void show(const std::string& text, int delaySeconds, int id);
    // "cancelLocalNotification" (I)V.
    static void cancel(int id);
};
