// Command base, the command interface and the bounded undo/redo stacks.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "uTypes.h"

namespace ravo {

class TDatabase;

/// Empty common base of plain data objects.
class TBase {
public:
  virtual ~TBase() = default;
};

/// A value a command sets or restores: empty, a number, a text or an array.
using TVariant = std::variant<std::monostate, Extended, std::string, std::vector<Extended>>;

/// Text of a value as descriptions show it ("0.6", "50000", "" for empty).
std::string VarToStr(const TVariant& v);
/// The number of a value: empty -> 0; text -> parsed (empty text -> 0);
/// throws EConvertError for text that is not a number.
Extended VarToNumber(const TVariant& v);
/// Equality as the commands decide whether anything changes: two empty
/// values are equal, empty and non-empty differ, arrays compare by size and
/// elements, a number and a numeric text compare as numbers.
bool VarEquals(const TVariant& a, const TVariant& b);

class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Text to number as the store reads it: empty -> 0, otherwise a complete
/// decimal number; throws EConvertError naming the text otherwise.
Extended StrToNumber(const std::string& text);
/// Shortest text of a number as shown in descriptions and edits.
std::string FloatToStr(Extended v);

class ICommand {
public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
  virtual void UnExecute() = 0;
  virtual std::string Description() const = 0;
};

/// Base of commands; the project's managers use it to carry the connection.
class TCommand : public ICommand {
public:
  explicit TCommand(TDatabase* con = nullptr) : FConnection(con) {}
  virtual void PrePare() {}
  void Execute() override {}
  void UnExecute() override {}
  std::string Description() const override { return FDescription; }
  TDatabase* Connection() const { return FConnection; }
  void SetConnection(TDatabase* con) { FConnection = con; }

protected:
  TDatabase* FConnection = nullptr;
  std::string FDescription = "未定义！";
};

/// A command that changes nothing the calculation reads (a scenario kept
/// beside the inputs): recording, undoing or redoing it leaves the
/// results as they are.
class IKeepsResults {
public:
  virtual ~IKeepsResults() = default;
};

using ICommandPtr = std::shared_ptr<ICommand>;

/// A bounded stack of commands.  Commands are shared between the undo and
/// the redo stack; one that falls off both is freed.
class TUnRe {
public:
  virtual ~TUnRe() = default;
  ICommandPtr Pop();
  ICommandPtr Peek() const;
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  int MaxLimit() const { return FMaxLimit; }
  void SetMaxLimit(int v) { FMaxLimit = v; }
  const std::vector<ICommandPtr>& Items() const { return FItems; }

protected:
  std::vector<ICommandPtr> FItems;
  int FMaxLimit = 5;
};

class TUndoRedo : public TUnRe {
public:
  /// Drops the oldest entry when full, appends, and clears the redo stack
  /// when asked to.
  void Push(ICommandPtr value, bool clearRedo);
  void ClearAndFree() { FItems.clear(); }
  void SetRedoCmds(TUndoRedo* redo) { FRedoCmds = redo; }

private:
  TUndoRedo* FRedoCmds = nullptr;
};

}  // namespace ravo
