#pragma once

#include <QStringList>
#include <array>

namespace sw::app {

// The quips of the about box, one drawn at random each time it opens.
inline const std::array<QString, 8> kAboutQuips = {
    QStringLiteral("The truth about life is a process of elimination"),
    QStringLiteral("Life is just high school with money"),
    QStringLiteral("Weapons often turn upon the wielder.\nAn army's harvest is a waste of thorns"),
    QStringLiteral("Every byte as it was"),
    QStringLiteral("Hippies use side door-->"),
    QStringLiteral("...You gotta dress for 'em All"),
    QStringLiteral("The TI99-4 What??"),
    QStringLiteral("'Invalid Pointer Exception?'Not in my code, baby!"),
};

// The about box's scrolling text: what the program does, and thanks.
inline const QStringList kAboutSecretText = {
    QString(),
    QString(),
    QString(),
    QStringLiteral("This application views and manages"),
    QStringLiteral("TI diskette DOAD images, "),
    QStringLiteral("TI File-on-Disk or FIAD files"),
    QStringLiteral("with TIFILES headers, and"),
    QStringLiteral("CF7a+ formatted CF cards."),
    QString(),
    QStringLiteral("There may yet be a Help File!"),
    QString(),
    QStringLiteral("Read it for all the issues."),
    QString(),
    QStringLiteral("Heaven help us!"),
    QString(),
    QStringLiteral("And many thanks to our friends:"),
    QStringLiteral("The developers of Qt"),
    QStringLiteral("Our first tester"),
    QStringLiteral("Our keeper of old diskettes"),
    QStringLiteral("The TI-99/4A user community"),
    QStringLiteral("The makers of GoogleTest"),
};

}  // namespace sw::app
