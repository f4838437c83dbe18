/*
 * Turns a line of words into a call through the Java bridge. The signature is first reduced to one
 * letter per parameter, which then decides how many words are expected and how each is converted.
 * The bridge is called only after every argument has converted, so a bad one leaves nothing half
 * done. An empty return string means success; other text is the error.
 */
#include "app/JavaCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Automation.h"
#include "platform/JavaBridge.h"

namespace vorn {

namespace {

// The parameter letters of a JNI signature ("(ILjava/lang/String;)V" → "IS"), and its result.
bool parameters(const std::string& sig, std::string& params, char& result) {
    // For example "(IJLjava/lang/String;)Z" gives "IJS" and 'Z'. Other types, including arrays and
    // other classes, are refused.
    if (sig.size() < 3 || sig[0] != '(') return false;
    size_t i = 1;
    params.clear();
    while (i < sig.size() && sig[i] != ')') {
        if (sig[i] == 'I' || sig[i] == 'J') {
            params += sig[i++];
        } else if (sig.compare(i, 18, "Ljava/lang/String;") == 0) {
            params += 'S';
            i += 18;
        } else {
            return false;
        }
    }
    // Exactly one character must follow the ")". A signature without ")" also fails here, because
    // i has then reached the end.
    if (i + 2 != sig.size()) return false;
    result = sig[i + 1];
    return result == 'V' || result == 'Z';
}

std::string javaCall(const std::vector<std::string>& args, std::string& out) {
    if (args.size() < 2) return "usage: java call METHOD SIGNATURE ARGS...";
    std::string params;
    char result;
    if (!parameters(args[1], params, result)) return "unsupported signature " + args[1];
    if (args.size() - 2 != params.size())
        return "the signature takes " + std::to_string(params.size()) + " arguments";
    platform::JavaArgs jargs;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& a = args[i + 2];
        if (params[i] == 'S') {
            // The bare word null becomes a Java null, so the text "null" itself cannot be passed
            // as a string.
            jargs.push_back(a == "null" ? platform::JavaArg::null()
                                        : platform::JavaArg::ofString(a));
            continue;
        }
        char* end = nullptr;
        // strtoll sets errno only on failure, so an old ERANGE would otherwise reject a good
        // number.
        errno = 0;
        long long n = std::strtoll(a.c_str(), &end, 10);
        if (a.empty() || *end != '\0' || errno == ERANGE) return "not a number: " + a;
        if (params[i] == 'I') {
            // Checked before the cast, so 2147483648 is reported and not wrapped to a negative
            // int.
            if (n < INT32_MIN || n > INT32_MAX) return "not a Java int: " + a;
            jargs.push_back(platform::JavaArg::ofInt(static_cast<int32_t>(n)));
        } else {
            jargs.push_back(platform::JavaArg::ofLong(n));
        }
    }
    if (result == 'Z') {
        out = platform::JavaBridge::callBool(args[0], args[1], jargs) ? "true" : "false";
    } else {
        platform::JavaBridge::callVoid(args[0], args[1], jargs);
    }
    return "";
}

}  // namespace

void registerJavaCommands() {
    engine::Automation::instance().addCommand("java call", javaCall);
}

}  // namespace vorn
