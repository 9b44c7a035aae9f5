// The "CF7 volumes" page: writing diskette images into volumes, formatting volumes, and
// printing the volume list.
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QTimer>

#include "card/volume_format.h"
#include "card/volume_transfer.h"
#include "model/forth_diskette.h"
#include "report/report_printer.h"
#include "ui/edge/dialogs.h"
#include "ui/edge/qt_edge.h"
#include "ui/pages/browser_pane.h"
#include "ui/pages/card_page.h"
#include "ui/widgets/widgets.h"

namespace sw::ui {

namespace {

const QString kAreYouSure = QStringLiteral("\r\n\r\nAre you Sure?");
const QString kBreak = QStringLiteral("\r\n\r\n");
const QString kDisplaySentence =
    QStringLiteral("\r\n\r\nThe image in the volume will be displayed after a successful write.");

}  // namespace

// "Volume 5 holds CFVOLUME, 2 files.": what a write or format would put an end to.
QString TCardPage::volumeHolds(int volume) {
    return TIText(VolumeHoldsText(*m_card, volume)) + QLatin1Char('.');
}

bool TCardPage::writeRefused(int volume) {
    const std::string refusal = m_card->writeRefusal(volume);
    if (!refusal.empty()) {
        m_card->notice(refusal);
    }
    return !refusal.empty();
}

bool TCardPage::confirmVolumeEdit(int volume, const QString& what) {
    if (writeRefused(volume)) {
        return false;
    }
    // The question names the change, the volume by number and diskette, and the card; No is
    // its default, as for any write to a card.
    const std::size_t row = static_cast<std::size_t>(volume - 1);
    const QString disk =
        row < m_rows.size() ? TIText(TrimTI(m_rows[row].Cells[TVolumeRow::kName])) : QString();
    const QString question =
        QStringLiteral(
            "Write \"%1\" to volume %2%3 of the card in %4?\r\n\r\nNothing else on "
            "the card changes, and Undo can take it back.")
            .arg(what)
            .arg(volume)
            .arg(disk.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(disk))
            .arg(selectedDriveText());
    return m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question);
}

bool TCardPage::noCardSelected() {
    return !m_state.CardSelected && writeRefused(1);
}

int TCardPage::selectedWritableVolume() {
    if (noCardSelected()) {
        return 0;
    }
    const int row = selectedVolumeRow();
    return row < 0 || writeRefused(row + 1) ? 0 : row + 1;
}

void TCardPage::actPCtoCFExecute() {
    const int volume = selectedWritableVolume();
    if (volume == 0) {
        return;
    }
    const QString file = m_context.Dialogs.openFile(this, QStringLiteral("Write PC Image to CF"),
                                                    m_context.Folder(), kOpenImageFilter);
    if (file.isEmpty()) {
        return;
    }
    const std::unique_ptr<TTIDisk> image = imageToWrite(volume, file);
    if (!image) {
        return;
    }
    const bool display = ckDisplayAfterWrite->isChecked();
    QString question = volumeHolds(volume) + kBreak + QStringLiteral("This procedure will write ") +
                       file + QStringLiteral(" to volume #") + QString::number(volume) +
                       QStringLiteral(" of the CF card mounted as ") + selectedDriveText() +
                       QLatin1Char('.');
    if (display) {
        question += kDisplaySentence + QStringLiteral("\r\n\r\n");
    }
    if (m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question + kAreYouSure)) {
        ImageFiletoCF(volume, *image, display);
    }
}

// The volume written is the one under the drop point, whichever row is selected.
void TCardPage::lbVolumesDragDrop(const QString& file, int row) {
    if (noCardSelected() || selectedVolumeRow() < 0 || row < 0 ||
        row >= static_cast<int>(m_rows.size()) || writeRefused(row + 1)) {
        return;
    }
    const std::unique_ptr<TTIDisk> image = imageToWrite(row + 1, file);
    if (!image) {
        return;
    }
    const bool display = ckDisplayAfterWrite->isChecked();
    QString question =
        volumeHolds(row + 1) + kBreak + QStringLiteral("This procedure will write ") + file +
        QStringLiteral(" to Volume #") +
        TIText(m_rows[static_cast<std::size_t>(row)].Cells[TVolumeRow::kNumber]) +
        QStringLiteral(" of the CF card mounted as ") + selectedDriveText() + QLatin1Char('.');
    if (display) {
        question += kDisplaySentence;
    }
    if (m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question + kAreYouSure)) {
        ImageFiletoCF(row + 1, *image, display);
    }
}

