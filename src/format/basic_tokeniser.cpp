#include "format/basic_tokeniser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "format/basic_lister.h"

namespace sw {

namespace {

using namespace basic_token;

// What may follow a token: statements; a line number (or, after RUN, a name or string too);
// a line number or statements (THEN, ELSE); TO or SUB (after GO); an unquoted name (CALL,
// SUB); the rest of the line as a remark, as IMAGE's format or as DATA's operands.
enum class TFollow {
    Statement,
    LineNumber,
    RunOperand,
    LineOrStatement,
    GoSuffix,
    Name,
    Remark,
    Image,
    Data,
    Keep
};

TFollow followOf(std::uint8_t token) {
    switch (token) {
        case kElse:
        case kThen:
            return TFollow::LineOrStatement;
        case kTailRemark:
        case kRem:
            return TFollow::Remark;
        case kGo:
            return TFollow::GoSuffix;
        case kGoto:
        case kGosub:
        case kReturn:
        case 0x8E:  // BREAK
        case 0x8F:  // UNBREAK
        case 0x94:  // RESTORE
        case 0xA5:  // ERROR
        case kUsing:
            return TFollow::LineNumber;
        case kData:
            return TFollow::Data;
        case kCall:
        case kSub:
            return TFollow::Name;
        case 0xA3:  // IMAGE
            return TFollow::Image;
        case 0xA9:  // RUN
            return TFollow::RunOperand;
        case kComma:
            return TFollow::Keep;
        default:
            return TFollow::Statement;
    }
}

// How each token from 0x81 on is written in source, with the blank a statement keyword takes
// after it; empty for bytes that are no token (strings and line numbers are written apart).
constexpr std::array<std::string_view, 127> kSourceWords = {
    "ELSE ",    ":: ",     "!",        "IF ",       "GO ",      "GOTO ",      "GOSUB ",
    "RETURN ",  "DEF ",    "DIM ",     "END ",      "FOR ",     "LET ",       "BREAK ",
    "UNBREAK ", "TRACE ",  "UNTRACE ", "INPUT ",    "DATA ",    "RESTORE ",   "RANDOMIZE ",
    "NEXT ",    "READ ",   "STOP ",    "DELETE ",   "REM",      "ON ",        "PRINT ",
    "CALL ",    "OPTION ", "OPEN ",    "CLOSE ",    "SUB ",     "DISPLAY ",   "IMAGE ",
    "ACCEPT ",  "ERROR ",  "WARNING ", "SUBEXIT ",  "SUBEND ",  "RUN ",       "LINPUT ",
    "",         "",        "",         "",          "",         "THEN ",      "TO ",
    "STEP ",    ",",       ";",        ":",         ")",        "(",          "&",
    "",         "OR",      "AND",      "XOR",       "NOT",      "=",          "<",
    ">",        "+",       "-",        "*",         "/",        "^",          "",
    "",         "",        "",         "EOF",       "ABS",      "ATN",        "COS",
    "EXP",      "INT",     "LOG",      "SGN",       "SIN",      "SQR",        "TAN",
    "LEN",      "CHR$",    "RND",      "SEG$",      "POS",      "VAL",        "STR$",
    "ASC",      "PI",      "REC",      "MAX",       "MIN",      "RPT$",       "",
    "",         "",        "",         "",          "",         "NUMERIC",    "DIGIT",
    "UALPHA",   "SIZE",    "ALL",      "USING ",    "BEEP",     "ERASE",      "AT",
    "BASE",     "",        "VARIABLE", "RELATIVE",  "INTERNAL", "SEQUENTIAL", "OUTPUT",
    "UPDATE",   "APPEND",  "FIXED",    "PERMANENT", "TAB",      "#",          "VALIDATE",
    "",
};

std::string_view sourceWord(std::uint8_t token) {
    return token >= 0x81 ? kSourceWords[token - 0x81] : std::string_view();
}

// The token a word stands for: a keyword in any case, an operator or separator.
std::optional<std::uint8_t> keywordToken(const std::string& upper) {
    static const std::map<std::string, std::uint8_t> kTokens = [] {
        std::map<std::string, std::uint8_t> tokens;
        for (int b = 0x81; b <= 0xFF; ++b) {
            std::string_view text = sourceWord(static_cast<std::uint8_t>(b));
            while (!text.empty() && text.back() == ' ') {
                text.remove_suffix(1);
            }
            if (!text.empty()) {
                tokens.emplace(std::string(text), static_cast<std::uint8_t>(b));
            }
        }
        return tokens;
    }();
    const auto found = kTokens.find(upper);
    return found == kTokens.end() ? std::nullopt : std::optional(found->second);
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as BASIC reads one at the start of a word: digits, or a point and digits.
bool startsNumber(const std::string& word) {
    return !word.empty() &&
           (isDigit(word[0]) || (word[0] == '.' && word.size() > 1 && isDigit(word[1])));
}

bool allDigits(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), isDigit);
}

// One piece of a line: blanks, a string in quotation marks (its bytes, quotation marks no
// longer doubled), a number with a negative exponent, a separator or operator character,
// "::", a quotation mark that no other closes, or a word of the other characters. `Raw` is
// the text as typed.
struct TPart {
    enum Kind { Blank, String, Punctuation, Separator, Unclosed, Word } Kind;
    std::string Text;
    std::string Raw;
    int Column = 0;
};

// The length of a number with a negative exponent ("1.5E-3") at `at`, or 0.
std::size_t negativeExponentNumber(std::string_view text, std::size_t at) {
    std::size_t k = at;
    while (k < text.size() && (isDigit(text[k]) || text[k] == '.')) {
        ++k;
    }
    if (k == at || k + 2 >= text.size() + 0 || (text[k] != 'E' && text[k] != 'e') ||
        text[k + 1] != '-' || k + 2 >= text.size() || !isDigit(text[k + 2])) {
        return 0;
    }
    k += 2;
    while (k < text.size() && isDigit(text[k])) {
        ++k;
    }
    return k - at;
}

constexpr std::string_view kPunctuation = "!,;:()&=<>+-*/^#";

std::vector<TPart> splitLine(std::string_view text, int firstColumn) {
    std::vector<TPart> parts;
    std::string word;
    int wordColumn = 0;
    const auto endWord = [&] {
        if (!word.empty()) {
            parts.push_back({TPart::Word, word, word, wordColumn});
            word.clear();
        }
    };
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const int column = firstColumn + static_cast<int>(at);
        if (c == ' ' || c == '\t') {
            endWord();
            std::size_t end = at;
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) {
                ++end;
            }
            parts.push_back({TPart::Blank, std::string(text.substr(at, end - at)),
                             std::string(text.substr(at, end - at)), column});
            at = end;
        } else if (c == '"') {
            endWord();
            std::string bytes;
            std::size_t k = at + 1;
            bool closed = false;
            while (k < text.size()) {
                if (text[k] == '"') {
                    if (k + 1 < text.size() && text[k + 1] == '"') {
                        bytes += '"';
                        k += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                bytes += text[k++];
            }
            if (!closed) {
                parts.push_back({TPart::Unclosed, "\"", "\"", column});
                ++at;
                continue;
            }
            parts.push_back(
                {TPart::String, bytes, std::string(text.substr(at, k + 1 - at)), column});
            at = k + 1;
        } else if (c == ':' && at + 1 < text.size() && text[at + 1] == ':') {
            endWord();
            parts.push_back({TPart::Separator, "::", "::", column});
            at += 2;
        } else if (const std::size_t number = negativeExponentNumber(text, at); number > 0) {
            endWord();
            parts.push_back({TPart::Word, std::string(text.substr(at, number)),
                             std::string(text.substr(at, number)), column});
            at += number;
        } else if (kPunctuation.find(c) != std::string_view::npos) {
            endWord();
            parts.push_back({TPart::Punctuation, std::string(1, c), std::string(1, c), column});
            ++at;
        } else {
            if (word.empty()) {
                wordColumn = column;
            }
            word += c;
            ++at;
        }
    }
    endWord();
    return parts;
}

// Bytes written as \xNN (two hexadecimal digits) or \dNNN (three decimal digits) become
// those bytes; a backslash before either letter written twice stands for itself.
std::string withEscapes(const std::string& text) {
    std::string bytes;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\\' && k + 1 < text.size()) {
            const char kind = text[k + 1];
            if ((kind == '\\') && k + 2 < text.size() &&
                (text[k + 2] == 'x' || text[k + 2] == 'd')) {
                bytes += '\\';
                ++k;
                continue;
            }
            if (kind == 'x' && k + 3 < text.size() &&
                std::isxdigit(static_cast<unsigned char>(text[k + 2])) &&
                std::isxdigit(static_cast<unsigned char>(text[k + 3]))) {
                bytes += static_cast<char>(std::stoi(text.substr(k + 2, 2), nullptr, 16));
                k += 3;
                continue;
            }
            if (kind == 'd' && k + 4 < text.size() && isDigit(text[k + 2]) &&
                isDigit(text[k + 3]) && isDigit(text[k + 4]) &&
                std::stoi(text.substr(k + 2, 3)) <= 255) {
                bytes += static_cast<char>(std::stoi(text.substr(k + 2, 3)));
                k += 4;
                continue;
            }
        }
        bytes += text[k];
    }
    return bytes;
}

