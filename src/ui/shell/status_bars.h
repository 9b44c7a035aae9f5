#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <string>

class QLabel;

namespace sw::ui {

class TMessageLabel;

// The two status bars under the pages: the hint line and the status line (Tellem's texts),
// then the build, the information item and the clock.
class TStatusBars : public QWidget {
public:
    explicit TStatusBars(QWidget* parent = nullptr);

    // Sets the status line's text.
    void setMessage(const QString& text);
    // A core text for the status line, in the label without a QString when it is plain ASCII;
    // false when it must go through Tellem instead.
    bool tellCore(const std::string& text);
    // Painting on every text would slow a long load on a real display: one paint per frame.
    void paintMessageIfDue();
    // The first paint of the progress comes a frame after the work that starts now.
    void restartPaintClock() { m_sinceRepaint.restart(); }
    void showHint(const QString& hint);
    void setBuild(const QString& build, const QString& version);
    // The information label cycles through the program's information items when clicked.
    QLabel* informationLabel() const { return statMainVariable; }
    void nextInformationItem();

private:
    void updateDateTime();

    QElapsedTimer m_sinceRepaint;
    unsigned m_coreTexts = 0;
    int m_informationItem = 0;
    QLabel* lblMessage = nullptr;
    TMessageLabel* lblMessageRed = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* statMainVariable = nullptr;
    QLabel* statMainDateTime = nullptr;
};

}  // namespace sw::ui
