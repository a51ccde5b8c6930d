// The desktop program: one copy per user, a splash while the main window is
// built, then the message loop.  A project file named as the first argument
// is opened once the window is up.  "--version" prints the version and
// stops before anything is shown.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#include <iostream>

#include "shell/uAppInfo.h"
#include "shell/uFormAbout.h"
#include "shell/uGuiServices.h"
#include "shell/uMain.h"
#include "shell/uSingleInstance.h"
#include "store/uPubFunc.h"
#include "uVersion.h"

namespace {

/// The user's places as the desktop names them: settings in the program's
/// config folder, temporary files in its cache folder, projects in
/// "Ravo" below the documents folder.
void UseDesktopPlaces() {
  ravo::TUserPlaces places;
  places.ConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  places.CacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) places.ProjectDir = (documents + "/Ravo").toStdString();
  ravo::Common::SetUserPlaces(places);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "ravo " RAVO_VERSION "\n";
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Ravo");
  UseDesktopPlaces();
  ravo::Common::PrepareUserPlaces(true);
  QApplication::setApplicationDisplayName(ravo::gui::ProductTitle());
  QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);

  ravo::gui::TQtMessageSink sink;
  ravo::Common::SetMessageSink(&sink);

  ravo::gui::TSingleInstance instance;
  if (!instance.TryAcquire()) {
    ravo::Common::MsgBox("该程序正在运行！", ravo::mtInfo);
    ravo::Common::SetMessageSink(nullptr);
    return 0;
  }

  QSplashScreen splash(ravo::gui::ProductPicture(QSize(520, 300)));
  splash.show();
  QApplication::processEvents();

  int rc = 0;
  {
    ravo::gui::TFrmMain main;
    main.show();
    splash.finish(&main);
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
      const QString file = args.at(1);
      QTimer::singleShot(0, &main, [&main, file] { main.OpenCommandLineFile(file); });
    }
    rc = QApplication::exec();
  }
  ravo::Common::SetMessageSink(nullptr);
  return rc;
}
