/*
 * Scales a picture into a window rectangle with tables worked out beforehand. setUp() fills one
 * Tap per window column and row; scale() combines a row's tap with a column's tap for each pixel,
 * and cover() searches the same tables to find the window pixels that a changed picture area
 * reaches. Both therefore need setUp() first, and scale() refuses a picture of another size. The
 * SSE2 loop and the plain loop do the same integer arithmetic, so they give equal pixels.
 */
#include "engine/FrameScaler.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

void FrameScaler::taps(int from, int to, std::vector<Tap>& out) {
    out.resize(static_cast<size_t>(std::max(to, 0)));
    for (int i = 0; i < to; ++i) {
        // The window pixel's centre in picture pixels, measured from the first one's centre.
        const double at = (i + 0.5) * from / to - 0.5;
        const double base = std::floor(at);
        int first = static_cast<int>(base);
        int weight = static_cast<int>(std::lround((at - base) * 256));
        // A fraction just under 1 rounds to 256. Moving on to the next pixel with weight 0 keeps
        // weights within 0..255, and weight 0 tells cover() that second has no part in the result.
        if (weight == 256) {
            ++first;
            weight = 0;
        }
        // Taken before first is clamped: at the left edge first is -1 and second must be 0. Worked
        // out from the clamped value it would be 1 and mix in a pixel too far right.
        int second = first + 1;
        first = std::clamp(first, 0, from - 1);
        second = std::clamp(second, 0, from - 1);
        out[static_cast<size_t>(i)] = Tap{first, second, weight};
    }
}

// An empty target gives empty tables. scale() clips its writes to the target alone, so the target
// has to lie within the window's surface.
void FrameScaler::setUp(int pictureW, int pictureH, const SDL_Rect& target) {
    pictureW_ = pictureW;
    pictureH_ = pictureH;
    target_ = target;
    taps(pictureW, target.w, columns_);
    taps(pictureH, target.h, rows_);
}

SDL_Rect FrameScaler::cover(const SDL_Rect& part) const {
    // The taps grow with the window pixel: the window pixels that mix a picture pixel of the
    // part run from the first whose last tap reaches it to the last whose first tap is in it.
    auto span = [](const std::vector<Tap>& taps, int a, int b, int& lo, int& hi) {
        auto reach = [](const Tap& t) { return t.weight > 0 ? t.second : t.first; };
        // Binary search, which relies on the taps not decreasing. With the 2 to 4 table and
        // picture pixel 1 (a = 1, b = 2), lo is 1 and hi is 3: window pixels 1 to 3 mix it.
        lo = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                                   [&](const Tap& t) { return reach(t) < a; }) -
                              taps.begin());
        hi = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                                   [&](const Tap& t) { return t.first < b; }) -
                              taps.begin()) -
             1;
    };
    int x0, x1, y0, y1;
    span(columns_, part.x, part.x + part.w, x0, x1);
    span(rows_, part.y, part.y + part.h, y0, y1);
    // Happens when shrinking passes over pixels: from 8 to 2 the taps mix pixels 1, 2 and 5, 6, so
    // for pixel 3 alone lo is 1 and hi is 0.
    if (x1 < x0 || y1 < y0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{target_.x + x0, target_.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool FrameScaler::scale(const SDL_Surface* picture, SDL_Surface* window,
                        const SDL_Rect& part) const {
    if (!picture || !window || picture->w != pictureW_ || picture->h != pictureH_ ||
        picture->format->format != SDL_PIXELFORMAT_RGBA32 || window->format->BytesPerPixel != 4)
        return false;
    SDL_Rect area;
    // Nothing to draw counts as success; false is kept for unsuitable surfaces.
    if (!SDL_IntersectRect(&part, &target_, &area)) return true;
    const SDL_PixelFormat* f = window->format;
    const int rShift = f->Rshift, gShift = f->Gshift, bShift = f->Bshift;
    // The window pixel is made opaque where the format has alpha bits; the picture's own alpha is
    // dropped.
    const uint32_t alpha = f->Amask;
    const auto* src = static_cast<const uint8_t*>(picture->pixels);
    // Two channels at a time: red and blue (bytes 0 and 2 of a picture pixel) in one word,
    // green alone, each mixed in 8.8 fixed point.
    auto mix = [](uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t mask) {
        // The two weights add up to 256, so a channel's sum is at most 255 * 256 = 65280 and does
        // not carry into its neighbour. The last mask removes the upper channel's fraction bits,
        // which the shift moves down. Example: 100 and 200 with weights 192 and 64 give 32000 >> 8
        // = 125.
        return (((a & mask) * wa + (b & mask) * wb) >> 8) & mask;
    };
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Tap& ty = rows_[static_cast<size_t>(y - target_.y)];
        const auto* row0 =
            reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(ty.first) * picture->pitch);
        const auto* row1 = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(ty.second) *
                                                                       picture->pitch);
        const uint32_t wy = static_cast<uint32_t>(ty.weight), vy = 256 - wy;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(window->pixels) +
                                                static_cast<size_t>(y) * window->pitch);
        int x = area.x;