struct TLineError {
    int Column;
    std::string What;
};

void appendString(std::vector<std::uint8_t>& tokens, std::uint8_t kind, const std::string& text,
                  int column) {
    if (text.size() > 255) {
        throw TLineError{column, "a string of more than 255 characters"};
    }
    tokens.push_back(kind);
    tokens.push_back(static_cast<std::uint8_t>(text.size()));
    tokens.insert(tokens.end(), text.begin(), text.end());
}

// The rest of the line from part `from` as typed, strings with their quotation marks as they
// stand (a remark or an unquoted operand keeps every character).
std::string rest(const std::vector<TPart>& parts, std::size_t from) {
    std::string text;
    for (std::size_t k = from; k < parts.size(); ++k) {
        text += parts[k].Raw;
    }
    return text;
}

// An operand of DATA or the format of IMAGE: a string in quotation marks is a quoted string,
// anything else an unquoted one.
void appendOperand(std::vector<std::uint8_t>& tokens, const std::vector<TPart>& parts,
                   std::size_t first, std::size_t last, int column) {
    std::size_t from = first;
    while (from < last && parts[from].Kind == TPart::Blank) {
        ++from;
    }
    std::size_t to = last;
    while (to > from && parts[to - 1].Kind == TPart::Blank) {
        --to;
    }
    if (from == to) {
        return;
    }
    if (parts[from].Kind == TPart::String) {
        appendString(tokens, kQuoted, withEscapes(parts[from].Text), parts[from].Column);
        return;
    }
    appendString(tokens, kUnquoted,
                 withEscapes(rest({parts.begin() + static_cast<std::ptrdiff_t>(from),
                                   parts.begin() + static_cast<std::ptrdiff_t>(to)},
                                  0)),
                 column);
}

