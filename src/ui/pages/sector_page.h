#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/sector_view_state.h"
#include "model/ti_disk.h"
#include "model/ti_file.h"
#include "ui/shell/session.h"

class QAction;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPrinter;
class QTableView;

namespace sw::ui {

class TDialogs;
class TSectorGridModel;

// The sector view: the Sector page (the grid of one sector in hexadecimal and as characters,
// and its raw text) and the sector fields of the bottom panel, with stepping, going to a
// sector and the byte under a click. It pages through the diskette's or the file's sectors
// as the view state says.
class TSectorPage : public QWidget {
    Q_OBJECT
public:
    struct TContext {
        TSession& Session;
        TDialogs& Dialogs;
        QAction* GotoSector;
        // Whether the FORTH screen view is shown; stepping then shows the next screen there.
        std::function<bool()> ForthViewShown;
        std::function<void()> ShowForthScreen;
        // Runs a handler; a failure reaches the user in an error box.
        std::function<void(const std::function<void()>&)> RunGuarded;
        // Whether the sector shown may be typed over: a sector of a diskette that can be
        // changed. Writes a byte typed into sector `sector` at `offset`, as an edit of the
        // diskette (undone by Undo).
        std::function<bool()> SectorEditable;
        std::function<void(int sector, int offset, std::uint8_t value)> WriteSectorByte;
    };

    explicit TSectorPage(TContext context, QWidget* parent = nullptr);

    // The bottom panel with the sector and byte fields; the window places it.
    QWidget* bottomPanel() const { return pnlBottom; }

    void DisplayTISector(int number, std::span<const std::uint8_t> bytes);
    // Shows sector `number` of the diskette or file paged through, as stepping does.
    void showSector(int number) { showSectorOfCurrentList(number); }
    // An empty sector 0, for a file without data sectors.
    void showEmptySector();
    // Shows no sector at all: an empty grid and raw text, empty byte fields, sector 0.
    void clearSector();
    void clearData();
    void clearRawText();
    void writeLabels();
    void setViewFont(const QFont& font);

    void spinSectorUpClick();
    void spinSectorDownClick();
    void actGotoTISectorExecute();
    void gridSectorsClick(const QModelIndex& index);

    TSectorGridModel* grid() const { return m_grid; }
    // Eight or sixteen bytes a row of the grid, the grid sized for them.
    void setBytesPerRow(int perRow);
    int bytesPerRow() const;

    // Whether a sector is shown, which PrintSector then prints.
    bool sectorShown() const { return !m_shownBytes.empty(); }
    // Prints the sector shown, in hexadecimal and characters, under a heading naming it.
    bool PrintSector(QPrinter& printer, const QString& family) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBottomPanel();
    void stepSector(int direction);
    void showSectorOfCurrentList(int number);
    void fillRawTextIfShown();

    TContext m_context;
    TSectorGridModel* m_grid = nullptr;
    QTableView* gridSectors = nullptr;
    QPlainTextEdit* memRawText = nullptr;
    std::vector<std::uint8_t> m_shownBytes;  // the sector shown, empty when none is
    int m_shownNumber = 0;
    QString m_rawText;  // the raw text view's contents, filled when the page shows
    bool m_rawTextStale = false;

    QWidget* pnlBottom = nullptr;
    QLineEdit* edSectorNumHex = nullptr;
    QLineEdit* edSectorNum = nullptr;
    QLineEdit* edByteNumHex = nullptr;
    QLineEdit* edByteNum = nullptr;
    QLineEdit* edContent = nullptr;
    QLineEdit* edContentchar = nullptr;
};

}  // namespace sw::ui
