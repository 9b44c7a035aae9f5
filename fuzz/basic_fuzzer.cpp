// Feeds arbitrary bytes, read as a TIFILES file, to the BASIC lister, then narrows the listing.
// The header's type picks the form the lister reads: a PROGRAM image, the long form
// (INT/VAR 254) or the merge form (DIS/VAR 163); the seeds hold one of each.
#include "format/basic_lister.h"
#include "format/formatted_text.h"
#include "tifiles_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sw::TTIFile file = sw::fuzz::FileFromInput(data, size);
    sw::NarrowLines(sw::ListBasicProgram(file, {}).Lines, 28);
    return 0;
}
