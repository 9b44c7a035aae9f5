// The Formatted page: rendered text and FORTH screens.
#include "ui/pages/formatted_page.h"

#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "files/safe_file_writer.h"
#include "format/basic_lister.h"
#include "format/companion_formatter.h"
#include "format/dv80_formatter.h"
#include "format/format_choice.h"
#include "format/forth_screen.h"
#include "format/rtf_writer.h"
#include "model/forth_diskette.h"
#include "report/report_printer.h"
#include "ui/edge/dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/widgets/line_numbered_view.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

const QString kSaveFilter = QStringLiteral("Files|*.*");
constexpr std::size_t kNarrowWidth = 28;

// The view's paragraphs with the font, size and style of each stretch, for the RTF writer.
std::vector<TRtfParagraph> viewParagraphs(const QTextDocument& document) {
    std::vector<TRtfParagraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TRtfParagraph paragraph;
        paragraph.Alignment = block.blockFormat().alignment().testFlag(Qt::AlignHCenter)
                                  ? TAlignment::Centre
                                  : TAlignment::Left;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QFont font = format.font().resolve(document.defaultFont());
            paragraph.Runs.push_back({TIBytes(fragment.fragment().text()),
                                      font.family().toStdString(), font.pointSizeF(), font.bold(),
                                      font.italic()});
        }
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

}  // namespace

