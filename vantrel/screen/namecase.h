// Capitalisation of callers' names for the top-ten list.
#pragma once

#include <string>

namespace vantrel::detail {

void ProperCase(std::string& text);  // each word capitalised, in place
void NameCase(std::string& name);    // ProperCase, then II/III/IV repaired

}  // namespace vantrel::detail
