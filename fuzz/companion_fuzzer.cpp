// Feeds arbitrary bytes, read as a TIFILES file, to the Companion formatter, and writes the
// result as rich text.
#include "format/companion_formatter.h"
#include "format/rtf_writer.h"
#include "tifiles_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sw::TTIFile file = sw::fuzz::FileFromInput(data, size);
    sw::WriteRtf(sw::RtfParagraphs(sw::FormatCompanion(file, {}), "Courier", 10));
    return 0;
}
