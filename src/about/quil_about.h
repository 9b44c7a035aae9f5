#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>

#include "about/moon_picture.h"

class QDialog;
class QWidget;

namespace sw::ui {

class TfrmQuilAboutBox;

// A set of font styles, as the labels of the about box take them.
struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

enum class TQuilAboutPosition { abpScreen, abpDesktop, abpOwner };
enum class TProgressStyle { Normal, Marquee };

// Where the about box goes: centred in `reference` (or at its top-left corner moved by
// `offset`), then moved wholly into `workArea` where it sticks out.
QPoint AboutBoxPlace(const QRect& reference, const QRect& workArea, const QSize& dialog,
                     bool center, const QPoint& offset);

// The reusable about box: a timed splash screen with a progress bar, or a modal dialog with
// the product's name, version, comment and copyright, a picture of the moon's phase or the
// program's icon, and a panel of scrolling text behind "More...". Set the properties, then
// Execute; each Execute builds a new dialog.
class TQuilAboutBox : public QObject {
    Q_OBJECT
public:
    explicit TQuilAboutBox(QObject* owner = nullptr);
    ~TQuilAboutBox() override;

    QString Title = QStringLiteral("About this program");
    QString ProdName = QStringLiteral("Product name");
    QString ProdVer = QStringLiteral("0.0.0.0");
    QString ProdComment = QStringLiteral("Hello, and thank you for using this program.");
    QString ProdCopyright = QStringLiteral("Copyright (C) the authors");
    QString OtherComments = QStringLiteral("What Th...?");
    bool ProdNameVisvisible = true;
    bool ProdVerVisible = true;
    bool ProdCommentVisible = true;
    bool ProdCopyrightVisible = true;
    bool OtherCommentVisible = false;
    TFontStyles ProdNameSyle{true};
    TFontStyles ProdVersionSyle;
    TFontStyles ProdCommentSyle;
    TFontStyles OtherCommentSyle;
    TFontStyles ProgMessageSyle;
    TFontStyles ProdCopyrightSyle{false, true};
    QString LabelFont = QStringLiteral("Tahoma");
    bool URLVisible = false;
    QString URLCaption;
    QString URLJump;
    bool ShowMoreButton = false;
    bool Timer = true;
    int SleepTime = 1000;
    bool ProgressVisible = false;
    int ProgressMax = 100;
    int ProgressMin = 0;
    int ProgressStep = 10;
    bool ProgressSmooth = false;
    TProgressStyle ProgressStyle = TProgressStyle::Normal;
    QColor ProgressBarcolor;  // invalid: the platform's colour
    QColor ProgressBackcolor;
    QString ProgressMessage;
    QColor FormColor;   // invalid: the system's workspace colour
    QColor PanelColor;  // invalid: the system's highlight colour
    bool LogoVisible = true;
    TMoonStyle MoonStyle = TMoonStyle::Colour;
    int MoonSize = 32;
    QString SecretFont = QStringLiteral("Tahoma");
    int SecretFontSize = 10;
    Qt::Alignment SecretTextAlignment = Qt::AlignHCenter;
    bool CycleSecrets = true;
    QStringList SecretText;
    bool CenterDlg = true;
    TQuilAboutPosition Position = TQuilAboutPosition::abpOwner;
    int DlgLeft = 0;
    int DlgTop = 0;
    // Runs the dialog modally; by default its own event loop. The window passes its dialogs
    // seam so that tests can look at the dialog and close it.
    std::function<void(QDialog&)> RunModal;
    // The date the moon is drawn for; by default now.
    std::function<double()> JulianDayNow;

    void Execute();
    // Splash mode: shows ProgressMessage and moves the bar on by ProgressStep.
    void DoStep();
    // Closes the dialog of the last Execute.
    void Exit();

private:
    void buildDialog(TfrmQuilAboutBox& box) const;
    void place(TfrmQuilAboutBox& box) const;
};

// The dialog of the last Execute, while it exists.
extern QPointer<TfrmQuilAboutBox> ActiveAboutForm;

}  // namespace sw::ui
