#pragma once

#include <functional>
#include <string>

namespace sw {

// What is done with a file put where a file of its name already is: the one there replaced,
// both kept (the new one under another name), or the new one left out.
enum class TClashAnswer { Replace, KeepBoth, Skip };

// The name a file named `name` is kept under beside the names `taken` holds: the name with
// "-2", "-3" and so on after it, cut first where the whole would pass ten characters. In a
// directory path (DIR.NAME) the last name alone changes.
std::string KeepBothName(const std::string& name,
                         const std::function<bool(const std::string&)>& taken);

}  // namespace sw
