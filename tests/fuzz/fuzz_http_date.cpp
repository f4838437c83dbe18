// The HTTP date parser of the clock check: any text is refused or gives a time from 1970 to
// the end of the year 9999, and the IMF-fixdate of that time reads back as the same time.
#include <ctime>

#include "engine/Http.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double t = -1;
    if (!engine::parseHttpDate(fuzz::text(data, size), t)) return 0;
    VORN_FUZZ_EXPECT(t >= 0 && t <= 253402300800.0);
    time_t whole = static_cast<time_t>(t);
    std::tm tm{};
    gmtime_r(&whole, &tm);
    // A leap second at the very end of 9999 is the first second of a year no date can name.
    if (tm.tm_year + 1900 > 9999) return 0;
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    double again = -1;
    // A leap second (:60) reads as the next second, which prints as :00.
    VORN_FUZZ_EXPECT(engine::parseHttpDate(buf, again) && again == t);
    return 0;
}
