// What the widget tests share: a program folder of their own (templates,
// projects, settings), a message sink that records instead of showing
// boxes, project files of each kind, and the registry of test classes.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/uProject.h"
#include "store/uPubFunc.h"
#include "store/uSysConfig.h"

namespace ravo::test {

/// PBKDF2 rounds of the keys that tests which protect files by the dozen
/// derive (see UseTestKeyIterations); the programs keep the full rounds.
inline constexpr int kTestKeyIterations = 1000;

/// Every message with its kind; questions are answered from `Answers`
/// (front first), then with `Answer`.
class TRecordingSink : public IMessageSink {
public:
  struct TMessage {
    std::string Text;
    TMsgType Type;
  };
  std::vector<TMessage> Messages;
  std::deque<int> Answers;
  int Answer = mrYes;
  /// Called with each message as it is shown (to see the screen at that moment).
  std::function<void(const std::string&)> OnMessage;

  TRecordingSink() { Common::SetMessageSink(this); }
  ~TRecordingSink() override { Common::SetMessageSink(nullptr); }
  int MsgBox(const std::string& text, TMsgType type) override {
    Messages.push_back({text, type});
    if (OnMessage) OnMessage(text);
    if (!Answers.empty()) {
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    }
    return Answer;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (auto& m : Messages) r.push_back(m.Text);
    return r;
  }
  std::string Last() const { return Messages.empty() ? std::string() : Messages.back().Text; }
};

/// A fresh program folder (templates copied from the build's program
/// folder, empty Projects/, no settings file) made the program folder for
/// the object's life.
class TAppFolder {
public:
  TAppFolder();
  ~TAppFolder();
  std::string Path() const { return FPath.string() + "/"; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }
  std::string Project(const std::string& name) const { return (FPath / "Projects" / name).string(); }

private:
  std::filesystem::path FPath;
};

/// A new project file made the way the new-project dialog makes one.
std::string MakeProject(const std::string& file, TProjectSort sort = psSole, TProjectType type = ptWindPower,
                        const std::string& name = "测试项目");

/// Runs `f` on the modal dialog (or message box) that `open` brings up,
/// found as the active modal widget of type T; `open` returns when that
/// dialog closes.  Fails the test when no such dialog appeared.
template <class T>
bool DriveModal(const std::function<void()>& open, const std::function<void(T*)>& f) {
  bool seen = false;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      seen = true;
      f(w);
    }
  });
  timer->start();
  QTimer::singleShot(5000, timer, [timer] {
    timer->stop();
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  open();
  delete timer;
  return seen;
}

/// Test classes register themselves under their class name; the binary
/// runs the one named by its first argument, or all of them.
using TTestFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TTestFactory>& TestRegistry();

template <class T>
struct TRegisterTest {
  explicit TRegisterTest(const char* name) {
    TestRegistry()[name] = [] { return std::make_unique<T>(); };
  }
};

}  // namespace ravo::test

#define RAVO_GUI_TEST(Class) static ravo::test::TRegisterTest<Class> ravoRegister##Class(#Class)
