#include "about/moon_phase.h"

#include <cmath>
#include <numbers>

namespace sw {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

double normalised(double degrees) {
    const double angle = std::fmod(degrees, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

double sine(double degrees) {
    return std::sin(degrees * kDegree);
}

}  // namespace

double JulianDay(int year, int month, int day, double hours) {
    // The Gregorian calendar's Julian day, with January and February counted as months 13 and
    // 14 of the year before.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int century = year / 100;
    const int leap = 2 - century + century / 4;
    return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + leap -
           1524.5 + hours / 24.0;
}

TMoonPhase MoonPhaseAt(double julianDay) {
    const double t = (julianDay - 2451545.0) / 36525.0;  // centuries from J2000.0
    // Mean elements of the moon and the sun, in degrees.
    const double moonLongitude = 218.3164477 + 481267.88123421 * t;
    const double elongation = 297.8501921 + 445267.1114034 * t;
    const double sunAnomaly = 357.5291092 + 35999.0502909 * t;
    const double moonAnomaly = 134.9633964 + 477198.8675055 * t;
    const double latitudeArgument = 93.2720950 + 483202.0175233 * t;
    const double d = elongation;
    const double m = sunAnomaly;
    const double mm = moonAnomaly;
    const double f = latitudeArgument;
    // The largest periodic terms of the moon's longitude.
    const double moon = moonLongitude + 6.288774 * sine(mm) + 1.274027 * sine(2 * d - mm) +
                        0.658314 * sine(2 * d) + 0.213618 * sine(2 * mm) - 0.185116 * sine(m) -
                        0.114332 * sine(2 * f) + 0.058793 * sine(2 * d - 2 * mm) +
                        0.057066 * sine(2 * d - m - mm) + 0.053322 * sine(2 * d + mm) +
                        0.045758 * sine(2 * d - m) - 0.040923 * sine(m - mm) - 0.034720 * sine(d) -
                        0.030383 * sine(m + mm);
    // The sun's longitude: its mean longitude and the equation of the centre.
    const double sun = 280.46646 + 36000.76983 * t + (1.914602 - 0.004817 * t) * sine(m) +
                       0.019993 * sine(2 * m) + 0.000289 * sine(3 * m);
    TMoonPhase phase;
    phase.Elongation = normalised(moon - sun);
    phase.AgeDays = phase.Elongation / 360.0 * kSynodicMonthDays;
    phase.Illuminated = (1 - std::cos(phase.Elongation * kDegree)) / 2;
    phase.Waxing = phase.Elongation < 180.0;
    return phase;
}

}  // namespace sw
