#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sw {

// Writes `bytes` as the whole contents of `path`. The bytes go to a new temporary file
// beside it, which replaces `path` only once completely written and closed, so a failure
// never leaves a half-written file nor destroys the file the user had. Throws TIoError
// naming `path` on failure.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace sw
