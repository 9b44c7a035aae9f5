#pragma once

#include <QWidget>

class QCheckBox;
class QFontComboBox;
class QSpinBox;

namespace sw::ui {

class TActionTable;

// The strip above the pages: the fixed font and its size for every view of sectors and lists,
// the file, format and help tool bars the action table names, the directory tree's check box.
class TToolStrip : public QWidget {
public:
    explicit TToolStrip(const TActionTable& actions, QWidget* parent = nullptr);

    QFontComboBox* fonts() const { return cbFonts; }
    QSpinBox* fontSize() const { return spinFontSize; }
    QCheckBox* showDirectoryTree() const { return ckShowDirTree; }

private:
    QFontComboBox* cbFonts;
    QSpinBox* spinFontSize;
    QCheckBox* ckShowDirTree;
};

}  // namespace sw::ui
