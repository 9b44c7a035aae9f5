#include "edit/name_clash.h"

#include <algorithm>

#include "model/ti_disk.h"

namespace sw {

std::string KeepBothName(const std::string& name,
                         const std::function<bool(const std::string&)>& taken) {
    const std::size_t period = name.rfind('.');
    const std::string folder =
        period == std::string::npos ? std::string() : name.substr(0, period + 1);
    const std::string own = name.substr(folder.size());
    for (int number = 2;; ++number) {
        const std::string suffix = "-" + std::to_string(number);
        std::string candidate =
            folder + own.substr(0, fdr::kNameLength - std::min(suffix.size(), fdr::kNameLength)) +
            suffix;
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

}  // namespace sw
