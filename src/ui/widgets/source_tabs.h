#pragma once

#include <QString>
#include <QTabBar>
#include <optional>

class QDropEvent;

namespace sw::ui {

// What a tab of the window shows: a diskette image (a file, IMAGE:N, X.zip:A.dsk), a TI file
// kept on the PC, or a volume of a card (the card's drive or image file, and the volume).
enum class TSourceKind { Diskette, TIFile, CardVolume };

struct TSource {
    TSourceKind Kind = TSourceKind::Diskette;
    QString Location;
    int Volume = 0;

    bool operator==(const TSource&) const = default;
};

// The property that marks data dragged out of a catalog of this window, with the count of
// diskettes shown when the drag began.
inline constexpr char kCatalogDragProperty[] = "shownCount";

// Whether a drop moves the files it brings: rows of a catalog of this window, dragged with
// Shift held (the desktop's sign for a move). Any other drop copies.
bool MovesCatalogFiles(const QDropEvent& drop);

// The key a source's edit history is kept under: its absolute location, and a card volume's
// number after it.
QString SourceKey(const TSource& source);

// The tabs over the pages, one a source opened, the current one the source the pages show.
// Hidden while no source is open. Choosing a tab, by click or keys, asks for its source;
// showing one from elsewhere (Open, a drop, the collection) selects its tab or adds one.
class TSourceTabs : public QTabBar {
    Q_OBJECT
public:
    explicit TSourceTabs(QWidget* parent = nullptr);

    // Selects the tab of `source`, titled `title`, adding it after the current one when it has
    // none; asks for nothing.
    void showSource(const TSource& source, const QString& title);
    std::optional<TSource> sourceAt(int index) const;
    std::optional<TSource> currentSource() const { return sourceAt(currentIndex()); }
    // The source last shown (showSource), and a return to its tab, asking for nothing: after
    // a tab's source failed to open, the pages still show that one.
    const std::optional<TSource>& shownSource() const { return m_shown; }
    void backToShown();
    // Removes the tab at `index`, asking for nothing.
    void removeSource(int index);

signals:
    // The user chose the tab of `source`.
    void chosen(const TSource& source);
    // PC files dropped on a tab, which was chosen as the drag came over it; `move`: rows of a
    // catalog moved there (MovesCatalogFiles).
    void filesDropped(const QStringList& paths, bool move);

protected:
    // A drag of files over a tab chooses it, as browsers do, so that they can be dropped on
    // its catalog or on the tab itself.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int indexOf(const TSource& source) const;

    bool m_quiet = false;  // a change made here, not by the user
    std::optional<TSource> m_shown;
};

}  // namespace sw::ui
