// code_fast.cpp: the routines of compiled pure expressions and the compiler
// that picks one per node. Each routine mirrors the interpreter's direct
// path for its shape: leaves must hold reals, array indices must round into
// 0 .. 31999, operators must take Code_BinaryRealFast's path.
#include "code/code_fast.h"

#include <algorithm>
#include <bit>

#include "code/builtin_variables.h"
#include "code/code_operator.h"
#include "code/code_variable.h"
#include "code/variable_class.h"
#include "world/instance_class.h"

namespace {

// The list of a user variable that is not local.
template <uint8_t Scope>
[[gnu::always_inline]] inline CVariableList* ListOf(int32_t ind, RExecContext& c) {
  static_assert(Scope != SCOPE_LOCAL);
  if constexpr (Scope == SCOPE_PLAIN)
    return Variable_IsDeclaredGlobal(ind) ? &Variable_Globals() : &c.self->i_vars;
  if constexpr (Scope == SCOPE_SELF) return &c.self->i_vars;
  if constexpr (Scope == SCOPE_OTHER) return &c.other->i_vars;
  return &Variable_Globals();
}

// The stored entry of a user variable (node or step), or null.
template <uint8_t Scope, typename Node>
[[gnu::always_inline]] inline RVariable* FindVar(const Node& n, RExecContext& c) {
  if constexpr (Scope == SCOPE_LOCAL) {
    return c.FindLocal(n.local);
  } else {
    return ListOf<Scope>(n.ind, c)->FindHinted(n.ind, n.hint);
  }
}

// The entry of a user variable, created when missing.
template <uint8_t Scope, typename Node>
[[gnu::always_inline]] inline RVariable& MakeVar(const Node& n, RExecContext& c) {
  if constexpr (Scope == SCOPE_LOCAL) {
    return c.MakeLocal(n.local, n.ind);
  } else {
    CVariableList* list = ListOf<Scope>(n.ind, c);
    RVariable* var = list->FindHinted(n.ind, n.hint);
    if (var != nullptr) [[likely]] return *var;
    list->RefHinted(n.ind, 0, n.hint);
    return *list->FindHinted(n.ind, n.hint);
  }
}

// The value of a user variable (node or step) when it exists and holds a
// real, else null.
template <uint8_t Scope, typename Node>
[[gnu::always_inline]] inline RValue* RealVar(const Node& n, RExecContext& c) {
  if constexpr (Scope == SCOPE_LOCAL) {
    return c.RealLocal(n.local);
  } else {
    RVariable* var = FindVar<Scope>(n, c);
    return var != nullptr && var->simplevalue.kind == VALUE_REAL ? &var->simplevalue : nullptr;
  }
}

constexpr FastReal kNoReal{0.0, false};

[[gnu::always_inline]] inline FastReal RealOf(const RValue* value) {
  if (value == nullptr || value->kind != VALUE_REAL) return kNoReal;
  return {value->val, true};
}

FastReal Constant(const FastNode& n, RExecContext&) { return {n.constant, true}; }

FastReal Field(const FastNode& n, RExecContext& c) { return {c.self->*n.field, true}; }

FastReal Argument(const FastNode& n, RExecContext&) { return RealOf(&g_Arguments.slot[n.argument]); }

template <uint8_t Scope>
[[gnu::always_inline]] inline FastReal Variable(const FastNode& n, RExecContext& c) {
  const RValue* value = RealVar<Scope>(n, c);
  return value != nullptr ? FastReal{value->val, true} : kNoReal;
}

// Operands read in place instead of through their routine: the common
// shapes of loop counters, sums and comparisons.
enum : int { OPERAND_ANY, OPERAND_CONSTANT, OPERAND_LOCAL, OPERAND_PLAIN, OPERAND_ARGUMENT, OPERAND_FIELD };

int OperandKind(const RToken& node) {
  if (node.leaf == LEAF_REAL_CONSTANT) return OPERAND_CONSTANT;
  if (node.leaf == LEAF_ARGUMENT) return OPERAND_ARGUMENT;
  if (node.leaf == LEAF_FIELD) return OPERAND_FIELD;
  if (node.leaf != LEAF_VARIABLE) return OPERAND_ANY;
  if (node.scope == SCOPE_LOCAL) return OPERAND_LOCAL;
  return node.scope == SCOPE_PLAIN ? OPERAND_PLAIN : OPERAND_ANY;
}

// OPERAND_LOCAL when every index of an element node is a local, else
// OPERAND_ANY.
int IndexKind(const RToken& element) {
  for (size_t i = 1; i < element.items.size(); ++i)
    if (OperandKind(element.items[i]) != OPERAND_LOCAL) return OPERAND_ANY;
  return OPERAND_LOCAL;
}

template <int Kind>
[[gnu::always_inline]] inline FastReal Operand(const FastNode& n, RExecContext& c) {
  if constexpr (Kind == OPERAND_CONSTANT) {
    return {n.constant, true};
  } else if constexpr (Kind == OPERAND_LOCAL) {
    return Variable<SCOPE_LOCAL>(n, c);
  } else if constexpr (Kind == OPERAND_PLAIN) {
    return Variable<SCOPE_PLAIN>(n, c);
  } else if constexpr (Kind == OPERAND_ARGUMENT) {
    return Argument(n, c);
  } else if constexpr (Kind == OPERAND_FIELD) {
    return Field(n, c);
  } else {
    return n.run(n, c);
  }
}

template <int Kind = 0>
[[gnu::always_inline]] inline bool Index(const FastNode& n, RExecContext& c, int64_t& out) {
  FastReal index = Operand<Kind>(n, c);
  if (!index.ok) return false;
  // Adding 2^52 rounds x to a whole number, halves to even, as the last
  // place of the sum is 1: the sum's bits less those of 2^52 are the index
  // for every x in 0 .. 31999.5. Anything else takes the general rounding.
  const int64_t whole = std::bit_cast<int64_t>(index.x + 0x1p52) - std::bit_cast<int64_t>(0x1p52);
  if (static_cast<uint64_t>(whole) < static_cast<uint64_t>(kArrayRowSize)) [[likely]] {
    out = whole;
    return true;
  }
  out = SaturatingRound(index.x);
  return out >= 0 && out < kArrayRowSize;
}

template <uint8_t Scope, bool TwoIndices, int Kind>
FastReal Element(const FastNode& n, RExecContext& c) {
  int64_t i, j = 0;
  if (!Index<Kind>(*n.a, c, i)) return kNoReal;
  if (TwoIndices && !Index<Kind>(*n.b, c, j)) return kNoReal;
  RVariable* var = FindVar<Scope>(n, c);
  if (var == nullptr) return kNoReal;
  // Indices are in 0 .. 31999: one index is a column of row 0.
  const auto row = static_cast<int32_t>(TwoIndices ? i : 0), column = static_cast<int32_t>(TwoIndices ? j : i);
  return RealOf(CVariableList::CellAt(*var, row, column));
}

[[gnu::always_inline]] inline FastReal Apply(int op, FastReal l, FastReal r) {
  if (!l.ok || !r.ok || !Code_BinaryRealFast(op, l.x, r.x)) return kNoReal;
  return l;
}

template <int Op, int Left, int Right>
FastReal Binary(const FastNode& n, RExecContext& c) {
  FastReal l = Operand<Left>(*n.a, c);
  if (!l.ok) return kNoReal;
  return Apply(Op, l, Operand<Right>(*n.b, c));
}

// x mod d for a whole constant d with 0 < |d| < 2^52 (n.b), with 1 / |d|
// in n.constant: a whole x below 2^52 takes a quotient from the reciprocal
// that is off by at most one, corrected, so the remainder is exact and has
// the sign of x (+0 when zero), as the general operator gives; any other x
// takes the general path. Fused: the truncation and the multiply-subtract
// are single instructions (same exact results, a shorter chain of
// dependent operations for loops that carry the remainder).
template <int Left, bool Fused>
[[gnu::always_inline]] inline FastReal ModWholeBody(const FastNode& n, RExecContext& c) {
  FastReal l = Operand<Left>(*n.a, c);
  if (!l.ok) return kNoReal;
  const double x = l.x;
  // A zero remainder comes out +0 from the subtractions below except for
  // x = -0, which the test of x keeps out (the branch stays off the chain).
  if (x == 0) return {0.0, true};
  if (std::fabs(x) < 0x1p52 && static_cast<double>(static_cast<int64_t>(x)) == x) [[likely]] {
    const double d = std::fabs(n.b->constant);
    double q, rem;
    if constexpr (Fused) {
      q = std::trunc(x * n.constant);
      rem = std::fma(-q, d, x);
    } else {
      q = static_cast<double>(static_cast<int64_t>(x * n.constant));
      rem = x - q * d;
    }
    if (x >= 0) {
      if (rem < 0) rem += d;
      else if (rem >= d) rem -= d;
    } else {
      if (rem > 0) rem -= d;
      else if (rem <= -d) rem += d;
    }
    return {rem, true};
  }
  return Apply(215, l, {n.b->constant, true});
}

template <int Left>
FastReal ModWhole(const FastNode& n, RExecContext& c) {
  return ModWholeBody<Left, false>(n, c);
}

template <int Left>
[[gnu::target("fma,sse4.1")]] FastReal ModWholeFused(const FastNode& n, RExecContext& c) {
  return ModWholeBody<Left, true>(n, c);
}

template <int Left>
FastRoutine ModWholeRoutine() {
  return Code_FusedArithmetic() ? ModWholeFused<Left> : ModWhole<Left>;
}

FastRoutine ModWholeRoutine(int left) {
  switch (left) {
    case OPERAND_LOCAL: return ModWholeRoutine<OPERAND_LOCAL>();
    case OPERAND_PLAIN: return ModWholeRoutine<OPERAND_PLAIN>();
    default: return ModWholeRoutine<OPERAND_ANY>();
  }
}

// True for a whole real constant d with 0 < |d| < 2^52.
bool IsWholeDivisor(const RToken& node) {
  if (node.leaf != LEAF_REAL_CONSTANT) return false;
  double d = std::fabs(node.value.val);
  return d > 0 && d < 0x1p52 && d == std::trunc(d);
}

FastReal BinaryOther(const FastNode& n, RExecContext& c) {
  FastReal l = n.a->run(*n.a, c);
  if (!l.ok) return kNoReal;
  return Apply(static_cast<int>(n.constant), l, n.b->run(*n.b, c));
}

FastReal Not(const FastNode& n, RExecContext& c) {
  FastReal v = n.a->run(*n.a, c);
  return v.ok ? FastReal{v.x < 0.5 ? 1.0 : 0.0, true} : kNoReal;
}

FastReal Negate(const FastNode& n, RExecContext& c) {
  FastReal v = n.a->run(*n.a, c);
  return v.ok ? FastReal{-v.x, true} : kNoReal;
}

FastReal Plus(const FastNode& n, RExecContext& c) { return n.a->run(*n.a, c); }

FastReal Never(const FastNode&, RExecContext&) { return kNoReal; }

template <uint8_t Scope, bool Two>
FastRoutine ElementRoutine(int index) {
  return index == OPERAND_LOCAL ? Element<Scope, Two, OPERAND_LOCAL> : Element<Scope, Two, OPERAND_ANY>;
}

template <uint8_t Scope>
FastRoutine ElementRoutine(bool two, int index) {
  return two ? ElementRoutine<Scope, true>(index) : ElementRoutine<Scope, false>(index);
}

FastRoutine VariableRoutine(uint8_t scope) {
  switch (scope) {
    case SCOPE_LOCAL: return Variable<SCOPE_LOCAL>;
    case SCOPE_PLAIN: return Variable<SCOPE_PLAIN>;
    case SCOPE_SELF: return Variable<SCOPE_SELF>;
    case SCOPE_OTHER: return Variable<SCOPE_OTHER>;
    case SCOPE_GLOBAL: return Variable<SCOPE_GLOBAL>;
    default: return Never;
  }
}

FastRoutine ElementRoutine(uint8_t scope, bool two, int index) {
  switch (scope) {
    case SCOPE_LOCAL: return ElementRoutine<SCOPE_LOCAL>(two, index);
    case SCOPE_PLAIN: return ElementRoutine<SCOPE_PLAIN>(two, index);
    case SCOPE_SELF: return ElementRoutine<SCOPE_SELF>(two, index);
    case SCOPE_OTHER: return ElementRoutine<SCOPE_OTHER>(two, index);
    case SCOPE_GLOBAL: return ElementRoutine<SCOPE_GLOBAL>(two, index);
    default: return Never;
  }
}

// The operators with a routine of their own; the others share one.
#define FAST_OPERATORS(X) \
  X(210) X(211) X(212) X(213) X(214) X(215) X(201) X(202) X(216) X(204) X(205) X(206) X(207) X(208) X(209) X(101)

template <int Op, int Left>
FastRoutine BinaryRoutine(int right) {
  switch (right) {
    case OPERAND_CONSTANT: return Binary<Op, Left, OPERAND_CONSTANT>;
    case OPERAND_LOCAL: return Binary<Op, Left, OPERAND_LOCAL>;
    case OPERAND_PLAIN: return Binary<Op, Left, OPERAND_PLAIN>;
    default: return Binary<Op, Left, OPERAND_ANY>;
  }
}

template <int Op>
FastRoutine BinaryRoutine(int left, int right) {
  switch (left) {
    case OPERAND_LOCAL: return BinaryRoutine<Op, OPERAND_LOCAL>(right);
    case OPERAND_PLAIN: return BinaryRoutine<Op, OPERAND_PLAIN>(right);
    case OPERAND_ARGUMENT:
      // Arguments and fields of self with a constant: script parameters and
      // positions tested and stepped.
      if (right == OPERAND_CONSTANT) return Binary<Op, OPERAND_ARGUMENT, OPERAND_CONSTANT>;
      return BinaryRoutine<Op, OPERAND_ANY>(right);
    case OPERAND_FIELD:
      if (right == OPERAND_CONSTANT) return Binary<Op, OPERAND_FIELD, OPERAND_CONSTANT>;
      return BinaryRoutine<Op, OPERAND_ANY>(right);
    default: return BinaryRoutine<Op, OPERAND_ANY>(right);
  }
}

FastRoutine BinaryRoutine(int op, int left, int right) {
  switch (op) {
#define FAST_CASE(op) \
  case op: return BinaryRoutine<op>(left, right);
    FAST_OPERATORS(FAST_CASE)
#undef FAST_CASE
    default: return BinaryOther;
  }
}


// --- other values ----------------------------------------------------------

[[gnu::always_inline]] inline int Run(const FastValue* v, RExecContext& c, RValue& out) {
  return v->run(*v, c, out);
}

int GenericValue(const FastValue& v, RExecContext& c, RValue& out) { return Code_EvalGeneric(c, *v.token, out); }

// A pure node: its real, or what the generic path makes of it (a string,
// a missing variable).
int PureValue(const FastValue& v, RExecContext& c, RValue& out) {
  FastReal x = v.real->run(*v.real, c);
  if (!x.ok) return GenericValue(v, c, out);
  StoreReal(out, x.x);
  return STATUS_OK;
}

int ConstantValue(const FastValue& v, RExecContext&, RValue& out) {
  CopyValue(out, v.token->value);
  return STATUS_OK;
}

// Both operands are evaluated, left first, then combined (Op 0: the
// node's operator, read at run time).
template <int Op>
int BinaryValue(const FastValue& v, RExecContext& c, RValue& out) {
  int st = Run(v.items[0], c, out);
  if (st != STATUS_OK) return st;
  RValue right;
  st = Run(v.items[1], c, right);
  if (st != STATUS_OK) return st;
  const int op = Op != 0 ? Op : v.token->ind;
  if (out.kind == VALUE_REAL && right.kind == VALUE_REAL && Code_BinaryRealFast(op, out.val, right.val))
    return STATUS_OK;
  return Code_Binary(*c.code, v.token->items[1].position, op, out, right) ? STATUS_OK : STATUS_ERROR;
}

ValueRoutine BinaryValueRoutine(int op) {
  switch (op) {
    case 210: return BinaryValue<210>;
    case 211: return BinaryValue<211>;
    case 212: return BinaryValue<212>;
    case 213: return BinaryValue<213>;
    default: return BinaryValue<0>;
  }
}

[[gnu::always_inline]] inline int Arguments(const FastValue& v, RExecContext& c, ArgumentFrame& args) {
  for (int32_t i = 0; i < v.count; ++i) {
    int st = Run(v.items[i], c, args[i]);
    if (st != STATUS_OK) return st;
  }
  return STATUS_OK;
}

// A builtin call; Pure: every argument is pure, so their compiled forms
// are run straight into the frame.
template <bool Pure>
int BuiltinCall(const FastValue& v, RExecContext& c, RValue& out) {
  ArgumentFrame args;
  int st = Pure ? Code_PureArguments(v, c, args) : Arguments(v, c, args);
  if (st != STATUS_OK) return st;
  args.Used(v.count);  // handlers write no value beyond their arguments
  return Code_CallBuiltin(c, *v.token, out, args.values(), v.count);
}

int CodeCall(const FastValue& v, RExecContext& c, RValue& out) {
  ArgumentFrame args;
  int st = Arguments(v, c, args);
  if (st != STATUS_OK) return st;
  return Code_CallCode(c, *v.token, out, args, v.count);
}

// --- statements ----------------------------------------------------------

inline int Generic(const FastStep& s, RExecContext& c) { return Code_ExecGeneric(c, *s.token); }

int GenericStep(const FastStep& s, RExecContext& c) { return Generic(s, c); }

[[gnu::always_inline]] inline int Run(const FastStep* s, RExecContext& c) { return s->run(*s, c); }

// Loop bodies: 0 and continue go on, break ends the loop with 0, error and
// exit end it and pass on. True when the loop must stop with *status.
[[gnu::always_inline]] inline bool LoopStops(int body, int& status) {
  if (body == STATUS_OK || body == STATUS_CONTINUE) return false;
  status = body == STATUS_BREAK ? STATUS_OK : body;
  return true;
}

// A condition: compiled when pure, else (or when that fails) generic.
[[gnu::always_inline]] inline int Condition(const FastNode* fast, const RToken& node, const char* message,
                                            RExecContext& c, bool& truth) {
  if (fast != nullptr) {
    FastReal v = fast->run(*fast, c);
    if (v.ok) [[likely]] {
      truth = IsTrue(v.x);
      return STATUS_OK;
    }
  }
  return Code_ConditionGeneric(c, node, message, truth);
}

int Block(const FastStep& s, RExecContext& c) {
  for (int32_t i = 0; i < s.count; ++i) {
    int st = Run(s.items[i], c);
    if (st != STATUS_OK) return st;
  }
  return STATUS_OK;
}


// items: init, step, body.
int For(const FastStep& s, RExecContext& c) {
  int st = Run(s.items[0], c);
  if (st != STATUS_OK) return st;
  const RToken& condition = s.token->items[1];
  for (;;) {
    bool truth;
    st = Condition(s.value, condition, "Expression expected", c, truth);
    if (st != STATUS_OK) return st;
    if (!truth) return STATUS_OK;
    if (Code_LoopBudgetSpent(c, *s.token)) return STATUS_ERROR;
    if (LoopStops(Run(s.items[2], c), st)) return st;
    st = Run(s.items[1], c);
    if (st != STATUS_OK) return st;
  }
}

// A counted for loop: a local compared with a constant or a local (Bound),
// stepped by a constant. The slots are found once (they stay put for the
// run); each iteration reads them afresh, as the body may change them, and
// anything but existing reals takes the generic path.
template <int CondOp, int Bound, int StepOp>
[[gnu::flatten]] int ForCounted(const FastStep& s, RExecContext& c) {
  int st = Run(s.items[0], c);
  if (st != STATUS_OK) return st;
  const FastNode& cond = *s.value;
  const RVariable& counter = c.local_slots[cond.a->local];
  const RVariable& limit = c.local_slots[cond.b->local];  // Bound == OPERAND_LOCAL
  const double constant = cond.b->constant;
  const FastStep& step = *s.items[1];
  RVariable& stepped = c.local_slots[step.local];
  const double delta = step.value->constant;
  const FastStep& body = *s.items[2];
  for (;;) {
    bool truth;
    // A slot's value is a real only while its local exists (kLocalAbsent).
    if (counter.simplevalue.kind == VALUE_REAL &&
        (Bound == OPERAND_CONSTANT || limit.simplevalue.kind == VALUE_REAL)) [[likely]] {
      double l = counter.simplevalue.val;
      Code_BinaryRealFast(CondOp, l, Bound == OPERAND_CONSTANT ? constant : limit.simplevalue.val);
      truth = IsTrue(l);
    } else {
      st = Code_ConditionGeneric(c, s.token->items[1], "Expression expected", truth);
      if (st != STATUS_OK) return st;
    }
    if (!truth) return STATUS_OK;
    if (Code_LoopBudgetSpent(c, *s.token)) return STATUS_ERROR;
    if (LoopStops(Run(&body, c), st)) return st;
    if (stepped.simplevalue.kind == VALUE_REAL &&
        Code_BinaryRealFast(StepOp, stepped.simplevalue.val, delta)) [[likely]]
      continue;
    st = Generic(step, c);
    if (st != STATUS_OK) return st;
  }
}

int While(const FastStep& s, RExecContext& c) {
  const RToken& condition = s.token->items[0];
  for (;;) {
    bool truth;
    int st = Condition(s.value, condition, "Boolean expression expected", c, truth);
    if (st != STATUS_OK) return st;
    if (!truth) return STATUS_OK;
    if (Code_LoopBudgetSpent(c, *s.token)) return STATUS_ERROR;
    if (LoopStops(Run(s.items[0], c), st)) return st;
  }
}

int Do(const FastStep& s, RExecContext& c) {
  const RToken& condition = s.token->items[1];
  for (;;) {
    if (Code_LoopBudgetSpent(c, *s.token)) return STATUS_ERROR;
    int st;
    if (LoopStops(Run(s.items[0], c), st)) return st;
    bool truth;
    st = Condition(s.value, condition, "Boolean expression expected", c, truth);
    if (st != STATUS_OK) return st;
    if (truth) return STATUS_OK;
  }
}

// A pure count; any other goes to the generic path, which reports it.
int Repeat(const FastStep& s, RExecContext& c) {
  FastReal count = s.value->run(*s.value, c);
  if (!count.ok) return Generic(s, c);
  int64_t n = SaturatingRound(count.x);
  int st = STATUS_OK;
  for (int64_t i = 0; i < n; ++i) {
    if (Code_LoopBudgetSpent(c, *s.token)) return STATUS_ERROR;
    if (LoopStops(Run(s.items[0], c), st)) return st;
  }
  return STATUS_OK;
}

int Exit(const FastStep&, RExecContext&) { return STATUS_EXIT; }

// return with a pure value.
int Return(const FastStep& s, RExecContext& c) {
  FastReal v = s.value->run(*s.value, c);
  if (!v.ok) return Generic(s, c);
  RValue& result = *c.result;
  result.kind = VALUE_REAL;
  result.val = v.x;
  if (!result.str.empty()) result.str.clear();
  return STATUS_EXIT;
}
// A block of two statements (a test and a return, say): no loop to set up.
int Block2(const FastStep& s, RExecContext& c) {
  int st = Run(s.items[0], c);
  if (st != STATUS_OK) return st;
  return Run(s.items[1], c);
}

int If(const FastStep& s, RExecContext& c) {
  bool truth;
  int st = Condition(s.value, s.token->items[0], "Expression expected", c, truth);
  if (st != STATUS_OK) return st;
  if (truth) return Run(s.items[0], c);
  if (s.count > 1) return Run(s.items[1], c);
  return STATUS_OK;
}

// if without else whose branch returns a pure value (an early return).
int IfReturn(const FastStep& s, RExecContext& c) {
  bool truth;
  int st = Condition(s.value, s.token->items[0], "Expression expected", c, truth);
  if (st != STATUS_OK) return st;
  return truth ? Return(*s.items[0], c) : STATUS_OK;
}

// The same with the condition's routine Cond called directly (so it
// inlines): an argument or a local compared with a constant, as at the
// base case of a recursion.
template <FastRoutine Cond>
[[gnu::flatten]] int IfReturnWith(const FastStep& s, RExecContext& c) {
  FastReal v = Cond(*s.value, c);
  bool truth;
  if (v.ok) [[likely]] {
    truth = IsTrue(v.x);
  } else {
    int st = Code_ConditionGeneric(c, s.token->items[0], "Expression expected", truth);
    if (st != STATUS_OK) return st;
  }
  return truth ? Return(*s.items[0], c) : STATUS_OK;
}

template <int Op>
StepRoutine IfReturnRoutine(FastRoutine condition) {
  if (condition == Binary<Op, OPERAND_ARGUMENT, OPERAND_CONSTANT>)
    return IfReturnWith<Binary<Op, OPERAND_ARGUMENT, OPERAND_CONSTANT>>;
  if (condition == Binary<Op, OPERAND_LOCAL, OPERAND_CONSTANT>)
    return IfReturnWith<Binary<Op, OPERAND_LOCAL, OPERAND_CONSTANT>>;
  return nullptr;
}

// The routine of an early return whose condition is pure.
StepRoutine IfReturnRoutine(const FastNode* condition) {
  if (condition == nullptr) return IfReturn;
  for (StepRoutine with : {IfReturnRoutine<204>(condition->run), IfReturnRoutine<205>(condition->run),
                           IfReturnRoutine<206>(condition->run), IfReturnRoutine<207>(condition->run),
                           IfReturnRoutine<208>(condition->run), IfReturnRoutine<209>(condition->run)})
    if (with != nullptr) return with;
  return IfReturn;
}

// return with any other value: evaluated straight into the run's result.
int ReturnValue(const FastStep& s, RExecContext& c) {
  int st = Run(s.any, c, *c.result);
  return st == STATUS_OK ? STATUS_EXIT : st;
}

// A call as a statement: its value goes to the run's result.
int CallStatement(const FastStep& s, RExecContext& c) { return Run(s.any, c, *c.result); }

int Break(const FastStep&, RExecContext&) { return STATUS_BREAK; }
int Continue(const FastStep&, RExecContext&) { return STATUS_CONTINUE; }
int Nothing(const FastStep&, RExecContext&) { return STATUS_OK; }

// name = pure real.
template <uint8_t Scope, int Value>
int AssignVariable(const FastStep& s, RExecContext& c) {
  FastReal v = Operand<Value>(*s.value, c);
  if (!v.ok) return Generic(s, c);
  StoreReal(MakeVar<Scope>(s, c).simplevalue, v.x);
  return STATUS_OK;
}

// name op= pure real, on a stored real.
template <uint8_t Scope, int Op, int Value>
int UpdateVariable(const FastStep& s, RExecContext& c) {
  FastReal v = Operand<Value>(*s.value, c);
  if (!v.ok) return Generic(s, c);
  RValue* value = RealVar<Scope>(s, c);
  if (value != nullptr && Code_BinaryRealFast(Op, value->val, v.x)) return STATUS_OK;
  return Generic(s, c);
}

#define FAST_SCOPES(X) X(SCOPE_LOCAL) X(SCOPE_PLAIN) X(SCOPE_SELF) X(SCOPE_OTHER) X(SCOPE_GLOBAL)

// name = or op= any other value: the value on the generic path, stored or
// combined in place (reals), the rest of the assignment as the generic path
// ends it.
template <uint8_t Scope, bool Compound>
int AssignValue(const FastStep& s, RExecContext& c) {
  RValue value;
  int st = Run(s.any, c, value);
  if (st != STATUS_OK) return st;
  if constexpr (!Compound) {
    RValue& slot = MakeVar<Scope>(s, c).simplevalue;
    if (value.kind == VALUE_REAL) StoreReal(slot, value.val);
    else slot = std::move(value);
    return STATUS_OK;
  } else {
    RVariable* var = FindVar<Scope>(s, c);
    if (var != nullptr && var->simplevalue.kind == VALUE_REAL && value.kind == VALUE_REAL &&
        Code_BinaryRealFast(s.op, var->simplevalue.val, value.val))
      return STATUS_OK;
    return Code_CompleteGeneric(c, *s.token, value);
  }
}

StepRoutine AssignValueRoutine(uint8_t scope, bool compound) {
  switch (scope) {
#define SCOPE_CASE(scope) \
  case scope: return compound ? AssignValue<scope, true> : AssignValue<scope, false>;
    FAST_SCOPES(SCOPE_CASE)
#undef SCOPE_CASE
    default: return GenericStep;
  }
}

// name[i] or name[i, j] = pure real, with pure indices in range.
template <uint8_t Scope, bool TwoIndices, int Kind>
int AssignElement(const FastStep& s, RExecContext& c) {
  int64_t i, j = 0;
  if (!Index<Kind>(*s.index_a, c, i) || (TwoIndices && !Index<Kind>(*s.index_b, c, j))) return Generic(s, c);
  FastReal v = s.value->run(*s.value, c);
  if (!v.ok) return Generic(s, c);
  const auto row = static_cast<int32_t>(TwoIndices ? i : 0), column = static_cast<int32_t>(TwoIndices ? j : i);
  StoreReal(CVariableList::MakeCell(MakeVar<Scope>(s, c), row, column), v.x);
  return STATUS_OK;
}

// A builtin field of self = pure real, through its setter (which keeps the
// derived state); op= combines with the field first.
template <int Op, int Value>
int AssignField(const FastStep& s, RExecContext& c) {
  FastReal v = Operand<Value>(*s.value, c);
  if (!v.ok) return Generic(s, c);
  double x = v.x;
  if constexpr (Op != 0) {
    double current = c.self->*s.field;
    if (!Code_BinaryRealFast(Op, current, x)) return Generic(s, c);
    x = current;
  }
  RValue value;
  value.val = x;
  if (!s.setter(c.self, 0, value)) return Code_AssignFailed(c, *s.token);
  return STATUS_OK;
}

template <int Op>
StepRoutine AssignFieldRoutine(int value) {
  switch (value) {
    case OPERAND_CONSTANT: return AssignField<Op, OPERAND_CONSTANT>;
    case OPERAND_LOCAL: return AssignField<Op, OPERAND_LOCAL>;
    case OPERAND_PLAIN: return AssignField<Op, OPERAND_PLAIN>;
    default: return AssignField<Op, OPERAND_ANY>;
  }
}

StepRoutine AssignFieldRoutine(int symbol, int value) {
  switch (symbol) {
    case 101: return AssignFieldRoutine<0>(value);
    case 102: return AssignFieldRoutine<210>(value);
    case 103: return AssignFieldRoutine<211>(value);
    case 104: return AssignFieldRoutine<212>(value);
    case 105: return AssignFieldRoutine<213>(value);
    default: return GenericStep;
  }
}

template <uint8_t Scope>
StepRoutine AssignVariableRoutine(int value) {
  switch (value) {
    case OPERAND_CONSTANT: return AssignVariable<Scope, OPERAND_CONSTANT>;
    case OPERAND_LOCAL: return AssignVariable<Scope, OPERAND_LOCAL>;
    default: return AssignVariable<Scope, OPERAND_ANY>;
  }
}

StepRoutine AssignVariableRoutine(uint8_t scope, int value) {
  switch (scope) {
#define SCOPE_CASE(scope) \
  case scope: return AssignVariableRoutine<scope>(value);
    FAST_SCOPES(SCOPE_CASE)
#undef SCOPE_CASE
    default: return GenericStep;
  }
}

template <uint8_t Scope, int Op>
StepRoutine UpdateRoutine(int value) {
  switch (value) {
    case OPERAND_CONSTANT: return UpdateVariable<Scope, Op, OPERAND_CONSTANT>;
    case OPERAND_LOCAL: return UpdateVariable<Scope, Op, OPERAND_LOCAL>;
    default: return UpdateVariable<Scope, Op, OPERAND_ANY>;
  }
}

template <uint8_t Scope>
StepRoutine UpdateRoutine(int op, int value) {
  switch (op) {
    case 210: return UpdateRoutine<Scope, 210>(value);
    case 211: return UpdateRoutine<Scope, 211>(value);
    case 212: return UpdateRoutine<Scope, 212>(value);
    case 213: return UpdateRoutine<Scope, 213>(value);
    default: return GenericStep;
  }
}

StepRoutine UpdateVariableRoutine(uint8_t scope, int op, int value) {
  switch (scope) {
#define SCOPE_CASE(scope) \
  case scope: return UpdateRoutine<scope>(op, value);
    FAST_SCOPES(SCOPE_CASE)
#undef SCOPE_CASE
    default: return GenericStep;
  }
}

template <uint8_t Scope, int Kind>
StepRoutine AssignElementRoutine(bool two) {
  return two ? AssignElement<Scope, true, Kind> : AssignElement<Scope, false, Kind>;
}

StepRoutine AssignElementRoutine(uint8_t scope, bool two, int index) {
  switch (scope) {
#define SCOPE_CASE(scope)                                                                                   \
  case scope:                                                                                               \
    return index == OPERAND_LOCAL ? AssignElementRoutine<scope, OPERAND_LOCAL>(two)                        \
                                  : AssignElementRoutine<scope, OPERAND_ANY>(two);
    FAST_SCOPES(SCOPE_CASE)
#undef SCOPE_CASE
    default: return GenericStep;
  }
}

// The counted loops: a local compared with a constant or a local, counted
// up or down by a constant.
template <int CondOp, int Bound>
StepRoutine ForCountedRoutine(StepRoutine step) {
  if (step == UpdateVariable<SCOPE_LOCAL, 210, OPERAND_CONSTANT>) return ForCounted<CondOp, Bound, 210>;
  if (step == UpdateVariable<SCOPE_LOCAL, 211, OPERAND_CONSTANT>) return ForCounted<CondOp, Bound, 211>;
  return nullptr;
}

template <int Op>
StepRoutine ForCountedRoutine(FastRoutine condition, StepRoutine step) {
  if (condition == Binary<Op, OPERAND_LOCAL, OPERAND_CONSTANT>)
    return ForCountedRoutine<Op, OPERAND_CONSTANT>(step);
  if (condition == Binary<Op, OPERAND_LOCAL, OPERAND_LOCAL>) return ForCountedRoutine<Op, OPERAND_LOCAL>(step);
  return nullptr;
}

// The counted routine of a for loop with these condition and step
// routines, or null.
StepRoutine ForCountedRoutine(FastRoutine condition, StepRoutine step) {
  for (StepRoutine counted :
       {ForCountedRoutine<204>(condition, step), ForCountedRoutine<205>(condition, step),
        ForCountedRoutine<206>(condition, step), ForCountedRoutine<207>(condition, step),
        ForCountedRoutine<208>(condition, step), ForCountedRoutine<209>(condition, step)})
    if (counted != nullptr) return counted;
  return nullptr;
}

}  // namespace

