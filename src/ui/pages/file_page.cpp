// The File page: the attributes of the current TI file and its content check boxes.
#include "ui/pages/file_page.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/edge/qt_edge.h"
#include "ui/widgets/radio_group.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

const QString kNoTIFile = QStringLiteral("NO TI FILE");
constexpr int kHeaderColumns = 8;
constexpr int kHeaderRows = 2;

void setShown(std::initializer_list<QWidget*> controls, bool visible) {
    for (QWidget* control : controls) {
        control->setVisible(visible);
    }
}

}  // namespace

TFilePage::TFilePage(TSession& session, QWidget* parent) : QWidget(parent), m_file(session.File) {
    lblTIFileName = named(new QLabel(kNoTIFile), "lblTIFileName");
    QFont big = lblTIFileName->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblTIFileName->setFont(big);
    lblTIFileType = named(new QLabel, "lblTIFileType");
    lblTIFileType->setFont(big);
    ckTIFILESHeader = named(new QCheckBox(QStringLiteral("Header Present")), "ckTIFILESHeader");
    ckTIFILESHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    ckTIFILESHeader->setFocusPolicy(Qt::NoFocus);
    buildHeaderGrid();
    lblExtendedHeader = named(new QLabel, "lblExtendedHeader");
    lblExtendedHeader->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblExtendedHeader->hide();
    lblSectorsHeld = named(new QLabel, "lblSectorsHeld");
    lblSectorsHeld->setStyleSheet(QStringLiteral("color: maroon;"));
    lblSectorsHeld->setWordWrap(true);
    lblSectorsHeld->hide();

    rgProtected = named(
        new TRadioGroup(QString(), {QStringLiteral("Protected"), QStringLiteral("Unprotected")}),
        "rgProtected");
    rgProgram = named(new TRadioGroup(QStringLiteral("File Contents"),
                                      {QStringLiteral("Program Image"), QStringLiteral("Data")}),
                      "rgProgram");
    rgDataSize = named(new TRadioGroup(QStringLiteral("Data Size"),
                                       {QStringLiteral("FIXed"), QStringLiteral("VARiable")}),
                       "rgDataSize");
    rgDataType = named(new TRadioGroup(QStringLiteral("Data Type"),
                                       {QStringLiteral("DISplay"), QStringLiteral("INTernal")}),
                       "rgDataType");
    rgProtected->setEnabled(false);
    rgProgram->setEnabled(false);

    auto* title = new QHBoxLayout;
    title->addWidget(lblTIFileName);
    title->addSpacing(24);
    title->addWidget(lblTIFileType);
    title->addStretch();
    auto* header = new QHBoxLayout;
    header->addWidget(ckTIFILESHeader);
    header->addWidget(gridHeader);
    header->addSpacing(16);
    header->addWidget(lblExtendedHeader);
    header->addStretch();
    auto* groups = new QHBoxLayout;
    for (QWidget* group :
         std::initializer_list<QWidget*>{rgProtected, rgProgram, rgDataSize, rgDataType}) {
        groups->addWidget(group);
    }
    groups->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addLayout(buildNumbers());
    lower->addSpacing(24);
    lower->addWidget(buildContentBoxes(), 0, Qt::AlignTop);
    lower->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(lblSectorsHeld);
    layout->addLayout(header);
    layout->addLayout(groups);
    layout->addLayout(lower, 1);
}

void TFilePage::buildHeaderGrid() {
    gridHeader = named(new QTableWidget(kHeaderRows, kHeaderColumns), "gridHeader");
    gridHeader->horizontalHeader()->hide();
    gridHeader->verticalHeader()->hide();
    gridHeader->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridHeader->setTabKeyNavigation(false);
    gridHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitHeaderGrid();
}

// Cells as wide and high as two hexadecimal digits need in the grid's font.
void TFilePage::fitHeaderGrid() {
    const QFontMetrics metrics(gridHeader->font());
    const int cellWidth =
        metrics.horizontalAdvance(QStringLiteral("WW")) + 2 * CellTextMargin(gridHeader) + 6;
    const int rowHeight = metrics.height() + 4;
    for (int c = 0; c < kHeaderColumns; ++c) {
        gridHeader->setColumnWidth(c, cellWidth);
    }
    for (int r = 0; r < kHeaderRows; ++r) {
        gridHeader->setRowHeight(r, rowHeight);
    }
    gridHeader->setFixedSize(kHeaderColumns * cellWidth + 2 * gridHeader->frameWidth(),
                             kHeaderRows * rowHeight + 2 * gridHeader->frameWidth());
}

void TFilePage::setHeaderFont(const QFont& font) {
    gridHeader->setFont(font);
    fitHeaderGrid();
}