std::vector<std::uint8_t> tokeniseStatements(const std::vector<TPart>& parts) {
    std::vector<std::uint8_t> tokens;
    TFollow follow = TFollow::Statement;
    std::size_t nameEnd = 0;  // where the last name written ends
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TPart& part = parts[i];
        // A remark is the rest of the line as typed, blanks and all.
        if (follow == TFollow::Remark) {
            const std::string text = withEscapes(rest(parts, i));
            tokens.insert(tokens.end(), text.begin(), text.end());
            break;
        }
        if (part.Kind == TPart::Blank) {
            continue;
        }
        if (follow == TFollow::Image) {
            appendOperand(tokens, parts, i, parts.size(), part.Column);
            break;
        }
        if (follow == TFollow::Data) {
            std::size_t from = i;
            for (std::size_t k = i; k <= parts.size(); ++k) {
                if (k == parts.size() ||
                    (parts[k].Kind == TPart::Punctuation && parts[k].Text == ",")) {
                    if (from != i) {
                        tokens.push_back(kComma);
                    }
                    appendOperand(tokens, parts, from, k,
                                  k < parts.size() ? parts[from].Column : part.Column);
                    from = k + 1;
                    if (k == parts.size()) {
                        break;
                    }
                }
            }
            // An operand list that ends in a comma ends with an empty operand.
            break;
        }
        if (part.Kind == TPart::Unclosed) {
            throw TLineError{part.Column, "unclosed string"};
        }
        // Names (those after CALL and SUB too) and numbers are printable characters; a byte
        // of another code belongs in a string or a remark (as \xNN).
        if (part.Kind == TPart::Word) {
            for (std::size_t k = 0; k < part.Text.size(); ++k) {
                const auto c = static_cast<unsigned char>(part.Text[k]);
                if (c <= ' ' || c >= 127) {
                    static constexpr char kHex[] = "0123456789ABCDEF";
                    throw TLineError{part.Column + static_cast<int>(k),
                                     std::string("the byte >") + kHex[c >> 4] + kHex[c & 0xF] +
                                         " in a name or number"};
                }
            }
        }
        const std::string word = upper(part.Text);
        const std::optional<std::uint8_t> keyword =
            part.Kind == TPart::Separator ? std::optional(kDoubleColon)
            : part.Kind == TPart::String  ? std::nullopt
                                          : keywordToken(word);
        switch (follow) {
            case TFollow::GoSuffix:
                // GO TO and GO SUB take a line number; GO alone is a word some extended
                // BASICs give CALLs (CALL MOTION(GO)).
                if (word == "TO" || word == "SUB") {
                    tokens.push_back(*keyword);
                    follow = TFollow::LineNumber;
                    continue;
                }
                follow = TFollow::Statement;
                break;
            case TFollow::LineOrStatement:
                follow = allDigits(part.Text) ? TFollow::LineNumber : TFollow::Statement;
                break;
            case TFollow::Name:
                if (part.Kind == TPart::String) {
                    break;
                }
                appendString(tokens, kUnquoted, upper(withEscapes(part.Text)), part.Column);
                follow = TFollow::Statement;
                continue;
            default:
                break;
        }
        if (follow == TFollow::LineNumber || follow == TFollow::RunOperand ||
            follow == TFollow::Keep) {
            if (keyword) {
                tokens.push_back(*keyword);
                const TFollow next = followOf(*keyword);
                if (next != TFollow::Keep) {
                    follow = next;
                }
                continue;
            }
            if (allDigits(part.Text)) {
                const long number = part.Text.size() > 5 ? 0 : std::stol(part.Text);
                if (number < 1 || number > 32767) {
                    throw TLineError{part.Column,
                                     "line number " + part.Text + " out of 1 to 32767"};
                }
                tokens.push_back(kLineNumber);
                tokens.push_back(static_cast<std::uint8_t>(number >> 8));
                tokens.push_back(static_cast<std::uint8_t>(number & 0xFF));
                continue;
            }
            if (part.Kind == TPart::String || word.back() == '$' || follow == TFollow::RunOperand) {
                follow = TFollow::Statement;
            } else {
                throw TLineError{part.Column, "line number expected"};
            }
        }
        // Statements.
        if (keyword) {
            tokens.push_back(*keyword);
            const TFollow next = followOf(*keyword);
            if (next != TFollow::Keep) {
                follow = next;
            }
        } else if (part.Kind == TPart::String) {
            appendString(tokens, kQuoted, withEscapes(part.Text), part.Column);
            follow = TFollow::Statement;
        } else if (startsNumber(word)) {
            appendString(tokens, kUnquoted, upper(withEscapes(part.Text)), part.Column);
        } else {
            if (const std::size_t slash = word.find('\\'); slash != std::string::npos) {
                throw TLineError{part.Column + static_cast<int>(slash), "a backslash in a name"};
            }
            // Two names in a row would run together into one (GOT O into GOTO).
            if (!tokens.empty() && tokens.size() == nameEnd) {
                throw TLineError{part.Column, "two names in a row"};
            }
            tokens.insert(tokens.end(), word.begin(), word.end());
            nameEnd = tokens.size();
        }
    }
    return tokens;
}

