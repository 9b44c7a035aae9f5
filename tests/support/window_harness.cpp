#include "support/window_harness.h"

#include <QLabel>
#include <QLineEdit>

namespace sw::test {

QString TWindowHarness::text(const char* name) const {
    if (auto* field = Window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
        return field->text();
    }
    return find<QLabel>(name)->text();
}

}  // namespace sw::test
