#pragma once

namespace sw {

// The moon as seen on one day: how far it has come round from new moon.
struct TMoonPhase {
    double Elongation = 0;   // degrees east of the sun, 0 to 360: 0 new, 90 first quarter,
                             // 180 full, 270 last quarter
    double AgeDays = 0;      // days since new moon, 0 to one synodic month
    double Illuminated = 0;  // fraction of the disc lit, 0 to 1
    bool Waxing = true;      // lit on the right, seen from the northern hemisphere
};

inline constexpr double kSynodicMonthDays = 29.530588853;

// The Julian day of a moment given in UTC.
double JulianDay(int year, int month, int day, double hours = 0);

// The phase at Julian day `julianDay`, from the moon's and the sun's ecliptic longitudes by
// their main periodic terms (low-precision ephemeris, within a fraction of a degree; the
// phases fall within a couple of hours of the published times).
TMoonPhase MoonPhaseAt(double julianDay);

}  // namespace sw
