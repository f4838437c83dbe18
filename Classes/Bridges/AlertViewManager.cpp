#include "Bridges/AlertViewManager.h"

#include <climits>

#include "Common/GameContext.h"
#include "engine/Log.h"
#include "platform/JavaBridge.h"

AlertViewManager* AlertViewManager::getInstance() {
    Owned<AlertViewManager>& owned = GameContext::get().alerts;
    if (!owned) owned.adopt(new AlertViewManager(), [](AlertViewManager* a) { delete a; });
    return owned.get();
}

AlertViewManager::AlertViewManager() {
    registerEntries();
}

void AlertViewManager::registerEntries() {
    platform::JavaBridge::setHandler(
        platform::JavaBridge::kClickCallback, [](const platform::EntryArgs& args) {
            if (args.size() != 2) {
                VLOGE("AlertViewManager", "onClickCallback with %zu arguments, expected 2",
                      args.size());
                return;
            }
            AlertViewManager::getInstance()->onClickCallback(args[0], args[1]);
        });
}

void AlertViewManager::showAlertView(const std::string& title, const std::string& message,
                                     const Closure& closure, ButtonCount count,
                                     const std::string& b1, const std::string& b2,
                                     const std::string& b3) {
    int id = -1;
    if (closure) {
        // An id whose dialog was dismissed without a press is still taken after the counter
        // wrapped: skip it, so that a press never runs another dialog's closure.
        while (pending_.count(nextId_)) nextId_ = nextId_ + 1 >= INT_MAX ? 0 : nextId_ + 1;
        id = nextId_;
        pending_[id] = closure;
        ++nextId_;
        if (nextId_ >= INT_MAX) nextId_ = 0;
    }
    showAlertViewMain(title, message, count, b1, b2, b3, id);
}

void AlertViewManager::showAlertViewMain(const std::string& title, const std::string& message,
                                         ButtonCount count, const std::string& b1,
                                         const std::string& b2, const std::string& b3, int id) {
    using platform::JavaArg;
    int n = static_cast<int>(count);
    platform::JavaBridge::callVoid(
        platform::jni::kShowAlert,
        {JavaArg::ofString(title), JavaArg::ofString(message),
         n >= 2 ? JavaArg::ofString(b2) : JavaArg::null(), JavaArg::ofString(b1),
         n >= 3 ? JavaArg::ofString(b3) : JavaArg::null(), JavaArg::ofInt(id)});
}

void AlertViewManager::onClickCallback(int buttonType, int index) {
    if (index < 0) return;
    auto it = pending_.find(index);
    if (it == pending_.end()) return;
    // The copy runs after the entry is gone, so the closure may show a new dialog (and even
    // get the same id back) without losing itself.
    Closure closure = it->second;
    pending_.erase(it);
    closure(static_cast<ButtonType>(buttonType));
}
