#pragma once

#include <stdexcept>
#include <string>

namespace sw {

// A PC file could not be opened, read or written. Carries the file name and the
// system's reason so the user sees both in one line.
class TIoError : public std::runtime_error {
public:
    TIoError(std::string fileName, std::string reason)
        : std::runtime_error(fileName + ": " + reason),
          m_fileName(std::move(fileName)),
          m_reason(std::move(reason)) {}

    const std::string& fileName() const { return m_fileName; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_fileName;
    std::string m_reason;
};

}  // namespace sw
