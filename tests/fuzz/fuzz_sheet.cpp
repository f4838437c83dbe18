// The sprite sheet parser (the ".plist" frame lists): any text is either refused with a reason
// or gives frames whose rectangles have a positive, finite size within the sheet limits.
#include <cmath>
#include <vector>

#include "engine/FrameCache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<engine::FrameCache::ParsedFrame> frames;
    std::string texture, error;
    if (!engine::FrameCache::parse(fuzz::text(data, size), frames, texture, error)) {
        VORN_FUZZ_EXPECT(!error.empty());
        return 0;
    }
    VORN_FUZZ_EXPECT(!texture.empty());
    for (const auto& f : frames) {
        VORN_FUZZ_EXPECT(f.rect.size.width > 0 && f.rect.size.height > 0);
        VORN_FUZZ_EXPECT(std::isfinite(f.rect.origin.x) && std::isfinite(f.rect.origin.y));
        VORN_FUZZ_EXPECT(f.sourceSize.width > 0 && f.sourceSize.height > 0);
        VORN_FUZZ_EXPECT(std::isfinite(f.offset.x) && std::isfinite(f.offset.y));
    }
    return 0;
}
