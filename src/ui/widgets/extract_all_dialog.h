#pragma once

#include <QDialog>

#include "files/export_profile.h"

class QComboBox;

namespace sw::ui {

// Extract All...: the form each file is saved in and how the PC files are named, the choices
// kept for the next time while the program runs.
class TExtractAllDialog : public QDialog {
    Q_OBJECT
public:
    explicit TExtractAllDialog(QWidget* parent = nullptr);

    TExportForm form() const;
    TNameProfile names() const;

    // Keeps the choices made for the next dialog.
    void done(int result) override;

private:
    QComboBox* cbForm = nullptr;
    QComboBox* cbNames = nullptr;
};

}  // namespace sw::ui
