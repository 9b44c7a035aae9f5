#pragma once

#include <QWidget>
#include <functional>

class QTextBrowser;
class QToolButton;

namespace sw::ui {

// The manual in a window of its own, read with the program's own text browser: no web
// browser is needed. Links inside the manual open in it; links to other places go to
// `openExternal`. Escape closes it.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    THelpWindow(const QString& manual, std::function<bool(const QUrl&)> openExternal,
                QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
};

}  // namespace sw::ui