bool& Code_FusedArithmetic() {
  static bool fused = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") && __builtin_cpu_supports("sse4.1");
  }();
  return fused;
}

std::shared_ptr<const FastExpr> FastExpr::Build(const RToken& node) {
  if (!node.pure || node.leaf != LEAF_NONE) return nullptr;
  auto expr = std::make_shared<FastExpr>();
  expr->root_ = expr->Compile(node);
  return expr;
}

const FastNode* FastExpr::Compile(const RToken& node) {
  FastNode& n = nodes_.emplace_back();
  n.ind = node.ind;
  n.local = node.local;
  switch (node.leaf) {
    case LEAF_REAL_CONSTANT:
      n.run = Constant;
      n.constant = node.value.val;
      return &n;
    case LEAF_ARGUMENT:
      n.run = Argument;
      n.argument = node.argument;
      return &n;
    case LEAF_VARIABLE: n.run = VariableRoutine(node.scope); return &n;
    case LEAF_FIELD:
      n.run = Field;
      n.field = node.field;
      return &n;
    default: break;
  }
  switch (node.kind) {
    case NODE_BINARY:
      n.run = BinaryRoutine(node.ind, OperandKind(node.items[0]), OperandKind(node.items[1]));
      if (n.run == BinaryOther) n.constant = node.ind;
      if (node.ind == 215 && IsWholeDivisor(node.items[1])) {
        n.run = ModWholeRoutine(OperandKind(node.items[0]));
        n.constant = 1.0 / std::fabs(node.items[1].value.val);
      }
      n.a = Compile(node.items[0]);
      n.b = Compile(node.items[1]);
      return &n;
    case NODE_UNARY:
      n.a = Compile(node.items[0]);
      n.run = node.ind == 203 ? Not : node.ind == 211 ? Negate : node.ind == 210 ? Plus : Never;
      return &n;
    case NODE_VARIABLE: {
      bool two = node.items.size() == 3;
      n.run = ElementRoutine(node.scope, two, IndexKind(node));
      n.a = Compile(node.items[1]);
      if (two) n.b = Compile(node.items[2]);
      return &n;
    }
    default: n.run = Never; return &n;
  }
}

