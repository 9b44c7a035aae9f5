#include "ui/shell/hint_filter.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "ui/shell/status_bars.h"

namespace sw::ui {

THintFilter::THintFilter(QWidget* window, TStatusBars& status, QTabWidget& pages,
                         std::function<void()> scheduleUpdate)
    : QObject(window),
      m_window(window),
      m_status(status),
      m_pages(pages),
      m_scheduleUpdate(std::move(scheduleUpdate)) {}

bool THintFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            return true;  // hints go to the status line, never into pop-up tips
        case QEvent::Enter:
            for (auto* widget = qobject_cast<QWidget*>(watched);
                 widget != nullptr && widget != m_window; widget = widget->parentWidget()) {
                auto* button = qobject_cast<QToolButton*>(widget);
                QObject* source = button != nullptr && button->defaultAction() != nullptr
                                      ? static_cast<QObject*>(button->defaultAction())
                                      : widget;
                const QString hint = source->property("hint").toString();
                if (!hint.isEmpty()) {
                    m_status.showHint(hint);
                    break;
                }
            }
            break;
        case QEvent::MouseMove:
            if (watched == m_pages.tabBar()) {
                const int tab =
                    m_pages.tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                if (tab >= 0) {
                    m_status.showHint(m_pages.widget(tab)->property("hint").toString());
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_status.informationLabel()) {
                m_status.nextInformationItem();
            }
            m_scheduleUpdate();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::Drop:
            m_scheduleUpdate();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sw::ui
