#include "Bridges/ShareUtils.h"

#include <utility>

#include "Common/GameContext.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

namespace {
// The handler the game manager installs, in the game context.
std::function<void()>& boostHandler() {
    return GameContext::get().shareBoostHandler;
}
}  // namespace

void ShareUtils::registerEntries() {
    JavaBridge::setHandler(JavaBridge::kShareCallback, [](const platform::EntryArgs& args) {
        // A share answer without its argument is a broken Java side: no reward.
        if (args.empty()) {
            VLOGW("ShareUtils", "onShareCallback without a bonus type: ignored");
            return;
        }
        ShareUtils::Result(args[0]);
    });
    GameContext::get().shareEntriesRegistered = true;
}

void ShareUtils::share(int type, const std::string& message, const std::string& url,
                       const std::string& imageFile, int bonus) {
    if (!GameContext::get().shareEntriesRegistered) registerEntries();
    std::string path = engine::Files::instance().fullPath(imageFile);
    if (path.empty()) VLOGW("ShareUtils", "share picture %s not found", imageFile.c_str());
    JavaBridge::callVoid(platform::jni::kShare,
                         {JavaArg::ofInt(type), JavaArg::ofString(message), JavaArg::ofString(url),
                          JavaArg::ofString(path), JavaArg::ofInt(bonus)});
}

void ShareUtils::Result(int bonus) {
    if (bonus != Boost) return;
    if (boostHandler()) boostHandler()();
}

void ShareUtils::setBoostHandler(std::function<void()> handler) {
    boostHandler() = std::move(handler);
}
