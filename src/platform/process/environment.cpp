// Environment variables by exact name.
#include "platform/process/environment.h"

#include <cstdlib>

namespace telvo {

std::string EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace telvo