const FastValue* FastExpr::CompileValue(const RToken& node) {
  FastValue& v = values_.emplace_back();
  v.token = &node;
  v.run = GenericValue;
  if (node.pure) {
    if (node.kind == NODE_CONSTANT && node.value.kind == VALUE_STRING) {
      v.run = ConstantValue;
    } else {
      v.real = Compile(node);
      v.run = PureValue;
    }
    return &v;
  }
  std::vector<const FastValue*> items;
  if (node.kind == NODE_CALL) {
    for (const RToken& argument : node.items) items.push_back(CompileValue(argument));
    bool pure = std::all_of(items.begin(), items.end(), [](const FastValue* a) { return a->real != nullptr; });
    if (node.ind < FUNCTION_SCRIPT_BASE) v.run = pure ? BuiltinCall<true> : BuiltinCall<false>;
    else v.run = pure ? Code_CallCodePure : CodeCall;
  } else if (node.kind == NODE_BINARY) {
    items = {CompileValue(node.items[0]), CompileValue(node.items[1])};
    v.run = BinaryValueRoutine(node.ind);
  } else {
    return &v;
  }
  v.count = static_cast<int32_t>(items.size());
  v.items = value_lists_.emplace_back(std::move(items)).data();
  return &v;
}

std::shared_ptr<const FastExpr> FastExpr::BuildProgram(const RToken& root) {
  auto expr = std::make_shared<FastExpr>();
  expr->program_ = expr->CompileStep(root);
  return expr;
}

