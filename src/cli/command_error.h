#pragma once

#include <stdexcept>

namespace sw::cli {

// A failure the user caused or can mend; its text is the whole error line.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sw::cli
