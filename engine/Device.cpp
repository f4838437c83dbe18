#include "engine/Device.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Numbers.h"

namespace engine {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

namespace {

// `t` as a time_t for the C library's calendar functions; values beyond the year 9999 either
// way (1e308) are held there and NaN reads as 1970, so no conversion is undefined.
time_t calendarTime(double t) {
    const int64_t limit = static_cast<int64_t>(kLatestTime);
    return static_cast<time_t>(clampToInt64(t, -limit, limit, 0));
}

}  // namespace

long SystemClock::utcOffset(double t) const {
    time_t tt = calendarTime(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return local.tm_gmtoff;
}

FakeClock::FakeClock(double start) : now_(start) {}

double FakeClock::now() const {
    return now_.load(std::memory_order_relaxed);
}

long FakeClock::utcOffset(double t) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hasOffset_) return offset_;
    }
    return SystemClock().utcOffset(t);
}

void FakeClock::set(double t) {
    VCHECK(std::isfinite(t), return );
    std::lock_guard<std::mutex> lock(mutex_);
    now_.store(t, std::memory_order_relaxed);
}

void FakeClock::set(double t, long utcOffsetSeconds) {
    VCHECK(std::isfinite(t), return );
    std::lock_guard<std::mutex> lock(mutex_);
    now_.store(t, std::memory_order_relaxed);
    hasOffset_ = true;
    offset_ = utcOffsetSeconds;
}

void FakeClock::advance(double seconds) {
    VCHECK(std::isfinite(seconds), return );
    std::lock_guard<std::mutex> lock(mutex_);
    now_.store(now_.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
}

DeviceRandom::DeviceRandom() {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    engine_.seed(seq);
}

Device& Device::instance() {
    static Device device;
    return device;
}

Device::Device()
    : clock_(std::make_shared<SystemClock>()),
      current_(clock_.get()),
      random_(std::make_shared<DeviceRandom>()) {
    const char* lang = std::getenv("LANG");
    std::string l = lang ? lang : "";
    language_ = l.size() >= 2 && l != "C" && l.rfind("POSIX", 0) != 0 ? l.substr(0, 2) : "en";
}

double Device::now() const {
    // Without the lock: the game asks for the time many times a frame.
    return current_.load(std::memory_order_acquire)->now();
}

int64_t Device::nowSeconds() const {
    const int64_t limit = static_cast<int64_t>(kLatestTime);
    return clampToInt64(now(), -limit, limit, 0);
}

std::tm Device::localTime() const {
    return localTime(now());
}

std::tm Device::localTime(double t) const {
    long offset = clock()->utcOffset(t);
    time_t shifted = calendarTime(t) + offset;
    // The game asks every frame; the calendar of a second is worked out once (per thread).
    thread_local struct {
        bool valid = false;
        time_t shifted = 0;
        std::tm tm{};
    } last;
    if (!last.valid || last.shifted != shifted) {
        last.tm = std::tm{};
        gmtime_r(&shifted, &last.tm);
        last.shifted = shifted;
        last.valid = true;
    }
    std::tm out = last.tm;
    out.tm_gmtoff = offset;
    return out;
}

std::string Device::language() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return language_;
}

void Device::setLanguage(const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    language_ = code;
}

void Device::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
    // A reader on another thread may still be inside the old clock's now().
    kept_.push_back(clock_);
    current_.store(clock_.get(), std::memory_order_release);
}

std::shared_ptr<Clock> Device::clock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_;
}

void Device::setRandom(std::shared_ptr<RandomSource> source) {
    std::lock_guard<std::mutex> lock(mutex_);
    random_ = source ? std::move(source) : std::make_shared<DeviceRandom>();
}

uint32_t Device::random() {
    std::lock_guard<std::mutex> lock(mutex_);
    return random_->next();
}

int Device::randomInt(int lo, int hi) {
    VCHECK(hi >= lo, return lo);
    // 64-bit arithmetic keeps the span exact for the full int range; the modulo bias of a
    // 32-bit draw is negligible for the game's small spans.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    uint64_t r = (static_cast<uint64_t>(random()) << 32) | random();
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

double Device::randomReal(double lo, double hi) {
    double unit = random() / 4294967296.0;
    return lo + (hi - lo) * unit;
}

}  // namespace engine
