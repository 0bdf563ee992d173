// code_exec.h: the interpreter. Runs a compiled CCode for a self and an
// other instance by walking its syntax tree, with the status codes of
// statements (normal, error, exit/return, break, continue), per-run local
// variables, with, switch and the loops. Errors are recorded through
// CodeError and end the run; the entry points decide how they are reported.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "code/builtin_variables.h"
#include "code/code_tree.h"
#include "code/variable_class.h"
#include "common/value.h"

class CInstance;

// Stores a real; a stale string in out is dropped, so no unused text
// travels on.
inline void StoreReal(RValue& out, double x) {
  out.kind = VALUE_REAL;
  out.val = x;
  if (!out.str.empty()) out.str.clear();
}

// Copies a value; a real copies no string (a stale one in out is dropped).
inline void CopyValue(RValue& out, const RValue& in) {
  out.kind = in.kind;
  out.val = in.val;
  if (in.kind == VALUE_STRING) out.str = in.str;
  else if (!out.str.empty()) out.str.clear();
}

enum : int {
  STATUS_OK = 0,
  STATUS_ERROR = -1,
  STATUS_EXIT = -2,
  STATUS_BREAK = -3,
  STATUS_CONTINUE = -4,
};

// The kind of the value in the slot of a local that does not exist (no
// value has it).
constexpr int32_t kLocalAbsent = -1;

struct RExecContext {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  // The run's locals: a slot for each local the code names (CCode::i_locals;
  // ind 0 while the variable does not exist), and a list, created at the
  // first store, for locals reached only through a designator computed at
  // run time.
  RVariable* local_slots = nullptr;
  CVariableList* locals = nullptr;
  const CCode* code = nullptr;
  RValue* result = nullptr;

  // The local in slot k, or null while it does not exist.
  RVariable* FindLocal(int32_t k) const {
    RVariable* var = &local_slots[k];
    return var->ind != 0 ? var : nullptr;
  }
  // The value of the local in slot k when it exists and holds a real, else
  // null: one test, as a missing local's value is of kind kLocalAbsent.
  RValue* RealLocal(int32_t k) const {
    RValue* value = &local_slots[k].simplevalue;
    return value->kind == VALUE_REAL ? value : nullptr;
  }
  // The local in slot k, made to exist as variable ind (the real 0 when new).
  RVariable& MakeLocal(int32_t k, int32_t ind) const {
    RVariable& var = local_slots[k];
    if (var.ind == 0) {
      var.ind = ind;
      var.simplevalue.kind = VALUE_REAL;
    }
    return var;
  }
};

// Nested runs deeper than this (script calls, execute_string, events raised
// from code) stop with a runtime error instead of exhausting the stack.
constexpr int kMaxRunDepth = 4000;
extern const char* const kRecursionMessage;

// Marks the nodes the interpreter reads directly (RToken::leaf) and gives
// each local variable the code names a slot (its index in locals); run once
// on a compiled tree.
void Code_PrepareTree(RToken& root, std::vector<int32_t>& locals);

// True on success; on failure the error is recorded, not reported.
bool Code_Run(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// As Code_Run; a failure is reported as a non-fatal runtime error of the
// current action and the error flag is cleared.
bool Code_RunAction(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// As Code_Run; on failure the result becomes the string "ERROR".
bool Code_RunForValue(const CCode& code, CInstance* self, CInstance* other, RValue& result);

// Number of runs in progress.
int Code_RunDepth();

// Loop iterations and calls left before a run stops with an error; negative
// means unlimited (the default). For fuzzing and watchdogs.
void Code_SetStepBudget(int64_t steps);

// Frames of sixteen argument values in chunks that never move; every value
// of a frame not in use is the real 0.
class ArgumentStack {
 public:
  static constexpr int kSlots = 16;
  RValue* Push() {
    if (next_ == end_) [[unlikely]] Enter(chunk_ + 1);
    RValue* frame = next_;
    next_ += kSlots;
    return frame;
  }
  // Returns the frame with its first used values (the others were never
  // changed) back at the real 0.
  void Pop(RValue* frame, int used) {
    for (int i = 0; i < used; ++i) StoreReal(frame[i], 0.0);
    next_ = frame;
    if (frame == begin_ && chunk_ > 0) [[unlikely]] Enter(chunk_ - 1, true);
  }

 private:
  static constexpr size_t kFramesPerChunk = 64;
  // Makes chunk the current one (allocated when new), at its start, or
  // past its last frame when full.
  void Enter(size_t chunk, bool full = false);
  std::vector<std::unique_ptr<RValue[]>> chunks_;
  size_t chunk_ = SIZE_MAX;  // the current chunk; none yet
  RValue* begin_ = nullptr;  // its first frame
  RValue* next_ = nullptr;   // its next free frame
  RValue* end_ = nullptr;    // past its last frame
};
extern ArgumentStack g_ArgumentFrames;

// Sixteen argument values for one call, taken from the stack of frames (no
// allocation per call); all are the real 0 when taken.
class ArgumentFrame {
 public:
  ArgumentFrame() : values_(g_ArgumentFrames.Push()), used_(ArgumentStack::kSlots) {}
  ~ArgumentFrame() { g_ArgumentFrames.Pop(values_, used_); }
  ArgumentFrame(const ArgumentFrame&) = delete;
  ArgumentFrame& operator=(const ArgumentFrame&) = delete;
  RValue* values() { return values_; }
  RValue& operator[](int i) { return values_[i]; }
  // Promises that only the first n values were changed, so only they are
  // reset on release.
  void Used(int n) { used_ = n; }

 private:
  RValue* values_;
  int used_;
};

// Makes a caller's frame the argument slots while a call runs, with the
// call's count and script name unless name is null (code run from text
// keeps the caller's); all come back when it goes out of scope (also after
// an exception). A frame written beyond its first n values is cleared whole
// when it is given back.
class ArgumentScope {
 public:
  ArgumentScope(ArgumentFrame& frame, int n, const std::string* name)
      : frame_(frame),
        slots_(g_Arguments.slot),
        count_(g_Arguments.count),
        name_(g_Arguments.script_name),
        writes_(g_Arguments.writes) {
    frame.Used(n);
    g_Arguments.slot = frame.values();
    if (name == nullptr) return;
    g_Arguments.count = n;
    g_Arguments.script_name = *name;
  }
  ~ArgumentScope() {
    if (g_Arguments.writes != writes_) frame_.Used(ArgumentStack::kSlots);
    g_Arguments.slot = slots_;
    g_Arguments.count = count_;
    g_Arguments.script_name = name_;
  }
  ArgumentScope(const ArgumentScope&) = delete;
  ArgumentScope& operator=(const ArgumentScope&) = delete;

 private:
  ArgumentFrame& frame_;
  RValue* slots_;
  int count_;
  std::string_view name_;
  uint32_t writes_;
};

// Calls script s with its arguments in frame[0..n-1] (the other values the
// real 0); the frame itself is the script's argument slots. R starts as the
// real 0 and takes the script's return value ("ERROR" after a failure).
// With check set and strict argument counts on, the count is checked after
// the run. False when the script does not exist, its run fails or the
// check fails; the error text is then recorded.
bool Code_CallScriptFrame(int s, CInstance* self, CInstance* other, RValue& result, bool check,
                          ArgumentFrame& frame, int n);