// Children first: each list is filled before its step points at it.
const FastStep* const* FastExpr::Children(std::initializer_list<const RToken*> tokens) {
  std::vector<const FastStep*> items;
  for (const RToken* token : tokens) items.push_back(CompileStep(*token));
  return lists_.emplace_back(std::move(items)).data();
}

const FastStep* FastExpr::CompileStep(const RToken& node) {
  FastStep& s = steps_.emplace_back();
  s.token = &node;
  s.run = GenericStep;
  s.ind = node.ind;
  s.local = node.local;
  auto pure = [this](const RToken& expression) { return expression.pure ? Compile(expression) : nullptr; };
  const std::vector<RToken>& items = node.items;
  switch (node.kind) {
    case NODE_BLOCK: {
      std::vector<const FastStep*> list;
      for (const RToken& item : items) list.push_back(CompileStep(item));
      if (list.size() == 1) {
        // A block of one statement has that statement's status.
        s = *list[0];
        break;
      }
      s.count = static_cast<int32_t>(list.size());
      s.items = lists_.emplace_back(std::move(list)).data();
      s.run = s.count == 2 ? Block2 : Block;
      break;
    }
    case NODE_IF:
      s.value = pure(items[0]);
      s.count = items.size() > 2 ? 2 : 1;
      s.items = s.count == 2 ? Children({&items[1], &items[2]}) : Children({&items[1]});
      s.run = s.count == 1 && s.items[0]->run == Return ? IfReturnRoutine(s.value) : If;
      break;
    case NODE_FOR: {
      s.value = pure(items[1]);
      s.items = Children({&items[0], &items[2], &items[3]});
      StepRoutine counted = s.value != nullptr ? ForCountedRoutine(s.value->run, s.items[1]->run) : nullptr;
      s.run = counted != nullptr ? counted : For;
      break;
    }
    case NODE_WHILE:
      s.value = pure(items[0]);
      s.items = Children({&items[1]});
      s.run = While;
      break;
    case NODE_DO:
      s.value = pure(items[1]);
      s.items = Children({&items[0]});
      s.run = Do;
      break;
    case NODE_REPEAT:
      if (!items[0].pure) break;
      s.value = Compile(items[0]);
      s.items = Children({&items[1]});
      s.run = Repeat;
      break;
    case NODE_EXIT: s.run = Exit; break;
    case NODE_RETURN:
      if (!items[0].pure) {
        s.any = CompileValue(items[0]);
        s.run = ReturnValue;
        break;
      }
      s.value = Compile(items[0]);
      s.run = Return;
      break;
    case NODE_CALL:
      s.any = CompileValue(node);
      s.run = CallStatement;
      break;
    case NODE_BREAK: s.run = Break; break;
    case NODE_CONTINUE: s.run = Continue; break;
    case NODE_VAR: s.run = Nothing; break;
    case NODE_ASSIGN: CompileAssign(node, s); break;
    default: break;
  }
  return &s;
}