#ifdef __SSE2__
        if (rShift % 8 == 0 && gShift % 8 == 0 && bShift % 8 == 0) {
            // Eight 16-bit lanes: the four channels of two picture pixels side by side.
            const __m128i zero = _mm_setzero_si128();
            // The arguments run from the highest lane to the lowest, so vy falls on the lower four
            // lanes, where the upper row's pixel is placed below.
            const __m128i vertical = _mm_set_epi16(static_cast<short>(wy), static_cast<short>(wy),
                                                   static_cast<short>(wy), static_cast<short>(wy),
                                                   static_cast<short>(vy), static_cast<short>(vy),
                                                   static_cast<short>(vy), static_cast<short>(vy));
            for (; x < area.x + area.w; ++x) {
                const Tap& tx = columns_[static_cast<size_t>(x - target_.x)];
                const short wx = static_cast<short>(tx.weight), vx = static_cast<short>(256 - wx);
                const __m128i horizontal = _mm_set_epi16(wx, wx, wx, wx, vx, vx, vx, vx);
                const __m128i top = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row0[tx.first])),
                                       _mm_cvtsi32_si128(static_cast<int>(row0[tx.second]))),
                    zero);
                const __m128i bottom = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row1[tx.first])),
                                       _mm_cvtsi32_si128(static_cast<int>(row1[tx.second]))),
                    zero);
                // Products reach at most 65280, so the low 16 bits hold them whole, as long as
                // they are read as unsigned: hence the logical shifts.
                __m128i t = _mm_mullo_epi16(top, horizontal);
                __m128i b = _mm_mullo_epi16(bottom, horizontal);
                // Shifting by 8 bytes lays the second pixel over the first; after the addition the
                // lower four lanes hold the mixed pixel, and the upper ones are ignored.
                t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_si128(t, 8)), 8);
                b = _mm_srli_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), 8);
                __m128i m = _mm_mullo_epi16(_mm_unpacklo_epi64(t, b), vertical);
                m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
                const uint32_t rgba =
                    static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, zero)));
                // Picture bytes r, g, b, a: the word's low byte is red (little-endian only, as
                // every machine with SSE2 is).
                out[x] = ((rgba & 0xFF) << rShift) | (((rgba >> 8) & 0xFF) << gShift) |
                         (((rgba >> 16) & 0xFF) << bShift) | alpha;
            }
        }
#endif
        // Goes on from the x the SSE2 loop left: after that loop nothing remains, otherwise the
        // whole row is done here.
        for (; x < area.x + area.w; ++x) {
            const Tap& tx = columns_[static_cast<size_t>(x - target_.x)];
            const uint32_t wx = static_cast<uint32_t>(tx.weight), vx = 256 - wx;
            const uint32_t a = row0[tx.first], b = row0[tx.second];
            const uint32_t c = row1[tx.first], d = row1[tx.second];
            // Bytes in memory r, g, b, a: red is the word's low byte on a little-endian
            // machine, its high one on a big-endian one.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            constexpr int kRb = 0, kG = 8;
#else
            constexpr int kRb = 8, kG = 16;
#endif
            const uint32_t rb =
                mix(mix(a >> kRb, b >> kRb, vx, wx, 0x00FF00FF),
                    mix(c >> kRb, d >> kRb, vx, wx, 0x00FF00FF), vy, wy, 0x00FF00FF);
            const uint32_t g = mix(mix(a >> kG, b >> kG, vx, wx, 0xFF),
                                   mix(c >> kG, d >> kG, vx, wx, 0xFF), vy, wy, 0xFF);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            const uint32_t r = rb & 0xFF, bl = rb >> 16;
#else
            const uint32_t r = rb >> 16, bl = rb & 0xFF;
#endif
            out[x] = (r << rShift) | (g << gShift) | (bl << bShift) | alpha;
        }
    }
    return true;
}

// Maps edges, not pixel centres, and does not clamp: with a target at x 100, 400 wide, and a
// picture 200 wide, window x 300 gives 100. An empty target divides by 1 instead of 0.
void FrameScaler::toPicture(float x, float y, float& px, float& py) const {
    const float w = target_.w > 0 ? static_cast<float>(target_.w) : 1;
    const float h = target_.h > 0 ? static_cast<float>(target_.h) : 1;
    px = (x - target_.x) * pictureW_ / w;
    py = (y - target_.y) * pictureH_ / h;
}

}  // namespace engine
