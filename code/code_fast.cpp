// code_fast.cpp: the routines of compiled pure expressions and the compiler
// that picks one per node. Each routine mirrors the interpreter's direct
// path for its shape: leaves must hold reals, array indices must round into
// 0 .. 31999, operators must take Code_BinaryRealFast's path.
#include "code/code_fast.h"

#include "code/builtin_variables.h"
#include "code/code_operator.h"
#include "code/code_variable.h"
#include "code/variable_class.h"
#include "world/instance_class.h"

namespace {

template <uint8_t Scope>
[[gnu::always_inline]] inline CVariableList* ListOf(const FastNode& n, RExecContext& c) {
  if constexpr (Scope == SCOPE_LOCAL) return c.locals;
  if constexpr (Scope == SCOPE_PLAIN)
    return Variable_IsDeclaredGlobal(n.ind) ? &Variable_Globals() : &c.self->i_vars;
  if constexpr (Scope == SCOPE_SELF) return &c.self->i_vars;
  if constexpr (Scope == SCOPE_OTHER) return &c.other->i_vars;
  if constexpr (Scope == SCOPE_GLOBAL) return &Variable_Globals();
  return nullptr;
}

[[gnu::always_inline]] inline bool RealOf(const RValue* value, double& x) {
  if (value == nullptr || value->kind != VALUE_REAL) return false;
  x = value->val;
  return true;
}

bool Constant(const FastNode& n, RExecContext&, double& x) {
  x = n.constant;
  return true;
}

bool Field(const FastNode& n, RExecContext& c, double& x) {
  x = c.self->*n.field;
  return true;
}

bool Argument(const FastNode& n, RExecContext&, double& x) {
  return RealOf(&g_Arguments.slot[n.argument], x);
}

template <uint8_t Scope>
[[gnu::always_inline]] inline bool Variable(const FastNode& n, RExecContext& c, double& x) {
  CVariableList* list = ListOf<Scope>(n, c);
  if (list == nullptr) return false;
  RVariable* var = list->FindHinted(n.ind, n.hint);
  return var != nullptr && RealOf(&var->simplevalue, x);
}

[[gnu::always_inline]] inline bool Index(const FastNode& n, RExecContext& c, int64_t& out) {
  double x;
  if (!n.run(n, c, x)) return false;
  out = SaturatingRound(x);
  return out >= 0 && out < kArrayRowSize;
}

template <uint8_t Scope, bool TwoIndices>
bool Element(const FastNode& n, RExecContext& c, double& x) {
  int64_t i, j = 0;
  if (!Index(*n.a, c, i)) return false;
  if (TwoIndices && !Index(*n.b, c, j)) return false;
  int32_t position = static_cast<int32_t>(TwoIndices ? i * kArrayRowSize + j : i);
  CVariableList* list = ListOf<Scope>(n, c);
  if (list == nullptr) return false;
  return RealOf(list->SlotHinted(n.ind, position, n.hint), x);
}

// Operands read in place instead of through their routine: the common
// shapes of loop counters, sums and comparisons.
enum : int { OPERAND_ANY, OPERAND_CONSTANT, OPERAND_LOCAL, OPERAND_PLAIN };

int OperandKind(const RToken& node) {
  if (node.leaf == LEAF_REAL_CONSTANT) return OPERAND_CONSTANT;
  if (node.leaf != LEAF_VARIABLE) return OPERAND_ANY;
  if (node.scope == SCOPE_LOCAL) return OPERAND_LOCAL;
  return node.scope == SCOPE_PLAIN ? OPERAND_PLAIN : OPERAND_ANY;
}

template <int Kind>
[[gnu::always_inline]] inline bool Operand(const FastNode& n, RExecContext& c, double& x) {
  if constexpr (Kind == OPERAND_CONSTANT) {
    x = n.constant;
    return true;
  } else if constexpr (Kind == OPERAND_LOCAL) {
    return Variable<SCOPE_LOCAL>(n, c, x);
  } else if constexpr (Kind == OPERAND_PLAIN) {
    return Variable<SCOPE_PLAIN>(n, c, x);
  } else {
    return n.run(n, c, x);
  }
}

template <int Op, int Left, int Right>
bool Binary(const FastNode& n, RExecContext& c, double& x) {
  double r;
  return Operand<Left>(*n.a, c, x) && Operand<Right>(*n.b, c, r) && Code_BinaryRealFast(Op, x, r);
}

bool BinaryOther(const FastNode& n, RExecContext& c, double& x) {
  double r;
  return n.a->run(*n.a, c, x) && n.b->run(*n.b, c, r) &&
         Code_BinaryRealFast(static_cast<int>(n.constant), x, r);
}

bool Not(const FastNode& n, RExecContext& c, double& x) {
  if (!n.a->run(*n.a, c, x)) return false;
  x = x < 0.5 ? 1.0 : 0.0;
  return true;
}

bool Negate(const FastNode& n, RExecContext& c, double& x) {
  if (!n.a->run(*n.a, c, x)) return false;
  x = -x;
  return true;
}

bool Plus(const FastNode& n, RExecContext& c, double& x) { return n.a->run(*n.a, c, x); }

bool Never(const FastNode&, RExecContext&, double&) { return false; }

template <uint8_t Scope>
FastRoutine ElementRoutine(bool two) {
  return two ? Element<Scope, true> : Element<Scope, false>;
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

FastRoutine ElementRoutine(uint8_t scope, bool two) {
  switch (scope) {
    case SCOPE_LOCAL: return ElementRoutine<SCOPE_LOCAL>(two);
    case SCOPE_PLAIN: return ElementRoutine<SCOPE_PLAIN>(two);
    case SCOPE_SELF: return ElementRoutine<SCOPE_SELF>(two);
    case SCOPE_OTHER: return ElementRoutine<SCOPE_OTHER>(two);
    case SCOPE_GLOBAL: return ElementRoutine<SCOPE_GLOBAL>(two);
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
  double x;
  if (fast != nullptr && fast->run(*fast, c, x)) {
    truth = IsTrue(x);
    return STATUS_OK;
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

int If(const FastStep& s, RExecContext& c) {
  bool truth;
  int st = Condition(s.value, s.token->items[0], "Expression expected", c, truth);
  if (st != STATUS_OK) return st;
  if (truth) return Run(s.items[0], c);
  if (s.count > 1) return Run(s.items[1], c);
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
  double count;
  if (!s.value->run(*s.value, c, count)) return Generic(s, c);
  int64_t n = SaturatingRound(count);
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
  double x;
  if (!s.value->run(*s.value, c, x)) return Generic(s, c);
  RValue& result = *c.result;
  result.kind = VALUE_REAL;
  result.val = x;
  if (!result.str.empty()) result.str.clear();
  return STATUS_EXIT;
}
int Break(const FastStep&, RExecContext&) { return STATUS_BREAK; }
int Continue(const FastStep&, RExecContext&) { return STATUS_CONTINUE; }
int Nothing(const FastStep&, RExecContext&) { return STATUS_OK; }

// The list a stored user variable goes to, with the run's locals created
// at the first store.
template <uint8_t Scope>
[[gnu::always_inline]] inline CVariableList* StoreList(const FastStep& s, RExecContext& c) {
  if constexpr (Scope == SCOPE_LOCAL) {
    if (c.locals == nullptr) c.locals = new CVariableList();
    return c.locals;
  }
  if constexpr (Scope == SCOPE_PLAIN)
    return Variable_IsDeclaredGlobal(s.ind) ? &Variable_Globals() : &c.self->i_vars;
  if constexpr (Scope == SCOPE_SELF) return &c.self->i_vars;
  if constexpr (Scope == SCOPE_OTHER) return &c.other->i_vars;
  return &Variable_Globals();
}

[[gnu::always_inline]] inline void StoreReal(RValue& out, double x) {
  out.kind = VALUE_REAL;
  out.val = x;
  if (!out.str.empty()) out.str.clear();
}

// name = pure real.
template <uint8_t Scope, int Value>
int AssignVariable(const FastStep& s, RExecContext& c) {
  double x;
  if (!Operand<Value>(*s.value, c, x)) return Generic(s, c);
  CVariableList* list = StoreList<Scope>(s, c);
  RVariable* var = list->FindHinted(s.ind, s.hint);
  StoreReal(var != nullptr ? var->simplevalue : list->RefHinted(s.ind, 0, s.hint), x);
  return STATUS_OK;
}

// name op= pure real, on a stored real.
template <uint8_t Scope, int Op, int Value>
int UpdateVariable(const FastStep& s, RExecContext& c) {
  double x;
  if (!Operand<Value>(*s.value, c, x)) return Generic(s, c);
  FastNode read;
  read.ind = s.ind;
  CVariableList* list = ListOf<Scope>(read, c);
  RVariable* var = list == nullptr ? nullptr : list->FindHinted(s.ind, s.hint);
  if (var != nullptr && var->simplevalue.kind == VALUE_REAL &&
      Code_BinaryRealFast(Op, var->simplevalue.val, x))
    return STATUS_OK;
  return Generic(s, c);
}

// name[i] or name[i, j] = pure real, with pure indices in range.
template <uint8_t Scope, bool TwoIndices>
int AssignElement(const FastStep& s, RExecContext& c) {
  int64_t i, j = 0;
  double x;
  if (!Index(*s.index_a, c, i) || (TwoIndices && !Index(*s.index_b, c, j)) || !s.value->run(*s.value, c, x))
    return Generic(s, c);
  int32_t position = static_cast<int32_t>(TwoIndices ? i * kArrayRowSize + j : i);
  StoreReal(StoreList<Scope>(s, c)->RefHinted(s.ind, position, s.hint), x);
  return STATUS_OK;
}

// A builtin field of self = pure real, through its setter (which keeps the
// derived state); op= combines with the field first.
template <int Op>
int AssignField(const FastStep& s, RExecContext& c) {
  double x;
  if (!s.value->run(*s.value, c, x)) return Generic(s, c);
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

StepRoutine AssignFieldRoutine(int symbol) {
  switch (symbol) {
    case 101: return AssignField<0>;
    case 102: return AssignField<210>;
    case 103: return AssignField<211>;
    case 104: return AssignField<212>;
    case 105: return AssignField<213>;
    default: return GenericStep;
  }
}

#define FAST_SCOPES(X) X(SCOPE_LOCAL) X(SCOPE_PLAIN) X(SCOPE_SELF) X(SCOPE_OTHER) X(SCOPE_GLOBAL)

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

StepRoutine AssignElementRoutine(uint8_t scope, bool two) {
  switch (scope) {
#define SCOPE_CASE(scope) \
  case scope: return two ? AssignElement<scope, true> : AssignElement<scope, false>;
    FAST_SCOPES(SCOPE_CASE)
#undef SCOPE_CASE
    default: return GenericStep;
  }
}

}  // namespace

std::shared_ptr<const FastExpr> FastExpr::Build(const RToken& node) {
  if (!node.pure || node.leaf != LEAF_NONE) return nullptr;
  auto expr = std::make_shared<FastExpr>();
  expr->root_ = expr->Compile(node);
  return expr;
}

const FastNode* FastExpr::Compile(const RToken& node) {
  FastNode& n = nodes_.emplace_back();
  n.ind = node.ind;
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
      n.a = Compile(node.items[0]);
      n.b = Compile(node.items[1]);
      return &n;
    case NODE_UNARY:
      n.a = Compile(node.items[0]);
      n.run = node.ind == 203 ? Not : node.ind == 211 ? Negate : node.ind == 210 ? Plus : Never;
      return &n;
    case NODE_VARIABLE: {
      bool two = node.items.size() == 3;
      n.run = ElementRoutine(node.scope, two);
      n.a = Compile(node.items[1]);
      if (two) n.b = Compile(node.items[2]);
      return &n;
    }
    default: n.run = Never; return &n;
  }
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
      s.run = Block;
      break;
    }
    case NODE_IF:
      s.value = pure(items[0]);
      s.count = items.size() > 2 ? 2 : 1;
      s.items = s.count == 2 ? Children({&items[1], &items[2]}) : Children({&items[1]});
      s.run = If;
      break;
    case NODE_FOR:
      s.value = pure(items[1]);
      s.items = Children({&items[0], &items[2], &items[3]});
      s.run = For;
      break;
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
      if (!items[0].pure) break;
      s.value = Compile(items[0]);
      s.run = Return;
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
  if (!expression.pure) return;
  s.ind = variable.ind;
  if (variable.leaf == LEAF_VARIABLE) {
    int value = OperandKind(expression);
    s.run = node.ind == 101 ? AssignVariableRoutine(variable.scope, value)
                            : UpdateVariableRoutine(variable.scope, AssignOperator(node.ind), value);
  } else if (variable.leaf == LEAF_FIELD) {
    const RBuiltinVariable& builtin = Variable_BuiltinGet(variable.ind);
    if (!builtin.can_set || builtin.setter == nullptr) return;
    s.field = variable.field;
    s.setter = builtin.setter;
    s.run = AssignFieldRoutine(node.ind);
  } else if (variable.pure && variable.kind == NODE_VARIABLE && node.ind == 101) {
    bool two = variable.items.size() == 3;
    s.index_a = Compile(variable.items[1]);
    if (two) s.index_b = Compile(variable.items[2]);
    s.run = AssignElementRoutine(variable.scope, two);
  }
  if (s.run != GenericStep) s.value = Compile(expression);
}
