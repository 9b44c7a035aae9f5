#pragma once

#include <QDialog>
#include <QString>

#include "edit/pc_file_to_add.h"

class QComboBox;
class QLineEdit;

namespace sw::ui {

// Add Files...: the TI name a PC file goes under (proposed, and editable) and, for a file
// with no TI header, the type it goes in as.
class TImportFileDialog : public QDialog {
    Q_OBJECT
public:
    // `tiFile`: the file carries a TIFILES or v9t9 header, which gives its type.
    TImportFileDialog(QWidget* parent, const QString& pcName, const QString& proposedName,
                      bool tiFile);

    QString tiName() const;
    TImportType type() const;

private:
    QLineEdit* edTIName = nullptr;
    QComboBox* cbType = nullptr;
};

}  // namespace sw::ui
