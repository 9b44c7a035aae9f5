// The sector view: the Sector page and the sector fields of the bottom panel.
#include "ui/pages/sector_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "format/forth_screen.h"
#include "model/forth_diskette.h"
#include "report/report_printer.h"
#include "ui/edge/dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/widgets/sector_grid_model.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

constexpr int kSectorGridWidth = 385;
constexpr int kBottomPanelHeight = 41;

}  // namespace

TSectorPage::TSectorPage(TContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    m_grid = new TSectorGridModel(this);
    gridSectors = sectorGridView("gridSectors", m_grid, kSectorGridWidth);
    SetHint(gridSectors,
            QStringLiteral("Sector|Current image sector byte by byte; type over a byte "
                           "to change it"));
    connect(gridSectors, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_context.RunGuarded([this, index] { gridSectorsClick(index); });
    });
    // A byte of a diskette that can be changed is typed over in its cell: the key typed
    // opens the cell's editor, Enter writes the byte once the editor has closed.
    gridSectors->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    m_grid->setEditableWhen(
        [this] { return m_context.SectorEditable && m_context.SectorEditable(); });
    connect(m_grid, &TSectorGridModel::byteTyped, this, [this](int offset, std::uint8_t value) {
        const int sector = m_shownNumber;
        QMetaObject::invokeMethod(
            this,
            [this, sector, offset, value] {
                m_context.RunGuarded([this, sector, offset, value] {
                    m_context.WriteSectorByte(sector, offset, value);
                });
            },
            Qt::QueuedConnection);
    });
    memRawText = named(new QPlainTextEdit, "memRawText");
    memRawText->setReadOnly(true);
    SetHint(memRawText, QStringLiteral("Sector|Current diskette sector in ascii"));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Raw Sector Text")));
    right->addWidget(memRawText);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gridSectors);
    layout->addLayout(right);
    pnlBottom = buildBottomPanel();
}

QWidget* TSectorPage::buildBottomPanel() {
    auto* panel = named(new QFrame, "pnlBottom");
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setFixedHeight(kBottomPanelHeight);
    edSectorNumHex = textField("edSectorNumHex", 48);
    SetHint(edSectorNumHex, QStringLiteral("Current Sector|Current sector number in hex"));
    edSectorNum = numberField("edSectorNum", 56);
    SetHint(edSectorNum, QStringLiteral("Current Sector|Current sector number in decimal"));
    QLayout* spin = upDownButtons(
        "spinSectorUp", "spinSectorDown", QStringLiteral("Change Sector|Navigate sector number"),
        [this] { m_context.RunGuarded([this] { spinSectorUpClick(); }); },
        [this] { m_context.RunGuarded([this] { spinSectorDownClick(); }); });
    auto* btnGotoSector = named(new QToolButton, "btnGotoSector");
    btnGotoSector->setDefaultAction(m_context.GotoSector);
    btnGotoSector->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    edByteNumHex = textField("edByteNumHex", 40);
    SetHint(edByteNumHex, QStringLiteral("Current Byte|Current byte offset in hex"));
    edByteNum = numberField("edByteNum", 48);
    SetHint(edByteNum, QStringLiteral("Current Byte|Current byte offset in decimal"));
    edContent = numberField("edContent", 48);
    SetHint(edContent, QStringLiteral("Current Byte|Current byte offset in decimal"));
    edContentchar = textField("edContentchar", 32);
    SetHint(edContentchar, QStringLiteral("Current Byte|Current byte offset in hex"));

    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Sector >")));
    layout->addWidget(edSectorNumHex);
    layout->addWidget(edSectorNum);
    layout->addLayout(spin);
    layout->addWidget(btnGotoSector);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Byte >")));
    layout->addWidget(edByteNumHex);
    layout->addWidget(edByteNum);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Contents:")));
    layout->addWidget(edContent);
    layout->addWidget(edContentchar);
    layout->addStretch();
    return panel;
}

void TSectorPage::writeLabels() {
    m_grid->writeLabels();
}

void TSectorPage::setViewFont(const QFont& font) {
    gridSectors->setFont(font);
    memRawText->setFont(font);
    FitSectorGrid(gridSectors);
}

void TSectorPage::clearData() {
    m_grid->clearData();
}

void TSectorPage::clearRawText() {
    ClearView(memRawText);
    m_rawText.clear();
    m_rawTextStale = false;
}

void TSectorPage::DisplayTISector(int number, std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> sector =
        bytes.first(std::min<std::size_t>(bytes.size(), kSectorSize));
    edSectorNumHex->setText(HexText(number));
    edSectorNum->setText(QString::number(number));
    m_grid->showBytes(sector);
    m_shownBytes.assign(sector.begin(), sector.end());
    m_shownNumber = number;
    m_rawText = RawSectorText(sector);
    m_rawTextStale = true;
    fillRawTextIfShown();
    m_context.Session.View.CurrentSector = number;
}

