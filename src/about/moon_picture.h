#pragma once

#include <QImage>

#include "about/moon_phase.h"

namespace sw::ui {

enum class TMoonStyle { Classic, Colour };

// The moon as it looks in `phase` from the northern hemisphere, `size` pixels square (64, 32
// or 16): the lit part on the right while waxing, on the left while waning, the rest dark;
// the corners transparent. Classic draws white on black, Colour pale yellow on dark blue.
QImage DrawMoon(const TMoonPhase& phase, int size, TMoonStyle style);

}  // namespace sw::ui
