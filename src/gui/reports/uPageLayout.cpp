/*
 * Lays a print source out on pages, with every measure in centimetres. LayOutPages copies the
 * source and geometry and gives a page header line a default height. PlanBlocks then splits the
 * columns into blocks with left edges, MeasureRows gives each block a height per row using the
 * supplied measure, and Paginate stacks the blocks into page slices, with the note after the last
 * block. Size comparisons allow a kEps tolerance. The page queries on TPreviewLayout take 1-based
 * pages and return empty results outside the range.
 */
#include "uPageLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace ravo::gui {

namespace {

// The tolerance makes widths that add up exactly to the printable width still count as fitting,
// despite floating-point rounding.
constexpr double kEps = 1e-9;
/// Space between the last block and the note under it.
constexpr double kNoteGap = 0.2;

double WidthOf(const TPrintSource& s, int from, int to) {
  double w = 0;
  for (int c = from; c < to; ++c) w += s.Columns[static_cast<size_t>(c)].Width;
  return w;
}

/// A block of the title columns and the data columns [first, last) from `left`.
TPageBlock MakeBlock(const TPrintSource& s, int group, int first, int last, double left) {
  // The title columns come first, then the data columns, each placed at a running x that starts at
  // `left`. Only columns with a Year above 0 add to Years.
  TPageBlock b;
  b.Group = group;
  double x = left;
  const auto place = [&](int c) {
    const TPrintColumn& col = s.Columns[static_cast<size_t>(c)];
    b.Columns.push_back({c, x, col.Width});
    if (col.Year > 0) b.Years.push_back(col.Year);
    x += col.Width;
  };
  for (int c = 0; c < s.RepeatCount(); ++c) place(c);
  for (int c = first; c < last; ++c) place(c);
  // Neighbouring columns of one band share one heading.
  for (const TBlockColumn& bc : b.Columns) {
    // A heading grows only when the band text matches and this column starts where that heading
    // ends. For example, two band columns at 3.0 and 5.4, each 2.4 wide, give one heading at 3.0
    // that is 4.8 wide. Title columns and columns without a band get no heading.
    const TPrintColumn& col = s.Columns[static_cast<size_t>(bc.Column)];
    if (col.Band.empty() || col.Repeat) continue;
    if (!b.Headings.empty() && b.Headings.back().Text == col.Band &&
        std::abs(b.Headings.back().Left + b.Headings.back().Width - bc.Left) < kEps)
      b.Headings.back().Width += bc.Width;
    else
      b.Headings.push_back({col.Band, bc.Left, bc.Width});
  }
  return b;
}

}  // namespace

// Only the leading run of Repeat columns is counted; a Repeat column after a data column is not.
int TPrintSource::RepeatCount() const {
  int n = 0;
  while (n < static_cast<int>(Columns.size()) && Columns[static_cast<size_t>(n)].Repeat) ++n;
  return n;
}

// A block that continues over several pages reports its years again on each of them.
std::vector<int> TPreviewLayout::PageYears(int page) const {
  std::vector<int> years;
  if (page < 1 || page > PageCount()) return years;
  for (const TPageSlice& s : Pages[static_cast<size_t>(page - 1)].Slices) {
    const auto& y = Blocks[static_cast<size_t>(s.Block)].Years;
    years.insert(years.end(), y.begin(), y.end());
  }
  return years;
}

std::vector<int> TPreviewLayout::PageGroups(int page) const {
  std::vector<int> groups;
  if (page < 1 || page > PageCount()) return groups;
  for (const TPageSlice& s : Pages[static_cast<size_t>(page - 1)].Slices)
    groups.push_back(Blocks[static_cast<size_t>(s.Block)].Group);
  return groups;
}

// The pointer points into Pages, so it is valid only while this layout is unchanged.
const TPageSlice* TPreviewLayout::SliceOf(int page, int group) const {
  if (page < 1 || page > PageCount()) return nullptr;
  for (const TPageSlice& s : Pages[static_cast<size_t>(page - 1)].Slices)
    if (Blocks[static_cast<size_t>(s.Block)].Group == group) return &s;
  return nullptr;
}

