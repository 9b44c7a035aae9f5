#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/ti_disk.h"
#include "model/ti_file.h"

namespace sw {

// Where each of the diskette's files at `indexes` goes when they are saved together into
// `folder`: its proposed PC name, made distinct within the folder.
std::vector<std::string> TIFilesPathsIn(const TTIDisk& disk, const std::vector<int>& indexes,
                                        const std::string& folder);

// Saves the diskette's files at `indexes` into `folder` (made when missing) as TIFILES files,
// each with the bytes extracting it alone gives, under TIFilesPathsIn. `beforeEach` may refuse
// a path by throwing; `afterEach` hears each file saved. Each file is flushed before it takes
// its name; the folder is flushed once, after the last file or the one that failed. A folder
// that cannot be made raises TIoError.
void SaveFilesAsTIFiles(
    const TTIDisk& disk, const std::vector<int>& indexes, const std::string& folder,
    const std::function<void(const std::string& path)>& beforeEach,
    const std::function<void(const TTIFile&, const std::string& path)>& afterEach);

// Every file index of the diskette, in index order.
std::vector<int> EveryFile(const TTIDisk& disk);

}  // namespace sw
