#pragma once

#include <QObject>
#include <functional>

class QTabWidget;
class QWidget;

namespace sw::ui {

class TStatusBars;

// Watches every event of the application for the window: hints go to the status line (from
// the control or tool button pointed at, or the page tab), never into pop-up tips; a click on
// the information label shows the next item; input of any kind updates the actions after.
class THintFilter : public QObject {
public:
    THintFilter(QWidget* window, TStatusBars& status, QTabWidget& pages,
                std::function<void()> scheduleUpdate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    TStatusBars& m_status;
    QTabWidget& m_pages;
    std::function<void()> m_scheduleUpdate;
};

}  // namespace sw::ui
