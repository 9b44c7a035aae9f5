#include "demo/demo_diskette.h"

#include <string>

#include "demo/diskette_builder.h"

namespace sw::demo {

namespace {

// TI BASIC tokens used by the demo program.
enum Token : std::uint8_t {
    kEnd = 0x8B,
    kFor = 0x8C,
    kNext = 0x96,
    kRem = 0x9A,
    kPrint = 0x9C,
    kCall = 0x9D,
    kTo = 0xB1,
    kSemicolon = 0xB4,
    kEquals = 0xBE,
    kTimes = 0xC3,
    kQuoted = 0xC7,
    kUnquoted = 0xC8,
};

// Builds the token bytes of one program line.
class TokenLine {
public:
    TokenLine& token(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    TokenLine& text(const std::string& characters) {
        m_bytes.insert(m_bytes.end(), characters.begin(), characters.end());
        return *this;
    }
    TokenLine& quoted(const std::string& characters) { return string(kQuoted, characters); }
    // Numbers, names after CALL and DATA items are unquoted strings.
    TokenLine& unquoted(const std::string& characters) { return string(kUnquoted, characters); }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }

private:
    TokenLine& string(std::uint8_t kind, const std::string& characters) {
        m_bytes.push_back(kind);
        m_bytes.push_back(static_cast<std::uint8_t>(characters.size()));
        return text(characters);
    }
    std::vector<std::uint8_t> m_bytes;
};

TFileContents helloProgram() {
    const std::vector<TBasicLine> lines = {
        {100, TokenLine().token(kRem).text("SECTORWISE DEMO PROGRAM").bytes()},
        {110, TokenLine().token(kCall).unquoted("CLEAR").bytes()},
        {120, TokenLine().token(kPrint).quoted("HELLO FROM SECTORWISE").bytes()},
        {130, TokenLine()
                  .token(kFor)
                  .text("I")
                  .token(kEquals)
                  .unquoted("1")
                  .token(kTo)
                  .unquoted("5")
                  .bytes()},
        {140, TokenLine()
                  .token(kPrint)
                  .text("I")
                  .token(kSemicolon)
                  .text("I")
                  .token(kTimes)
                  .text("I")
                  .bytes()},
        {150, TokenLine().token(kNext).text("I").bytes()},
        {160, TokenLine().token(kEnd).bytes()},
    };
    return ProgramImage(BasicProgramImage(lines));
}

TFileContents letter() {
    return VariableRecords(
        {
            ".LM 5",
            ".RM 75",
            ".CE 2",
            "THE SECTORWISE DEMONSTRATION DISKETTE",
            "A TI-WRITER DOCUMENT",
            " ",
            "This diskette was made by the Sectorwise build itself. It holds a",
            "@BASIC program, this &TI-Writer letter, two display/fixed files and",
            "an internal/variable file of names and scores.",
            " ",
            "Double-click a file in the catalog to see its attributes and its",
            "sectors. The letter you are reading is stored in two separate runs",
            "of sectors, so its data chain has two entries.",
            " ",
            ".LS 2",
            "Lines that begin with a period are formatter commands: they shape",
            "the text and are not shown.",
            " ",
            "Yours sincerely,",
            "The Sectorwise developers",
        },
        80, false);
}

TFileContents names() {
    return FixedRecords({"ADA LOVELACE", "GRACE HOPPER", "ALAN TURING", "JOHN VON NEUMANN",
                         "EDSGER DIJKSTRA", "DONALD KNUTH", "BARBARA LISKOV"},
                        80, false);
}

TFileContents notice() {
    return FixedRecords({"THIS FILE IS PROTECTED.", "IT CAN BE READ AND EXTRACTED,",
                         "BUT A TI WILL NOT LET YOU CHANGE OR COPY IT."},
                        80, false, true);
}

TFileContents scores() {
    std::vector<std::string> records;
    const char* people[] = {"ADA", "GRACE", "ALAN", "EDSGER", "BARBARA"};
    int score = 90;
    for (const char* person : people) {
        records.push_back(InternalField(person) + InternalField(std::to_string(score)));
        score -= 7;
    }
    return VariableRecords(records, 254, true);
}

}  // namespace

std::vector<std::uint8_t> DemoDisketteImage() {
    return DisketteBuilder("DEMODISK")
        .addFile("HELLO", helloProgram())
        .addFile("LETTER", letter(), {1, 8})
        .addFile("NAMES", names())
        .addFile("NOTICE", notice())
        .addFile("SCORES", scores())
        .image();
}

}  // namespace sw::demo
