// How often long work tells its window what it has done so far (the finds of
// an index build, a mirror run's counters, the rows of a search): a window
// told too often spends the work's time on drawing. Plain code: the caller
// hands in the ticks (GetTickCount), so that tables of ticks test it.
#pragma once
#include <algorithm>
#include <cstdint>

namespace platform {

class Throttle {
  public:
    // Told again once intervalMs have passed since the last telling ended,
    // and, with a share, not before share times the last telling's own
    // duration (telling then takes at most 1/share of the time).
    explicit Throttle(std::uint32_t intervalMs, std::uint32_t share = 0)
        : interval_(intervalMs), share_(share) {}

    // Whether it is time to tell; true until the first telling. Ticks wrap
    // around after 49.7 days: the unsigned difference stays right.
    bool Due(std::uint32_t now) const {
        if (!told_) return true;
        return now - endedAt_ >= std::max(interval_, share_ * duration_);
    }
    // A telling that ran from start to end (the clock starts from end).
    void Told(std::uint32_t start, std::uint32_t end) {
        told_ = true;
        endedAt_ = end;
        duration_ = end - start;
    }
    void Told(std::uint32_t now) { Told(now, now); }

  private:
    std::uint32_t interval_, share_;
    bool told_ = false;
    std::uint32_t endedAt_ = 0;
    std::uint32_t duration_ = 0;
};

} // namespace platform
