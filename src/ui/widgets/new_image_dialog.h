#pragma once

#include <QDialog>

#include "edit/writable_diskette.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace sw::ui {

// New Image...: the shape of a blank diskette (sides, density, tracks) and its volume name,
// with the sectors and bytes that makes. Double-sided double density, 40 tracks, to start.
class TNewImageDialog : public QDialog {
    Q_OBJECT
public:
    explicit TNewImageDialog(QWidget* parent = nullptr);

    TGeometry geometry() const;
    QString volumeName() const;
    // OK is taken only with a name a diskette may have; otherwise the reason shows in the
    // dialog, every entry kept.
    void done(int result) override;

private:
    void showSize();

    QComboBox* cbSides = nullptr;
    QComboBox* cbDensity = nullptr;
    QComboBox* cbTracks = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblProblem = nullptr;
};

}  // namespace sw::ui
