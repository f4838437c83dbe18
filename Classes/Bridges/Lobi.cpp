/*
 * Forwards ranking requests to the Java side; each send pairs a fixed key with a 64-bit value
 * passed on unscaled, so callers must scale it first.
 */
#include "Bridges/Lobi.h"

#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

void Lobi::startRanking() {
    JavaBridge::callVoid(platform::jni::kPresentRanking);
}

void Lobi::sendMoneyRanking(int64_t value) {
    JavaBridge::callVoid(platform::jni::kSendRanking,
                         {JavaArg::ofString("money"), JavaArg::ofLong(value)});
}

void Lobi::sendSmileRanking(int64_t value) {
    JavaBridge::callVoid(platform::jni::kSendSmileRanking,
                         {JavaArg::ofString("smile"), JavaArg::ofLong(value)});
}
