// One running copy: the lock of the first copy refuses a second one for as
// long as the first runs, however long that is.
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "gui_fixture.h"
#include "shell/uSingleInstance.h"

using namespace ravo::gui;

class TestSingleInstance : public QObject {
  Q_OBJECT
private slots:
  void secondCopyIsRefusedUntilTheFirstEnds();
  void anOldLockOfARunningCopyStillHolds();
};

void TestSingleInstance::secondCopyIsRefusedUntilTheFirstEnds() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Ravo.exe.lock");
  {
    TSingleInstance first(path);
    QVERIFY(first.TryAcquire());
    QVERIFY(first.TryAcquire());  // asking again keeps it
    TSingleInstance second(path);
    QVERIFY(!second.TryAcquire());
  }
  TSingleInstance third(path);
  QVERIFY(third.TryAcquire());
}

void TestSingleInstance::anOldLockOfARunningCopyStillHolds() {
  QTemporaryDir dir;
  const QString path = dir.filePath("Ravo.exe.lock");
  TSingleInstance first(path);
  QVERIFY(first.TryAcquire());
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadWrite));
  QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  f.close();
  TSingleInstance second(path);
  QVERIFY(!second.TryAcquire());
}

RAVO_GUI_TEST(TestSingleInstance);
#include "test_single_instance.moc"
