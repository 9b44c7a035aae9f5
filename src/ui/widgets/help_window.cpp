#include "ui/widgets/help_window.h"

#include <utility>

#include <QKeyEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {
constexpr int kWidth = 720;
constexpr int kHeight = 560;
}  // namespace

THelpWindow::THelpWindow(const QString& manual, std::function<bool(const QUrl&)> openExternal,
                         QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Sectorwise Help"));
    m_browser = named(new QTextBrowser, "helpBrowser");
    m_browser->setOpenLinks(false);
    m_browser->setSource(QUrl::fromLocalFile(manual));
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this, openExternal = std::move(openExternal)](const QUrl& url) {
                if (url.isLocalFile() || url.isRelative()) {
                    m_browser->setSource(url);
                } else if (openExternal) {
                    openExternal(url);
                }
            });

    auto* bar = named(new QToolBar, "tbHelpWindow");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                   QStringLiteral("&Back"), m_browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"),
                       m_browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("&Contents"),
                   m_browser, &QTextBrowser::home);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
    resize(kWidth, kHeight);
    m_browser->setFocus();
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace sw::ui
