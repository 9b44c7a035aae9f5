#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QTableView;

namespace sw::ui {

class TSectorGridModel;
class TTextTableModel;

// The "CF7 volumes" page: the card's volume list, a card sector in hexadecimal and as
// characters, the card tool bar and the card options.
class TCardPage : public QWidget {
    Q_OBJECT
public:
    struct TActions {
        QAction* FormatVolume;
        QAction* FormatAll;
        QAction* PCToCard;
        QAction* CardToPC;
        QAction* Report;
    };

    explicit TCardPage(const TActions& actions, QWidget* parent = nullptr);

    void writeLabels();
    void setViewFont(const QFont& font);
    bool volumeListHasFocus() const;

    QCheckBox* trueCountBox() const { return ckTrueCount; }
    QCheckBox* omitUnusedBytesBox() const { return ckCFSector; }
    QCheckBox* displayAfterWriteBox() const { return ckDisplayAfterWrite; }

private:
    QCheckBox* ckTrueCount = nullptr;
    QCheckBox* ckCFSector = nullptr;
    QCheckBox* ckDisplayAfterWrite = nullptr;
    TTextTableModel* m_volumes = nullptr;
    QTableView* lbVolumes = nullptr;
    TSectorGridModel* m_cardGrid = nullptr;
    QTableView* gridCFSectors = nullptr;
    QPlainTextEdit* memCFRaw = nullptr;
};

}  // namespace sw::ui
