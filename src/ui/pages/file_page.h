#pragma once

#include <QWidget>
#include <cstdint>
#include <span>

#include "files/content_rules.h"
#include "model/ti_file.h"
#include "ui/shell/session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace sw::ui {

class TRadioGroup;

// The File page: the TIFILES attributes of the current TI file, its header bytes and the
// content check boxes the user may flip.
class TFilePage : public QWidget {
    Q_OBJECT
public:
    explicit TFilePage(TSession& session, QWidget* parent = nullptr);

    // Resets the page's controls (the sector grid's data is the sector view's).
    void ClearTIFILESFileInfo();
    // The decoded header: the probe bytes of a TIFILES PC file when given, the header check
    // box, the attributes and the file's name.
    void showHeader(std::span<const std::uint8_t> probe);
    void showHeaderBytes(std::span<const std::uint8_t> bytes);
    // Sets the content boxes from the file's flags; the file's sectors are not yet read, so
    // the boxes' handlers leave the flags alone.
    void showContentFlags();
    void enableContentBoxes(const TContentBoxes& enabled);
    void showSaved();
    // Says how many sectors the file claims and how many its source holds, where it holds
    // fewer.
    void showSectorsHeld();
    void setHeaderFont(const QFont& font);

    void ckBASICClick();
    void ckCompanionClick();
    void ckTIWriterClick();

signals:
    // The user flipped a content box.
    void contentFlagsChanged();

private:
    QLayout* buildNumbers();
    QWidget* buildContentBoxes();
    void buildHeaderGrid();
    void fitHeaderGrid();
    void showExtendedHeader();
    void showAttributes();
    void flip(bool& flag);

    TTIFile& m_file;
    QLabel* lblTIFileName = nullptr;
    QLabel* lblTIFileType = nullptr;
    QCheckBox* ckTIFILESHeader = nullptr;
    // What the header says past its first 16 bytes: a v9t9 file, the stored name, the time
    // stamps, the extended flags; hidden when it says nothing more.
    QLabel* lblExtendedHeader = nullptr;
    QLabel* lblSectorsHeld = nullptr;
    QTableWidget* gridHeader = nullptr;
    TRadioGroup* rgProtected = nullptr;
    TRadioGroup* rgProgram = nullptr;
    TRadioGroup* rgDataSize = nullptr;
    TRadioGroup* rgDataType = nullptr;
    QLineEdit* edTISectorCount = nullptr;
    QLineEdit* edTISectorCountHex = nullptr;
    QLineEdit* edEOFOffset = nullptr;
    QLineEdit* edEOFOffsetHex = nullptr;
    QLineEdit* edRecSize = nullptr;
    QLineEdit* edRecSizeHex = nullptr;
    QLineEdit* edRecCount = nullptr;
    QLineEdit* edRecCountHex = nullptr;
    QLineEdit* edRecPerSector = nullptr;
    QLineEdit* edRecPerSectorHex = nullptr;
    QLabel* lblRecordSize = nullptr;
    QLabel* lblVarRecordCount = nullptr;
    QLabel* lblRecordsPerSector = nullptr;
    QCheckBox* ckBASIC = nullptr;
    QCheckBox* ckCompanion = nullptr;
    QCheckBox* ckTIWriter = nullptr;
};

}  // namespace sw::ui
