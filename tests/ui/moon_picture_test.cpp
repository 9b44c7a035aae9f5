/*
 * Draws the moon for chosen elongations and checks the resulting pixels. One test samples the
 * middle row at several image sizes to see which side is lit; the other compares exact centre
 * colours of the two styles and the transparency of corners. Both build their input with phaseAt,
 * and the first reads brightness through litAt.
 */
#include <QTest>

#include "about/moon_picture.h"

using sw::TMoonPhase;
using sw::ui::DrawMoon;
using sw::ui::TMoonStyle;

namespace {

// Exactly 180 degrees counts as not waxing, since the comparison is strict.
TMoonPhase phaseAt(double elongation) {
    TMoonPhase phase;
    phase.Elongation = elongation;
    phase.Waxing = elongation < 180;
    return phase;
}

// Whether the pixel at the fraction `x` across the middle row is lit.
bool litAt(const QImage& moon, double x) {
    // The cast truncates: 0.93 of a 16 pixel image is 14.88, so column 14 is read, in row 8.
    const QColor colour = moon.pixelColor(int(x * moon.width()), moon.height() / 2);
    return colour.lightness() > 128;
}

}  // namespace

class MoonPictureTest : public QObject {
    Q_OBJECT

private slots:
    // Seen from the northern hemisphere the waxing moon is lit on the right.
    void litSideFollowsThePhase() {
        struct Case {
            double Elongation;
            std::vector<std::pair<double, bool>> Lit;  // fraction across, lit
        };
        // On an ideal disc the edge of the light crosses the middle row at (1 + cos(elongation)) /
        // 2 while waxing. At 45 degrees that is about 0.85, so the samples at 0.6 and 0.93 lie on
        // either side of it.
        const Case cases[] = {
            {2, {{0.1, false}, {0.5, false}, {0.9, false}}},    // new
            {45, {{0.1, false}, {0.6, false}, {0.93, true}}},   // waxing crescent
            {90, {{0.25, false}, {0.75, true}}},                // first quarter
            {135, {{0.08, false}, {0.4, true}, {0.9, true}}},   // waxing gibbous
            {180, {{0.1, true}, {0.5, true}, {0.9, true}}},     // full
            {225, {{0.1, true}, {0.6, true}, {0.92, false}}},   // waning gibbous
            {270, {{0.25, true}, {0.75, false}}},               // last quarter
            {315, {{0.07, true}, {0.4, false}, {0.9, false}}},  // waning crescent
        };
        for (const int size : {16, 32, 64}) {
            for (const Case& c : cases) {
                const QImage moon = DrawMoon(phaseAt(c.Elongation), size, TMoonStyle::Colour);
                QCOMPARE(moon.size(), QSize(size, size));
                for (const auto& [x, lit] : c.Lit) {
                    QVERIFY2(litAt(moon, x) == lit,
                             qPrintable(QStringLiteral("size %1, %2 deg, x %3")
                                            .arg(size)
                                            .arg(c.Elongation)
                                            .arg(x)));
                }
            }
        }
    }

    void stylesDifferAndCornersStayTransparent() {
        const QImage classic = DrawMoon(phaseAt(180), 32, TMoonStyle::Classic);
        const QImage colour = DrawMoon(phaseAt(180), 32, TMoonStyle::Colour);
        QCOMPARE(classic.pixelColor(16, 16), QColor(240, 240, 240));
        QCOMPARE(colour.pixelColor(16, 16), QColor(255, 244, 170));
        QCOMPARE(DrawMoon(phaseAt(0), 32, TMoonStyle::Classic).pixelColor(16, 16),
                 QColor(20, 20, 20));
        // Opposite corners are sampled, one in each style.
        QCOMPARE(classic.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(colour.pixelColor(31, 31).alpha(), 0);
    }
};

QTEST_MAIN(MoonPictureTest)
#include "moon_picture_test.moc"
