/*
 * Sends a share request to Java and turns the later answer into a reward. The first share installs
 * the answer's handler before the call goes out; the answer then passes through Result, which runs
 * the stored boost handler.
 */
#include "Bridges/ShareUtils.h"

#include <utility>

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

namespace {
bool g_registered = false;

// A function-local static is built on first use, so the handler can be installed at any point of
// start-up.
std::function<void()>& boostHandler() {
    static std::function<void()> handler;
    return handler;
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
    g_registered = true;
}

void ShareUtils::share(int type, const std::string& message, const std::string& url,
                       const std::string& imageFile, int bonus) {
    if (!g_registered) registerEntries();
    std::string path = engine::Files::instance().fullPath(imageFile);
    if (path.empty()) VLOGW("ShareUtils", "share picture %s not found", imageFile.c_str());
    JavaBridge::callVoid(platform::jni::kShare,
                         {JavaArg::ofInt(type), JavaArg::ofString(message), JavaArg::ofString(url),
                          JavaArg::ofString(path), JavaArg::ofInt(bonus)});
}

void ShareUtils::Result(int bonus) {
    if (bonus != Boost) return;
    // The handler is empty both before it is installed and after it is cleared, and calling an
    // empty std::function throws.
    if (boostHandler()) boostHandler()();
}

void ShareUtils::setBoostHandler(std::function<void()> handler) {
    boostHandler() = std::move(handler);
}
