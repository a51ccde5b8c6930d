// Runs the widget tests offscreen: every registered test class, or only the
// one named by the first argument (ctest runs one class per entry).
#include <QApplication>
#include <QFont>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "gui_fixture.h"
#include "store/uPassword.h"
#include "store/uProjectKey.h"

namespace ravo::test {

std::map<std::string, TTestFactory>& TestRegistry() {
  static std::map<std::string, TTestFactory> registry;
  return registry;
}

TAppFolder::TAppFolder() {
  namespace fs = std::filesystem;
  auto base = fs::temp_directory_path() / "ravo-gui-tests";
  fs::create_directories(base);
  std::string tmpl = (base / "XXXXXX").string();
  FPath = mkdtemp(tmpl.data());
  fs::copy(fs::path(RAVO_APP_DIR) / "DataTemplate", FPath / "DataTemplate", fs::copy_options::recursive);
  fs::create_directories(FPath / "Projects");
  Common::SetAppDir(Path());
  Common::SetUserPlaces(TUserPlaces::Below(Path()));
}

TAppFolder::~TAppFolder() {
  Common::SetAppDir("");
  Common::SetUserPlaces({});
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

std::string MakeProject(const std::string& file, TProjectSort sort, TProjectType type, const std::string& name) {
  if (!CopyFileTo(Common::GetStandProjectFileName(sort), file, false)) throw std::runtime_error("copy " + file);
  if (!InitProject(file, sort, type, name, kDefaultDatabaseKey)) throw std::runtime_error("init " + file);
  return file;
}

}  // namespace ravo::test

int main(int argc, char* argv[]) {
  // gtest-style discovery is not used, but the binary must never need a
  // display: set the platform before the application exists.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));
  // The dialogs' cases are about what is asked and kept, not about the cost
  // of a guess: keys are derived with few rounds in this program.
  ravo::UseTestKeyIterations(ravo::test::kTestKeyIterations);

  std::string only;
  QStringList qtestArgs{QString::fromLocal8Bit(argv[0])};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i == 1 && !a.empty() && a[0] != '-') only = a;
    else qtestArgs << QString::fromLocal8Bit(argv[i]);
  }
  auto& registry = ravo::test::TestRegistry();
  if (!only.empty() && !registry.count(only)) {
    std::cerr << "no test class " << only << "\n";
    return 2;
  }
  int failed = 0;
  for (auto& [name, make] : registry) {
    if (!only.empty() && name != only) continue;
    auto test = make();
    failed += QTest::qExec(test.get(), qtestArgs);
  }
  return failed == 0 ? 0 : 1;
}
