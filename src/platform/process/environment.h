// Environment variables by exact, case-sensitive name.
#pragma once

#include <string>

namespace telvo {

// The value of the variable, or the empty text when it is unset.
std::string EnvironmentValue(const std::string& name);

}  // namespace telvo
