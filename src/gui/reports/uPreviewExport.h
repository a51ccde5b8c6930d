// Saving the laid-out pages of a report: as a spreadsheet (each block of
// each page as rows, a page break between pages) and as PDF.
#pragma once

#include <QPageLayout>
#include <string>

#include "uPageLayout.h"
#include "uReportTemplate.h"

namespace ravo::gui {

/// "导出到" + file + "成功！"
std::string ExportSuccessMessage(const std::string& fileName);

/// Writes the pages into one worksheet named by the title: the title, then
/// for every block on every page its column titles (the period merged over
/// its years) and its rows, numbers as numbers in the printed number
/// format, an empty row after each block, and a page break before each
/// page after the first.  The file is written beside the target and renamed
/// onto it when complete.  Returns the message of a failure, empty on
/// success ("文件【…】已经被打开！" when the file cannot be written).
std::string ExportPagesToXlsx(const TPreviewLayout& layout, const std::string& fileName);

/// Paints the pages into a PDF file with the given page set-up, written
/// beside the target and renamed onto it.  Returns the message of a
/// failure, empty on success.
std::string ExportPagesToPdf(const TPreviewLayout& layout, const TReportTemplate& tpl, const QPageLayout& page,
                             const std::string& fileName);

}  // namespace ravo::gui
