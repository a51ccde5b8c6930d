#include "uCommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ravo {

std::string FloatToStr(Extended v) {
  if (v == 0) return "0";
  // 15 significant digits, as a float's general format shows it.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

Extended StrToNumber(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  size_t e = text.find_last_not_of(" \t");
  std::string t = text.substr(b, e - b + 1);
  const char* s = t.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s, &end);
  // A number written out that lies beyond the range of double is kept as
  // ±infinity, so that the input rules refuse it as out of range; "inf" and
  // "nan" typed as such are not numbers.
  const bool overflow = errno == ERANGE && std::isinf(v);
  if (end == s || *end != '\0' || std::isnan(v) || (std::isinf(v) && !overflow))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

std::string VarToStr(const TVariant& v) {
  switch (v.index()) {
    case 1: return FloatToStr(std::get<Extended>(v));
    case 2: return std::get<std::string>(v);
    case 3: {
      std::string r;
      for (auto x : std::get<std::vector<Extended>>(v)) {
        if (!r.empty()) r += ',';
        r += FloatToStr(x);
      }
      return r;
    }
    default: return "";
  }
}

Extended VarToNumber(const TVariant& v) {
  switch (v.index()) {
    case 1: return std::get<Extended>(v);
    case 2: return StrToNumber(std::get<std::string>(v));
    case 3: throw EConvertError("an array is not a number");
    default: return 0;
  }
}

bool VarEquals(const TVariant& a, const TVariant& b) {
  bool ea = a.index() == 0, eb = b.index() == 0;
  if (ea || eb) return ea == eb;
  if (a.index() == 3 || b.index() == 3) return a == b;
  if (a.index() == 2 && b.index() == 2) return std::get<std::string>(a) == std::get<std::string>(b);
  if (a.index() == 1 && b.index() == 1) return std::get<Extended>(a) == std::get<Extended>(b);
  // A number against a text: compare as numbers when the text is one.
  try {
    return VarToNumber(a) == VarToNumber(b);
  } catch (const EConvertError&) {
    return VarToStr(a) == VarToStr(b);
  }
}

ICommandPtr TUnRe::Pop() {
  if (FItems.empty()) return nullptr;
  ICommandPtr c = FItems.back();
  FItems.pop_back();
  return c;
}

ICommandPtr TUnRe::Peek() const { return FItems.empty() ? nullptr : FItems.back(); }

void TUndoRedo::Push(ICommandPtr value, bool clearRedo) {
  if (FItems.size() >= static_cast<size_t>(std::max(FMaxLimit, 1)) && !FItems.empty()) FItems.erase(FItems.begin());
  FItems.push_back(std::move(value));
  if (clearRedo && FRedoCmds) FRedoCmds->ClearAndFree();
}

}  // namespace ravo
