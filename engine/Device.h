// Device: what the engine asks of the device: the wall clock and local time, the language,
// and the random device. Each is replaceable, so that the headless mode and the tests run on a
// fake clock and a seeded random source.
//
// Ownership and lifecycle: one process-wide context, `Device::instance()`, created on first use
// and never freed; it owns the current clock and random source (shared pointers, so a test
// keeps a handle on the fake it installed). Thread: main thread, except now(), which any
// thread may call.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace engine {

// A source of wall-clock time. now() is seconds since 1970 (UTC), with fractions.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // The offset of local time from UTC at time `t`, in seconds (east positive).
    virtual long utcOffset(double t) const = 0;
};

// The real clock: the system time and the TZ rules of the C library.
class SystemClock : public Clock {
  public:
    double now() const override;
    long utcOffset(double t) const override;
};

// A clock that moves only when told: set(), advance(). Until a set() gives an offset, local
// time follows the TZ rules like the system clock.
class FakeClock : public Clock {
  public:
    explicit FakeClock(double start);
    double now() const override;
    long utcOffset(double t) const override;
    void set(double t);
    void set(double t, long utcOffsetSeconds);
    void advance(double seconds);

  private:
    // The time is read without the lock (any thread, several times a frame); the lock orders
    // the writers and guards the offset.
    mutable std::mutex mutex_;
    std::atomic<double> now_;
    bool hasOffset_ = false;
    long offset_ = 0;
};

// A source of 32-bit random numbers.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0;
};

// Non-deterministic: std::random_device seeds a Mersenne twister.
class DeviceRandom : public RandomSource {
  public:
    DeviceRandom();
    uint32_t next() override { return engine_(); }

  private:
    std::mt19937 engine_;
};

// Deterministic for a seed: the same seed gives the same sequence on every machine.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    uint32_t next() override { return engine_(); }

  private:
    std::mt19937 engine_;
};

class Device {
  public:
    static Device& instance();

    // Seconds since 1970 (UTC) of the current clock. Thread: any.
    double now() const;
    // now() in whole seconds (truncated), held within the years 1 to 9999 (a clock beyond them,
    // or NaN, is no time: NaN reads as 0), so callers never convert an unusable double.
    // Thread: any.
    int64_t nowSeconds() const;
    // Local broken-down time of `t` (default: now) under the clock's offset.
    std::tm localTime() const;
    std::tm localTime(double t) const;

    // Two-letter language code of the device ("ja", "en"), from LANG on the desktop; "en"
    // when unknown. setLanguage() overrides it.
    std::string language() const;
    void setLanguage(const std::string& code);

    // Replace the clock or the random source; null restores the real one. A clock once set
    // is kept until the process ends (so that now() can read it on any thread without a lock;
    // a run sets a handful).
    void setClock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    void setRandom(std::shared_ptr<RandomSource> source);

    // A uniform 32-bit number; an integer in [lo, hi] (inclusive, hi >= lo); a float in
    // [lo, hi).
    uint32_t random();
    int randomInt(int lo, int hi);
    double randomReal(double lo, double hi);

  private:
    Device();
    mutable std::mutex mutex_;
    std::shared_ptr<Clock> clock_;
    // The clock now() reads: clock_'s, and every clock set before it stays alive in kept_.
    std::atomic<const Clock*> current_{nullptr};
    std::vector<std::shared_ptr<Clock>> kept_;
    std::shared_ptr<RandomSource> random_;
    std::string language_;
};

}  // namespace engine