// The image is loaded aside to be written: the diskette the window shows stays until the
// written volume is displayed in its place.
std::unique_ptr<TTIDisk> TCardPage::imageToWrite(int volume, const QString& file) {
    auto image = std::make_unique<TTIDisk>();
    std::string refusal;
    {
        TBusyCursor busy;
        refusal = ImageWriteRefusal(*m_card, volume, CorePath(file), *image);
    }
    if (!refusal.empty()) {
        m_card->notice(refusal);
        return nullptr;
    }
    if (IsShortImage(*image)) {
        const auto missing = static_cast<int>(image->SectorList.size()) - image->SectorsPresent;
        const QString question =
            file + QStringLiteral(" is cut short: ") +
            QString::fromStdString(SectorsPresentText(*image)) +
            QStringLiteral(".\r\n\r\nWrite it with zero bytes for the %1 missing sectors?")
                .arg(missing);
        if (!m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question)) {
            return nullptr;
        }
    }
    return image;
}

void TCardPage::ImageFiletoCF(int volume, const TTIDisk& image, bool display) {
    bool written = false;
    {
        TBusyCursor busy;
        written = WriteDisketteToVolume(*m_card, volume, image);
    }
    if (!written) {
        return;
    }
    listRDrivesClick();
    selectVolumeRow(volume - 1);
    if (display) {
        lbVolumesDblClick();
    }
}

void TCardPage::actFormatCFVolExecute() {
    const int volume = selectedWritableVolume();
    if (volume == 0) {
        return;
    }
    const QString question =
        volumeHolds(volume) + QStringLiteral(" Format it?") + kBreak +
        QStringLiteral("This procedure will write a numbered SSSD image in volume #") +
        QString::number(volume) + QStringLiteral(" of the CF card mounted as ") +
        selectedDriveText() + QStringLiteral(".\r\n\r\nARE YOU SURE?");
    if (!m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question)) {
        return;
    }
    bool formatted = false;
    {
        TBusyCursor busy;
        formatted = FormatCFVol(*m_card, volume, true, ckTrueCount->isChecked());
    }
    // The card is re-read first, so that the status line ends with the outcome.
    listRDrivesClick();
    if (formatted) {
        tell(m_context.Tellem, "Formatting of Volume #" + std::to_string(volume) + " Complete!");
    }
}

void TCardPage::actFormatAllVolsExecute() {
    if (noCardSelected()) {
        return;
    }
    // Only volumes wholly on the card are formatted; a last one cut short is left as it is.
    const int count = m_state.WholeCFVolumes;
    if (count == 0 || writeRefused(count)) {
        return;
    }
    const QString card = QStringLiteral(" of the CF card mounted as ") + selectedDriveText();
    const QString question =
        (count == 1 ? QStringLiteral("This procedure will create a numbered SSSD image in the "
                                     "one volume")
                    : QStringLiteral("This procedure will create numbered SSSD images in all ") +
                          QString::number(count) + QStringLiteral(" volumes")) +
        card +
        QStringLiteral(
            ".\r\n\r\nIt may take a while and it will render the  CF card useless for "
            "anything but the CF7a.\r\n\r\nThere will be no more warnings; Cancel stops "
            "after the volume being written.\r\n\r\nARE YOU SURE?");
    if (!m_context.Dialogs.confirmOverwrite(this, kMessageTitle, question)) {
        return;
    }
    int done = 0;
    {
        TBusyCursor busy;
        const std::unique_ptr<TProgress> progress =
            m_context.Dialogs.progress(this, kMessageTitle,
                                       QStringLiteral("Formatting all ") + QString::number(count) +
                                           QStringLiteral(" volumes") + card + QLatin1Char('.'),
                                       count);
        done = FormatAllCFVols(*m_card, count, ckTrueCount->isChecked(),
                               [&progress](int volume) { return progress->step(volume - 1); });
        progress->step(done);
    }
    listRDrivesClick();
    tell(m_context.Tellem, done == count
                               ? std::string("Formatting all volumes complete")
                               : "Formatting stopped after volume #" + std::to_string(done) +
                                     " of " + std::to_string(count));
}

// Only a file of the browser's list may land on a volume row; the question is asked once
// the drag has ended.
bool TCardPage::PrintCFList(QPrinter& printer, const QString& toolStripFamily) const {
    return report::PrintVolumeList(printer, m_rows, toolStripFamily, lbVolumes->font().family());
}

bool TCardPage::takeFileDrop(QEvent* event) {
    const QEvent::Type kind = event->type();
    if (kind != QEvent::DragEnter && kind != QEvent::DragMove && kind != QEvent::Drop) {
        return false;
    }
    // Drag enter and drag move events are drop events too.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString type = QString::fromLatin1(kPCFileMimeType);
    if (!drop->mimeData()->hasFormat(type)) {
        return false;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (kind == QEvent::Drop) {
        const QString file = QString::fromUtf8(drop->mimeData()->data(type));
        const int row = lbVolumes->indexAt(drop->position().toPoint()).row();
        QTimer::singleShot(0, this, [this, file, row] {
            m_context.RunGuarded([this, file, row] { lbVolumesDragDrop(file, row); });
        });
    }
    return true;
}

}  // namespace sw::ui
