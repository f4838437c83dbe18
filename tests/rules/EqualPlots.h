// EqualPlots: the configuration body the rules' tests start from — nine equal plots, each key
// one value for all nine — so that a test states only what it changes. Values in the file's own
// units: "price_ini" 1 x 1000^"price_ini_sub" (1,000 coins to open), a level-up base of 100 with
// "costup" / 1000 of it added a level, takings of 10 a 60-second cycle, a smile factor 0.5 x
// 1000^"gold_blend_sub", guests speeding a cycle up by 30 frames.
#pragma once

#include <string>

namespace rulestest {

struct EqualPlots {
    std::string costup = "400";
    std::string inflation = "10";
    std::string goldBlendSub = "0";
    std::string extra;  // further keys, each with its leading comma
};

// "[v,v,v,v,v,v,v,v,v]".
inline std::string nineOf(const std::string& v) {
    std::string a = "[";
    for (int i = 0; i < 9; ++i) a += (i ? "," : "") + v;
    return a + "]";
}

inline std::string equalPlots(const EqualPlots& p = {}) {
    return "{\"costup\":" + nineOf(p.costup) + ",\"price_ini\":" + nineOf("1") +
           ",\"price_ini_sub\":" + nineOf("1") + ",\"levelup_cost_ini\":" + nineOf("100") +
           ",\"levelup_cost_ini_sub\":" + nineOf("0") + ",\"inflation\":" + nineOf(p.inflation) +
           ",\"produce_ini\":" + nineOf("10") + ",\"produce_ini_sub\":" + nineOf("0") +
           ",\"produce_interval\":" + nineOf("60") + ",\"gold_blend\":" + nineOf("0.5") +
           ",\"gold_blend_sub\":" + nineOf(p.goldBlendSub) + ",\"human_speedup\":" + nineOf("30") +
           p.extra + "}";
}

}  // namespace rulestest
