#include "format/format_choice.h"

#include "format/basic_lister.h"
#include "format/companion_formatter.h"
#include "format/dv80_formatter.h"

namespace sw {

TFormatters AvailableFormatters(const TTIFile& file) {
    const TTIFilesHeader& header = file.Header;
    TFormatters formatters;
    formatters.Companion = !header.ProgType && file.CompanionFlag;
    formatters.DV80 =
        !header.ProgType && header.DataType == "DIS" && file.SectorsRead && !file.CompanionFlag;
    // A program image, or a program in the long or merge form (the content rules set the flag
    // only for those).
    formatters.Basic = file.SectorsRead && file.BasicFlag;
    return formatters;
}

TRendering DefaultRendering(const TTIFile& file) {
    const TFormatters formatters = AvailableFormatters(file);
    if (formatters.Basic) {
        return TRendering::Basic;
    }
    if (formatters.Companion) {
        return TRendering::Companion;
    }
    if (formatters.DV80 && file.TIWriterFlag) {
        return TRendering::TIWriter;
    }
    // Also the answer for a file that no formatter applies to.
    return TRendering::Text;
}

std::optional<TRendering> RenderingNamed(const std::string& name) {
    if (name == "basic") {
        return TRendering::Basic;
    }
    if (name == "text") {
        return TRendering::Text;
    }
    if (name == "tiwriter") {
        return TRendering::TIWriter;
    }
    if (name == "companion") {
        return TRendering::Companion;
    }
    return std::nullopt;
}

TFormattedText RenderFile(const TTIFile& file, TRendering rendering, const Tellem& tellem) {
    switch (rendering) {
        case TRendering::Basic:
            return BasicListingText(ListBasicProgram(file, tellem));
        case TRendering::Companion:
            return FormatCompanion(file, tellem);
        case TRendering::TIWriter:
        case TRendering::Text:
            break;
    }
    return FormatDV80(file, rendering == TRendering::TIWriter, tellem);
}

}  // namespace sw
