// Feeds arbitrary sector data through each container writer and back through its reader:
// every shape a track image holds must give back exactly the sectors it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/containers.h"
#include "model/hfe_image.h"
#include "model/track_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the shape; the rest are the sectors, repeated to fill the diskette.
    const int pick = data[0];
    const sw::TTrackShape shape{1 + (pick & 1), (pick & 2) != 0 ? 80 : 40,
                                (pick & 4) != 0 ? 18 : 9};
    std::vector<std::uint8_t> image(static_cast<std::size_t>(shape.sectors()) * sw::kSectorSize);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = size > 1 ? data[1 + i % (size - 1)] : 0;
    }
    const std::optional<sw::TDecodedDiskette> fromPC99 =
        sw::DecodePC99(sw::EncodePC99(image, shape));
    if (!fromPC99 || fromPC99->Image != image) {
        std::abort();
    }
    std::string problem;
    const std::optional<sw::TDecodedDiskette> fromHFE =
        sw::DecodeHFE(sw::EncodeHFE(image, shape), problem);
    if (!fromHFE || fromHFE->Image != image || !fromHFE->BadCrcSectors.empty()) {
        std::abort();
    }
    return 0;
}
