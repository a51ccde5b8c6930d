// The report template: the page, title, cell fonts and footer of every
// printed report, read from "ReportTemplate/ReportTemplate.ini" in the
// program folder.  Lengths are centimetres.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <optional>
#include <string>
#include <vector>

namespace ravo::gui {

struct TReportTemplate {
  /// Paper by name ("A4", "A3", "A5", "B5", "Letter", "Legal").
  std::string Paper = "A4";
  bool Landscape = true;
  double MarginLeft = 1.0;
  double MarginRight = 1.0;
  double MarginTop = 1.0;
  double MarginBottom = 1.0;

  /// Font families are lists separated by commas, tried in order.
  std::string TitleFont = "宋体,SimSun,WenQuanYi Micro Hei";
  double TitleSize = 16;  ///< points
  bool TitleBold = true;
  double TitleHeight = 1.6;
  /// The title on every page, or on the first page only.
  bool TitleEveryPage = false;

  /// Title cells and numbers; text cells use TextFont.
  std::string CellFont = "宋体,SimSun,WenQuanYi Micro Hei";
  std::string TextFont = "Tahoma,宋体,SimSun,WenQuanYi Micro Hei";
  double CellSize = 9;

  /// "{page}" and "{pages}" are replaced by the page number and the count.
  std::string FooterText = "第 {page} 页 共 {pages} 页";
  std::string FooterFont = "宋体,SimSun,WenQuanYi Micro Hei";
  double FooterSize = 9;
  double FooterHeight = 0.8;

  /// Space between two tables on one page.
  double BlockGap = 0.5;

  /// The page as the printer is set up for it.
  QPageLayout PageLayout() const;
  QFont MakeTitleFont() const;
  QFont MakeCellFont() const;
  QFont MakeTextFont() const;
  QFont MakeFooterFont() const;
  /// The footer text of page `page` of `pages`.
  std::string FooterOf(int page, int pages) const;
};

/// Program folder + "ReportTemplate/ReportTemplate.ini".
std::string ReportTemplateFile();

/// The message shown when the template file is missing.
inline constexpr const char* kTemplateMissing = "报表模板不存在！";

/// Reads a template file; nullopt when there is no such file.  A key that
/// is absent keeps its default; a key whose value cannot be used (not a
/// number, a negative margin, an unknown paper, margins that leave no room)
/// keeps its default too and is named in `invalid`.
std::optional<TReportTemplate> LoadReportTemplate(const std::string& fileName, std::vector<std::string>* invalid = nullptr);

/// A font of a family list ("宋体,SimSun,…") at `points`.
QFont MakeFont(const std::string& families, double points, bool bold = false);

}  // namespace ravo::gui
