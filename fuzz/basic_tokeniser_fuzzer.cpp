// Feeds arbitrary text to the BASIC tokeniser. Whatever it accepts, written as source again
// and tokenised, must give the same token bytes, line for line.
#include <cstdlib>
#include <string_view>

#include "format/basic_tokeniser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sw::TTokenisedBasic program = sw::TokeniseBasic(text);
    std::string source;
    for (const std::string& line : sw::BasicSourceLines(program.Lines)) {
        source += line + "\n";
    }
    const sw::TTokenisedBasic again = sw::TokeniseBasic(source);
    if (!again.Errors.empty() || again.Lines.size() != program.Lines.size()) {
        std::abort();
    }
    for (std::size_t k = 0; k < again.Lines.size(); ++k) {
        if (again.Lines[k].Number != program.Lines[k].Number ||
            again.Lines[k].Tokens != program.Lines[k].Tokens) {
            std::abort();
        }
    }
    return 0;
}
