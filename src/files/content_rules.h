#pragma once

#include "model/ti_file.h"

namespace sw {

// Content tests on the file's first data sector and type. A file without data sectors has
// nothing to render, so every test is false for it.
bool IsBasicFile(const TTIFile& file);
bool IsCompanionFile(const TTIFile& file);
bool IsTIWriterFile(const TTIFile& file);

// Sets the content flags: BasicFlag for a program image or a program in the long or merge form,
// the other two for another data file.
void RunContentTests(TTIFile& file);

// Which content check boxes the user may flip, by the file's type text: BASIC for a program
// image, Companion for INT/VAR 254, TI-Writer for DIS/VAR 80.
struct TContentBoxes {
    bool Basic = false;
    bool Companion = false;
    bool TIWriter = false;
};
TContentBoxes EnabledContentBoxes(const TTIFilesHeader& header);

}  // namespace sw
