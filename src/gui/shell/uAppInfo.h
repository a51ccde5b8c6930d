// Names the desktop shell shows in more than one place.
#pragma once

#include <QString>

#include "uVersion.h"

namespace ravo::gui {

/// Title of the main window, the splash and the about box.
inline QString ProductTitle() { return QStringLiteral("Ravo 发电项目经济评价软件"); }
/// Version line of the about box.
inline QString ProductVersion() { return QStringLiteral("版本 " RAVO_VERSION); }

}  // namespace ravo::gui
