// Capitalisation of callers' names for the top-ten list.
#pragma once

#include <string>

namespace vantrel::detail {

std::string ProperCase(std::string text);  // each word capitalised
std::string NameCase(std::string name);  // ProperCase, then II/III/IV repaired

}  // namespace vantrel::detail
