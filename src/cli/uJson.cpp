/*
 * Provides a minimal JSON reader and two writers. TParser reads one flat object from a string it
 * holds by reference: each key is a string, and each value is a number or an array of numbers.
 * Duplicate keys, malformed escapes, bad numbers and trailing content throw EJsonError; syntax
 * errors include a 1-based byte position. ParseFlatObject wraps the parser, JsonString escapes
 * text for output, and JsonNumber writes finite doubles in shortest form and non-finite ones as
 * null.
 */
#include "uJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ravo::cli {

namespace {

// Holds only a reference to the input, so the parser must not outlive the string; ParseFlatObject
// uses it within one expression.
class TParser {
public:
  explicit TParser(const std::string& t) : s(t) {}

  TJsonObject Object() {
    TJsonObject r;
    Ws();
    Expect('{');
    Ws();
    if (Peek() == '}') {
      ++i;
    } else {
      for (;;) {
        Ws();
        const size_t keyStart = i;
        std::string key = String();
        // Linear search over the keys read so far. The position is reset to the key's start so the
        // reported byte points at the second occurrence.
        for (const auto& [seen, value] : r)
          if (seen == key) {
            i = keyStart;
            Fail("参数“" + key + "”出现了两次");
          }
        Ws();
        Expect(':');
        Ws();
        if (Peek() == '[') {
          ++i;
          std::vector<double> list;
          Ws();
          if (Peek() == ']') {
            ++i;
          } else {
            for (;;) {
              Ws();
              list.push_back(Number(key));
              Ws();
              if (Peek() == ',') { ++i; continue; }
              Expect(']');
              break;
            }
          }
          r.emplace_back(key, list);
        } else {
          r.emplace_back(key, Number(key));
        }
        Ws();
        if (Peek() == ',') { ++i; continue; }
        Expect('}');
        break;
      }
    }
    Ws();
    // Only whitespace may follow the closing brace; "{} x" is refused.
    if (i != s.size()) Fail("对象之后还有多余的内容");
    return r;
  }

private:
  const std::string& s;
  size_t i = 0;

  // Byte positions are reported 1-based, as i + 1.
  [[noreturn]] void Fail(const std::string& what) {
    throw EJsonError("JSON 格式错误（第 " + std::to_string(i + 1) + " 个字节）：" + what + "！");
  }
  // Returns '\0' at the end of input, so Expect fails with a message instead of reading past the
  // end.
  char Peek() const { return i < s.size() ? s[i] : '\0'; }
  void Ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("应为“") + c + "”");
    ++i;
  }
  /// Four hexadecimal digits of a \u escape.
  unsigned Hex4() {
    if (i + 4 > s.size()) Fail("\\u 转义不完整");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k, ++i) {
      const char c = s[i];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
      else Fail("\\u 之后应为4位十六进制数字");
    }
    return v;
  }
  std::string String() {
    Expect('"');
    std::string r;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        r += c;
        continue;
      }
      // A lone backslash at the end leaves the loop; the Expect below then reports the missing
      // closing quote.
      if (i >= s.size()) break;
      char e = s[i++];
      switch (e) {
        case '"': r += '"'; break;
        case '\\': r += '\\'; break;
        case '/': r += '/'; break;
        case 'b': r += '\b'; break;
        case 'f': r += '\f'; break;
        case 'n': r += '\n'; break;
        case 'r': r += '\r'; break;
        case 't': r += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("\\u 转义是单独的低位代理项，不是一个字符");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by its low surrogate.
            if (!(i + 2 <= s.size() && s[i] == '\\' && s[i + 1] == 'u'))
              Fail("\\u 转义是单独的高位代理项，缺少配对的低位代理项");
            i += 2;
            const unsigned lo = Hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) Fail("\\u 转义的高位代理项之后应为低位代理项");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          // Encodes the code point as UTF-8 in one to four bytes, depending on its range.
          if (cp < 0x80) r += char(cp);
          else if (cp < 0x800) { r += char(0xC0 | (cp >> 6)); r += char(0x80 | (cp & 63)); }
          else if (cp < 0x10000) { r += char(0xE0 | (cp >> 12)); r += char(0x80 | ((cp >> 6) & 63)); r += char(0x80 | (cp & 63)); }
          else { r += char(0xF0 | (cp >> 18)); r += char(0x80 | ((cp >> 12) & 63)); r += char(0x80 | ((cp >> 6) & 63)); r += char(0x80 | (cp & 63)); }
          break;
        }
        default: Fail("未知的转义字符");
      }
    }
    Expect('"');
    return r;
  }
  double Number(const std::string& key) {
    size_t start = i;
    // Collects the characters a number may contain, then lets from_chars decide. "+1" is refused
    // because from_chars takes no leading plus, and "1.5e" is refused because parsing stops before
    // the 'e'.
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.' ||
                            s[i] == 'e' || s[i] == 'E'))
      ++i;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data() + start, s.data() + i, v);
    // Overflow and infinite values get their own message; these errors carry no byte position.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v)))
      throw EJsonError("参数“" + key + "”的值超出了可以保存的数值范围！");
    if (start == i || ec != std::errc() || p != s.data() + i) throw EJsonError("参数“" + key + "”的值不是数值！");
    return v;
  }
};

}  // namespace

TJsonObject ParseFlatObject(const std::string& text) { return TParser(text).Object(); }

std::string JsonString(const std::string& s) {
  std::string r = "\"";
  // Quotes, backslashes and control bytes are escaped; bytes at or above 0x80 pass through
  // unchanged, so UTF-8 text stays intact.
  for (unsigned char c : s) {
    switch (c) {
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          r += buf;
        } else {
          r += static_cast<char>(c);
        }
    }
  }
  return r + "\"";
}

std::string JsonNumber(double v) {
  // JSON has no NaN or infinity, so these are written as null.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  // to_chars without a format gives the shortest text that reads back to the same double; 64 bytes
  // is enough for any double.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

}  // namespace ravo::cli
