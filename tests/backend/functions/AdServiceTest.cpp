/*
 * Checks how the ad service grants and spends completed views, on a clock held by the fixture. A
 * view is opened for a player and a placement, has to last its length before it is reported, and
 * then counts as a completion that can be taken or returned. Each test builds its own service, so
 * limits and expiry start from nothing.
 */
#include <gtest/gtest.h>

#include "server/ads/AdService.h"

namespace {
// The ad service's own rules and limits, on a clock the test moves.
class AdServiceTest : public ::testing::Test {
protected:
    AdServiceOptions Options() {
        AdServiceOptions options;
        // The service reads the fixture's time through this pointer, so moving "now" takes effect
        // at its next call.
        options.clock = [this] { return now; };
        return options;
    }
    // Moves the clock by exactly the view's length, the earliest moment at which it completes.
    bool Watch(AdService &ads, const std::string &player, const std::string &placement) {
        std::optional<AdService::View> view = ads.OpenView(player, placement);
        if (!view)
            return false;
        now += view->seconds;
        return ads.FinishView(player, view->id, true) == AdService::Finish::Completed;
    }
    double now = 10;
};

TEST_F(AdServiceTest, AViewCompletesOnlyAfterItsLengthAndOnlyForItsOwner) {
    AdService ads(Options());
    auto view = ads.OpenView("p1", "GetX4Reward");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->seconds, 3.0);
    // The wrong player's report must not use the view up: the owner's next report still finds it
    // and gets TooEarly.
    EXPECT_EQ(ads.FinishView("p2", view->id, true), AdService::Finish::Unknown);
    now += 2.99;
    EXPECT_EQ(ads.FinishView("p1", view->id, true), AdService::Finish::TooEarly);
    // A view is over once reported, early or not.
    now += 1;
    EXPECT_EQ(ads.FinishView("p1", view->id, true), AdService::Finish::Unknown);
    EXPECT_EQ(ads.Completions("p1", "GetX4Reward"), 0u);
    EXPECT_FALSE(ads.OpenView("p1", "FreeGold"));
}

TEST_F(AdServiceTest, CompletionsAreUsedOnceKeptBoundedAndForgottenInTime) {
    AdService ads(Options());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Watch(ads, "p1", "OpenPen_1"));
    // Five views were completed, but three are kept per placement.
    EXPECT_EQ(ads.Completions("p1", "OpenPen_1"), 3u);
    EXPECT_TRUE(ads.TakeCompletion("p1", "OpenPen_1"));
    EXPECT_EQ(ads.Completions("p1", "OpenPen_1"), 2u);
    EXPECT_FALSE(ads.TakeCompletion("p1", "GetX4Reward"));
    EXPECT_FALSE(ads.TakeCompletion("p2", "OpenPen_1"));
    ads.ReturnCompletion("p1", "OpenPen_1");
    EXPECT_EQ(ads.Completions("p1", "OpenPen_1"), 3u);
    now += 3601;
    EXPECT_EQ(ads.Completions("p1", "OpenPen_1"), 0u);
    EXPECT_FALSE(ads.TakeCompletion("p1", "OpenPen_1"));
}

TEST_F(AdServiceTest, OpenViewsAreBoundedPerPlayerAndExpire) {
    AdService ads(Options());
    auto first = ads.OpenView("p1", "OpenPen_1");
    auto second = ads.OpenView("p1", "OpenPen_1");
    now += 3;
    // Opening the second view dropped the first, which is unknown although its 3 seconds have
    // passed.
    EXPECT_EQ(ads.FinishView("p1", first->id, true), AdService::Finish::Unknown);
    EXPECT_EQ(ads.FinishView("p1", second->id, true), AdService::Finish::Completed);
    auto late = ads.OpenView("p1", "OpenPen_1");
    now += 601;
    EXPECT_EQ(ads.FinishView("p1", late->id, true), AdService::Finish::Unknown);
}

TEST_F(AdServiceTest, PlayersPastTheLimitForgetTheLongestIdle) {
    AdServiceOptions options = Options();
    options.maxPlayers = 2;
    AdService ads(options);
    ASSERT_TRUE(Watch(ads, "p1", "OpenPen_1"));
    ASSERT_TRUE(Watch(ads, "p2", "OpenPen_1"));
    ASSERT_TRUE(Watch(ads, "p3", "OpenPen_1"));
    // p1 completed first and has been idle longest, so p3's arrival pushes it out of the two
    // places.
    EXPECT_EQ(ads.Completions("p1", "OpenPen_1"), 0u);
    EXPECT_EQ(ads.Completions("p2", "OpenPen_1"), 1u);
    EXPECT_EQ(ads.Completions("p3", "OpenPen_1"), 1u);
}
} // namespace