QLayout* TFilePage::buildNumbers() {
    auto pair = [](const char* name, const char* hexName, QLineEdit*& number, QLineEdit*& hex) {
        number = numberField(name, 64);
        number->setReadOnly(true);
        hex = infoField(hexName, 64);
    };
    pair("edTISectorCount", "edTISectorCountHex", edTISectorCount, edTISectorCountHex);
    pair("edEOFOffset", "edEOFOffsetHex", edEOFOffset, edEOFOffsetHex);
    pair("edRecSize", "edRecSizeHex", edRecSize, edRecSizeHex);
    pair("edRecCount", "edRecCountHex", edRecCount, edRecCountHex);
    pair("edRecPerSector", "edRecPerSectorHex", edRecPerSector, edRecPerSectorHex);
    lblRecordSize = named(new QLabel(QStringLiteral("Record Size")), "lblRecordSize");
    lblVarRecordCount = named(new QLabel(QStringLiteral("VAR Record Count")), "lblVarRecordCount");
    lblRecordsPerSector =
        named(new QLabel(QStringLiteral("Records Per Sector")), "lblRecordsPerSector");

    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("decimal")), 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("hex")), 0, 2);
    const std::initializer_list<std::tuple<QLabel*, QLineEdit*, QLineEdit*>> rows = {
        {new QLabel(QStringLiteral("Sectors")), edTISectorCount, edTISectorCountHex},
        {new QLabel(QStringLiteral("EOF Offset")), edEOFOffset, edEOFOffsetHex},
        {lblRecordSize, edRecSize, edRecSizeHex},
        {lblVarRecordCount, edRecCount, edRecCountHex},
        {lblRecordsPerSector, edRecPerSector, edRecPerSectorHex},
    };
    int row = 1;
    for (const auto& [label, number, hex] : rows) {
        numbers->addWidget(label, row, 0);
        numbers->addWidget(number, row, 1);
        numbers->addWidget(hex, row, 2);
        ++row;
    }
    numbers->setRowStretch(row, 1);
    return numbers;
}

QWidget* TFilePage::buildContentBoxes() {
    ckBASIC = named(new QCheckBox(QStringLiteral("BASIC")), "ckBASIC");
    SetHint(ckBASIC, QStringLiteral("BASIC|BASIC file listing"));
    ckCompanion = named(new QCheckBox(QStringLiteral("companion")), "ckCompanion");
    SetHint(ckCompanion, QStringLiteral("companion|companion WP file"));
    ckTIWriter = named(new QCheckBox(QStringLiteral("TIWriter")), "ckTIWriter");
    SetHint(ckTIWriter, QStringLiteral("TI-Writer|TI-Writer file"));
    auto* contents = new QGroupBox(QStringLiteral("Contents"));
    auto* layout = new QVBoxLayout(contents);
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setEnabled(false);
        layout->addWidget(box);
    }
    // Every change of a box counts as a click, also the resets' unchecking.
    connect(ckBASIC, &QCheckBox::toggled, this, &TFilePage::ckBASICClick);
    connect(ckCompanion, &QCheckBox::toggled, this, &TFilePage::ckCompanionClick);
    connect(ckTIWriter, &QCheckBox::toggled, this, &TFilePage::ckTIWriterClick);
    return contents;
}

void TFilePage::ClearTIFILESFileInfo() {
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setChecked(false);
    }
    gridHeader->clearContents();
    ckTIFILESHeader->setChecked(false);
    lblExtendedHeader->clear();
    lblExtendedHeader->hide();
    lblSectorsHeld->clear();
    lblSectorsHeld->hide();
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setEnabled(false);
        box->setChecked(false);
    }
    SetFieldText(edEOFOffset, QStringLiteral("0"));
    SetFieldText(edEOFOffsetHex, QStringLiteral("0"));
    setShown(
        {edRecCount, edRecCountHex, edRecPerSector, edRecPerSectorHex, edRecSize, edRecSizeHex},
        false);
    SetFieldText(edTISectorCount, QStringLiteral("0"));
    SetFieldText(edTISectorCountHex, QStringLiteral("0"));
    lblTIFileName->setText(kNoTIFile);
    lblTIFileType->clear();
    setShown({rgDataType, rgDataSize, lblRecordSize, lblVarRecordCount, lblRecordsPerSector},
             false);
}

// A file from a diskette is named as in its catalog until it is saved; a PC file by its
// file name in upper case.
void TFilePage::showHeader(std::span<const std::uint8_t> probe) {
    showHeaderBytes(probe);
    ckTIFILESHeader->setChecked(m_file.Header.hasMark());
    showExtendedHeader();
    showAttributes();
    lblTIFileName->setText(m_file.PCName.empty()
                               ? TIText(m_file.Name) + QStringLiteral(" (not saved to the PC)")
                               : QFileInfo(PCPath(m_file.PCName)).fileName().toUpper());
}

