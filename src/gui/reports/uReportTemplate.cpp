/*
 * Describes the page, fonts and footer of printed reports, and reads them from an INI file.
 * TReader wraps the INI file: it reads each key, range-checks it and records a bad key as
 * "section/key" while that setting keeps its default. LoadReportTemplate reads the paper and
 * orientation first, because the margins are checked against that paper's size. The template then
 * produces the QPageLayout, the fonts and the footer text used for printing.
 */
#include "uReportTemplate.h"

#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "store/uPlatform.h"
#include "store/uIniFile.h"
#include "store/uPubFunc.h"

namespace ravo::gui {

namespace {

struct TPaper {
  const char* Name;
  QPageSize::PageSizeId Id;
};

const TPaper kPapers[] = {
    {"A4", QPageSize::A4},     {"A3", QPageSize::A3},         {"A5", QPageSize::A5},
    {"B5", QPageSize::B5},     {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
};

const TPaper* FindPaper(const std::string& name) {
  for (const TPaper& p : kPapers)
    if (QString::fromStdString(name).compare(p.Name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

/// Reads the keys of one file, remembering the ones that cannot be used.
class TReader {
public:
  TReader(const std::string& file, std::vector<std::string>* invalid) : FIni(file), FInvalid(invalid) {}

  void Number(const char* section, const char* key, double& value, double min, double max) {
    // An absent key keeps the default and is not counted as invalid.
    if (!FIni.ValueExists(section, key)) return;
    bool ok = false;
    const double v = QString::fromStdString(FIni.ReadString(section, key, "")).trimmed().toDouble(&ok);
    // The text is trimmed before parsing; text that is not a number, or a number outside [min,
    // max], is recorded and leaves `value` as it was.
    if (ok && v >= min && v <= max) value = v;
    else Invalid(section, key);
  }
  void Flag(const char* section, const char* key, bool& value) {
    if (!FIni.ValueExists(section, key)) return;
    const std::string text = QString::fromStdString(FIni.ReadString(section, key, "")).trimmed().toStdString();
    // Only "0" and "1" are accepted; "true" or "yes" are recorded as invalid.
    if (text == "0") value = false;
    else if (text == "1") value = true;
    else Invalid(section, key);
  }
  void Text(const char* section, const char* key, std::string& value, bool mayBeEmpty) {
    if (!FIni.ValueExists(section, key)) return;
    const std::string text = FIni.ReadString(section, key, "");
    // Unlike Number and Flag, the text is not trimmed; an empty value is refused unless
    // mayBeEmpty.
    if (text.empty() && !mayBeEmpty) Invalid(section, key);
    else value = text;
  }
  std::string Raw(const char* section, const char* key) const { return FIni.ReadString(section, key, ""); }
  bool Has(const char* section, const char* key) const { return FIni.ValueExists(section, key); }
  void Invalid(const char* section, const char* key) {
    if (FInvalid) FInvalid->push_back(std::string(section) + "/" + key);
  }

private:
  TIniFile FIni;
  std::vector<std::string>* FInvalid;
};

// Margins must leave at least this much of the paper to print on.
constexpr double kMinPrintable = 5.0;

}  // namespace

QPageLayout TReportTemplate::PageLayout() const {
  const TPaper* paper = FindPaper(Paper);
  // An unknown paper name falls back to A4.
  const QPageSize size(paper ? paper->Id : QPageSize::A4);
  // Template lengths are centimetres, multiplied by 10 for Qt's millimetres: 1.0 becomes 10 mm.
  const QMarginsF margins(MarginLeft * 10, MarginTop * 10, MarginRight * 10, MarginBottom * 10);
  return QPageLayout(size, Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                     QPageLayout::Millimeter);
}

QFont MakeFont(const std::string& families, double points, bool bold) {
  QStringList list;
  for (const QString& f : QString::fromStdString(families).split(',', Qt::SkipEmptyParts))
    if (!f.trimmed().isEmpty()) list << f.trimmed();
  QFont font;
  if (!list.isEmpty()) font.setFamilies(list);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont TReportTemplate::MakeTitleFont() const { return MakeFont(TitleFont, TitleSize, TitleBold); }
QFont TReportTemplate::MakeCellFont() const { return MakeFont(CellFont, CellSize); }
QFont TReportTemplate::MakeTextFont() const { return MakeFont(TextFont, CellSize); }
QFont TReportTemplate::MakeFooterFont() const { return MakeFont(FooterFont, FooterSize); }

std::string TReportTemplate::FooterOf(int page, int pages) const {
  QString text = QString::fromStdString(FooterText);
  text.replace("{page}", QString::number(page));
  // "{page}" does not occur inside "{pages}", so replacing it first is harmless: page 2 of 5 gives
  // "第 2 页 共 5 页".
  text.replace("{pages}", QString::number(pages));
  return text.toStdString();
}

std::string ReportTemplateFile() { return Common::GetDataDir() + "ReportTemplate/ReportTemplate.ini"; }

std::optional<TReportTemplate> LoadReportTemplate(const std::string& fileName, std::vector<std::string>* invalid) {
  std::error_code ec;
  // The error_code overload reports failures without throwing; a missing path or a directory both
  // give nullopt.
  if (!std::filesystem::is_regular_file(PathFromUtf8(fileName), ec)) return std::nullopt;
  TReportTemplate t;
  TReader r(fileName, invalid);

  if (r.Has("Page", "Paper")) {
    if (FindPaper(r.Raw("Page", "Paper"))) t.Paper = r.Raw("Page", "Paper");
    else r.Invalid("Page", "Paper");
  }
  if (r.Has("Page", "Orientation")) {
    const QString o = QString::fromStdString(r.Raw("Page", "Orientation")).trimmed();
    if (o.compare("Landscape", Qt::CaseInsensitive) == 0) t.Landscape = true;
    else if (o.compare("Portrait", Qt::CaseInsensitive) == 0) t.Landscape = false;
    else r.Invalid("Page", "Orientation");
  }
  // The margins are read into a copy, so they can be accepted or refused as a set.
  TReportTemplate m = t;
  r.Number("Page", "MarginLeft", m.MarginLeft, 0, 100);
  r.Number("Page", "MarginRight", m.MarginRight, 0, 100);
  r.Number("Page", "MarginTop", m.MarginTop, 0, 100);
  r.Number("Page", "MarginBottom", m.MarginBottom, 0, 100);
  // Margins that leave too little paper are refused together.
  const QSizeF paper = t.PageLayout().fullRect(QPageLayout::Millimeter).size() / 10;
  if (paper.width() - m.MarginLeft - m.MarginRight >= kMinPrintable &&
      paper.height() - m.MarginTop - m.MarginBottom >= kMinPrintable) {
    t.MarginLeft = m.MarginLeft;
    t.MarginRight = m.MarginRight;
    t.MarginTop = m.MarginTop;
    t.MarginBottom = m.MarginBottom;
  } else {
    r.Invalid("Page", "Margin");
  }
  // BlockGap, TitleHeight and FooterHeight accept 0 to 5 cm; font sizes accept 4–72 points, and
  // cell sizes 4–24.
  r.Number("Page", "BlockGap", t.BlockGap, 0, 5);

  r.Text("Title", "Font", t.TitleFont, false);
  r.Number("Title", "Size", t.TitleSize, 4, 72);
  r.Flag("Title", "Bold", t.TitleBold);
  r.Number("Title", "Height", t.TitleHeight, 0, 5);
  r.Flag("Title", "EveryPage", t.TitleEveryPage);

  r.Text("Cell", "Font", t.CellFont, false);
  r.Text("Cell", "TextFont", t.TextFont, false);
  r.Number("Cell", "Size", t.CellSize, 4, 24);

  r.Text("Footer", "Text", t.FooterText, true);
  r.Text("Footer", "Font", t.FooterFont, false);
  r.Number("Footer", "Size", t.FooterSize, 4, 72);
  r.Number("Footer", "Height", t.FooterHeight, 0, 5);
  return t;
}

}  // namespace ravo::gui
