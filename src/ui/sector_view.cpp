// The sector grid and raw text, stepping and going to sectors, and byte clicks.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/sector_grid_model.h"

namespace sw::ui {

namespace {

// A number typed into a field that is no number: the user sees the text that failed.
[[noreturn]] void notANumber(const QString& text) {
    throw std::runtime_error(("'" + text + "' is not a valid number").toStdString());
}

int readNumber(const QString& text, int base) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, base);
    if (!ok) {
        notANumber(text);
    }
    return value;
}

}  // namespace

void TfrmMain::DisplayTISector(int number, std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> sector =
        bytes.first(std::min<std::size_t>(bytes.size(), kSectorSize));
    edSectorNumHex->setText(HexText(number));
    edSectorNum->setText(QString::number(number));
    m_sectorGrid->showBytes(sector);
    m_rawText.resize(0);
    for (const std::uint8_t b : sector) {
        if (b != 0) {
            m_rawText += QChar(b);
        }
    }
    m_rawTextStale = true;
    fillRawTextIfShown();
    View.CurrentSector = number;
}

// Laying out the raw text is the dearest part of showing a sector; it waits until the Sector
// page is on screen.
void TfrmMain::fillRawTextIfShown() {
    if (m_rawTextStale && memRawText->isVisible()) {
        memRawText->setPlainText(m_rawText);
        m_rawTextStale = false;
    }
}

void TfrmMain::showSectorOfCurrentList(int number) {
    if (View.FileSectorsShown && number < static_cast<int>(CurrentFile.SectorList.size())) {
        DisplayTISector(number, CurrentFile.SectorList[static_cast<std::size_t>(number)].Contents);
    } else if (View.DiskSectorsShown && number < static_cast<int>(CurrentDisk.SectorList.size())) {
        DisplayTISector(number, CurrentDisk.SectorList[static_cast<std::size_t>(number)].Contents);
    }
}

void TfrmMain::spinSectorUpClick() {
    stepSector(+1);
}

void TfrmMain::spinSectorDownClick() {
    stepSector(-1);
}

// A FORTH screen is four sectors, so the step is 4 on a FORTH diskette. A step that would
// leave 0 .. LastSector is refused rather than cut short, so the view stays on a screen
// boundary.
void TfrmMain::stepSector(int direction) {
    const int step = ckFORTHDisk->isChecked() ? 4 : 1;
    const int shown = readNumber(edSectorNumHex->text(), 16);
    if ((direction > 0 && shown >= View.LastSector) || (direction < 0 && shown <= 0)) {
        return;
    }
    const int target = View.CurrentSector + direction * step;
    if (target < 0 || target > View.LastSector) {
        return;
    }
    View.CurrentSector = target;
    showSectorOfCurrentList(target);
    edSectorNumHex->setText(HexText(View.CurrentSector));
    edSectorNum->setText(QString::number(View.CurrentSector));
}

void TfrmMain::actGotoTISectorExecute() {
    const QString text = m_options.Dialogs->inputText(this, QStringLiteral("Goto Sector..."),
                                                      QStringLiteral("Input integer value: "),
                                                      QStringLiteral("666"));
    edSectorNum->setText(text);
    const int number = readNumber(text, 10);
    if (number < 0 || number > View.LastSector) {
        return;
    }
    View.CurrentSector = number;
    edSectorNumHex->setText(HexText(number));
    showSectorOfCurrentList(number);
}

void TfrmMain::gridSectorsClick(const QModelIndex& index) {
    const int column = index.column();
    const int row = index.row();
    const QString value = m_sectorGrid->cell(column, row);
    if (value.isEmpty() || row == 0 || column == 0) {
        return;
    }
    const int half = TSectorGridModel::kHalf;
    const bool hexCell = column <= half;
    const int offset = (hexCell ? column - 1 : column - half - 1) + half * (row - 1);
    edByteNumHex->setText(HexText(offset));
    if (hexCell) {
        const int code = value.toInt(nullptr, 16);
        edContent->setText(QString::number(code));
        edContentchar->setText(QString(QChar(code)));
    } else {
        edContentchar->setText(value);
        edContent->setText(QString::number(value.at(0).unicode()));
    }
    edByteNum->setText(QString::number(edByteNumHex->text().toInt(nullptr, 16)));
}

}  // namespace sw::ui