TFormattedPage::TFormattedPage(TContext context, QAction* saveAs, QAction* formatFont,
                               QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    cbFormattedFont = named(new QFontComboBox, "cbFormattedFont");
    cbFormattedFont->setMaximumWidth(200);
    SetHint(cbFormattedFont,
            QStringLiteral("Formatted Font|Change the font in the formatted display"));
    spinFormatted = named(new QSpinBox, "spinFormatted");
    spinFormatted->setRange(8, 14);
    spinFormatted->setValue(8);
    SetHint(spinFormatted,
            QStringLiteral("Formatted Font|Change the font size in the formatted display"));
    auto* bar = toolBar("tbFormatted", {saveAs, nullptr, formatFont});
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(cbFormattedFont);
    bar->addWidget(spinFormatted);
    memFormatted = named(new QTextEdit, "memFormatted");
    SetHint(memFormatted, QStringLiteral("Formatted|Formatted file contents"));
    memFormatted->setReadOnly(true);
    memFormatted->setTabChangesFocus(true);
    memFormatted->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(memFormatted, &QTextEdit::selectionChanged, this, &TFormattedPage::selectionChanged);
    connect(cbFormattedFont, &QFontComboBox::currentFontChanged, this,
            &TFormattedPage::cbFormattedFontClick);
    connect(spinFormatted, &QSpinBox::valueChanged, this, &TFormattedPage::spinFormattedChange);
    memForth = named(new TLineNumberedView, "memForth");
    memForth->hide();
    // The screen listed and how many there are, above the FORTH view while it shows.
    lblForthScreen = named(new QLabel, "lblForthScreen");
    lblForthScreen->hide();
    auto* views = new QGridLayout;
    views->addWidget(memFormatted, 0, 0);
    views->addWidget(memForth, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(lblForthScreen);
    layout->addLayout(views);
}

void TFormattedPage::showText(const TFormattedText& text, bool wrap) {
    memFormatted->clear();
    memFormatted->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // A listing (a program, display records) keeps its columns in a fixed-pitch font; a
    // document flows in the font chosen above.
    QFont font = memFormatted->font();
    font.setFamily(wrap ? cbFormattedFont->currentFont().family()
                        : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    memFormatted->document()->setDefaultFont(font);
    QTextCursor cursor(memFormatted->document());
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < text.size(); ++i) {
        QTextBlockFormat block;
        block.setAlignment(text[i].Alignment == TAlignment::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft);
        if (i == 0) {
            cursor.setBlockFormat(block);
        } else {
            cursor.insertBlock(block, QTextCharFormat());
        }
        for (const TStyledSegment& segment : StyledSegments(text[i])) {
            QTextCharFormat format;
            format.setFontWeight(segment.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(segment.Italic);
            cursor.insertText(TIText(segment.Text, TTabs::Kept), format);
        }
    }
    cursor.endEditBlock();
}

void TFormattedPage::startConversion() {
    clearFormatted();
    m_forthListed = false;
    memForth->hide();
    lblForthScreen->hide();
}

// The view shows the start of the text, with the input focus.
void TFormattedPage::finishConversion() {
    m_context.Session.File.FormattedFlag = true;
    m_context.ShowPage();
    memFormatted->moveCursor(QTextCursor::Start);
    memFormatted->setFocus();
}

void TFormattedPage::actFormatBASICExecute() {
    TBusyCursor busy;
    startConversion();
    showText(BasicListingText(ListBasicProgram(m_context.Session.File, m_context.Tellem)), false);
    finishConversion();
}

// A fixed-record file is usually object code: it is shown only when the user agrees.
void TFormattedPage::actFormatDV80Execute() {
    TBusyCursor busy;
    startConversion();
    if (HasFixedRecords(m_context.Session.File) &&
        !m_context.Dialogs.confirm(this, QStringLiteral("Format DV80"),
                                   QString::fromLatin1(kFixedFileQuestion))) {
        tell(m_context.Tellem, kConversionCancelled);
        m_context.ShowPage();
        return;
    }
    showText(
        FormatDV80(m_context.Session.File, m_context.Session.File.TIWriterFlag, m_context.Tellem),
        false);
    finishConversion();
}

void TFormattedPage::actFormatCompanionExecute() {
    TBusyCursor busy;
    startConversion();
    showText(FormatCompanion(m_context.Session.File, m_context.Tellem), true);
    finishConversion();
}

void TFormattedPage::renderDefault(const Tellem& tellem) {
    startConversion();
    const TRendering rendering = DefaultRendering(m_context.Session.File);
    showText(RenderFile(m_context.Session.File, rendering, tellem),
             rendering == TRendering::Companion);
    memFormatted->moveCursor(QTextCursor::Start);
}

void TFormattedPage::showDefaultRendering() {
    TBusyCursor busy;
    renderDefault(m_context.Tellem);
    finishConversion();
}

void TFormattedPage::actFormatFORTHExecute() {
    const TSession& session = m_context.Session;
    const TSectorList& sectors = ForthSectors(session.View, session.Disk, session.File);
    QStringList lines;
    for (const std::string& line : ForthScreenLines(sectors, session.View.CurrentSector)) {
        lines << TIText(line);
    }
    memForth->setPlainText(lines.join(QLatin1Char('\n')));
    m_forthListed = true;
    m_forthSector = session.View.CurrentSector;
    lblForthScreen->setText(QStringLiteral("Screen %1 of %2 (0 to %3)")
                                .arg(m_forthSector / kForthScreenSectors)
                                .arg(ForthScreenCount(sectors.size()))
                                .arg(ForthScreenCount(sectors.size()) - 1));
    lblForthScreen->show();
    memForth->show();
    m_context.ShowPage();
}

// Character formatting is not kept; the view's own font stays.
void TFormattedPage::actNarrowListExecute() {
    std::vector<std::string> lines;
    for (const QString& line : memFormatted->toPlainText().split(QLatin1Char('\n'))) {
        lines.push_back(TIBytes(line));
    }
    QStringList pieces;
    for (const std::string& piece : NarrowLines(lines, kNarrowWidth)) {
        pieces << TIText(piece, TTabs::Kept);
    }
    memFormatted->setPlainText(pieces.join(QLatin1Char('\n')));
}

void TFormattedPage::actFormatFontExecute() {
    const std::optional<QFont> chosen =
        m_context.Dialogs.chooseFont(this, memFormatted->currentCharFormat().font());
    if (chosen) {
        QTextCharFormat format;
        format.setFont(*chosen);
        memFormatted->mergeCurrentCharFormat(format);
    }
}

// The view in front, the formatted text or the FORTH screen, is written as rich text whatever
// the name's extension.
void TFormattedPage::actSaveAsExecute() {
    const QString chosen = m_context.Dialogs.saveFile(this, QStringLiteral("Save As"),
                                                      m_context.Folder(), QString(), kSaveFilter);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string rtf =
        WriteRtf(viewParagraphs(forthShown() ? *memForth->document() : *memFormatted->document()));
    for (const std::string& input :
         {m_context.Session.File.PCName, m_context.Session.Disk.PCName}) {
        RefuseOutputOverInput(CorePath(chosen), input);
    }
    WriteFileReplacing(CorePath(chosen),
                       {reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()});
}

void TFormattedPage::cbFormattedFontClick() {
    QFont font = memFormatted->font();
    font.setFamily(cbFormattedFont->currentFont().family());
    memFormatted->setFont(font);
}

void TFormattedPage::spinFormattedChange() {
    QFont font = memFormatted->font();
    font.setPointSize(spinFormatted->value());
    memFormatted->setFont(font);
}

void TFormattedPage::clearFormatted() {
    ClearView(memFormatted);
}

void TFormattedPage::clearForth() {
    ClearView(memForth);
    m_forthListed = false;
    memForth->hide();
    lblForthScreen->hide();
}

void TFormattedPage::setForthVisible(bool visible) {
    memForth->setVisible(visible && m_forthListed);
    lblForthScreen->setVisible(visible && m_forthListed);
}

bool TFormattedPage::forthShown() const {
    return !memForth->isHidden();
}

void TFormattedPage::setForthFont(const QFont& font) {
    memForth->setFont(font);
}

bool TFormattedPage::hasText() const {
    return !(forthShown() ? memForth->document()->isEmpty() : memFormatted->document()->isEmpty());
}

bool TFormattedPage::findText(const QString& text) {
    const auto search = [&text](auto* view) {
        if (view->find(text)) {
            return true;
        }
        const QTextCursor kept = view->textCursor();
        view->moveCursor(QTextCursor::Start);
        if (view->find(text)) {
            return true;
        }
        view->setTextCursor(kept);
        return false;
    };
    const bool found = forthShown() ? search(memForth) : search(memFormatted);
    m_context.ShowPage();
    return found;
}

bool TFormattedPage::hasSelection() const {
    return memFormatted->textCursor().hasSelection();
}

}  // namespace sw::ui

namespace sw::ui {

bool TFormattedPage::PrintFORTH(QPrinter& printer, const std::string& diskName) const {
    std::vector<std::string> lines;
    for (const QString& line : memForth->toPlainText().split(QLatin1Char('\n'))) {
        lines.push_back(TIBytes(line));
    }
    return report::PrintTextLines(printer, kMessageTitle,
                                  ForthScreenPrintout(diskName, m_forthSector, lines),
                                  memForth->font().family());
}

// The listing is titled by the file and where it is: "LETTER on DEMODISK (demo.dsk)", or the
// PC file of a TI file opened from the PC.
bool TFormattedPage::PrintRichEdit(QPrinter& printer) const {
    const TSession& session = m_context.Session;
    const QString title =
        session.File.Name.empty() || session.FileSource.isEmpty()
            ? PCPath(session.File.PCName)
            : QStringLiteral("%1 on %2").arg(TIText(TrimTI(session.File.Name)), session.FileSource);
    return report::PrintTextDocument(printer, *memFormatted->document(), title);
}

}  // namespace sw::ui
