// What the chart tests share: an open project of the real template that can
// be calculated and analysed with the core, values read back from the
// project file (not through the chart code), and the pixels of a picture.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProjectCalc.h"
#include "gui_fixture.h"
#include "sensitivity/uSensitive.h"
#include "store/uDatabase.h"
#include "store/uProject.h"
#include "store/uProjectInfo.h"
#include "store/uSysConfig.h"

namespace ravo::test {

/// A wind project of one owner, opened as the main window opens one.
class TChartProject {
public:
  explicit TChartProject(TProjectSort sort = psSole, TProjectType type = ptWindPower)
      : Config(Common::GetConfigFile()), Projects(Config) {
    File = MakeProject(App.Project("chart.ravo"), sort, type);
    Project = Projects.OpenProject(File, nullptr);
    if (!Project) throw std::runtime_error("cannot open " + File);
  }

  bool Calculate() { return Project->CalcManager()->CalcAll(true); }

  /// A single-factor analysis of the factors given by position (0 =
  /// investment … 3 = interest), each with its schemes as stored.
  TSensitiveRunResult Analyse(const std::vector<int>& factors, TSensitiveMode mode = smSingle) {
    TSensitiveChoices c = Model().StoredChoices(mode);
    for (size_t i = 0; i < c.Factors.size(); ++i) {
      const bool on = std::find(factors.begin(), factors.end(), static_cast<int>(i)) != factors.end();
      c.Factors[i].Selected = on;
      for (auto& s : c.Factors[i].Schemes) s.Selected = on;
    }
    return Model().CalcAnalysis(c);
  }

  /// An analysis of the investment factor alone with the given schemes.
  TSensitiveRunResult AnalyseInvestment(const std::vector<TSensitiveSchemeChoice>& schemes) {
    TSensitiveChoices c = Model().StoredChoices(smSingle);
    for (auto& f : c.Factors) {
      f.Selected = false;
      for (auto& s : f.Schemes) s.Selected = false;
    }
    c.Factors[0].Selected = true;
    c.Factors[0].Schemes = schemes;
    return Model().CalcAnalysis(c);
  }

  TSensitiveManager& Model() const { return *Project->SensitiveManager(); }
  TParamManager& Params() const { return *Project->ParamManager(); }

  /// A user's edit of a scalar input (recorded like the input views do).
  bool Edit(const char* name, Extended v) {
    return Params().SaveParam(UpdateClass<TParamUpdate>, Params().Param(name).ID(), v);
  }

  /// The scalar stored in the file.
  double Stored(const char* name) const {
    TStatement st(Project->Connection(), "select Value from Params where Name=?");
    st.Bind(1, name);
    return st.Step() ? st.GetDouble(0) : -1;
  }
  /// The per-year values stored in the file, the first N years.
  std::vector<double> StoredYears(const char* name) const {
    const int n = static_cast<int>(std::lround(Stored("计算期")));
    TStatement st(Project->Connection(),
                  "select v.Value from ParamsValueList v join Params p on p.ID=v.ParamID where p.Name=? "
                  "order by v.ValueID");
    st.Bind(1, name);
    std::vector<double> r;
    while (st.Step() && static_cast<int>(r.size()) < n) r.push_back(st.GetDouble(0));
    return r;
  }
  /// The stored result of indicator `name` for scheme `svid`, or NaN.
  double StoredResult(int svid, const char* name) const {
    TStatement st(Project->Connection(),
                  "select Value from SensitiveTargetResult where SensitiveValueID=? and Name=?");
    st.Bind(1, svid);
    st.Bind(2, name);
    return st.Step() ? st.GetDouble(0) : std::nan("");
  }

  TAppFolder App;
  TRecordingSink Sink;
  TSysConfig Config;
  TProjects Projects;
  std::string File;
  TProject* Project = nullptr;
};

/// The smallest rectangle holding every pixel that is not (near) white.
inline QRect InkBounds(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  int left = img.width(), top = img.height(), right = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      if (qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

/// The number of pixels close to `color`.
inline int CountColor(const QImage& image, const QColor& color, int tolerance = 40) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (std::abs(qRed(line[x]) - color.red()) + std::abs(qGreen(line[x]) - color.green()) +
              std::abs(qBlue(line[x]) - color.blue()) <=
          tolerance)
        ++n;
  }
  return n;
}

/// With RAVO_SHOTS_DIR set, keeps the picture there for review.
inline void KeepImage(const QImage& image, const char* name) {
  const char* dir = std::getenv("RAVO_SHOTS_DIR");
  if (!dir || !*dir) return;
  image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}
inline void KeepShot(QWidget* w, const char* name) {
  if (std::getenv("RAVO_SHOTS_DIR")) KeepImage(w->grab().toImage(), name);
}

}  // namespace ravo::test
