#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace sw::ui {

// New Archive...: the archive's TI name and whether it is packed (INT/FIX 128, as the archiver
// leaves it) or plain (DIS/FIX 128).
class TNewArchiveDialog : public QDialog {
    Q_OBJECT
public:
    explicit TNewArchiveDialog(QWidget* parent = nullptr);

    QString archiveName() const;
    bool packed() const;

private:
    QLineEdit* edArchiveName = nullptr;
    QCheckBox* ckPacked = nullptr;
};

}  // namespace sw::ui
