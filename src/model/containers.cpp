#include "model/containers.h"

#include <algorithm>

#include "model/hfe_image.h"
#include "model/track_dump.h"

namespace sw {

std::optional<TTrackShape> TrackShapeOf(const TTIDisk& disk, std::string& problem) {
    const TTIDiskInformation& info = disk.Info;
    TTrackShape shape{info.Sides, info.TracksPerSide, info.SectorsPerTrack};
    if (shape.SectorsPerTrack != 9 && shape.SectorsPerTrack != 18) {
        problem = "a diskette of " + std::to_string(shape.SectorsPerTrack) +
                  " sectors a track; track images hold 9 (single density) or 18 (double)";
        return std::nullopt;
    }
    if ((shape.Sides != 1 && shape.Sides != 2) || (shape.Tracks != 40 && shape.Tracks != 80) ||
        shape.sectors() != info.SectorCount) {
        problem = "the volume record's shape (" + std::to_string(shape.Sides) + " sides, " +
                  std::to_string(shape.Tracks) + " tracks, " +
                  std::to_string(shape.SectorsPerTrack) + " sectors a track) does not give its " +
                  std::to_string(info.SectorCount) + " sectors";
        return std::nullopt;
    }
    return shape;
}

const std::vector<TContainerFormat>& ContainerFormats() {
    // The sector dump is the sectors themselves: whatever no other row claims.
    static const TContainerFormat sectorDump{TContainer::SectorDump,
                                             "dsk",
                                             {"dsk", "tidisk", "v9"},
                                             "sector dump",
                                             "sector dump",
                                             "Sector dump|*.dsk",
                                             nullptr,
                                             0,
                                             nullptr,
                                             nullptr};
    static const std::vector<TContainerFormat> formats = {sectorDump, PC99Container(),
                                                          HfeContainer()};
    return formats;
}

const TContainerFormat& ContainerFormatOf(TContainer container) {
    for (const TContainerFormat& format : ContainerFormats()) {
        if (format.Kind == container) {
            return format;
        }
    }
    return ContainerFormats().front();
}

std::optional<TContainer> ContainerNamed(const std::string& name) {
    for (const TContainerFormat& format : ContainerFormats()) {
        if (name == format.Name) {
            return format.Kind;
        }
    }
    return std::nullopt;
}

std::string ContainerFilter() {
    std::string filter;
    for (const TContainerFormat& format : ContainerFormats()) {
        filter += std::string(format.Filter) + "|";
    }
    return filter + "All Files|*.*";
}

std::optional<std::vector<std::uint8_t>> EncodeDiskette(const TTIDisk& disk, TContainer container,
                                                        std::string& problem) {
    std::vector<std::uint8_t> image = SectorDumpOf(disk);
    const TContainerFormat& format = ContainerFormatOf(container);
    if (format.Encode == nullptr) {
        return image;
    }
    const std::optional<TTrackShape> shape = TrackShapeOf(disk, problem);
    if (!shape) {
        return std::nullopt;
    }
    return format.Encode(image, *shape);
}

std::string ContainerDescription(TContainer container, bool fm) {
    const TContainerFormat& format = ContainerFormatOf(container);
    return fm ? format.FmDescription : format.MfmDescription;
}

TContainer ContainerForName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const TContainerFormat& format : ContainerFormats()) {
        for (const char* asked : format.Extensions) {
            if (extension == asked) {
                return format.Kind;
            }
        }
    }
    return TContainer::SectorDump;
}

}  // namespace sw
