// The tickets of long work (platform::Runs): a run ends or is cancelled only
// through its own ticket or a cancel of all, never through a ticket of
// another run. And the throttle that decides how often such work tells its
// window (platform::Throttle).
#include "platform/Runs.h"
#include "platform/Throttle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

using platform::Runs;

// Ending an older run's ticket, in every way a ticket ends, leaves the newer
// run under way; today's runs nest, but a run kept past a newer one must not
// end it.
TEST(Runs, EndingAnOlderTicketLeavesTheNewerRunUnderWay) {
    enum class Way { EndCalled, Destroyed, MovedFromDestroyed, MovedToDestroyed };
    for (const Way way :
         {Way::EndCalled, Way::Destroyed, Way::MovedFromDestroyed, Way::MovedToDestroyed}) {
        SCOPED_TRACE(static_cast<int>(way));
        Runs runs;
        std::optional<Runs::Ticket> older(runs.Start());
        std::optional<Runs::Ticket> moved;
        if (way == Way::MovedFromDestroyed || way == Way::MovedToDestroyed)
            moved.emplace(std::move(*older));
        Runs::Ticket newer = runs.Start();
        switch (way) {
        case Way::EndCalled:
            older->End();
            break;
        case Way::Destroyed:
        case Way::MovedFromDestroyed:
            older.reset();
            break;
        case Way::MovedToDestroyed:
            moved.reset();
            break;
        }
        EXPECT_TRUE(runs.Running());
        EXPECT_TRUE(newer.Current());
        EXPECT_TRUE(newer.Latest());
        newer.End();
        EXPECT_FALSE(runs.Running());
    }
}

TEST(Runs, OwnEndCancelAndNewStart) {
    Runs runs;
    EXPECT_FALSE(runs.Running());
    {
        Runs::Ticket first = runs.Start();
        EXPECT_TRUE(runs.Running());
        const Runs::Mark mark = runs.Now();
        Runs::Ticket second = runs.Start();
        EXPECT_FALSE(first.Latest());
        EXPECT_FALSE(mark.Latest());
        EXPECT_TRUE(first.Current()); // a newer run does not cancel an older one

        runs.CancelAll();
        EXPECT_FALSE(first.Current());
        EXPECT_FALSE(second.Current());
        EXPECT_FALSE(runs.Running());

        Runs::Ticket third = runs.Start(); // started inside the cancelled ones
        EXPECT_TRUE(third.Current());
        EXPECT_TRUE(runs.Running());
        second.End(); // a cancelled run that ends after a newer one started
        EXPECT_TRUE(runs.Running());
    }
    EXPECT_FALSE(runs.Running()); // the newest ticket ended with its scope
}

// What is tied to a run stops when that run is cancelled, once, and never
// after its tie went; a run started for another run is cancelled with it,
// but its own cancel leaves the other run under way.
TEST(Runs, TiesAndRunsStartedForARunStopWithIt) {
    Runs runs;
    int stops = 0;
    {
        Runs::Ticket older = runs.Start();
        const Runs::Tie kept = older.Bind([&] { ++stops; });
        {
            const Runs::Tie gone = older.Bind([&] { stops += 100; });
        }
        Runs::Ticket newer = runs.Start();
        const Runs::Tie ofNewer = newer.Bind([&] { stops += 10; });
        runs.CancelAll();
        EXPECT_EQ(stops, 11);
        runs.CancelAll();
        EXPECT_EQ(stops, 11) << "a stop is called once";
        const Runs::Tie late = older.Bind([&] { ++stops; });
        EXPECT_EQ(stops, 12) << "tied to a cancelled run: stopped at once";
    }

    Runs own;
    Runs::Ticket outer = runs.Start();
    {
        Runs::Ticket inner = own.Start(outer);
        const Runs::Tie walk = inner.Bind([&] { stops = 0; });
        own.CancelAll();
        EXPECT_FALSE(inner.Current());
        EXPECT_EQ(stops, 0);
        EXPECT_TRUE(outer.Current()) << "the inner cancel leaves the outer run";
    }
    stops = 1;
    Runs::Ticket inner = own.Start(outer);
    const Runs::Tie walk = inner.Bind([&] { stops = 0; });
    runs.CancelAll();
    EXPECT_FALSE(inner.Current());
    EXPECT_EQ(stops, 0) << "what is tied to the inner run stops with the outer";
    EXPECT_FALSE(own.Start(outer).Current()) << "started for a cancelled run";
}

// How often long work tells its window: given ticks in, whether it is due.
TEST(Throttle, TellsAtItsIntervalAndNoOftenerThanItsShareOfTheTellingsCost) {
    struct Step {
        const char* what;
        std::uint32_t now;
        bool due;
        std::uint32_t toldUntil; // a telling from now to this tick (0: none)
    };
    const struct {
        std::uint32_t interval, share;
        std::vector<Step> steps;
    } cases[] = {
        // The search's 250 ms: due from the first tick on, then by the interval.
        {250,
         0,
         {{"never told", 7, true, 7},
          {"too soon", 256, false, 0},
          {"the interval", 257, true, 300},
          {"from the telling's end", 549, false, 0},
          {"", 550, true, 0}}},
        // The index builder's 500 ms and a tenth: a telling of 80 ms makes 800.
        {500,
         10,
         {{"", 1000, true, 1010},
          {"the interval", 1510, true, 1590},
          {"ten times the cost", 2389, false, 0},
          {"", 2390, true, 2391},
          {"the interval again", 2890, false, 0},
          {"", 2891, true, 0}}},
        // The tick count wraps around after 49.7 days.
        {100,
         0,
         {{"", 0xFFFFFFC0u, true, 0xFFFFFFC0u}, {"", 0x20u, false, 0}, {"", 0x24u, true, 0}}},
    };
    for (const auto& c : cases) {
        platform::Throttle throttle(c.interval, c.share);
        for (const Step& s : c.steps) {
            EXPECT_EQ(throttle.Due(s.now), s.due)
                << c.interval << " ms at " << s.now << ": " << s.what;
            if (s.toldUntil) throttle.Told(s.now, s.toldUntil);
        }
    }
}