// Assignments of a pure value to a user variable with a scope, or of a
// pure value to an array element with pure indices.
void FastExpr::CompileAssign(const RToken& node, FastStep& s) {
  const RToken& variable = node.items[0];
  const RToken& expression = node.items[1];
  s.ind = variable.ind;
  s.local = variable.local;
  if (!expression.pure) {
    if (variable.leaf != LEAF_VARIABLE) return;
    s.op = node.ind == 101 ? 0 : AssignOperator(node.ind);
    s.any = CompileValue(expression);
    s.run = AssignValueRoutine(variable.scope, node.ind != 101);
    return;
  }
  if (variable.leaf == LEAF_VARIABLE) {
    int value = OperandKind(expression);
    s.run = node.ind == 101 ? AssignVariableRoutine(variable.scope, value)
                            : UpdateVariableRoutine(variable.scope, AssignOperator(node.ind), value);
  } else if (variable.leaf == LEAF_FIELD) {
    const RBuiltinVariable& builtin = Variable_BuiltinGet(variable.ind);
    if (!builtin.can_set || builtin.setter == nullptr) return;
    s.field = variable.field;
    s.setter = builtin.setter;
    s.run = AssignFieldRoutine(node.ind, OperandKind(expression));
  } else if (variable.pure && variable.kind == NODE_VARIABLE && node.ind == 101) {
    bool two = variable.items.size() == 3;
    s.index_a = Compile(variable.items[1]);
    if (two) s.index_b = Compile(variable.items[2]);
    s.run = AssignElementRoutine(variable.scope, two, IndexKind(variable));
  }
  if (s.run != GenericStep) s.value = Compile(expression);
}
