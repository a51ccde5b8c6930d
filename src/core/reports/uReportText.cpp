// Plain-text forms of a report table.
#include "uReportText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ravo {

namespace {

/// Decodes the UTF-8 character at `i` and advances `i`; an invalid byte
/// yields U+FFFD and advances one byte.
char32_t NextChar(const std::string& s, size_t& i) {
  // Bits of the lead byte give the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3
  // and 11110xxx is 4. A stray continuation byte or any byte from 0xF8 up gives 0 and is rejected
  // below.
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the string also counts as one invalid byte, so decoding
  // resumes at the very next byte.
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Only the payload bits of the lead byte are kept: 5, 4 or 3 bits for the 2-, 3- and 4-byte
  // forms.
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    // A bad byte inside the sequence consumes only the lead byte, so that bad byte is decoded
    // afresh on the next call; "\xC3A" gives U+FFFD and then 'A'.
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds 6 bits; C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (cb & 0x3F);
  }
  i += static_cast<size_t>(len);
  return c;
}

// Width comes from fixed ranges only: any code point not listed, including U+FFFD, counts 1.
int CharWidth(char32_t c) {
  // C0 and C1 control characters and DEL take no column.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  // Combining marks U+0300–U+036F, U+200B–U+200F and the variation selectors U+FE00–U+FE0F also
  // take no column.
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F)) return 0;
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3040 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
                    (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                    (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
                    (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

constexpr int kGap = 2;  // spaces between columns

// Pads to a width in display columns, not bytes. Text already wider than the width comes back
// unchanged, never cut. Centring puts the odd space on the right: a fill of 5 gives 2 on the left
// and 3 on the right.
std::string Pad(const std::string& text, int width, TColumnAlign align) {
  const int fill = std::max(0, width - DisplayWidth(text));
  int left = 0;
  if (align == caRight) left = fill;
  if (align == caCenter) left = fill / 2;
  return std::string(static_cast<size_t>(left), ' ') + text + std::string(static_cast<size_t>(fill - left), ' ');
}

void RTrim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and each inner quote is
// doubled: a"b becomes "a""b".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

int DisplayWidth(const std::string& utf8) {
  int w = 0;
  // Every NextChar call advances i by at least one byte, so the loop always ends.
  for (size_t i = 0; i < utf8.size();) w += CharWidth(NextChar(utf8, i));
  return w;
}

// Widths come first, then the band line, the captions, the rule and the rows are laid out from
// them. Each width is the widest caption or display text in its column, and a band title may widen
// it further.
std::string RenderReportText(const TReportTable& t) {
  const size_t nc = t.Columns.size();
  const bool bands = t.HasBands();
  std::vector<int> width(nc, 0);
  for (size_t c = 0; c < nc; ++c) {
    width[c] = DisplayWidth(t.Columns[c].Caption);
    for (size_t r = 0; r < t.Rows.size(); ++r) width[c] = std::max(width[c], DisplayWidth(t.DisplayText(r, c)));
  }
  // Runs of columns under one period title; the title may widen the last
  // column of its run.
  struct TRun {
    size_t First, Last;
  };
  std::vector<TRun> runs;
  // Only adjacent columns with an equal Band form one run. Consecutive columns with no band are
  // grouped too, and later columns with the same band start a new run.
  for (size_t c = 0; c < nc;) {
    size_t e = c;
    while (e + 1 < nc && t.Columns[e + 1].Band == t.Columns[c].Band) ++e;
    if (!t.Columns[c].Band.empty()) {
      int span = 0;
      // A run's span is its widths plus the gaps between them: widths 6 and 4 give 6 + 2 + 4 = 12.
      // A band title 15 wide then adds 3 to the last column.
      for (size_t k = c; k <= e; ++k) span += width[k] + (k > c ? kGap : 0);
      width[e] += std::max(0, DisplayWidth(t.Columns[c].Band) - span);
    }
    runs.push_back({c, e});
    c = e + 1;
  }

  std::string out = t.Heading + "\n";
  if (bands) {
    std::string line;
    for (const auto& run : runs) {
      int span = 0;
      for (size_t k = run.First; k <= run.Last; ++k) span += width[k] + (k > run.First ? kGap : 0);
      if (!line.empty()) line += std::string(kGap, ' ');
      // A run with an empty band pads to blanks of its span, which keeps the later band titles
      // over their columns.
      line += Pad(t.Columns[run.First].Band, span, caCenter);
    }
    // This also strips trailing spaces that belong to the text of the last column.
    RTrim(line);
    out += line + "\n";
  }
  std::string captions;
  int total = 0;
  for (size_t c = 0; c < nc; ++c) {
    if (c) captions += std::string(kGap, ' ');
    // A numeric column's caption is right-aligned whatever its Align says; its cells below use
    // Align.
    captions += Pad(t.Columns[c].Caption, width[c], t.Columns[c].Numeric() ? caRight : t.Columns[c].Align);
    // The rule is as wide as the whole grid and is not trimmed.
    total += width[c] + (c ? kGap : 0);
  }
  RTrim(captions);
  out += captions + "\n" + std::string(static_cast<size_t>(total), '-') + "\n";
  for (size_t r = 0; r < t.Rows.size(); ++r) {
    std::string line;
    for (size_t c = 0; c < nc; ++c) {
      if (c) line += std::string(kGap, ' ');
      line += Pad(t.DisplayText(r, c), width[c], t.Columns[c].Align);
    }
    RTrim(line);
    out += line + "\n";
  }
  if (t.ShowNote) out += "\n" + t.Note + "\n";
  return out;
}

std::string RenderReportCsv(const TReportTable& t) {
  std::string out;
  for (size_t c = 0; c < t.Columns.size(); ++c) {
    if (c) out += ',';
    // The CSV header uses each column's Title(), and cells use CellText rather than DisplayText;
    // every line has one field per column.
    out += CsvField(t.Columns[c].Title());
  }
  out += "\r\n";
  for (const auto& row : t.Rows) {
    for (size_t c = 0; c < t.Columns.size(); ++c) {
      if (c) out += ',';
      out += CsvField(t.CellText(row, t.Columns[c]));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace ravo
