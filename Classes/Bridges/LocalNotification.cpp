/*
 * Packs the arguments in the order the Java signatures expect and forwards them; nothing is kept
 * here, so a reminder can be cancelled only by its id.
 */
#include "Bridges/LocalNotification.h"

#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

void LocalNotification::show(const std::string& text, int delaySeconds, int id) {
    JavaBridge::callVoid(
        platform::jni::kShowLocalNotification,
        {JavaArg::ofString(text), JavaArg::ofInt(delaySeconds), JavaArg::ofInt(id)});
}

void LocalNotification::cancel(int id) {
    JavaBridge::callVoid(platform::jni::kCancelLocalNotification, {JavaArg::ofInt(id)});
}
