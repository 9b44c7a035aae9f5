// The File page: displaying, extracting and opening a single TI file.
#include "ui/main_window.h"
#include "ui/sector_grid_model.h"

namespace sw::ui {

void TfrmMain::ClearTIFILESFileInfo() { m_sectorGrid->clearData(); }

void TfrmMain::lbCatalogDblClick() {}

void TfrmMain::actTIFileOpenExecute() {}

}  // namespace sw::ui
