// The headless script's parsing: each line's comment and words, the name paths, the ISO times,
// the numbers with the bounds the commands use, and the values of `expect`. Any line either
// fails with an error or gives words; any path, time or JSON either fails or gives a value that
// keeps its promises (32-bit indices, finite times).
#include <cmath>
#include <sstream>

#include "app/NodePaths.h"
#include "app/ScriptRunner.h"
#include "engine/Numbers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(fuzz::text(data, size));
    std::string line;
    while (std::getline(in, line)) {
        std::string code = vorn::ScriptRunner::stripComment(line);
        VORN_FUZZ_EXPECT(code.size() <= line.size());
        std::vector<std::string> words;
        std::string error;
        if (!vorn::ScriptRunner::splitWords(code, words, error)) {
            VORN_FUZZ_EXPECT(!error.empty());
            continue;
        }
        for (const std::string& w : words) {
            std::vector<vorn::PathStep> steps;
            if (vorn::parsePath(w, steps, error)) VORN_FUZZ_EXPECT(!steps.empty());
            double seconds = 0;
            long offset = 0;
            if (vorn::ScriptRunner::parseIsoTime(w, seconds, offset))
                VORN_FUZZ_EXPECT(std::isfinite(seconds) && std::labs(offset) < 86400);
            int64_t n = 0;
            if (engine::parseInteger(w, 0, INT32_MAX, n))
                VORN_FUZZ_EXPECT(n >= 0 && n <= INT32_MAX);
            double r = 0;
            if (engine::parseReal(w, -1e6, 1e6, r)) VORN_FUZZ_EXPECT(std::fabs(r) <= 1e6);
        }
        picojson::value v;
        vorn::ScriptRunner::parseJson(code, v, error);
    }
    return 0;
}