constexpr std::size_t kLongestLine = 254;

}  // namespace

namespace {

// A run of bytes as source writes it: characters 32 to 127 as themselves (a backslash before
// x or d doubled, so that it is not read as an escape, and one before a backslash or a byte
// written as an escape as \x5c), any other byte as \xNN.
std::string escaped(const std::uint8_t* bytes, std::size_t count, bool tabsAsTheyAre = false,
                    std::string_view alsoEscaped = {}) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto writtenAsIs = [&](std::uint8_t b) {
        return ((b >= 32 && b < 128) || (tabsAsTheyAre && b == '\t')) &&
               alsoEscaped.find(static_cast<char>(b)) == std::string_view::npos;
    };
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t b = bytes[k];
        const bool last = k + 1 == count;
        if (b == '\\' && !last && (bytes[k + 1] == 'x' || bytes[k + 1] == 'd')) {
            text += "\\\\";
        } else if (b == '\\' && !last && (!writtenAsIs(bytes[k + 1]) || bytes[k + 1] == '\\')) {
            // Before a byte written as \xNN or another backslash, a backslash of its own
            // would be read with it as "\\x".
            text += "\\x5c";
        } else if (writtenAsIs(b)) {
            text += static_cast<char>(b);
        } else {
            text += "\\x";
            text += kHex[b >> 4];
            text += kHex[b & 0xF];
        }
    }
    return text;
}

