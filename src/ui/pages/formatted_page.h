#pragma once

#include <QWidget>
#include <functional>

#include "format/formatted_text.h"
#include "model/sector_view_state.h"
#include "model/tellem.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"
#include "ui/shell/session.h"

class QAction;
class QFontComboBox;
class QSpinBox;
class QLabel;
class QTextEdit;

class QPrinter;

namespace sw::ui {

class TDialogs;
class TLineNumberedView;

// The Formatted page: the current file rendered by a formatter as rich text, and in the same
// place the line-numbered FORTH screen view, with the formatted view's font controls and the
// formatters' handlers.
class TFormattedPage : public QWidget {
    Q_OBJECT
public:
    struct TContext {
        TSession& Session;
        TDialogs& Dialogs;
        sw::Tellem Tellem;
        // The folder the save dialog starts in.
        std::function<QString()> Folder;
        // Makes this page the active one.
        std::function<void()> ShowPage;
    };

    TFormattedPage(TContext context, QAction* saveAs, QAction* formatFont,
                   QWidget* parent = nullptr);

    void actFormatBASICExecute();
    void actFormatDV80Execute();
    void actFormatCompanionExecute();
    // Renders the current file as it would be offered first (DefaultRendering), without the
    // question about fixed records: the user asked for this file's text.
    void showDefaultRendering();
    // The same, left on the page without showing it or telling its progress (`tellem` empty):
    // what Display File leaves there, so the page is never empty once a file is displayed.
    void renderDefault(const Tellem& tellem = {});
    void actFormatFORTHExecute();
    void actNarrowListExecute();
    void actFormatFontExecute();
    void actSaveAsExecute();
    void cbFormattedFontClick();
    void spinFormattedChange();

    // Empties the formatted text view.
    void clearFormatted();
    // Empties and hides the FORTH screen view.
    void clearForth();
    void setForthVisible(bool visible);
    // Whether the FORTH view stands in front of the formatted view.
    bool forthShown() const;
    void setForthFont(const QFont& font);
    bool hasSelection() const;
    // Whether the view in front holds any text to find.
    bool hasText() const;
    // Selects the next place in the view in front that holds `text`, ignoring case, from the
    // top again after the last; false when there is none.
    bool findText(const QString& text);
    // Prints the FORTH screen shown, under a header naming `diskName` and the screen.
    bool PrintFORTH(QPrinter& printer, const std::string& diskName) const;
    // Prints the formatted text, page after page, titled with the current file's PC name.
    bool PrintRichEdit(QPrinter& printer) const;

    QFontComboBox* fontBox() const { return cbFormattedFont; }
    QSpinBox* sizeBox() const { return spinFormatted; }

signals:
    void selectionChanged();

private:
    // Shows formatted lines with their runs and alignment; a finished conversion.
    void showText(const TFormattedText& text, bool wrap);
    // A file's conversion takes the page: the formatted view is emptied and stands in front.
    void startConversion();
    void finishConversion();

    TContext m_context;
    QFontComboBox* cbFormattedFont = nullptr;
    QSpinBox* spinFormatted = nullptr;
    QTextEdit* memFormatted = nullptr;
    TLineNumberedView* memForth = nullptr;
    QLabel* lblForthScreen = nullptr;
    // Whether the FORTH view holds a listed screen, and the screen's first sector: a file's
    // conversion hides the view, and printing names the screen listed whatever sector the
    // view has moved to since.
    bool m_forthListed = false;
    SectorNumber m_forthSector = 0;
};

}  // namespace sw::ui
