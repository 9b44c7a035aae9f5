/*
 * Makes the files of the two demo diskettes and lays them out. Each helper returns one file ready
 * to add, with its records or sectors already packed. The main diskette goes through
 * TWritableDiskette, where the order of adding and deleting shapes the layout; the FORTH one goes
 * through DisketteBuilder, where the order and sizes of the files fix every sector number.
 * Changing the length of a file or the order of the calls can therefore move data whose place is
 * described elsewhere.
 */
#include "demo/demo_diskette.h"

#include <string>

#include "demo/diskette_builder.h"
#include "edit/writable_diskette.h"
#include "format/basic_lister.h"

namespace sw::demo {

namespace {

using namespace basic_token;

// Builds the token bytes of one program line.
class TokenLine {
public:
    // Returns the object itself, so that a line is written as one chain of calls. The chain often
    // starts from a temporary, so its result has to be copied before the statement ends, as
    // bytes() does.
    TokenLine& token(std::uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    // Adds the characters bare, with no kind or length in front: variable names and the text of
    // remarks go in this way.
    TokenLine& text(const std::string& characters) {
        m_bytes.insert(m_bytes.end(), characters.begin(), characters.end());
        return *this;
    }
    TokenLine& append(const TokenLine& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    TokenLine& quoted(const std::string& characters) { return string(kQuoted, characters); }
    // Numbers, names after CALL and DATA items are unquoted strings.
    TokenLine& unquoted(const std::string& characters) { return string(kUnquoted, characters); }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }

private:
    // Writes the kind, a length byte and the characters, so quoted("Y") gives kQuoted, 1, 'Y'. The
    // length has one byte, which limits a string to 255 characters.
    TokenLine& string(std::uint8_t kind, const std::string& characters) {
        m_bytes.push_back(kind);
        m_bytes.push_back(static_cast<std::uint8_t>(characters.size()));
        return text(characters);
    }
    std::vector<std::uint8_t> m_bytes;
};

// A program in both dialects: strings, line references, INPUT and GOSUB of TI BASIC, and
// DISPLAY AT, ACCEPT, "::" and "!" of the extended dialect.
TFileToAdd helloProgram() {
    const auto number = [](const char* digits) { return TokenLine().unquoted(digits); };
    // A line number goes in as two bytes, high byte first, and not as digits: 200 becomes 0x00
    // 0xC8 after the token. The return by value copies the chain's temporary.
    const auto reference = [](int line) {
        return TokenLine()
            .token(kLineNumber)
            .token(static_cast<std::uint8_t>(line >> 8))
            .token(static_cast<std::uint8_t>(line & 0xFF));
    };
    const auto at = [&](const char* row, const char* column) {
        return TokenLine()
            .token(kAt)
            .token(kOpenParenthesis)
            .unquoted(row)
            .token(kComma)
            .unquoted(column)
            .token(kCloseParenthesis);
    };
    const std::vector<TBasicLine> lines = {
        {100, TokenLine().token(kRem).text("SECTORWISE DEMO PROGRAM").bytes()},
        {110, TokenLine().token(kCall).unquoted("CLEAR").bytes()},
        {120, TokenLine().token(kPrint).quoted("HELLO FROM SECTORWISE").bytes()},
        {130, TokenLine()
                  .token(kFor)
                  .text("I")
                  .token(kEquals)
                  .append(number("1"))
                  .token(kTo)
                  .append(number("5"))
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
        {160, TokenLine().token(kInput).quoted("AGAIN (Y/N)? ").token(kColon).text("A$").bytes()},
        {170, TokenLine()
                  .token(kIf)
                  .text("A$")
                  .token(kEquals)
                  .quoted("Y")
                  .token(kThen)
                  .append(reference(110))
                  .bytes()},
        {180, TokenLine().token(kGosub).append(reference(200)).bytes()},
        {190, TokenLine().token(kEnd).bytes()},
        {200, TokenLine()
                  .token(kDisplay)
                  .append(at("24", "1"))
                  .token(kColon)
                  .quoted("GOODBYE")
                  .token(kDoubleColon)
                  .token(kAccept)
                  .append(at("24", "10"))
                  .token(kColon)
                  .text("K$")
                  .token(kTailRemark)
                  .text(" EXTENDED BASIC")
                  .bytes()},
        {210, TokenLine().token(kReturn).bytes()},
    };
    return ProgramFile(BasicProgramImage(lines));
}

// The text has to need more than one sector. If it fitted in the single sector that HOLE leaves
// free, the file would have one run, and what the letter says about its own data chain would be
// untrue.
TFileToAdd letter() {
    return VariableRecordsFile(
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

TFileToAdd names() {
    return FixedRecordsFile({"ADA LOVELACE", "GRACE HOPPER", "ALAN TURING", "JOHN VON NEUMANN",
                             "EDSGER DIJKSTRA", "DONALD KNUTH", "BARBARA LISKOV"},
                            80, false);
}

TFileToAdd notice() {
    return ProtectedFile(
        FixedRecordsFile({"THIS FILE IS PROTECTED.", "IT CAN BE READ AND EXTRACTED,",
                          "BUT A TI WILL NOT LET YOU CHANGE OR COPY IT."},
                         80, false));
}

// Each record is two internal fields, a name and a score written as digits. The first is 3, "ADA",
// 2, "90", seven bytes in all; the scores fall by 7 from 90 to 62.
TFileToAdd scores() {
    std::vector<std::string> records;
    const char* people[] = {"ADA", "GRACE", "ALAN", "EDSGER", "BARBARA"};
    int score = 90;
    for (const char* person : people) {
        records.push_back(InternalField(person) + InternalField(std::to_string(score)));
        score -= 7;
    }
    return VariableRecordsFile(records, 254, true);
}

// A Companion document: a centred heading, paragraphs, italics and an indented paragraph,
// one record of the document per sector as Companion writes it.
TFileToAdd memo() {
    // The codes stand in literals of their own because a hex escape takes in every hex digit that
    // follows it: joined to the next literal, "\x81" and "A" would be read as the one escape
    // \x81A.
    const std::string document =
        "\x81"
        "A COMPANION DOCUMENT"
        "\x84"
        "This memo was written with the "
        "\x85"
        "Companion"
        "\x86"
        " word processor. A paragraph is one line of the view, wrapped to its width; codes "
        "between the words mark paragraphs, centred lines and "
        "\x85"
        "italics"
        "\x86"
        "."
        "\x82"
        "\x8C"
        "M5"
        "\x84"
        "This paragraph is indented by five blanks, as the M command before "
        "it asks."
        "\x82"
        "\x81"
        "- END -"
        "\x82";
    // With its length byte a full piece has 201 bytes, so two of them cannot share a 256-byte
    // sector, and it stays below the record length of 254. The document has 299 bytes, which gives
    // pieces of 200 and 99.
    constexpr std::size_t kPerSector = 200;
    std::vector<std::string> records;
    for (std::size_t at = 0; at < document.size(); at += kPerSector) {
        records.push_back(InternalField(document.substr(at, kPerSector)));
    }
    return VariableRecordsFile(records, 254, true);
}

// FORTH screens: 16 lines of 64 characters to a screen, four sectors to a screen.
TFileToAdd screens() {
    const char* text[] = {
        "( SECTORWISE DEMONSTRATION SCREEN )",
        ": GREET  ( -- )  CR .\" HELLO FROM SECTORWISE\" ;",
        ": SQUARES  ( n -- )  1+ 1 DO  I DUP * .  LOOP ;",
        "",
        "GREET  5 SQUARES",
    };
    std::string screen;
    for (const char* line : text) {
        std::string padded(line);
        // FORTH source has no line ends: a line is found by its position alone, so each is padded
        // to exactly 64 characters. A longer one would be cut here.
        padded.resize(64, ' ');
        screen += padded;
    }
    // Blanks fill the eleven lines that have no text. The size must stay a multiple of the sector
    // size, since the loop below copies whole sectors: 1024 bytes make four.
    screen.resize(1024, ' ');
    TFileToAdd out;
    // Two records of 128 bytes fill a sector exactly, so the screen lies in the sectors without
    // gaps or length bytes.
    out.Header.RecSize = 128;
    out.Header.RecordsPerSec = 2;
    for (std::size_t at = 0; at < screen.size(); at += kSectorSize) {
        SectorBytes sector{};
        std::copy_n(screen.begin() + static_cast<std::ptrdiff_t>(at), kSectorSize, sector.begin());
        out.Sectors.push_back(sector);
    }
    return out;
}

}  // namespace

// The two placeholder files put the screen in its place. Seven records at three to a sector take
// sectors 34 to 36, the single record of FORTH takes 38, and the builder leaves one sector free
// after each run, so SYS-SCRNS starts at 40. Another number of placeholder records could move it
// off screen 10.
std::vector<std::uint8_t> DemoForthDisketteImage() {
    // Added in name order, so that the index is sorted as a controller keeps it.
    return DisketteBuilder("DEMOFORTH")
        .addFile("FBLOCKS",
                 FixedRecordsFile(std::vector<std::string>(7, "BLOCKS PLACEHOLDER"), 80, false))
        .addFile("FORTH", FixedRecordsFile({"FORTH KERNEL PLACEHOLDER"}, 80, false))
        .addFile("SYS-SCRNS", screens())
        .image();
}

std::vector<std::uint8_t> DemoDisketteImage() {
    TWritableDiskette diskette = TWritableDiskette::Blank(TGeometry::of(1, 40, 1), "DEMODISK");
    diskette.addFile("HELLO", helloProgram());
    // A sector freed between two others: LETTER fills it and goes on past the second, in two
    // runs, as a diskette used for a while holds its files.
    diskette.addFile("HOLE", ProgramFile(std::vector<std::uint8_t>(kSectorSize, 0)));
    // WALL keeps the sector freed by HOLE apart from the free space behind it.
    diskette.addFile("WALL", ProgramFile(std::vector<std::uint8_t>(kSectorSize, 0)));
    diskette.deleteFile("HOLE");
    diskette.addFile("LETTER", letter());
    // WALL may go only after LETTER is written; deleted sooner, its sector would join the free
    // space on both sides and LETTER would get a single run.
    diskette.deleteFile("WALL");
    diskette.addFile("NAMES", names());
    diskette.addFile("NOTICE", notice());
    diskette.addFile("SCORES", scores());
    diskette.addFile("MEMO", memo());
    return diskette.image();
}

}  // namespace sw::demo