// Whether `text` ends in digits or points and an E: a minus after it would be read with them
// as a number's exponent.
bool endsLikeAnExponent(const std::string& text) {
    return text.size() >= 2 && (text.back() == 'E' || text.back() == 'e') &&
           (isDigit(text[text.size() - 2]) || text[text.size() - 2] == '.');
}

}  // namespace

std::vector<std::string> BasicSourceLines(const std::vector<TBasicProgramLine>& program) {
    std::vector<TBasicProgramLine> sorted = program;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const TBasicProgramLine& a, const TBasicProgramLine& b) { return a.Number < b.Number; });
    std::vector<std::string> lines;
    for (const TBasicProgramLine& line : sorted) {
        std::string text = std::to_string(line.Number) + " ";
        const std::vector<std::uint8_t>& tokens = line.Tokens;
        // Whether a word written next needs a blank before it to stay apart.
        bool softSpace = false;
        for (std::size_t at = 0; at < tokens.size();) {
            std::size_t end = at;
            while (end < tokens.size() && tokens[end] <= 0x80) {
                ++end;
            }
            if (end > at) {  // names and the text of remarks
                text += (softSpace ? " " : "") + escaped(tokens.data() + at, end - at);
                softSpace = true;
                at = end;
                continue;
            }
            const std::uint8_t token = tokens[at];
            std::string word;
            std::size_t size = 1;
            enum { Keyword, Quoted, Unquoted, Number } kind = Keyword;
            if (token == kQuoted || token == kUnquoted) {
                const std::size_t length =
                    at + 1 < tokens.size()
                        ? std::min<std::size_t>(tokens[at + 1], tokens.size() - at - 2)
                        : 0;
                std::string body = escaped(tokens.data() + std::min(tokens.size(), at + 2), length);
                if (token == kQuoted) {
                    std::string doubled;
                    for (const char c : body) {
                        doubled += c;
                        if (c == '"') {
                            doubled += '"';
                        }
                    }
                    word = "\"" + doubled + "\"";
                    kind = Quoted;
                } else {
                    // A quotation mark of its own would start a string when read again, and a
                    // comma end a DATA operand.
                    word = escaped(tokens.data() + std::min(tokens.size(), at + 2), length, false,
                                   "\",");
                    kind = Unquoted;
                }
                size = 2 + length;
            } else if (token == kLineNumber) {
                const int number =
                    at + 2 < tokens.size() ? tokens[at + 1] << 8 | tokens[at + 2] : 0;
                word = std::to_string(number);
                kind = Number;
                size = 3;
            } else {
                word = std::string(sourceWord(token));
                if (word.empty()) {
                    word = escaped(&tokens[at], 1);
                }
            }
            const bool separator = kind == Keyword && token == kDoubleColon;
            const bool isText = kind == Keyword && !word.empty() &&
                                ((word[0] >= 'A' && word[0] <= 'Z') || separator);
            const char last = text.back();
            if (((isText || word == "#" || kind == Unquoted || kind == Number) && softSpace) ||
                (word == ":" && last == ':') || (word == "!" && last != ' ') ||
                (kind == Quoted && last == '"') || (token == kMinus && endsLikeAnExponent(text)) ||
                (separator && last == ':')) {
                text += ' ';
            }
            text += word;
            softSpace =
                (isText && !separator && word.back() != ' ' && token != kRem) || kind != Keyword;
            at += size;
            // A remark is the rest of the line, every byte as itself, whatever its code.
            if (kind == Keyword && (token == kRem || token == kTailRemark)) {
                // Its tabs stay tabs: a remark's first blanks must stay blanks to part it
                // from the keyword.
                text += escaped(tokens.data() + at, tokens.size() - at, true);
                break;
            }
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string TBasicSourceError::text() const {
    return "line " + std::to_string(SourceLine) + ", column " + std::to_string(Column) + ": " +
           What;
}

TTokenisedBasic TokeniseBasic(std::string_view source) {
    TTokenisedBasic result;
    std::map<int, std::vector<std::uint8_t>> lines;
    int sourceLine = 0;
    for (std::size_t start = 0; start <= source.size();) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) {
            end = source.size();
        }
        std::string_view text = source.substr(start, end - start);
        start = end + 1;
        ++sourceLine;
        // Blanks at the end stay: a remark keeps them, as the source shows them.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            if (end == source.size()) {
                break;
            }
            continue;
        }
        std::size_t digits = first;
        while (digits < text.size() && isDigit(text[digits])) {
            ++digits;
        }
        try {
            if (digits == first || digits >= text.size() ||
                (text[digits] != ' ' && text[digits] != '\t')) {
                throw TLineError{static_cast<int>(first) + 1,
                                 "a line number and a statement expected"};
            }
            const std::string numberText(text.substr(first, digits - first));
            const long number = numberText.size() > 5 ? 0 : std::stol(numberText);
            if (number < 1 || number > 32767) {
                throw TLineError{static_cast<int>(first) + 1,
                                 "line number " + numberText + " out of 1 to 32767"};
            }
            const std::size_t body = text.find_first_not_of(" \t", digits);
            if (body == std::string_view::npos) {
                throw TLineError{static_cast<int>(first) + 1,
                                 "a line number and a statement expected"};
            }
            std::vector<std::uint8_t> tokens =
                tokeniseStatements(splitLine(text.substr(body), static_cast<int>(body) + 1));
            if (tokens.size() > kLongestLine) {
                throw TLineError{1, "the line takes " + std::to_string(tokens.size()) +
                                        " token bytes, more than " + std::to_string(kLongestLine)};
            }
            lines[static_cast<int>(number)] = std::move(tokens);
        } catch (const TLineError& error) {
            result.Errors.push_back({sourceLine, error.Column, error.What});
        }
        if (end == source.size()) {
            break;
        }
    }
    for (auto& [number, tokens] : lines) {
        result.Lines.push_back({number, std::move(tokens)});
    }
    return result;
}

