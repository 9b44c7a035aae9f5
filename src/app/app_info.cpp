/*
 * Supplies the facts and texts the program reports about itself: versions, build date, system
 * details, and the paths of its manual and settings. The functions keep no state between calls and
 * mostly answer with a fallback text or path when a source is unavailable. Dates go through one
 * fixed English locale, and InformationItem gathers the other answers into a numbered cycle.
 */
#include "app/app_info.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

// The build sets the version and the comment from the project's declaration.
#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif
#ifndef SW_COMMENTS
#define SW_COMMENTS ""
#endif

namespace sw::app {

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

QString userName() {
    // The account record lies in storage that a later lookup may overwrite, so the name is copied
    // into a QString right away. USER is consulted only when the lookup yields no name.
    if (const passwd* account = getpwuid(getuid());
        account != nullptr && account->pw_name != nullptr) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return qEnvironmentVariable("USER", QStringLiteral("unknown"));
}

QString processorModel() {
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A blank line still holds its newline, so an empty result means the end of the file or a
        // failed read. The first matching line is enough, as the entry repeats for each processor.
        for (QByteArray line = cpuinfo.readLine(); !line.isEmpty(); line = cpuinfo.readLine()) {
            if (line.startsWith("model name")) {
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
            }
        }
    }
    // Some architectures list no "model name"; the architecture's name then stands in.
    return QSysInfo::currentCpuArchitecture();
}

}  // namespace

QString ProductVersion() {
    return QStringLiteral(SW_VERSION);
}

QString FileVersion() {
    return QStringLiteral(SW_VERSION ".0");
}

QString ProductComments() {
    return QStringLiteral(SW_COMMENTS);
}

QString FormatBuildDate(const QDateTime& when) {
    // The quotes keep "at" from being read as format letters, and "ap" switches to the 12-hour
    // clock: 13:05 shows as 1:05 pm.
    return QStringLiteral("Built ") +
           kEnglish.toString(when, QStringLiteral("dddd, MMMM d, yyyy 'at' h:mm ap"));
}

QString MakeBuildString(const QString& programPath) {
    const QFileInfo program(programPath);
    if (!program.exists() || !program.lastModified().isValid()) {
        return QStringLiteral("cannot determine file Date");
    }
    return FormatBuildDate(program.lastModified());
}

QString FormatStatusDateTime(const QDateTime& when) {
    return QLatin1Char(' ') + kEnglish.toString(when, QStringLiteral("dddd MMMM d, yyyy h:mm ap")) +
           QLatin1Char(' ');
}

QString InformationItem(int index) {
    switch (index % kInformationItems) {
        case 0:
            return QStringLiteral("User: ") + userName();
        case 1:
            return QStringLiteral("System directory: /usr");
        case 2:
            return QStringLiteral("Current directory: ") + QDir::currentPath();
        case 3:
            return QStringLiteral("Computer: ") + QSysInfo::machineHostName();
        case 4:
            return QStringLiteral("Platform: ") + QSysInfo::prettyProductName() +
                   QStringLiteral(", ") + QSysInfo::kernelType() + QLatin1Char(' ') +
                   QSysInfo::kernelVersion();
        case 5:
            return QStringLiteral("Processors: ") + QString::number(QThread::idealThreadCount());
        case 6:
            return QStringLiteral("Processor: ") + processorModel();
        case 7:
            return QStringLiteral("Product: ") + kProductName;
        case 8:
            return QStringLiteral("Product version: ") + ProductVersion();
        case 9:
            return QStringLiteral("File version: ") + FileVersion();
        default:
            return kCopyright;
    }
}

QString HelpFilePath(const QString& programPath) {
    const QDir folder = QFileInfo(programPath).absoluteDir();
    // Beside the program in the build tree; in share/sectorwise once installed.
    const QString beside = folder.filePath(kHelpManual);
    // For a program in /usr/bin this gives /usr/share/sectorwise/help/index.html, cleanPath having
    // removed the "..".
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral("../share/sectorwise/") + kHelpManual));
    // The copy beside the program wins when both exist, and its path is also returned when neither
    // does, so the result may name a missing file.
    return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed;
}

QString SettingsFilePath() {
    // The generic location does not include the application's name, so renaming the application
    // does not move the settings.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(kSettingsFileName);
}

// Case and surrounding blanks do not matter: " yes " reads as true. Anything else, such as "1" or
// a missing value, gives the fallback.
bool ReadIniBool(const QVariant& stored, bool fallback) {
    const QString text = stored.toString().trimmed().toUpper();
    if (text == QLatin1String("TRUE") || text == QLatin1String("YES") ||
        text == QLatin1String("Y")) {
        return true;
    }
    if (text == QLatin1String("FALSE") || text == QLatin1String("NO") ||
        text == QLatin1String("N")) {
        return false;
    }
    return fallback;
}

}  // namespace sw::app
