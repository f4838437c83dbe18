/*
 * Logs a failed assertion as two error lines and returns; null strings become empty, since %s
 * needs a valid pointer.
 */
#include "Common/GameLog.h"

namespace game {

void assertFailed(const char* file, const char* function, int line, const char* message) {
    VLOGE("Assert", "Assert failed: %s", message ? message : "");
    VLOGE("Assert", "%s function:%s line:%d", file ? file : "", function ? function : "", line);
}

}  // namespace game
