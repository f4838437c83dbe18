// The big numbers: parsing decimal text as the store holds it, the bound, the display text and
// the conversions from mantissa/exponent pairs and decimal floats. The input is a decimal text,
// optionally followed by a line break and 12 bytes taken as a mantissa (a double) and an
// exponent (an int). Properties: what parses prints back as the same number; a stored text
// reads within the bound; every display text is non-empty; a conversion of a pair or a float
// never leaves the bound.
#include <cstring>

#include "Common/BigNumber.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string all = fuzz::text(data, size);
    size_t cut = all.find('\n');
    std::string text = all.substr(0, cut);
    std::string rest = cut == std::string::npos ? "" : all.substr(cut + 1);

    cpp_int stored;
    StoredBig how = parseStoredBig(text, stored);
    if (how != StoredBig::NotANumber) {
        VORN_FUZZ_EXPECT(stored <= bigBound() && stored >= -bigBound());
        VORN_FUZZ_EXPECT(!numSeparate(stored).empty());
        cpp_int again;
        VORN_FUZZ_EXPECT(parseDecimal(to_string_big(stored), again) && again == stored);
    }
    // Plain parsing is for the game's own texts: keep them to the size the game writes.
    if (text.size() <= 400) {
        cpp_int value;
        if (parseDecimal(text, value)) {
            VORN_FUZZ_EXPECT(value.str() == to_string_big(value));
            VORN_FUZZ_EXPECT(!numSeparate(value).empty());
            if (how == StoredBig::Ok) VORN_FUZZ_EXPECT(value == stored);
        }
    }
    // The same text as a decimal float (its own parser throws on what it cannot read).
    if (text.size() <= 200) {
        try {
            cpp_dec_float_50 x(text);
            cpp_int floored = decFloatToCppint(x);
            VORN_FUZZ_EXPECT(floored <= bigBound() && floored >= -bigBound());
        } catch (const std::exception&) {
        }
    }
    if (rest.size() >= 12) {
        double m;
        int e;
        std::memcpy(&m, rest.data(), sizeof m);
        std::memcpy(&e, rest.data() + 8, sizeof e);
        cpp_int c = getConvertCppint(m, e);
        VORN_FUZZ_EXPECT(!c.str().empty());
        cpp_dec_float_50 d = getConvertCppDecFloat(m, e);
        cpp_int fromFloat = decFloatToCppint(d);
        VORN_FUZZ_EXPECT(fromFloat <= bigBound() && fromFloat >= -bigBound());
    }
    return 0;
}
