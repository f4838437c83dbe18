/*
 * Forwards ranking requests to the Java side by method name and JNI signature:
 * (Ljava/lang/String;J)V takes a string key, then a 64-bit long, so the arguments must keep that
 * order.
 */
#include "Lobi.h"

#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

void Lobi::startRanking() {
    JavaBridge::callVoid("presentRanking", "()V");
}

void Lobi::sendMoneyRanking(int64_t value) {
    JavaBridge::callVoid("sendRanking", "(Ljava/lang/String;J)V",
                         {JavaArg::ofString("money"), JavaArg::ofLong(value)});
}

void Lobi::sendSmileRanking(int64_t value) {
    JavaBridge::callVoid("sendSmileRanking", "(Ljava/lang/String;J)V",
                         {JavaArg::ofString("smile"), JavaArg::ofLong(value)});
}
