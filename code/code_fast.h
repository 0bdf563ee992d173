// code_fast.h: the compiled form of a syntax tree, built once after the
// tree is prepared. Side-effect-free real expressions become trees of
// nodes that each carry the routine for their exact shape (a local read, a
// sum with a constant, an element of a one-dimensional array of self ...);
// other values (calls, strings) and statements get routines of their own.
// Evaluation makes one indirect call per node instead of switching on node
// kinds, scopes and leaves.
//
// Invariant: a pure evaluation succeeds exactly when the interpreter's
// direct path over the same nodes would, with the same value; on false the
// caller takes the generic path, which repeats the reads (they have no
// effect) and reports what went wrong. Everything else is evaluated once,
// in the interpreter's order, with its errors and statuses.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "code/code_exec.h"
#include "code/code_tree.h"

struct FastNode;
// A real, or ok false when the fast path does not apply (returned in
// registers).
struct FastReal {
  double x;
  bool ok;
};
using FastRoutine = FastReal (*)(const FastNode& node, RExecContext& ctx);

struct FastNode {
  FastRoutine run = nullptr;
  const FastNode* a = nullptr;  // operand, or first index
  const FastNode* b = nullptr;  // second operand, or second index
  double constant = 0.0;
  int32_t ind = 0;              // variable index
  int32_t local = 0;            // local slot
  mutable int32_t hint = 0;     // where the variable was last found
  uint8_t argument = 0;         // argument slot
  double CInstance::*field = nullptr;  // builtin real field of self
};

// Any other expression (calls, strings, operators over them) with the
// routine for its shape: pure parts through their compiled form, calls
// with their arguments evaluated in place, the rest on the interpreter.
// Evaluated once, in the interpreter's order, with its errors; the status
// is the interpreter's.
struct FastValue;
using ValueRoutine = int (*)(const FastValue& node, RExecContext& ctx, RValue& out);

struct FastValue {
  ValueRoutine run = nullptr;
  const RToken* token = nullptr;
  const FastNode* real = nullptr;            // the compiled form of a pure node
  const FastValue* const* items = nullptr;  // operands, or call arguments
  int32_t count = 0;
};

// A statement with the routine for its shape: blocks, loops and ifs whose
// conditions are pure, assignments of pure reals to user variables and
// array elements. Any other statement (or one whose fast evaluation fails)
// goes to the interpreter, node and all, so every status, error and order
// of evaluation stays the interpreter's.
struct FastStep;
using StepRoutine = int (*)(const FastStep& step, RExecContext& ctx);

struct FastStep {
  StepRoutine run = nullptr;
  const RToken* token = nullptr;     // the statement, for the generic path
  const FastNode* value = nullptr;   // assigned value, or condition
  const FastNode* index_a = nullptr;
  const FastNode* index_b = nullptr;
  const FastValue* any = nullptr;    // a value that is not pure
  const FastStep* const* items = nullptr;  // block items; loop parts
  int32_t count = 0;
  int32_t op = 0;  // the operator of a compound assignment
  int32_t ind = 0;
  int32_t local = 0;
  mutable int32_t hint = 0;
  double CInstance::*field = nullptr;  // builtin real field of self
  BuiltinSetter setter = nullptr;      // and its setter
};

class FastExpr {
 public:
  // The compiled form of a pure node, or null for a leaf (read directly
  // anyway) or a node that is not pure.
  static std::shared_ptr<const FastExpr> Build(const RToken& node);
  // The compiled form of a program's root block.
  static std::shared_ptr<const FastExpr> BuildProgram(const RToken& root);
  bool Eval(RExecContext& ctx, double& x) const {
    FastReal v = root_->run(*root_, ctx);
    x = v.x;
    return v.ok;
  }
  int Exec(RExecContext& ctx) const { return program_->run(*program_, ctx); }

