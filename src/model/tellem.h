#pragma once

#include <functional>
#include <string>

namespace sw {

// The one progress and outcome message sink. The window shows each text in its red status
// label at once; tests collect the texts; the command line discards them.
using Tellem = std::function<void(const std::string& text)>;

inline void tell(const Tellem& tellem, const std::string& text) {
    if (tellem) {
        tellem(text);
    }
}

}  // namespace sw