std::vector<TPageBlock> PlanBlocks(const TPrintSource& s, double printableWidth) {
  std::vector<TPageBlock> blocks;
  const int n = static_cast<int>(s.Columns.size());
  if (n == 0) return blocks;

  if (!s.FixedLefts.empty()) {
    // A fixed arrangement, kept centred when the page is not the one it was
    // drawn for, and never pushed past the left edge.
    TPageBlock b;
    // The shift centres the fixed width, but is never so negative that the leftmost column falls
    // below 0. For example, printable 25.7, FixedWidth 27.7 and minLeft 0.5 give max(-1.0, -0.5) =
    // -0.5.
    const double minLeft = *std::min_element(s.FixedLefts.begin(), s.FixedLefts.end());
    const double shift = std::max((printableWidth - s.FixedWidth) / 2, -minLeft);
    for (int c = 0; c < n && c < static_cast<int>(s.FixedLefts.size()); ++c)
      b.Columns.push_back({c, s.FixedLefts[static_cast<size_t>(c)] + shift, s.Columns[static_cast<size_t>(c)].Width});
    blocks.push_back(std::move(b));
    return blocks;
  }

  const int first = s.RepeatCount();
  const double titles = WidthOf(s, 0, first);
  const int data = n - first;
  // A GroupSize of 0 sets no limit on the count, only on the width.
  const int size = s.GroupSize > 0 ? s.GroupSize : INT_MAX;
  const double all = WidthOf(s, first, n);
  // The single-block case is centred and ignores Margin. For example, printable 27.7, titles 5 and
  // data 10 give a left edge of 6.35.
  if (data <= size && titles + all <= printableWidth + kEps) {
    blocks.push_back(MakeBlock(s, 1, first, n, std::max(0.0, (printableWidth - titles - all) / 2)));
    return blocks;
  }

  // Year tables: as few blocks as the page allows, the years shared out
  // evenly among them (22 years in 6, 6, 5, 5 rather than 7, 7, 7, 1).
  std::vector<int> sizes;
  // The first pass counts how many greedy blocks the width and GroupSize need. The second pass
  // then caps each block by an even share: 22 columns in 4 blocks gives 22/4 = 5 with remainder 2,
  // so the sizes are 6, 6, 5, 5.
  if (s.GroupSize > 0) {
    int count = 0;
    for (int i = first; i < n; ++count) {
      int j = i + 1;
      while (j < n && j - i < size && s.Margin + titles + WidthOf(s, i, j + 1) <= printableWidth + kEps) ++j;
      i = j;
    }
    for (int k = 0; k < count; ++k) sizes.push_back(data / count + (k < data % count ? 1 : 0));
  }

  int group = 1;
  for (int i = first; i < n;) {
    // Every block takes at least one data column, even one wider than the page, so the loop always
    // moves on.
    int j = i + 1;  // at least one data column per block
    // Any block past the counted ones falls back to GroupSize as its limit.
    const int limit = group - 1 < static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(group - 1)] : size;
    while (j < n && j - i < limit && s.Margin + titles + WidthOf(s, i, j + 1) <= printableWidth + kEps) ++j;
    // When the break falls inside a band, it moves back to where that band starts, unless the band
    // starts at the block's first column. For example, with i=2 and columns 5 to 7 in one band,
    // j=7 becomes 5.
    if (s.GroupSize <= 0 && j < n) {
      // Columns under one heading stay together where the block allows it.
      const std::string& band = s.Columns[static_cast<size_t>(j)].Band;
      if (!band.empty() && band == s.Columns[static_cast<size_t>(j - 1)].Band) {
        int k = j - 1;
        while (k > i && s.Columns[static_cast<size_t>(k - 1)].Band == band) --k;
        if (k > i) j = k;
      }
    }
    // With more than one block, every block starts at Margin.
    blocks.push_back(MakeBlock(s, group++, i, j, s.Margin));
    i = j;
  }
  return blocks;
}

