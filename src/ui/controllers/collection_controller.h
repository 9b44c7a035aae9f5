#pragma once

#include <string>

#include "collection/collection.h"
#include "ui/controllers/controller.h"

namespace sw::ui {

class TCheckController;
class TOpenController;

// The window's side of the collection: opening what a search found.
class TCollectionController : public TController {
public:
    TCollectionController(const TShellParts& shell, TOpenController& open, TCheckController& check);

    // Opens a file the collection found, selected in the catalog; found by words, it is shown
    // formatted.
    void openFound(const TFoundFile& file, bool byWords);

private:
    // Selects (and, found by words, shows) the member ARCHIVE.NAME names in the archive open;
    // false when no archive is open or it has no such member.
    bool openFoundMember(const std::string& name, bool byWords);

    TOpenController& m_open;
    TCheckController& m_check;
};

}  // namespace sw::ui
