#pragma once

#include <functional>
#include <utility>

namespace sw {

// Tells a stage of a long operation to whoever follows it, when someone does.
template <typename... Params, typename... Args>
void Report(const std::function<void(Params...)>& stage, Args&&... args) {
    if (stage) {
        stage(std::forward<Args>(args)...);
    }
}

}  // namespace sw
