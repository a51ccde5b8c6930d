// The printed form of a report: which columns go into which table block
// (the years are split into groups of 7, 8 or 9 per block, the title
// columns repeated in each), where each block stands on the page, and which
// rows of which block go on which page.  Everything here is in centimetres
// and independent of painting; the text measure is passed in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravo::gui {

/// Cell heights of the printed tables.
inline constexpr double kHeaderGap = 0.1;      ///< above the column titles of a block
inline constexpr double kTitleLineHeight = 0.5;
inline constexpr double kHeaderHeight = kHeaderGap + 2 * kTitleLineHeight;  ///< 1.1
inline constexpr double kRowHeight = 0.5;      ///< a data row, unless its text needs more
inline constexpr double kPageHeaderHeight = 0.6;  ///< the page header line (project, unit, date)
inline constexpr double kYearWidth = 2.4;      ///< a year column and the total column

enum class TPrintAlign { paLeft, paCenter, paRight };
using enum TPrintAlign;

struct TPrintColumn {
  std::string Caption;  ///< lower title, or the only one
  std::string Band;     ///< upper title ("建设期", "运营期", …); empty: the caption spans both lines
  double Width = kYearWidth;
  TPrintAlign Align = paLeft;
  bool Numeric = false;   ///< a number formatted with the digit setting
  bool Repeat = false;    ///< a title column, repeated at the left of every block
  int Year = 0;           ///< the calculation year of a year column
};

struct TPrintCell {
  std::string Text;                 ///< as printed
  std::optional<double> Number;     ///< the value of a number cell
};

/// What is printed: the title, the columns (title columns first) and the
/// rows, every cell already as text.
struct TPrintSource {
  int ReportID = 0;
  std::string Title;
  std::vector<TPrintColumn> Columns;
  std::vector<std::vector<TPrintCell>> Rows;
  /// Data columns per block; 0: as many as fit the page.
  int GroupSize = 0;
  /// Left edge of the blocks when there is more than one.
  double Margin = 0.75;
  /// When set, one block with these left edges (one per column), laid out
  /// for the printable width `FixedWidth` and moved to stay centred on
  /// another width.
  std::vector<double> FixedLefts;
  double FixedWidth = 27.7;
  /// Decimals of the number cells.
  int Decimals = 4;
  /// Printed under the last block when not empty.
  std::string Note;
  /// The line at the top of every page: the project's name on the left,
  /// "单位：" with the unit in the middle, the date on the right (each when
  /// not empty).
  std::string ProjectName;
  std::string Unit;
  std::string Date;
  bool HasPageHeader() const { return !ProjectName.empty() || !Unit.empty() || !Date.empty(); }

  int RepeatCount() const;
};

/// Heading over the year (or factor) columns of a block.
struct TBlockHeading {
  std::string Text;
  double Left = 0;
  double Width = 0;
};

struct TBlockColumn {
  int Column = 0;  ///< index into TPrintSource::Columns
  double Left = 0;
  double Width = 0;
};

/// One table block: the title columns and one group of data columns.
struct TPageBlock {
  int Group = 1;  ///< 1-based
  std::vector<TBlockColumn> Columns;
  std::vector<TBlockHeading> Headings;
  /// The calculation years of the block's year columns.
  std::vector<int> Years;
  /// Height of each source row in this block.
  std::vector<double> RowHeights;

  double Left() const { return Columns.empty() ? 0 : Columns.front().Left; }
  double Right() const { return Columns.empty() ? 0 : Columns.back().Left + Columns.back().Width; }
  double Width() const { return Right() - Left(); }
};

/// The part of a block printed on one page: its column titles, then rows
/// FirstRow .. FirstRow + RowCount - 1.
struct TPageSlice {
  int Block = 0;
  int FirstRow = 0;
  int RowCount = 0;
  double Top = 0;  ///< top of the column titles, from the top of the printable area
};

struct TLaidOutPage {
  bool WithTitle = false;
  std::vector<TPageSlice> Slices;
  /// The note, when it is printed on this page.
  std::optional<double> NoteTop;
};

/// Printable area and the fixed bands of the template.
struct TPageGeometry {
  double Width = 27.7;
  double Height = 19.0;
  /// The page header line above the title, on every page (0: none).
  double HeaderHeight = 0;
  double TitleHeight = 1.6;
  bool TitleEveryPage = false;
  double FooterHeight = 0.8;
  double BlockGap = 0.5;
};

/// Height (cm) a text needs in a cell of the given width; numbers are
/// always one line high.
using TTextMeasure = std::function<double(const std::string& text, double width, bool numeric)>;

struct TPreviewLayout {
  TPrintSource Source;
  TPageGeometry Geometry;
  std::vector<TPageBlock> Blocks;
  std::vector<TLaidOutPage> Pages;
  double NoteLeft = 0;
  double NoteWidth = 0;
  double NoteHeight = 0;

  int PageCount() const { return static_cast<int>(Pages.size()); }
  /// The years printed on page `page` (1-based), in block order.
  std::vector<int> PageYears(int page) const;
  /// The blocks (1-based group numbers) printed on page `page`.
  std::vector<int> PageGroups(int page) const;
  const TPageSlice* SliceOf(int page, int group) const;
};

/// Splits the data columns into blocks for a printable width: groups of
/// GroupSize columns (fewer when the page is too narrow for them; a group
/// of factor columns ends where its heading ends when it can), the title
/// columns repeated in each.  A single block is centred; with more, every
/// block starts at Margin.  Headings join neighbouring columns of the same
/// band.
std::vector<TPageBlock> PlanBlocks(const TPrintSource& source, double printableWidth);

/// Row heights of each block: at least kRowHeight, more where a text wraps.
void MeasureRows(const TPrintSource& source, std::vector<TPageBlock>& blocks, const TTextMeasure& measure);

/// Puts the blocks on pages, one after another: the title above the first
/// block, the column titles again at the top of every page a block
/// continues on, and a block that fits on a page of its own not split when
/// the current page has no room left for it.  A row higher than a page is
/// put alone on a page.
std::vector<TLaidOutPage> Paginate(const std::vector<TPageBlock>& blocks, const TPageGeometry& geometry,
                                   double noteHeight = 0);

/// PlanBlocks, MeasureRows and Paginate.  A source without columns gives
/// no pages.
TPreviewLayout LayOutPages(const TPrintSource& source, const TPageGeometry& geometry, const TTextMeasure& measure);

}  // namespace ravo::gui