namespace {

// The memory images the two forms load into end at these addresses: below the disk
// controller's buffers in video memory for PROGRAM, at the top of the memory expansion for
// the long form.
constexpr int kProgramTop = 0x37D8;
constexpr int kLongFormTop = 0xFFE8;
constexpr std::size_t kLongRecord = 254;

struct TImageParts {
    std::vector<std::uint8_t> Table;
    std::vector<std::uint8_t> Texts;
    int TableStart = 0;
    int TextsStart = 0;
    std::uint16_t Check = 0;
};

void putWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// The line number table (highest number first) and the texts in the same order, laid out to
// end at `top`.
TImageParts layOut(std::vector<TBasicProgramLine> lines, int top, bool protect) {
    std::sort(
        lines.begin(), lines.end(),
        [](const TBasicProgramLine& a, const TBasicProgramLine& b) { return a.Number > b.Number; });
    TImageParts parts;
    std::vector<std::size_t> offsets;
    for (const TBasicProgramLine& line : lines) {
        offsets.push_back(parts.Texts.size());
        parts.Texts.push_back(static_cast<std::uint8_t>(line.Tokens.size() + 1));
        parts.Texts.insert(parts.Texts.end(), line.Tokens.begin(), line.Tokens.end());
        parts.Texts.push_back(0);
    }
    parts.TextsStart = top - static_cast<int>(parts.Texts.size());
    parts.TableStart = parts.TextsStart - 4 * static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        putWord(parts.Table, lines[k].Number);
        putWord(parts.Table, parts.TextsStart + static_cast<int>(offsets[k]) + 1);
    }
    const auto check = static_cast<std::uint16_t>((parts.TextsStart - 1) ^ parts.TableStart);
    parts.Check = protect ? static_cast<std::uint16_t>(-check) : check;
    return parts;
}

}  // namespace