 private:
  const FastNode* Compile(const RToken& node);
  const FastStep* CompileStep(const RToken& node);
  const FastStep* const* Children(std::initializer_list<const RToken*> tokens);
  const FastValue* CompileValue(const RToken& node);
  void CompileAssign(const RToken& node, FastStep& s);
  std::deque<FastNode> nodes_;  // addresses stay put as nodes are added
  std::deque<FastStep> steps_;
  std::deque<FastValue> values_;
  std::deque<std::vector<const FastStep*>> lists_;
  std::deque<std::vector<const FastValue*>> value_lists_;
  const FastNode* root_ = nullptr;
  const FastStep* program_ = nullptr;
};

// Whether code compiled from now on uses the routines with fused
// multiply-add and one-instruction rounding (set where the processor has
// them; tests turn it off to run the others).
bool& Code_FusedArithmetic();

// The interpreter's entry points for compiled statements.
// Runs a statement on the generic path (its compiled form is not used).
int Code_ExecGeneric(RExecContext& ctx, const RToken& node);
// Evaluates an expression on the generic path.
int Code_EvalGeneric(RExecContext& ctx, const RToken& node, RValue& out);
// Ends an assignment to a simple user variable whose value (which may be
// moved from) is computed, on the generic path.
int Code_CompleteGeneric(RExecContext& ctx, const RToken& assignment, RValue& value);
// A loop or if condition on the generic path (reports a non-real).
int Code_ConditionGeneric(RExecContext& ctx, const RToken& node, const char* message, bool& truth);
// A builtin call with its n arguments evaluated into args.
int Code_CallBuiltin(RExecContext& ctx, const RToken& call, RValue& out, RValue* args, int n);
// A script or extension call with its n arguments evaluated into the frame.
int Code_CallCode(RExecContext& ctx, const RToken& call, RValue& out, ArgumentFrame& args, int n);
// A script or extension call whose arguments are all pure (a ValueRoutine):
// the arguments are run straight into the frame of the call.
int Code_CallCodePure(const FastValue& call, RExecContext& ctx, RValue& out);
// Loop iterations and calls left (Code_SetStepBudget); negative: unlimited.
extern int64_t g_CodeStepBudget;
// Counts a loop iteration; true when the step budget is spent (reported).
bool Code_LoopBudgetCount(RExecContext& ctx, const RToken& loop);
inline bool Code_LoopBudgetSpent(RExecContext& ctx, const RToken& loop) {
  if (g_CodeStepBudget < 0) [[likely]] return false;
  return Code_LoopBudgetCount(ctx, loop);
}
// Reports a store the variable refused; returns the error status.
int Code_AssignFailed(RExecContext& ctx, const RToken& assignment);

// The binary operator of a compound assignment symbol (+= -= *= /= |= &= ^=).
inline int AssignOperator(int symbol) {
  switch (symbol) {
    case 102: return 210;
    case 103: return 211;
    case 104: return 212;
    case 105: return 213;
    case 114: return 217;
    case 115: return 218;
    default: return 219;  // 116
  }
}

// Rounds a real to an integer index or designator: whole numbers to
// themselves, halves to even, beyond the 64-bit range to its ends.
inline int64_t SaturatingRound(double x) {
  if (std::fabs(x) < 0x1p53) {
    int64_t whole = static_cast<int64_t>(x);
    if (static_cast<double>(whole) == x) return whole;
  }
  int64_t n;
  if (TryRound(x, n)) return n;
  return x < 0 ? INT64_MIN : INT64_MAX;
}

// Runs the pure arguments of a call straight into its fresh frame (their
// compiled forms, or the generic path when one fails); the status of the
// first failure, else STATUS_OK.
[[gnu::always_inline]] inline int Code_PureArguments(const FastValue& call, RExecContext& ctx, ArgumentFrame& args) {
  for (int32_t i = 0; i < call.count; ++i) {
    const FastValue& argument = *call.items[i];
    FastReal x = argument.real->run(*argument.real, ctx);
    if (x.ok) [[likely]] {
      args[i].val = x.x;  // a fresh frame's values are the real 0
      continue;
    }
    int st = Code_EvalGeneric(ctx, *argument.token, args[i]);
    if (st != STATUS_OK) return st;
  }
  return STATUS_OK;
}
