#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/drive_table.h"

namespace sw::cli {

// A box's text on one line: its paragraphs (blank-line apart) joined by ": ", other line
// ends as blanks, no carriage returns.
std::string OneLine(const std::string& text);

// One card, opened from its path, with the state the window would keep for it; what the
// window would show in a box goes to the error stream, one line each.
class TCardSession {
public:
    TCardSession(const std::string& path, std::ostream& err);

    TCard& card() { return m_card; }
    // How the user named the card.
    const std::string& path() const { return m_path; }
    // How many messages the window would have shown in a box so far.
    int notices() const { return m_notices; }
    // The volume list, read the first time it is asked for.
    const std::vector<TVolumeRow>& rows();
    // Reads card sector `sector`; an unreadable one ends the command.
    void read(std::int64_t sector);
    // How many volumes the card's list shows, from its size alone: a command on one volume
    // reads nothing of the others.
    int listedCount() const;
    // The listed volumes that lie wholly on the card.
    int wholeCount() const;
    // Checks that `volume` is a row of the volume list.
    void requireListed(int volume);
    // Checks that `volume` is a listed, formatted volume and reads its first card sector.
    void startVolume(int volume);
    TTIDisk loadVolume(int volume);

private:
    std::string m_path;
    TDriveTable m_drives;
    TCardState m_state;
    TCard m_card;
    std::uint8_t m_number = 0;
    int m_notices = 0;
    std::vector<TVolumeRow> m_rows;
    bool m_listed = false;
};

}  // namespace sw::cli