std::vector<std::uint8_t> BasicProgramImageOf(const std::vector<TBasicProgramLine>& lines,
                                              bool protect) {
    const TImageParts parts = layOut(lines, kProgramTop, protect);
    std::vector<std::uint8_t> image;
    putWord(image, parts.Check);
    putWord(image, parts.TextsStart - 1);
    putWord(image, parts.TableStart);
    putWord(image, kProgramTop - 1);
    image.insert(image.end(), parts.Table.begin(), parts.Table.end());
    image.insert(image.end(), parts.Texts.begin(), parts.Texts.end());
    return image;
}

std::vector<std::string> BasicLongFormRecords(const std::vector<TBasicProgramLine>& lines,
                                              bool protect) {
    std::vector<TBasicProgramLine> padded = lines;
    // A program shorter than one record is padded to fill it with a line 32767 holding a
    // tail remark of "!", as the disk tools that write the long form pad it.
    std::size_t size = 0;
    for (const TBasicProgramLine& line : lines) {
        size += line.Tokens.size() + 2;
    }
    if (size < kLongRecord) {
        const std::size_t pad = kLongRecord - size;
        std::vector<std::uint8_t> remark = {kTailRemark};
        remark.resize(pad >= 3 ? pad - 2 : 1, '!');
        padded.push_back({32767, remark});
    }
    const TImageParts parts = layOut(padded, kLongFormTop, protect);
    std::vector<std::uint8_t> header(basic_long_form::kHeaderRecordSize);
    const auto put = [&header](std::size_t at, int value) {
        header[at] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
        header[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
    };
    put(0, basic_long_form::kMark);
    put(basic_long_form::kTableStart, parts.TableStart);
    put(basic_long_form::kTableEnd, parts.TextsStart - 1);
    put(basic_long_form::kCheck, parts.Check);
    put(basic_long_form::kHighest, kLongFormTop - 1);
    std::vector<std::uint8_t> body = parts.Table;
    body.insert(body.end(), parts.Texts.begin(), parts.Texts.end());
    std::vector<std::string> records = {std::string(header.begin(), header.end())};
    for (std::size_t at = 0; at < body.size(); at += kLongRecord) {
        records.emplace_back(
            body.begin() + static_cast<std::ptrdiff_t>(at),
            body.begin() + static_cast<std::ptrdiff_t>(std::min(body.size(), at + kLongRecord)));
    }
    return records;
}

std::vector<std::string> BasicMergeFormRecords(const std::vector<TBasicProgramLine>& lines) {
    std::vector<std::string> records;
    for (const TBasicProgramLine& line : lines) {
        std::string record{static_cast<char>(line.Number >> 8),
                           static_cast<char>(line.Number & 0xFF)};
        record.append(line.Tokens.begin(), line.Tokens.end());
        record.push_back('\0');
        records.push_back(std::move(record));
    }
    records.emplace_back("\xFF\xFF");
    return records;
}

}  // namespace sw