void TSectorPage::showEmptySector() {
    m_grid->clearData();
    m_shownBytes.clear();
    m_rawText.clear();
    m_rawTextStale = true;
    fillRawTextIfShown();
    edSectorNumHex->setText(HexText(0));
    edSectorNum->setText(QStringLiteral("0"));
    m_context.Session.View.CurrentSector = 0;
}

void TSectorPage::clearSector() {
    m_grid->clearData();
    m_shownBytes.clear();
    clearRawText();
    for (QLineEdit* field : {edByteNumHex, edByteNum, edContent, edContentchar}) {
        field->clear();
    }
    edSectorNumHex->setText(HexText(0));
    edSectorNum->setText(QStringLiteral("0"));
}

void TSectorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fillRawTextIfShown();
}

// Laying out the raw text is the dearest part of showing a sector; it waits until the Sector
// page is on screen.
void TSectorPage::fillRawTextIfShown() {
    if (m_rawTextStale && memRawText->isVisible()) {
        memRawText->setPlainText(m_rawText);
        m_rawTextStale = false;
    }
}

void TSectorPage::showSectorOfCurrentList(int number) {
    const TSectorViewState& view = m_context.Session.View;
    if (view.FileSectorsShown &&
        number < static_cast<int>(m_context.Session.File.SectorList.size())) {
        DisplayTISector(
            number, m_context.Session.File.SectorList[static_cast<std::size_t>(number)].Contents);
    } else if (view.DiskSectorsShown &&
               number < static_cast<int>(m_context.Session.Disk.SectorList.size())) {
        DisplayTISector(
            number, m_context.Session.Disk.SectorList[static_cast<std::size_t>(number)].Contents);
    }
}

void TSectorPage::spinSectorUpClick() {
    stepSector(+1);
}

void TSectorPage::spinSectorDownClick() {
    stepSector(-1);
}

// A step that would leave 0 .. LastSector is refused rather than cut short, so on a FORTH
// diskette the view stays on a screen boundary.
void TSectorPage::stepSector(int direction) {
    TSectorViewState& view = m_context.Session.View;
    const int shown = ReadNumber(edSectorNumHex->text(), 16);
    if ((direction > 0 && shown >= view.LastSector) || (direction < 0 && shown <= 0)) {
        return;
    }
    const int target = view.CurrentSector +
                       direction * SectorStep(PagesForthScreens(m_context.Session.ForthDiskette,
                                                                view, m_context.Session.File));
    if (target < 0 || target > view.LastSector) {
        return;
    }
    view.CurrentSector = target;
    if (m_context.ForthViewShown()) {
        m_context.ShowForthScreen();
    } else {
        showSectorOfCurrentList(target);
    }
    edSectorNumHex->setText(HexText(view.CurrentSector));
    edSectorNum->setText(QString::number(view.CurrentSector));
}

void TSectorPage::actGotoTISectorExecute() {
    // The sector shown is the preset, so that Cancel stays where it is.
    const QString text = m_context.Dialogs.inputText(
        this, QStringLiteral("Go to Sector"),
        QStringLiteral("Sector number (0 to %1):").arg(m_context.Session.View.LastSector),
        QString::number(m_context.Session.View.CurrentSector));
    edSectorNum->setText(text);
    const int number = ReadNumber(text, 10);
    if (number < 0 || number > m_context.Session.View.LastSector) {
        return;
    }
    m_context.Session.View.CurrentSector = number;
    edSectorNumHex->setText(HexText(number));
    showSectorOfCurrentList(number);
}

void TSectorPage::setBytesPerRow(int perRow) {
    m_grid->setBytesPerRow(perRow);
    FitSectorGrid(gridSectors);
}

int TSectorPage::bytesPerRow() const {
    return m_grid->bytesPerRow();
}

void TSectorPage::gridSectorsClick(const QModelIndex& index) {
    const std::optional<std::uint8_t> byte = m_grid->byteAt(index.column(), index.row());
    if (!byte) {
        return;
    }
    const int offset = *sector_grid::ByteOffset(index.column(), index.row(), m_grid->bytesPerRow());
    edByteNumHex->setText(HexText(offset));
    edContent->setText(QString::number(*byte));
    edContentchar->setText(TIText(std::string(1, static_cast<char>(*byte))));
    edByteNum->setText(QString::number(offset));
}

}  // namespace sw::ui

namespace sw::ui {

bool TSectorPage::PrintSector(QPrinter& printer, const QString& family) const {
    const TSectorViewState& view = m_context.Session.View;
    const std::string source = view.FileSectorsShown
                                   ? "TI file " + TrimTI(m_context.Session.File.Name)
                                   : "Diskette " + TrimTI(m_context.Session.Disk.Info.Diskname);
    const std::string heading = source + " - sector " + std::to_string(m_shownNumber);
    return report::PrintTextLines(printer, kMessageTitle, SectorPrintout(heading, m_shownBytes),
                                  family);
}

}  // namespace sw::ui
