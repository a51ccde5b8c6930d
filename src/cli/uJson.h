// The small JSON subset the command line reads and writes: a flat object
// of name -> number or list of numbers, and string escaping for output.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ravo::cli {

using TJsonValue = std::variant<double, std::vector<double>>;
using TJsonObject = std::vector<std::pair<std::string, TJsonValue>>;  // in file order

/// Thrown with a Chinese message naming the position or the key.
struct EJsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TJsonObject ParseFlatObject(const std::string& text);
std::string JsonString(const std::string& s);
std::string JsonNumber(double v);

}  // namespace ravo::cli
