#include "ui/widgets/widgets.h"

#include "format/visible_text.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace sw::ui {

namespace {
constexpr int kLeastByteColumn = 20;
constexpr char kWidestHex[] = "DD";
constexpr char kWidestOffset[] = "01F8";
}  // namespace

TBusyCursor::TBusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
    QApplication::restoreOverrideCursor();
}

void SetHint(QObject* control, const QString& hint) {
    control->setProperty("hint", hint);
}

int ReadNumber(const QString& text, int base) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, base);
    if (!ok) {
        throw std::runtime_error(("'" + text + "' is not a valid number").toStdString());
    }
    return value;
}

QLayout* upDownButtons(const char* upName, const char* downName, const QString& hint,
                       const std::function<void()>& up, const std::function<void()>& down) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    for (auto [name, arrow, handler] :
         {std::tuple{upName, Qt::UpArrow, up}, std::tuple{downName, Qt::DownArrow, down}}) {
        auto* button = named(new QToolButton, name);
        button->setArrowType(arrow);
        button->setFixedSize(18, 14);
        SetHint(button, hint);
        QObject::connect(button, &QToolButton::clicked, button, handler);
        layout->addWidget(button);
    }
    return layout;
}

QString RawSectorText(std::span<const std::uint8_t> bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const std::uint8_t b : bytes) {
        if (b != 0) {
            text += QChar(static_cast<char16_t>(VisibleCharacter(b)));
        }
    }
    return text;
}

QLineEdit* infoField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setReadOnly(true);
    field->setFixedWidth(width);
    return field;
}

QLineEdit* numberField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: navy; background: silver; }"));
    field->setFixedWidth(width);
    return field;
}

QLineEdit* textField(const char* name, int width) {
    auto* field = named(new QLineEdit(QStringLiteral("0")), name);
    field->setFixedWidth(width);
    return field;
}

QToolBar* toolBar(const char* name, const QList<QAction*>& actions) {
    auto* bar = named(new QToolBar, name);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : actions) {
        if (action == nullptr) {
            bar->addSeparator();
        } else {
            addToToolBar(bar, action);
        }
    }
    return bar;
}

void addToToolBar(QToolBar* bar, QAction* action) {
    bar->addAction(action);
    // Tool bar buttons take no focus by default: Tab could not reach them.
    bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
}

QMenu* rowMenu(QAbstractItemView* view, const char* name, const QList<QAction*>& actions) {
    auto* menu = named(new QMenu(view), name);
    for (QAction* action : actions) {
        if (action == nullptr) {
            menu->addSeparator();
        } else {
            menu->addAction(action);
        }
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is the viewport's: the pointer's, or the current row's for the Menu key.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](QPoint at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return menu;
}

int CellTextMargin(const QTableView* view) {
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

QTableView* columnList(const char* name, QAbstractItemModel* model, const QList<int>& widths,
                       const QStringList& samples) {
    auto* list = named(new QTableView, name);
    list->setModel(model);
    list->setSortingEnabled(false);
    list->setShowGrid(false);
    list->setWordWrap(false);
    // Tab leaves the list for the next control instead of walking its cells.
    list->setTabKeyNavigation(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < widths.size(); ++c) {
        list->setColumnWidth(c, widths[c]);
    }
    list->setProperty("columnWidths", QVariant::fromValue(widths));
    list->setProperty("columnSamples", samples);
    FitColumnList(list);
    return list;
}

int FitColumnList(QTableView* list) {
    const QFontMetrics metrics(list->font());
    const int padding = 2 * CellTextMargin(list) + 4;
    const QList<int> widths = list->property("columnWidths").value<QList<int>>();
    const QStringList samples = list->property("columnSamples").toStringList();
    const QAbstractItemModel* model = list->model();
    int total = 0;
    for (int column = 0; column < model->columnCount() && column < samples.size(); ++column) {
        const QString header =
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int needed = std::max(metrics.horizontalAdvance(samples[column]),
                                    metrics.horizontalAdvance(header)) +
                           padding;
        const int width = std::max(widths.value(column), needed);
        list->setColumnWidth(column, width);
        total += width;
    }
    list->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    return total;
}

QTableView* sectorGridView(const char* name, QAbstractItemModel* model, int leastWidth) {
    auto* view = named(new QTableView, name);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setMinimumSectionSize(kLeastByteColumn);
    // The byte columns share the width; the offset column takes what "01F8" needs.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setTabKeyNavigation(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setProperty("leastWidth", leastWidth);
    FitSectorGrid(view);
    return view;
}

void FitSectorGrid(QTableView* grid) {
    const QFontMetrics metrics(grid->font());
    const int margin = 2 * CellTextMargin(grid) + 2;
    const int byteColumn =
        std::max(kLeastByteColumn, std::max(metrics.horizontalAdvance(QLatin1String(kWidestHex)),
                                            metrics.horizontalAdvance(QLatin1Char('W'))) +
                                       margin);
    const int offsetColumn = metrics.horizontalAdvance(QLatin1String(kWidestOffset)) + margin;
    grid->horizontalHeader()->setMinimumSectionSize(byteColumn);
    grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    const int needed = offsetColumn + (grid->model()->columnCount() - 1) * byteColumn +
                       grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) +
                       2 * grid->frameWidth();
    grid->setFixedWidth(std::max(grid->property("leastWidth").toInt(), needed));
}

void SetFieldText(QLineEdit* field, const QString& text) {
    if (field->text() != text) {
        field->setText(text);
    }
}

}  // namespace sw::ui
