// Names and creation of project files: the name rule the open procedure
// applies, and a new project written so that a failure leaves nothing.
#pragma once

#include <string>

#include "uTypes.h"

namespace ravo {

/// The program's rule for a project file's name (what opening accepts): the
/// name contains ".ravo".
bool IsProjectFileName(const std::string& fileName);

/// Why `fileName` cannot be made a new project, or empty: a name opening
/// would refuse, or one too long for the log files SQLite writes beside it
/// ("-journal" is the longest suffix) in its folder, or a folder.
std::string CheckNewProjectFileName(const std::string& fileName);

/// Creates the project `fileName` from the template of `sort` with its
/// identity (InitProject): the copy is made and initialised beside the
/// target and renamed onto it when complete, so a failure leaves neither a
/// partial file nor a changed target.  An existing target is replaced (ask
/// before).  Returns the message to show (also for a missing folder or a
/// full disk), or empty on success.
std::string CreateProjectFile(const std::string& fileName, TProjectSort sort, TProjectType type,
                              const std::string& projectName, const std::string& databaseKey);

}  // namespace ravo
