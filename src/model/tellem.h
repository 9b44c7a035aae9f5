#pragma once

#include <charconv>
#include <functional>
#include <string>
#include <string_view>

namespace sw {

// The one progress and outcome message sink. The window shows each text in its red status
// label at once; tests collect the texts; the command line discards them.
using Tellem = std::function<void(const std::string& text)>;

inline void tell(const Tellem& tellem, const std::string& text) {
    if (tellem) {
        tellem(text);
    }
}

// Builds a text of words and numbers in one buffer, without a string per number: progress
// loops report a text per sector tens of thousands of times, and a catalog row lists up to
// 75 chain runs.
class TTextBuilder {
public:
    TTextBuilder& start(std::string_view words) {
        m_text.assign(words);
        return *this;
    }
    TTextBuilder& add(std::string_view words) {
        m_text.append(words);
        return *this;
    }
    TTextBuilder& add(long long number) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        m_text.append(digits, end);
        return *this;
    }
    const std::string& text() const { return m_text; }

    // Adds one to the number that ends the text when its last digit is not 9; yields
    // whether it did.
    bool countUp() {
        if (m_text.empty() || m_text.back() < '0' || m_text.back() >= '9') {
            return false;
        }
        ++m_text.back();
        return true;
    }

private:
    std::string m_text;
};

// Fixed words followed by a number that mostly goes up by one from text to text, as in the
// progress of a loop over sectors: the number is counted up in place, so such a text costs
// no new string.
class TCountingText {
public:
    explicit TCountingText(std::string_view words) : m_words(words) {}

    const std::string& textFor(long long number) {
        if (number != m_next || !m_text.countUp()) {
            m_text.start(m_words).add(number);
        }
        m_next = number + 1;
        return m_text.text();
    }

private:
    std::string_view m_words;
    TTextBuilder m_text;
    long long m_next = -1;
};

}  // namespace sw
