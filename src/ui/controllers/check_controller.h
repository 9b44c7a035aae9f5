#pragma once

#include <vector>

#include "model/ti_disk.h"
#include "ui/controllers/controller.h"

namespace sw::ui {

class TOpenController;

// Checking and repairing the diskette shown, and the used-sector map's answers: pointing at
// a cell names its owner, a click opens the sector, a file chosen in the catalog or a finding
// chosen in the check marks its sectors.
class TCheckController : public TController {
public:
    TCheckController(const TShellParts& shell, TOpenController& open);

    void updateActions() override;

    void actCheckDisketteExecute();
    void actRepairDisketteExecute();
    // Shows diskette sector `sector` on the Sector page.
    void openDiskSector(int sector);

private:
    // The sectors the files selected in the catalog own.
    std::vector<SectorNumber> selectedFileSectors() const;

    TOpenController& m_open;
};

}  // namespace sw::ui
