// What the preview tests share: a program folder with the report template,
// an open project with chosen construction and operation periods,
// calculated, and a preview of one of its reports.
#pragma once

#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ProjectCalc.h"
#include "gui_fixture.h"
#include "reports/uFrmPreview.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

namespace ravo::test {

/// The build's report template copied into the program folder.
inline void InstallReportTemplate(const TAppFolder& app) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(RAVO_APP_DIR) / "ReportTemplate", fs::path(app.Path()) / "ReportTemplate",
           fs::copy_options::recursive);
}

/// A project of `build` + `operation` years, opened and calculated (the
/// repayment period is shortened to fit a short operation period).
class TPreviewProject {
public:
  explicit TPreviewProject(int build = 2, int operation = 20, TProjectSort sort = psSole, bool withTemplate = true)
      : Config(App.File("SysConfig.ini")), Projects(Config) {
    if (withTemplate) InstallReportTemplate(App);
    const std::string file = MakeProject(App.Project("预览.ravo"), sort, ptWindPower);
    Project = Projects.OpenProject(file, nullptr);
    if (!Project) throw std::runtime_error("open " + file);
    TParamManager& pm = *Project->ParamManager();
    if (sort != psPurchase) {
      pm.SaveParam(UpdateClass<TParamBuildYearUpdate>, pm.Param("建设期").ID(), Extended(build));
      pm.SaveParam(UpdateClass<TParamOperationPeriodUpdate>, pm.Param("运营期").ID(), Extended(operation));
      if (pm.GetParamValueByName("预定还款期") > operation)
        pm.SaveParam(UpdateClass<TParamUpdate>, pm.Param("预定还款期").ID(), Extended(operation));
    }
    Calculated = Project->CalcManager()->CalcAll(true);
    Sink.Messages.clear();
  }

  TAppFolder App;
  TRecordingSink Sink;
  TSysConfig Config;
  TProjects Projects;
  TProject* Project = nullptr;
  bool Calculated = false;
};

/// A preview of report `id`, shown (which lays the pages out).
inline std::unique_ptr<gui::TFrmPreview> ShowPreview(TPreviewProject& p, int id) {
  auto preview = std::make_unique<gui::TFrmPreview>();
  preview->SetProject(p.Project, &p.Config);
  preview->SetReportID(id);
  preview->show();
  return preview;
}

}  // namespace ravo::test
