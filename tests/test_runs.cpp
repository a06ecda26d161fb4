// The tickets of long work (platform::Runs): a run ends or is cancelled only
// through its own ticket or a cancel of all, never through a ticket of
// another run.
#include "platform/Runs.h"

#include <gtest/gtest.h>

#include <optional>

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
