#pragma once

#include <QString>

#include "packed/packed_source.h"
#include "ui/edge/dialogs.h"

class QWidget;

namespace sw::ui {

// Settles which file of a packed file `location` opens: the one it names, the only one it
// holds, or the one the user picks from the list (a dialog titled `title`). False when the
// user cancelled; a packed file holding none is refused as ChosenEntry refuses it.
bool ChoosePackedEntry(TDialogs& dialogs, QWidget* parent, const QString& title,
                       TPackedLocation& location);

// Settles which partition of an IDE disk `location` opens: the one it names (IMAGE:N), the
// only one, or the one the user picks; `location` then names it. False when the user
// cancelled. Any other file is left as it is.
bool ChooseIdePartition(TDialogs& dialogs, QWidget* parent, const QString& title,
                        QString& location);

}  // namespace sw::ui
