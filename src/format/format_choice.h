#pragma once

#include <optional>
#include <string>

#include "format/formatted_text.h"
#include "model/tellem.h"
#include "model/ti_file.h"

namespace sw {

// Which formatters apply to a TI file, by its header and content flags.
struct TFormatters {
    bool Basic = false;      // a BASIC program image
    bool DV80 = false;       // display records
    bool Companion = false;  // a Companion document
};
TFormatters AvailableFormatters(const TTIFile& file);

// How a file is rendered as text.
enum class TRendering { Basic, Text, TIWriter, Companion };

// What the window would offer first for the file: BASIC for a BASIC program, the Companion
// formatter for a Companion document, TI-Writer interpretation for display records that
// carry the TI-Writer flag, plain records otherwise.
TRendering DefaultRendering(const TTIFile& file);

// "basic", "text", "tiwriter" or "companion".
std::optional<TRendering> RenderingNamed(const std::string& name);

// Renders the file as the rendering says, reporting the formatter's status texts. A fixed
// record file is rendered without asking.
TFormattedText RenderFile(const TTIFile& file, TRendering rendering, const Tellem& tellem);

}  // namespace sw
