// One running copy of the program per user: a lock file held for the whole
// run.  The file names the holder's process, so a lock left behind by a
// copy that crashed does not block the next start.
#pragma once

#include <QLockFile>
#include <QString>

namespace ravo::gui {

class TSingleInstance {
public:
  /// The lock of this user: in the runtime folder, else the temporary one.
  static QString DefaultLockPath();

  explicit TSingleInstance(const QString& lockPath = DefaultLockPath());
  /// True when this is the only copy; the lock is then held until the
  /// object goes.
  bool TryAcquire();

private:
  QLockFile FLock;
};

}  // namespace ravo::gui
