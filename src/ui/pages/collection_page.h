#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/collection.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class QTimer;

namespace sw::ui {

class TDialogs;
class TTextTableModel;

// How many results a search shows at most.
inline constexpr int kShownResults = 1000;

// The words typed into the search box as a full-text query while they are typed: a last word
// still being typed matches the words it begins.
std::string WordsQuery(const QString& typed);

// The "Collection" page: the folders of the collection, "Update" indexing them off the GUI
// thread (progress and Cancel on the page), and a search that answers as the user types: a
// TI name pattern and words of the rendered text, the results in a table whose text column
// shows the words found highlighted. Double-clicking a result opens it in the window.
class TCollectionPage : public QWidget {
    Q_OBJECT
public:
    struct TContext {
        TDialogs& Dialogs;
        // The collection's database file; made when the first folder is added.
        QString Database;
        // The folder the folder dialog starts in.
        std::function<QString()> Folder;
        // Opens a result: its image, card volume or TI file, the file selected; `byWords`
        // when it was found by words of its text.
        std::function<void(const TFoundFile& file, bool byWords)> Open;
        // Runs a handler; a failure reaches the user in an error box.
        std::function<void(const std::function<void()>&)> RunGuarded;
    };

    explicit TCollectionPage(TContext context, QWidget* parent = nullptr);
    ~TCollectionPage() override;

    void actAddFolderExecute();
    void actRemoveFolderExecute();
    // Starts indexing every folder of the collection; the page stays usable meanwhile.
    void actUpdateExecute();
    void actCancelUpdateExecute();
    bool updating() const { return m_worker != nullptr; }
    // Searches now with what the two boxes hold (typing searches after a short pause).
    void search();
    void gridResultsDblClick();
    // After a diskette was saved: refreshes its entry when it lies in the collection.
    void refreshEntry(const std::string& path, int volume);
    const std::vector<TFoundFile>& results() const { return m_results; }

signals:
    // An update ended (finished, cancelled or failed).
    void updateDone();

protected:
    // Enter in the results opens the result, as a double click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCollection* collection(bool make);
    void showFolders();
    // Enables and shows the controls as the folders, their selection and a running update
    // allow.
    void showControls();
    void showProgress(std::size_t done, std::size_t total, const QString& path);
    void updateFinished();
    QString shownSource(const TFoundFile& file) const;

    TContext m_context;
    std::unique_ptr<TCollection> m_collection;
    std::vector<std::string> m_folders;
    std::vector<TFoundFile> m_results;
    bool m_resultsByWords = false;

    // The update running, what it found, and whether the user asked it to stop.
    QThread* m_worker = nullptr;
    std::atomic<bool> m_cancel = false;
    TIndexCounts m_counts;
    std::vector<std::string> m_warnings;
    std::string m_failure;

    QListWidget* listFolders = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnRemoveFolder = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnCancelUpdate = nullptr;
    QProgressBar* progressUpdate = nullptr;
    QLabel* lblUpdate = nullptr;
    QLineEdit* edFindName = nullptr;
    QLineEdit* edFindWords = nullptr;
    QTableView* gridResults = nullptr;
    TTextTableModel* m_resultsModel = nullptr;
    QLabel* lblResults = nullptr;
    QTimer* m_searchTimer = nullptr;
};

}  // namespace sw::ui
