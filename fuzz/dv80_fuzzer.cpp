// Feeds arbitrary bytes, read as a TIFILES file, to the DV80 formatter with and without
// TI-Writer interpretation, and writes the result as rich text.
#include "format/dv80_formatter.h"
#include "format/rtf_writer.h"
#include "tifiles_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sw::TTIFile file = sw::fuzz::FileFromInput(data, size);
    for (const bool tiWriter : {false, true}) {
        sw::WriteRtf(sw::RtfParagraphs(sw::FormatDV80(file, tiWriter, {}), "Courier", 10));
    }
    return 0;
}
