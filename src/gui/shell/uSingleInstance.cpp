#include "uSingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace ravo::gui {

QString TSingleInstance::DefaultLockPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  return QDir(dir).filePath("Ravo.exe" + (user.isEmpty() ? QString() : "-" + user) + ".lock");
}

TSingleInstance::TSingleInstance(const QString& lockPath) : FLock(lockPath) {
  // The lock is held for the whole run, so its age says nothing: only a
  // holder that no longer runs makes it stale.
  FLock.setStaleLockTime(0);
}

bool TSingleInstance::TryAcquire() { return FLock.isLocked() || FLock.tryLock(0); }

}  // namespace ravo::gui
