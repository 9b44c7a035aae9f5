#include "about/moon_phase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw {
namespace {

TEST(MoonPhaseTest, JulianDaysOfKnownMoments) {
    EXPECT_DOUBLE_EQ(JulianDay(2000, 1, 1, 12), 2451545.0);
    EXPECT_DOUBLE_EQ(JulianDay(1957, 10, 4, 19.44), 2436116.31);
    EXPECT_DOUBLE_EQ(JulianDay(1987, 1, 27), 2446822.5);
}

// Published times (UTC) of new moons, quarters and full moons, several of them eclipses: the
// computed phase is within half an hour of each (the moon moves 12.19 degrees a day).
TEST(MoonPhaseTest, MatchesPublishedPhases) {
    struct Case {
        int Year, Month, Day;
        double Hours;
        double Elongation;  // 0 new, 90 first quarter, 180 full, 270 last quarter
    };
    const Case cases[] = {
        {2000, 1, 6, 18 + 14 / 60.0, 0},     // new moon
        {2000, 1, 21, 4 + 40 / 60.0, 180},   // full moon, total lunar eclipse
        {2017, 8, 21, 18 + 30 / 60.0, 0},    // new moon, total solar eclipse
        {2021, 5, 26, 11 + 14 / 60.0, 180},  // full moon, total lunar eclipse
        {2022, 11, 8, 11 + 2 / 60.0, 180},   // full moon, total lunar eclipse
        {2024, 1, 4, 3 + 30 / 60.0, 270},    // last quarter
        {2024, 1, 18, 3 + 53 / 60.0, 90},    // first quarter
        {2024, 1, 25, 17 + 54 / 60.0, 180},  // full moon
        {2024, 4, 8, 18 + 21 / 60.0, 0},     // new moon, total solar eclipse
        {2025, 3, 14, 6 + 55 / 60.0, 180},   // full moon, total lunar eclipse
        {2026, 8, 12, 17 + 37 / 60.0, 0},    // new moon, total solar eclipse
    };
    const double halfAnHour = 360.0 / kSynodicMonthDays / 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                     std::to_string(c.Day));
        const TMoonPhase phase = MoonPhaseAt(JulianDay(c.Year, c.Month, c.Day, c.Hours));
        double off = std::fabs(phase.Elongation - c.Elongation);
        off = std::min(off, 360 - off);
        EXPECT_LT(off, halfAnHour) << phase.Elongation;
    }
}

TEST(MoonPhaseTest, LitFractionAndSideFollowThePhase) {
    const double newMoon = JulianDay(2024, 4, 8, 18 + 21 / 60.0);
    struct Case {
        double Days;  // after that new moon
        double Lit;   // about
        bool Waxing;
    };
    const Case cases[] = {{0.3, 0.0, true},    {3.7, 0.12, true},  {7.4, 0.5, true},
                          {15.8, 0.97, false}, {22.1, 0.5, false}, {27, 0.05, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Days);
        const TMoonPhase phase = MoonPhaseAt(newMoon + c.Days);
        EXPECT_NEAR(phase.Illuminated, c.Lit, 0.08);
        EXPECT_EQ(phase.Waxing, c.Waxing);
        EXPECT_NEAR(phase.AgeDays, c.Days, 1.0);
    }
}

}  // namespace
}  // namespace sw