void TFilePage::showExtendedHeader() {
    QStringList lines;
    if (m_file.Header.V9t9) {
        lines << QStringLiteral("v9t9 file: the header is the descriptor record");
    }
    for (const THeaderField& field : ExtendedHeaderFields(m_file.Header)) {
        QString label = QString::fromStdString(field.Label);
        label[0] = label[0].toUpper();
        // Dates to the minute, as the catalog shows them.
        const std::string value = field.Label == "created"   ? DateText(m_file.Header.Created)
                                  : field.Label == "updated" ? DateText(m_file.Header.Updated)
                                                             : field.Value;
        lines << label + QStringLiteral(": ") + TIText(value);
    }
    lblExtendedHeader->setText(lines.join(QLatin1Char('\n')));
    lblExtendedHeader->setVisible(!lines.isEmpty());
}

void TFilePage::showSectorsHeld() {
    const int claimed = m_file.Header.Sectors;
    const int held = m_file.SectorsHeld;
    if (held >= claimed) {
        lblSectorsHeld->hide();
        return;
    }
    const QString text =
        !m_file.PCName.empty()
            ? QStringLiteral("The header claims %1 sectors; the file holds %2.")
            : QStringLiteral("The file has %1 sectors; the image holds %2 of them.");
    lblSectorsHeld->setText(text.arg(claimed).arg(held) +
                            QStringLiteral(" The missing sectors read as zeros."));
    lblSectorsHeld->show();
}

void TFilePage::showSaved() {
    lblTIFileName->setText(TIText(m_file.Name) + QStringLiteral(" SAVED"));
}

void TFilePage::showAttributes() {
    const TTIFilesHeader& header = m_file.Header;
    lblTIFileType->setText(TIText(header.FileType));
    rgProtected->setEnabled(true);
    rgProgram->setEnabled(true);
    rgProtected->setItemIndex(header.ProtectBit ? 0 : 1);
    if (header.ProgType) {
        rgProgram->setItemIndex(0);
    } else {
        setShown({rgDataType, rgDataSize, lblRecordSize, edRecSizeHex, edRecSize}, true);
        if (header.DataSize == "VAR") {
            setShown({lblVarRecordCount, edRecCountHex, edRecCount}, true);
        }
        setShown({lblRecordsPerSector, edRecPerSectorHex, edRecPerSector}, true);
        rgProgram->setItemIndex(1);
        rgDataSize->setItemIndex(header.DataSize == "FIX" ? 0 : 1);
        rgDataType->setItemIndex(header.DataType == "DIS" ? 0 : 1);
        edRecSizeHex->setText(HexText(header.RecSize, 4));
        edRecCountHex->setText(HexText(header.RecCount, 4));
        edRecPerSectorHex->setText(HexText(header.RecordsPerSec, 4));
        edRecSize->setText(QString::number(header.RecSize));
        edRecCount->setText(QString::number(header.RecCount));
        edRecPerSector->setText(QString::number(header.RecordsPerSec));
    }
    edTISectorCountHex->setText(HexText(header.Sectors, 4));
    edEOFOffsetHex->setText(HexText(header.EOFOffset, 4));
    edTISectorCount->setText(QString::number(header.Sectors));
    edEOFOffset->setText(QString::number(header.EOFOffset));
}

void TFilePage::showHeaderBytes(std::span<const std::uint8_t> bytes) {
    for (int k = 0; k < kHeaderColumns * kHeaderRows && k < static_cast<int>(bytes.size()); ++k) {
        auto* cell = new QTableWidgetItem(HexText(bytes[static_cast<std::size_t>(k)]));
        cell->setTextAlignment(Qt::AlignCenter);
        gridHeader->setItem(k / kHeaderColumns, k % kHeaderColumns, cell);
    }
}

void TFilePage::showContentFlags() {
    ckBASIC->setChecked(m_file.BasicFlag);
    ckTIWriter->setChecked(m_file.TIWriterFlag);
    ckCompanion->setChecked(m_file.CompanionFlag);
}

void TFilePage::enableContentBoxes(const TContentBoxes& enabled) {
    ckBASIC->setEnabled(enabled.Basic);
    ckCompanion->setEnabled(enabled.Companion);
    ckTIWriter->setEnabled(enabled.TIWriter);
}

// A box flips its flag only while the file's sectors are read: setting the boxes for a file
// being loaded, or resetting them, leaves the flags as they are.
void TFilePage::flip(bool& flag) {
    if (m_file.SectorsRead) {
        flag = !flag;
    }
    emit contentFlagsChanged();
}

void TFilePage::ckBASICClick() {
    flip(m_file.BasicFlag);
}

void TFilePage::ckCompanionClick() {
    flip(m_file.CompanionFlag);
}

void TFilePage::ckTIWriterClick() {
    flip(m_file.TIWriterFlag);
}

}  // namespace sw::ui
