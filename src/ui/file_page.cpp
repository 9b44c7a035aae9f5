// The File page: displaying a diskette's file, extracting it as a TIFILES file, and opening
// a TIFILES file from the PC.
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "files/file_gathering.h"
#include "files/tifiles_export.h"
#include "files/tifiles_reader.h"
#include "model/catalog.h"
#include "ui/main_window.h"
#include "ui/qt_edge.h"
#include "ui/radio_group.h"
#include "ui/sector_grid_model.h"
#include "ui/text_table_model.h"
#include "ui/used_sector_map.h"

namespace sw::ui {

namespace {

const QString kNoTIFile = QStringLiteral("NO TI FILE");
const QString kAllFilesFilter = QStringLiteral("All Files|*.*");
const QString kTIFilesFilter = QStringLiteral("Files|*.*");
constexpr int kHeaderColumns = 8;
constexpr int kHeaderRows = 2;

bool typeStartsWith(const TTIFilesHeader& header, const char* prefix) {
    return header.FileType.rfind(prefix, 0) == 0;
}

}  // namespace

QWidget* TfrmMain::buildFilePage() {
    auto* page = new QWidget;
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

    gridHeader = named(new QTableWidget(kHeaderRows, kHeaderColumns), "gridHeader");
    gridHeader->horizontalHeader()->hide();
    gridHeader->verticalHeader()->hide();
    gridHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int cellWidth = gridHeader->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12;
    for (int c = 0; c < kHeaderColumns; ++c) {
        gridHeader->setColumnWidth(c, cellWidth);
    }
    gridHeader->setFixedSize(kHeaderColumns * cellWidth + 2 * gridHeader->frameWidth(),
                             kHeaderRows * gridHeader->rowHeight(0) + 2 * gridHeader->frameWidth());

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

    ckBASIC = named(new QCheckBox(QStringLiteral("BASIC")), "ckBASIC");
    installHint(ckBASIC, QStringLiteral("BASIC|BASIC file listing"));
    ckCompanion = named(new QCheckBox(QStringLiteral("companion")), "ckCompanion");
    installHint(ckCompanion, QStringLiteral("companion|companion WP file"));
    ckTIWriter = named(new QCheckBox(QStringLiteral("TIWriter")), "ckTIWriter");
    installHint(ckTIWriter, QStringLiteral("TI-Writer|TI-Writer file"));
    auto* contents = new QGroupBox(QStringLiteral("Contents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setEnabled(false);
        contentsLayout->addWidget(box);
    }
    connect(ckBASIC, &QCheckBox::toggled, this, &TfrmMain::ckBASICClick);
    connect(ckCompanion, &QCheckBox::toggled, this, &TfrmMain::ckCompanionClick);
    connect(ckTIWriter, &QCheckBox::toggled, this, &TfrmMain::ckTIWriterClick);

    auto* title = new QHBoxLayout;
    title->addWidget(lblTIFileName);
    title->addSpacing(24);
    title->addWidget(lblTIFileType);
    title->addStretch();
    auto* header = new QHBoxLayout;
    header->addWidget(ckTIFILESHeader);
    header->addWidget(gridHeader);
    header->addStretch();
    auto* groups = new QHBoxLayout;
    for (QWidget* group :
         std::initializer_list<QWidget*>{rgProtected, rgProgram, rgDataSize, rgDataType}) {
        groups->addWidget(group);
    }
    groups->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addLayout(numbers);
    lower->addSpacing(24);
    lower->addWidget(contents, 0, Qt::AlignTop);
    lower->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(title);
    layout->addLayout(header);
    layout->addLayout(groups);
    layout->addLayout(lower, 1);
    return page;
}

void TfrmMain::ClearTIFILESFileInfo() {
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setChecked(false);
    }
    m_sectorGrid->clearData();
    gridHeader->clearContents();
    ckTIFILESHeader->setChecked(false);
    for (QCheckBox* box : {ckBASIC, ckCompanion, ckTIWriter}) {
        box->setEnabled(false);
        box->setChecked(false);
    }
    SetFieldText(edEOFOffset, QStringLiteral("0"));
    SetFieldText(edEOFOffsetHex, QStringLiteral("0"));
    for (QWidget* field :
         std::initializer_list<QWidget*>{edRecCount, edRecCountHex, edRecPerSector,
                                         edRecPerSectorHex, edRecSize, edRecSizeHex}) {
        field->hide();
    }
    SetFieldText(edTISectorCount, QStringLiteral("0"));
    SetFieldText(edTISectorCountHex, QStringLiteral("0"));
    lblTIFileName->setText(kNoTIFile);
    lblTIFileType->clear();
    for (QWidget* control : std::initializer_list<QWidget*>{
             rgDataType, rgDataSize, lblRecordSize, lblVarRecordCount, lblRecordsPerSector}) {
        control->hide();
    }
}

void TfrmMain::showAttributes() {
    const TTIFilesHeader& header = CurrentFile.Header;
    lblTIFileType->setText(TIText(header.FileType));
    rgProtected->setEnabled(true);
    rgProgram->setEnabled(true);
    rgProtected->setItemIndex(header.ProtectBit ? 0 : 1);
    if (header.ProgType) {
        rgProgram->setItemIndex(0);
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 rgDataType, rgDataSize, lblRecordSize, edRecSizeHex, edRecSize}) {
            control->show();
        }
        if (header.DataSize == "VAR") {
            for (QWidget* control :
                 std::initializer_list<QWidget*>{lblVarRecordCount, edRecCountHex, edRecCount}) {
                control->show();
            }
        }
        for (QWidget* control : std::initializer_list<QWidget*>{
                 lblRecordsPerSector, edRecPerSectorHex, edRecPerSector}) {
            control->show();
        }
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

void TfrmMain::showHeaderBytes(std::span<const std::uint8_t> bytes) {
    for (int k = 0; k < kHeaderColumns * kHeaderRows && k < static_cast<int>(bytes.size()); ++k) {
        auto* cell = new QTableWidgetItem(HexText(bytes[static_cast<std::size_t>(k)]));
        cell->setTextAlignment(Qt::AlignCenter);
        gridHeader->setItem(k / kHeaderColumns, k % kHeaderColumns, cell);
    }
}

// Runs while SectorsRead is still false, so the boxes' handlers leave the flags alone.
void TfrmMain::showContentFlags() {
    ckBASIC->setChecked(CurrentFile.BasicFlag);
    ckTIWriter->setChecked(CurrentFile.TIWriterFlag);
    ckCompanion->setChecked(CurrentFile.CompanionFlag);
}

void TfrmMain::enableContentBoxes() {
    ckBASIC->setEnabled(typeStartsWith(CurrentFile.Header, "IMAGE"));
    ckCompanion->setEnabled(typeStartsWith(CurrentFile.Header, "IV254"));
    ckTIWriter->setEnabled(typeStartsWith(CurrentFile.Header, "DV 80"));
}

// A file without data sectors has no sector 0: the view shows an empty sector 0.
void TfrmMain::showFileSectorZero() {
    View.DiskSectorsShown = false;
    View.FileSectorsShown = true;
    if (CurrentFile.SectorList.empty()) {
        m_sectorGrid->clearData();
        m_rawText.clear();
        m_rawTextStale = true;
        fillRawTextIfShown();
        edSectorNumHex->setText(HexText(0));
        edSectorNum->setText(QStringLiteral("0"));
        View.CurrentSector = 0;
    } else {
        DisplayTISector(0, CurrentFile.SectorList.front().Contents);
    }
    m_map->update();
    pagesTI->setCurrentWidget(tabFile);
}

void TfrmMain::lbCatalogDblClick() {
    actDisplayFileExecute();
}

void TfrmMain::actDisplayFileExecute() {
    const int row = lbCatalog->currentIndex().isValid() ? lbCatalog->currentIndex().row() : -1;
    if (row < 0 || row >= static_cast<int>(CurrentDisk.Directory.size())) {
        m_options.Dialogs->information(this, QStringLiteral("Sectorwise"),
                                       QStringLiteral("Please Select a File."));
        return;
    }
    Tellem(true, QString());
    ClearCurrentFile(CurrentFile, View);
    ClearTIFILESFileInfo();
    ClearMemos();
    PrepareDisketteFile(CurrentDisk, row, CurrentFile, View);
    showAttributes();
    const QString name = m_catalog->cell(row, TCatalogRow::kFilename);
    lblTIFileName->setText(name + QStringLiteral(" NOT SAVED"));
    ckTIFILESHeader->setChecked(true);
    const int gathered =
        GatherFileSectors(CurrentDisk, CurrentDisk.Directory[static_cast<std::size_t>(row)],
                          CurrentFile, CoreTellem());
    RunContentTests(CurrentFile);
    showContentFlags();
    CompleteFileRead(CurrentFile, gathered, View, CoreTellem());
    enableContentBoxes();
    ExportHeader = BuildExportHeader(CurrentFile.Header);
    showHeaderBytes(ExportHeader);
    showFileSectorZero();
}

void TfrmMain::actExtractFileExecute() {
    const QString name = TIText(ProposedPCName(CurrentFile.Name));
    const QString chosen = m_options.Dialogs->saveFile(this, QStringLiteral("Extract TI File"),
                                                       m_directory, name, kAllFilesFilter);
    if (chosen.isEmpty()) {
        return;
    }
    WriteTIFilesFile(CorePath(chosen), ExportHeader, CurrentFile);
    lblTIFileName->setText(TIText(CurrentFile.Name) + QStringLiteral(" SAVED"));
    Tellem(true, QStringLiteral("%1 stored in %2 sectors")
                     .arg(QFileInfo(chosen).fileName())
                     .arg(CurrentFile.Header.Sectors));
    pagesTI->setCurrentWidget(tabFile);
    if (QFileInfo(chosen).absolutePath() == m_directory) {
        listBrowserFiles();
    }
}

void TfrmMain::actTIFileOpenExecute() {
    const QString file =
        m_options.Dialogs->openFile(this, QStringLiteral("Open"), m_directory, kTIFilesFilter);
    if (!file.isEmpty()) {
        actTIFileOpenAccept(file);
    }
}

void TfrmMain::actTIFileOpenAccept(const QString& fileName) {
    Tellem(true, QString());
    ClearCurrentFile(CurrentFile, View);
    ClearTIFILESFileInfo();
    ClearDisketteInfo();
    ClearCurrentDiskette(CurrentDisk, View);
    m_map->update();
    ClearMemos();

    THeaderProbe probe{};
    const bool hasHeader = ReadTIFilesHeader(CorePath(fileName), CurrentFile.Header, View, &probe);
    if (hasHeader) {
        showHeaderBytes(probe);
    }
    ckTIFILESHeader->setChecked(hasHeader);
    showAttributes();
    PrepareTIFilesFile(CorePath(fileName), CurrentFile);
    lblTIFileName->setText(QFileInfo(fileName).fileName().toUpper());
    Tellem(true, fileName);
    if (!hasHeader) {
        Tellem(true, QStringLiteral("  Not a TI File?"));
        return;
    }
    if (!ReadTIFilesData(CurrentFile, CoreTellem())) {
        return;
    }
    showContentFlags();
    CompleteFileRead(CurrentFile, CurrentFile.Header.Sectors, View, CoreTellem());
    enableContentBoxes();
    showFileSectorZero();
    Tellem(true, QStringLiteral("TIFILES PC File in memory"));
    CurrentFile.StandAlone = true;
}

void TfrmMain::ckBASICClick() {
    if (CurrentFile.SectorsRead) {
        CurrentFile.BasicFlag = !CurrentFile.BasicFlag;
    }
    scheduleUpdate();
}

void TfrmMain::ckCompanionClick() {
    if (CurrentFile.SectorsRead) {
        CurrentFile.CompanionFlag = !CurrentFile.CompanionFlag;
    }
    scheduleUpdate();
}

void TfrmMain::ckTIWriterClick() {
    if (CurrentFile.SectorsRead) {
        CurrentFile.TIWriterFlag = !CurrentFile.TIWriterFlag;
    }
    scheduleUpdate();
}

}  // namespace sw::ui
