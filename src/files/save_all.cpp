#include "files/save_all.h"

#include <filesystem>

#include "files/export_profile.h"
#include "files/tifiles_export.h"
#include "format/visible_text.h"

namespace sw {

std::vector<std::string> TIFilesPathsIn(const TTIDisk& disk, const std::vector<int>& indexes,
                                        const std::string& folder) {
    std::vector<std::string> tiNames;
    tiNames.reserve(indexes.size());
    for (const int index : indexes) {
        tiNames.push_back(ListedName(disk.Directory.at(static_cast<std::size_t>(index))));
    }
    std::vector<std::string> paths;
    for (const std::string& name : DistinctPCNames(tiNames)) {
        paths.push_back((std::filesystem::path(folder) / Latin1ToUtf8(name)).string());
    }
    return paths;
}

void SaveFilesAsTIFiles(
    const TTIDisk& disk, const std::vector<int>& indexes, const std::string& folder,
    const std::function<void(const std::string& path)>& beforeEach,
    const std::function<void(const TTIFile&, const std::string& path)>& afterEach) {
    SaveFilesAs(disk, indexes, folder, TExportForm::TIFiles, TNameProfile::Proposed, beforeEach,
                [&afterEach](const TTIFile& file, const std::string& path, TExportForm) {
                    if (afterEach) {
                        afterEach(file, path);
                    }
                });
}

std::vector<int> EveryFile(const TTIDisk& disk) {
    std::vector<int> indexes(disk.Directory.size());
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        indexes[k] = static_cast<int>(k);
    }
    return indexes;
}

}  // namespace sw