// Heights are kept per block because each block holds different columns. Cells missing from a
// short row and empty texts are skipped, and without a measure every row stays at kRowHeight.
void MeasureRows(const TPrintSource& s, std::vector<TPageBlock>& blocks, const TTextMeasure& measure) {
  for (TPageBlock& b : blocks) {
    b.RowHeights.assign(s.Rows.size(), kRowHeight);
    for (size_t r = 0; r < s.Rows.size(); ++r) {
      for (const TBlockColumn& bc : b.Columns) {
        const auto& row = s.Rows[r];
        if (static_cast<size_t>(bc.Column) >= row.size()) continue;
        const std::string& text = row[static_cast<size_t>(bc.Column)].Text;
        if (text.empty() || !measure) continue;
        const double h = measure(text, bc.Width, s.Columns[static_cast<size_t>(bc.Column)].Numeric);
        b.RowHeights[r] = std::max(b.RowHeights[r], h);
      }
    }
  }
}

std::vector<TLaidOutPage> Paginate(const std::vector<TPageBlock>& blocks, const TPageGeometry& g, double noteHeight) {
  std::vector<TLaidOutPage> pages;
  if (blocks.empty()) return pages;
  // y counts from the top of the printable area, and bottom leaves out the footer band.
  const double bottom = g.Height - g.FooterHeight;
  const double otherTop = g.HeaderHeight + (g.TitleEveryPage ? g.TitleHeight : 0);
  // The first page always carries the title; later pages carry it only with TitleEveryPage.
  double y = g.HeaderHeight + g.TitleHeight;
  bool empty = true;  // nothing on the current page yet
  pages.push_back({true, {}, std::nullopt});
  const auto newPage = [&] {
    pages.push_back({g.TitleEveryPage, {}, std::nullopt});
    y = otherTop;
    empty = true;
  };

  for (size_t bi = 0; bi < blocks.size(); ++bi) {
    const auto& rows = blocks[bi].RowHeights;
    const double total = kHeaderHeight + std::accumulate(rows.begin(), rows.end(), 0.0);
    if (!empty) {
      // A block that would fit on a page of its own is not split.
      if (y + g.BlockGap + total > bottom + kEps && total <= bottom - otherTop + kEps) newPage();
      else y += g.BlockGap;
    }
    const int n = static_cast<int>(rows.size());
    int r = 0;
    // The do-while gives a block with no rows one slice holding just its column titles.
    do {
      const double need = kHeaderHeight + (r < n ? rows[static_cast<size_t>(r)] : 0.0);
      if (!empty && y + need > bottom + kEps) newPage();
      const bool fresh = empty;
      TPageSlice slice{static_cast<int>(bi), r, 0, y};
      y += kHeaderHeight;
      empty = false;
      while (r < n) {
        const double h = rows[static_cast<size_t>(r)];
        // On a fresh page the first row goes in even when it is too high.
        if (y + h > bottom + kEps && !(fresh && slice.RowCount == 0)) break;
        y += h;
        ++r;
        ++slice.RowCount;
      }
      pages.back().Slices.push_back(slice);
      // The remaining rows continue on a new page, under repeated column titles.
      if (r < n) newPage();
    } while (r < n);
  }

  // The note follows the last slice after kNoteGap, or goes to the top of a new page when it does
  // not fit.
  if (noteHeight > 0) {
    if (y + kNoteGap + noteHeight > bottom + kEps) newPage();
    else y += kNoteGap;
    pages.back().NoteTop = y;
  }
  return pages;
}

TPreviewLayout LayOutPages(const TPrintSource& source, const TPageGeometry& geometry, const TTextMeasure& measure) {
  TPreviewLayout l;
  l.Source = source;
  l.Geometry = geometry;
  // The default header height applies only when the geometry gives none.
  if (source.HasPageHeader() && l.Geometry.HeaderHeight <= 0) l.Geometry.HeaderHeight = kPageHeaderHeight;
  l.Blocks = PlanBlocks(source, geometry.Width);
  if (l.Blocks.empty()) return l;
  MeasureRows(source, l.Blocks, measure);
  // The note takes the first block's left edge and width, and is measured as text, with kRowHeight
  // as its minimum height.
  if (!source.Note.empty()) {
    l.NoteLeft = l.Blocks.front().Left();
    l.NoteWidth = l.Blocks.front().Width();
    l.NoteHeight = measure ? std::max(kRowHeight, measure(source.Note, l.NoteWidth, false)) : kRowHeight;
  }
  l.Pages = Paginate(l.Blocks, l.Geometry, l.NoteHeight);
  return l;
}

}  // namespace ravo::gui
