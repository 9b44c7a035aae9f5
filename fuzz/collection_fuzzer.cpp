// Feeds arbitrary bytes to the collection's index as the one file of a folder: recognised by
// content as a diskette image, a card, a TI file or nothing, read, its texts written to the
// full-text table, and found again by name and by words. Nothing may fail but the database
// itself, and every file found must come from the file indexed.
//
// An input whose first byte is odd is laid out as a card from the rest (as card_fuzzer lays
// out its inputs), since inputs are far shorter than a card; an even first byte leaves the
// rest as the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "card/card_layout.h"
#include "card_input.h"
#include "collection/collection.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sw-collection-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return made;
}

std::vector<std::uint8_t> cardOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> card(sw::fuzz::CardSectorsOf(data) * sw::cf::kCardSectorSize, 0);
    sw::fuzz::SpreadOverVolumes(
        data + 1, size - 1, [&card](sw::CardSectorNumber sector, const sw::CardSectorBytes& bytes) {
            const auto at = static_cast<std::size_t>(sector) * sw::cf::kCardSectorSize;
            if (at + bytes.size() <= card.size()) {
                std::copy(bytes.begin(), bytes.end(),
                          card.begin() + static_cast<std::ptrdiff_t>(at));
            }
        });
    return card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool card = data[0] % 2 != 0;
    if (card && size < 2) {
        return 0;
    }
    const std::vector<std::uint8_t> bytes =
        card ? cardOf(data + 1, size - 1) : std::vector<std::uint8_t>(data + 1, data + size);
    const std::filesystem::path file = folder() / "input";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    sw::TCollection collection(":memory:");
    collection.index({folder().string()});
    for (const sw::TFoundFile& found : collection.find("*", "")) {
        if (found.Path != file.string()) {
            std::abort();
        }
    }
    for (const char* words : {"a", "print OR call", "\"end\""}) {
        for (const sw::TFoundFile& found : collection.find("", words)) {
            if (found.Path != file.string() || found.Excerpt.empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
