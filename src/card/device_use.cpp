#include "card/device_use.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace sw {

namespace {

namespace fs = std::filesystem;

// The first line of a sysfs file ("8:17" in a "dev" file), or empty.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The sysfs directories of the disk and of its partitions, which lie inside it.
std::vector<fs::path> diskAndPartitions(const fs::path& diskSysfs) {
    std::vector<fs::path> entries = {diskSysfs};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(diskSysfs, error)) {
        if (fs::exists(entry.path() / "partition", error)) {
            entries.push_back(entry.path());
        }
    }
    return entries;
}

// Where each device number ("8:17") is mounted, from mountinfo's third and fifth fields.
std::vector<std::pair<std::string, std::string>> mounts(const TSystemFiles& system) {
    std::vector<std::pair<std::string, std::string>> found;
    std::ifstream in(system.Mountinfo);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point) {
            found.emplace_back(device, point);
        }
    }
    return found;
}

// The kernel names of the devices in use as swap.
std::set<std::string> swapDevices(const TSystemFiles& system) {
    std::set<std::string> names;
    std::ifstream in(system.Swaps);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        if (fields >> path) {
            names.insert(fs::path(path).filename().string());
        }
    }
    return names;
}

}  // namespace

std::string DiskInUseReason(const fs::path& diskSysfs, const TSystemFiles& system) {
    const std::string disk = diskSysfs.filename().string();
    const std::vector<std::pair<std::string, std::string>> mounted = mounts(system);
    const std::set<std::string> swap = swapDevices(system);
    const auto refusal = [&disk](const std::string& name, const std::string& use) {
        return "/dev/" + name + " " + use + ", so /dev/" + disk + " is no card to write to";
    };
    for (const fs::path& entry : diskAndPartitions(diskSysfs)) {
        const std::string name = entry.filename().string();
        const std::string device = firstLine(entry / "dev");
        for (const auto& [number, point] : mounted) {
            if (!device.empty() && number == device) {
                return refusal(name, point == "/" ? "holds the system's root file system"
                                                  : "is mounted at " + point);
            }
        }
        if (swap.count(name) != 0) {
            return refusal(name, "is in use as swap");
        }
        std::error_code error;
        for (const auto& holder : fs::directory_iterator(entry / "holders", error)) {
            return refusal(name, "is part of /dev/" + holder.path().filename().string() +
                                     " (a RAID array, LVM volume or encrypted disk)");
        }
    }
    return {};
}

std::string DiskOfPartition(const std::string& name, const TSystemFiles& system) {
    std::error_code error;
    if (!fs::exists(system.ClassBlock / name / "partition", error)) {
        return {};
    }
    // The partition's sysfs directory lies inside its disk's.
    const fs::path real = fs::canonical(system.ClassBlock / name, error);
    return error ? std::string() : real.parent_path().filename().string();
}

}  // namespace sw
