// What the benchmarks share: a silent message sink and a project of a given
// kind created from the template beside the program and opened.
#pragma once

#include <filesystem>
#include <string>

#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

namespace ravo::bench {

struct TQuietSink : IMessageSink {
  int MsgBox(const std::string&, TMsgType) override { return mrOk; }
};

/// A new project from the template, opened; `Project` is null when that
/// failed.  Messages go nowhere while it lives.
struct TBenchProject {
  TQuietSink Sink;
  std::string Dir;
  TSysConfig Config;
  TProjects Projects{Config};
  TProject* Project = nullptr;

  TBenchProject(TProjectSort sort, TProjectType type, const std::string& name)
      : Dir(MakeDir()), Config(Dir + "/SysConfig.ini") {
    Common::SetMessageSink(&Sink);
    const std::string file = Dir + "/" + name + ".ravo";
    CopyFileTo(Common::GetStandProjectFileName(sort), file, false);
    InitProject(file, sort, type, name, Config.DatabaseKey());
    Project = Projects.OpenProject(file, nullptr);
  }
  ~TBenchProject() { Common::SetMessageSink(nullptr); }

private:
  static std::string MakeDir() {
    const auto d = std::filesystem::temp_directory_path() / "ravo-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }
};

}  // namespace ravo::bench
