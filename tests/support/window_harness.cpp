#include "support/window_harness.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/message_label.h"

namespace sw::test {

QString TWindowHarness::text(const char* name) const {
    if (auto* field = Window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
        return field->text();
    }
    if (auto* message = Window->findChild<ui::TMessageLabel*>(QString::fromLatin1(name))) {
        return message->text();
    }
    return find<QLabel>(name)->text();
}

}  // namespace sw::test
