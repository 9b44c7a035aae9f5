#include "about/moon_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace sw::ui {

QImage DrawMoon(const TMoonPhase& phase, int size, TMoonStyle style) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor lit = style == TMoonStyle::Classic ? QColor(240, 240, 240) : QColor(255, 244, 170);
    const QColor dark = style == TMoonStyle::Classic ? QColor(20, 20, 20) : QColor(30, 40, 90);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
    const qreal radius = disc.width() / 2;
    const QPointF centre = disc.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawEllipse(disc);

    // The lit part: the half facing the sun, widened or narrowed by the terminator, an ellipse
    // whose half-width is the radius times the cosine of the elongation.
    const double cosine = std::cos(phase.Elongation * std::numbers::pi / 180.0);
    const qreal terminator = radius * std::fabs(cosine);
    const bool right = phase.Waxing;
    QPainterPath half;
    half.moveTo(centre.x(), centre.y() - radius);
    half.arcTo(disc, 90, right ? -180 : 180);
    half.closeSubpath();
    QPainterPath ellipse;
    ellipse.addEllipse(centre, terminator, radius);
    // A crescent (less than half lit) is the half less the ellipse; a gibbous moon the half
    // and the ellipse.
    // At the quarters the terminator is a straight line: the half alone (a flat ellipse
    // confuses the path arithmetic).
    const QPainterPath shape = terminator < 0.25 ? half
                               : cosine > 0      ? half.subtracted(ellipse)
                                                 : half.united(ellipse);
    painter.setBrush(lit);
    painter.drawPath(shape);
    return image;
}

}  // namespace sw::ui
