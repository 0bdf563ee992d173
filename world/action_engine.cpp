// action_engine.cpp: event lookup, the statement engine over action lists,
// action execution with the applies-to rule, the event context, and the
// start-up compilation of object and time line actions.
#include "world/action_engine.h"

#include <climits>
#include <memory>

#include "code/builtin_variables.h"
#include "code/code_error.h"
#include "code/code_errortext.h"
#include "code/code_exec.h"
#include "code/code_function.h"
#include "code/code_main.h"
#include "code/code_script.h"
#include "runner/game_data.h"
#include "runner/runner_form.h"
#include "world/event_names.h"
#include "world/instance_list.h"
#include "world/object_table.h"
#include "world/timeline_table.h"

namespace {

// The single event context shared by the whole process. ContextScope saves and restores it around
// each perform, and the compile functions write it, so that Event_ErrorPlace can name the action
// being run or compiled.
REventContext g_context;

// Parent chains are bounded so a cycle in bad data cannot hang.
constexpr int kMaxParentDepth = 10000;
// Sentinel returned by Run and the functions it calls. It is INT_MAX, so it is never below n_:
// RunAll's loop ends and every enclosing block or repeat passes it up unchanged.
constexpr int kStop = INT_MAX;

// Function ids are split into ranges: below kScriptBase is a builtin function index, from
// kScriptBase up to kExtensionBase is a script index plus kScriptBase (script 3 is kScriptBase +
// 3), and from kExtensionBase up is an extension.
constexpr int32_t kScriptBase = kActionScriptBase;
constexpr int32_t kExtensionBase = 500000;

// The first non-empty (type, number) event in the chain of object.
const CEvent* WalkChain(int32_t object, int32_t type, int32_t number, int32_t* defining) {
  // Walks from the object up through o_parent links and stops at the first object whose GetEvent
  // gives an event, or at an object index that Get does not resolve.
  for (int depth = 0; depth < kMaxParentDepth; ++depth) {
    const CObject* obj = Game().objects.Get(object);
    if (obj == nullptr) return nullptr;
    if (const CEvent* event = obj->GetEvent(type, number)) {
      if (defining != nullptr) *defining = object;
      return event;
    }
    object = obj->o_parent;
  }
  return nullptr;
}

// Restores the event context when a perform ends.
class ContextScope {
 public:
  // Starts each perform at action 0 of the new event; the outer context is copied into saved_ and
  // put back by the destructor, even on an early return.
  ContextScope(int32_t object, int32_t type, int32_t number) : saved_(g_context) {
    g_context = REventContext{object, type, number, 0};
  }
  ~ContextScope() { g_context = saved_; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  REventContext saved_;
};

// --- executing one action -----------------------------------------------------

void EvaluateArgument(const CAction& action, int i, CInstance* self, CInstance* other,
                      RValue& out) {
  const size_t k = static_cast<size_t>(i);
  // An argument type of -1 means CompileArgument already stored the final value: a string, the
  // real 0 for an empty expression, or a folded constant. Only type 0 with compiled code is run
  // here.
  if (action.act_argtype[k] == -1 || action.act_argcode[k] == nullptr) {
    out = action.act_argvalue[k];
    return;
  }
  // out is reset first so a previous value in the slot cannot leak into the result of the
  // expression.
  out = RValue();
  Code_RunAction(*action.act_argcode[k], self, other, out);
}

void SetRelativeFlag(const CAction& action) {
  // Relative is on only when the action allows relative and the relative box is set.
  g_Arguments.relative = action.act_userelative && action.act_relative;
}

// Clamped so the argument arrays of size kMaxActionArgs are never indexed past their end.
int ArgumentCount(const CAction& action) { return std::min(action.act_argumentcount, kMaxActionArgs); }

// Plain code (every code action once compiled): no slots to keep.
void RunPlainCode(const CAction& action, CInstance* self, CInstance* other, RValue& result) {
  // The flag is restored so that an action run from inside code does not change the relative state
  // its caller sees.
  const bool saved_relative = g_Arguments.relative;
  SetRelativeFlag(action);
  Code_RunAction(*action.act_codecode, self, other, result);
  g_Arguments.relative = saved_relative;
}

// Code with the action's arguments in the script argument slots; the slots
// it uses and the relative flag are restored afterwards.
void ExecuteCode(const CAction& action, CInstance* self, CInstance* other, RValue& result) {
  if (action.act_codecode == nullptr) return;
  const int count = ArgumentCount(action);
  if (count <= 0) {
    RunPlainCode(action, self, other, result);
    return;
  }
  // The caller's argument slots are copied out before they are overwritten. Code run by an action
  // inside a script would otherwise clobber that script's arguments. With count 2, only slots 0
  // and 1 are saved and restored.
  RValue saved[kMaxActionArgs];
  for (int i = 0; i < count; ++i) saved[i] = g_Arguments.slot[i];
  const bool saved_relative = g_Arguments.relative;
  SetRelativeFlag(action);
  // Arguments are evaluated after the relative flag is set, with the same self and other as the
  // code.
  for (int i = 0; i < count; ++i) EvaluateArgument(action, i, self, other, g_Arguments.Write(i));
  Code_RunAction(*action.act_codecode, self, other, result);
  for (int i = 0; i < count; ++i) g_Arguments.Write(i) = std::move(saved[i]);
  g_Arguments.relative = saved_relative;
}

void ExecuteFunction(const CAction& action, CInstance* self, CInstance* other, RValue& result) {
  SetRelativeFlag(action);
  const int count = ArgumentCount(action);
  // The arguments are evaluated into a local frame before the id is examined, so every id range
  // sees the evaluated values.
  ArgumentFrame args;
  for (int i = 0; i < count; ++i) EvaluateArgument(action, i, self, other, args[i]);
  const int32_t id = action.act_functionid;
  if (id >= kExtensionBase) return;  // extension functions: not available on this host
  // A script id is turned back into a script index. When the call fails, the error is shown as
  // non-fatal and then cleared so later calls do not see it.
  if (id >= kScriptBase) {
    if (!Code_CallScript(id - kScriptBase, self, other, result, true, args.values(), count)) {
      Error_Show_Action(CodeErrorState().text, false);
      CodeError_Clear();
    }
    return;
  }
  // A negative id or an id past the function table does nothing, and result stays the default
  // RValue.
  if (id >= 0 && id < Function_Count()) Function_Get(id).routine(result, self, other, count, args.values());
}

RValue Execute(const CAction& action, CInstance* self, CInstance* other) {
  RValue result;
  // Any other execution type runs nothing and returns a default RValue.
  if (action.act_exetype == EXE_CODE) ExecuteCode(action, self, other, result);
  else if (action.act_exetype == EXE_FUNCTION) ExecuteFunction(action, self, other, result);
  return result;
}

bool Outcome(const CAction& action, CInstance* self, CInstance* other) {
  RValue result = Execute(action, self, other);
  // act_isnot flips the answer: a true result with act_isnot set gives false.
  return IsTrue(result.val) != action.act_isnot;
}

// Plain action with the applies-to rule; an action that executes nothing
// has nothing to apply.
void ExecuteApplied(const CAction& action, CInstance* self, CInstance* other) {
  // Other execution types are filtered out before the target is chosen, so no instance list is
  // fetched for them.
  if (action.act_exetype != EXE_CODE && action.act_exetype != EXE_FUNCTION) return;
  // Without applies-to the target is always self (-1). With -2 the other instance becomes self and
  // the original self becomes other. Any other value is an object index, and every instance in the
  // list that Instance_ObjectListRecursive gives for it is run.
  const int32_t who = action.act_useapplyto ? action.act_who : -1;
  if (who == -1) {
    Execute(action, self, other);
  } else if (who == -2) {
    // With no other instance, an action applied to other does nothing.
    if (other != nullptr) Execute(action, other, self);
  } else if (const InstanceRefList* list = Instance_ObjectListRecursive(who)) {
    const size_t count = list->size();
    // The count is taken at the start and the current size is checked as well. Instances appended
    // during the walk are not visited, and a list that shrinks is not read past its end. Marked
    // instances are skipped.
    for (size_t i = 0; i < count && i < list->size(); ++i) {
      CInstance* inst = (*list)[i];
      if (inst->i_marked) continue;
      Execute(action, inst, other);
      if (Event_ChangePending()) return;
    }
  }
}

// Question with the applies-to rule: for an object, true unless some
// instance says false.
bool EvaluateApplied(const CAction& action, CInstance* self, CInstance* other) {
  const int32_t who = action.act_useapplyto ? action.act_who : -1;
  if (who == -1) return Outcome(action, self, other);
  // Applied to a missing other instance, the question counts as true.
  if (who == -2) return other != nullptr ? Outcome(action, other, self) : true;
  const InstanceRefList* list = Instance_ObjectListRecursive(who);
  // With no list, or an empty one, the question is true.
  if (list == nullptr) return true;
  const size_t count = list->size();
  for (size_t i = 0; i < count && i < list->size(); ++i) {
    CInstance* inst = (*list)[i];
    // The first instance that answers false ends the walk, so later instances are not asked.
    if (!inst->i_marked && !Outcome(action, inst, other)) return false;
  }
  return true;
}

// --- the statement engine -----------------------------------------------------

class StatementEngine {
 public:
  // The engine holds a reference to the event's action vector and takes its length once, at
  // construction.
  StatementEngine(const CEvent& event, CInstance* self, CInstance* other)
      : actions_(event.e_actions), n_(event.Number()), self_(self), other_(other) {}

  void RunAll() {
    // Run returns the index of the next statement, so each pass of the loop handles one whole
    // statement, including its block or body.
    for (int i = 0; i < n_;) i = Run(i);
  }

 private:
  const CAction& At(int i) const { return actions_[static_cast<size_t>(i)]; }
  int Kind(int i) const { return At(i).act_kind; }

  // Returns the index after the statement at i without running it. A begin block ends after its
  // matching end, with nested statements skipped recursively. A question or a repeat also skips
  // its one body statement. Example: for [question, begin, A, end, B], Skip(0) = Skip(1) = 4.
  int Skip(int i) const {
    if (i >= n_) return n_;
    if (Kind(i) == ACT_BEGIN) {
      int j = i + 1;
      while (j < n_ && Kind(j) != ACT_END) j = Skip(j);
      return j >= n_ ? n_ : j + 1;
    }
    if (At(i).act_isquestion || Kind(i) == ACT_REPEAT) return Skip(i + 1);
    return i + 1;
  }

  // Runs the statement at i and returns the index of the next one. It returns kStop when a change
  // is pending, on exit, or when the action itself causes a change.
  int Run(int i) {
    if (i >= n_ || Event_ChangePending()) return kStop;
    const CAction& action = At(i);
    if (action.act_kind == ACT_BEGIN) return RunBlock(i);
    if (action.act_kind == ACT_REPEAT) return RunRepeat(i);
    // The context index is set only for actions that run themselves, so error reports name the
    // question or plain action rather than a begin or repeat.
    g_context.action = i;
    if (action.act_isquestion) return RunQuestion(i);
    // Exit returns kStop, which ends every enclosing block and repeat and the whole list.
    if (action.act_kind == ACT_EXIT) return kStop;
    ExecuteApplied(action, self_, other_);
    return Event_ChangePending() ? kStop : i + 1;
  }

  // A missing end block runs to the end of the list.
  int RunBlock(int i) {
    int j = i + 1;
    while (j < n_ && Kind(j) != ACT_END) {
      // A kStop from any nested statement ends the block at once.
      j = Run(j);
      if (j == kStop) return kStop;
    }
    // When an end was found, the next statement is the one after it.
    return j >= n_ ? n_ : j + 1;
  }

  int RunRepeat(int i) {
    RValue count_value;
    // The count is evaluated each time the repeat is reached. A value that TryRound cannot round
    // gives 0, and 0 or negative counts run the body zero times.
    EvaluateArgument(At(i), 0, self_, other_, count_value);
    int64_t count = 0;
    if (!TryRound(count_value.val, count)) count = 0;
    for (int64_t k = 0; k < count; ++k) {
      // The body is the single statement after the repeat; a begin there makes it a block.
      if (Run(i + 1) == kStop) return kStop;
    }
    // After the loop, the body is skipped over rather than run again.
    return Skip(i + 1);
  }

  int RunQuestion(int i) {
    const bool outcome = EvaluateApplied(At(i), self_, other_);
    // r is the index after the branch that ran or was skipped. An else right there chooses the
    // opposite branch. Example: for [Q, A, else, B, C], a true Q runs A, skips B and goes on at C;
    // a false Q skips A and runs B.
    int r = outcome ? Run(i + 1) : Skip(i + 1);
    if (r == kStop) return kStop;
    if (r < n_ && Kind(r) == ACT_ELSE) r = outcome ? Skip(r + 1) : Run(r + 1);
    // A change caused by the question or its branches ends the list even when the branch did not
    // report kStop.
    return Event_ChangePending() ? kStop : r;
  }

  // A reference, not a copy, so the event must stay alive while the engine runs.
  const std::vector<CAction>& actions_;
  const int n_;
  CInstance* self_;
  CInstance* other_;
};

// --- compiling ----------------------------------------------------------------

constexpr int32_t kArgString = 1;
// Argument kinds 1 and 15 are always literal strings. Kind 2 is literal text unless it starts with
// a quote, and any other kind is an expression.
constexpr int32_t kArgStringOrExpression = 2;
constexpr int32_t kArgStringAlso = 15;

// Shows the error as fatal and returns false, so callers can return its result directly.
bool ReportCompileFailure(const std::string& what, const RCodeCompileError& error) {
  Error_Show_Action("COMPILATION ERROR in " + what + "\r" + error.text, true);
  return false;
}

bool IsStringArgument(int32_t kind, const VString& text) {
  if (kind == kArgString || kind == kArgStringAlso) return true;
  if (kind != kArgStringOrExpression) return false;
  // With kind 2, hello stays the string hello, while text starting with " or ' is compiled as an
  // expression; empty text is the empty string.
  return text.empty() || (text[0] != u'"' && text[0] != u'\'');
}

// Turns act_argstring into a stored value (type -1) or compiled expression code (type 0). Any
// earlier code is dropped first, so compiling again does not keep stale code.
bool CompileArgument(CAction& action, int i) {
  const size_t k = static_cast<size_t>(i);
  VString& text = action.act_argstring[k];
  action.act_argcode[k].reset();
  if (IsStringArgument(action.act_argtype[k], text)) {
    action.act_argvalue[k] = RValue::String(text);
    action.act_argtype[k] = -1;
  } else if (text.empty()) {
    // An empty expression is the real 0.
    action.act_argvalue[k] = RValue::Real(0);
    action.act_argtype[k] = -1;
  } else {
    RCodeCompileError error;
    std::unique_ptr<CCode> code = Code_CompileText(text, CODE_EXPRESSION, &error);
    if (code == nullptr) return ReportCompileFailure("argument " + std::to_string(i), error);
    // An expression the compiler folds to a constant is stored as a value, so EvaluateArgument
    // does not run code for it.
    if (code->i_kind == CODE_CONSTANT) {
      action.act_argvalue[k] = code->i_value;
      action.act_argtype[k] = -1;
    } else {
      action.act_argcode[k] = std::move(code);
      action.act_argtype[k] = 0;
    }
  }
  // The source text is cleared only on success; after a failure the function returns before this
  // point.
  text.clear();
  return true;
}

// Variable and code actions become plain code actions without arguments.
void LowerToCode(CAction& action) {
  if (action.act_kind == ACT_VARIABLE) {
    const VString op = action.act_relative ? u" += " : u" = ";
    // Argument 0 is the target and argument 1 the value; a relative action with x and 5 becomes x
    // += 5.
    action.act_codestring = action.act_argstring[0] + op + action.act_argstring[1];
  } else if (action.act_kind == ACT_CODE) {
    action.act_codestring = action.act_argstring[0];
  } else {
    return;
  }
  action.act_kind = ACT_NORMAL;
  action.act_exetype = EXE_CODE;
  // With no arguments, CompileAction compiles none and ExecuteCode takes the RunPlainCode path.
  action.act_argumentcount = 0;
}

// Scripts come before builtin functions when a name is resolved.
void ResolveFunction(CAction& action) {
  if (action.act_exetype != EXE_FUNCTION || action.act_functionname.empty()) return;
  int script = Game().scripts.Find(action.act_functionname);
  // A matching script replaces the stored function id; with no match, the stored id is kept.
  if (script >= 0) action.act_functionid = kScriptBase + script;
}

bool CompileAction(CAction& action) {
  // Lowering comes first so that variable and code actions are compiled as programs below.
  LowerToCode(action);
  ResolveFunction(action);
  if (action.act_exetype == EXE_CODE) {
    RCodeCompileError error;
    std::unique_ptr<CCode> code = Code_CompileText(action.act_codestring, CODE_PROGRAM, &error);
    if (code == nullptr) return ReportCompileFailure("code action", error);
    action.act_codecode = std::move(code);
    // The source is kept until compilation succeeds.
    action.act_codestring.clear();
  }
  const int count = ArgumentCount(action);
  for (int i = 0; i < count; ++i) {
    if (!CompileArgument(action, i)) return false;
  }
  return true;
}

}  // namespace

REventContext& Event_Context() { return g_context; }

std::string Event_ErrorPlace() {
  const REventContext& c = g_context;
  // The context stores a 0-based index and the report counts from 1: action 0 reads "action number
  // 1".
  std::string place = "action number " + std::to_string(c.action + 1) + "\r\n";
  // For a moment, number is the step value and object is the time line.
  if (c.type == kEventTypeMoment) {
    return place + "at time step " + std::to_string(c.number) + "\r\nof time line " +
           ToUtf8(Game().timelines.Name(c.object)) + ":";
  }
  return place + "of " + Event_Name(c.type, c.number) + "\r\nfor object " +
         ToUtf8(Game().objects.Name(c.object)) + ":";
}

static_assert(TRANSITION_NONE == -1, "Event_ChangePending tests for -1");
// Holds the address of RunnerForm's pending_transition field, taken once, so Event_ChangePending
// reads it without a call.
const int* const action_engine_detail::pending_transition = &RunnerForm().pending_transition;

const CEvent* Event_Lookup(int32_t object, int32_t type, int32_t number, int32_t* defining) {
  // An invalid type or a negative number returns null without walking any chain.
  if (type < 0 || type >= kEventTypeCount || number < 0) return nullptr;
  if (const CEvent* event = WalkChain(object, type, number, defining)) return event;
  // The ancestor fallback applies only to collision events whose number is an existing object.
  if (type != ev_collision || !Game().objects.Exists(number)) return nullptr;
  // A collision event with an ancestor of the other object, only after
  // every direct match failed.
  int32_t ancestor = Game().objects.Get(number)->o_parent;
  // Ancestors of the other object are tried nearest first, each against the whole chain of object.
  // Example: if A has no collision with B but has one with B's parent P, the lookup finds the P
  // event.
  for (int depth = 0; depth < kMaxParentDepth && Game().objects.Exists(ancestor); ++depth) {
    if (const CEvent* event = WalkChain(object, type, ancestor, defining)) return event;
    ancestor = Game().objects.Get(ancestor)->o_parent;
  }
  return nullptr;
}

bool Object_HasEventRecursive(int32_t object, int32_t type) {
  if (type < 0 || type >= kEventTypeCount) return false;
  // Looks for any non-empty event of this type, whatever its number, in the object and then its
  // ancestors.
  for (int depth = 0; depth < kMaxParentDepth; ++depth) {
    const CObject* obj = Game().objects.Get(object);
    if (obj == nullptr) return false;
    for (const auto& [number, event] : obj->o_events[static_cast<size_t>(type)])
      if (!event.Empty()) return true;
    object = obj->o_parent;
  }
  return false;
}

bool Object_IsDecendentOf(int32_t object, int32_t objind) {
  const CObject* obj = Game().objects.Get(object);
  // The object itself is not tested, only its parent and those above it.
  for (int depth = 0; obj != nullptr && depth < kMaxParentDepth; ++depth) {
    if (obj->o_parent == objind) return true;
    obj = Game().objects.Get(obj->o_parent);
  }
  return false;
}

namespace {

// One action that is not a control action runs exactly as the statement
// engine would run it (context action 0, then the applies-to rule), without
// building the engine.
bool IsSinglePlainAction(const CEvent& event) {
  // Exactly one action; an empty list or a longer one returns false here.
  if (event.e_actions.size() != 1) return false;
  const CAction& action = event.e_actions.front();
  return action.act_kind != ACT_BEGIN && action.act_kind != ACT_REPEAT && action.act_kind != ACT_EXIT &&
         !action.act_isquestion;
}

// A lone plain action that ExecuteApplied would hand straight to
// RunPlainCode: compiled code, no arguments, applied to self.
const CAction* LoneCodeAction(const CEvent& event) {
  if (!IsSinglePlainAction(event)) return nullptr;
  const CAction& action = event.e_actions.front();
  // On self means applies-to is unused or is set to -1.
  const bool on_self = !action.act_useapplyto || action.act_who == -1;
  // A code action that has not been compiled is not taken, so it goes through ExecuteApplied.
  if (action.act_exetype != EXE_CODE || action.act_codecode == nullptr || ArgumentCount(action) > 0 || !on_self)
    return nullptr;
  return &action;
}

}  // namespace

void Event_Run(const CEvent& event, CInstance* self, CInstance* other) {
  // While a change is pending the engine is used instead, and its first Run returns kStop at once.
  if (IsSinglePlainAction(event) && !Event_ChangePending()) {
    g_context.action = 0;
    ExecuteApplied(event.e_actions.front(), self, other);
    return;
  }
  // A temporary engine; it lives only for this one run of the list.
  StatementEngine(event, self, other).RunAll();
}

RResolvedEvent Event_Resolve(int32_t object, int32_t type, int32_t number) {
  // defining starts as the object itself; Event_Lookup sets it when an event is found.
  RResolvedEvent resolved{nullptr, object, type, number, nullptr};
  resolved.event = Event_Lookup(object, type, number, &resolved.defining);
  // The lone-code check is done once here rather than on every perform that reuses this result.
  if (resolved.event != nullptr) resolved.lone_code = LoneCodeAction(*resolved.event);
  return resolved;
}

void Event_RunResolved(const RResolvedEvent& resolved, CInstance* self, CInstance* other) {
  // The context names the object that holds the event, so errors report where the event is defined
  // rather than the instance's own object.
  ContextScope scope(resolved.defining, resolved.type, resolved.number);
  ObjectRunScope running;  // game code may change or delete this event
  if (resolved.lone_code == nullptr) {
    Event_Run(*resolved.event, self, other);
  } else if (!Event_ChangePending()) {
    RValue result;
    RunPlainCode(*resolved.lone_code, self, other, result);
  }
}

void PerformEvent(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number) {
  // A pending change stops the perform before any lookup.
  if (Event_ChangePending()) return;
  const RResolvedEvent resolved = Event_Resolve(object, type, number);
  if (resolved.event != nullptr) Event_RunResolved(resolved, self, other);
}

void PerformEventInstance(CInstance* self, CInstance* other, int32_t type, int32_t number) {
  // The object comes from self's object index, and a null self runs nothing.
  if (self != nullptr) PerformEvent(self, other, self->i_objectindex, type, number);
}

void PerformEventAll(int32_t type, int32_t number) {
  InstanceOwnerList& active = Instance_Lists().active;
  const size_t count = active.size();
  // The count is taken at the start: instances created by the event are not visited this time. The
  // size check guards a list that shrinks.
  for (size_t i = 0; i < count && i < active.size(); ++i) {
    CInstance* inst = active[i].get();
    if (!inst->i_marked) PerformEvent(inst, inst, inst->i_objectindex, type, number);
  }
}

void PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
  if (Event_ChangePending()) return;
  const CTimeLine* line = Game().timelines.Get(timeline);
  // A missing time line or a moment index out of range runs nothing.
  if (line == nullptr || moment < 0 || moment >= line->Count()) return;
  const size_t m = static_cast<size_t>(moment);
  // The context holds the step value, not the index: moment 2 with step 30 reports "at time step
  // 30".
  ContextScope scope(timeline, kEventTypeMoment, line->s_step[m]);
  TimeLineRunScope running;  // game code may edit or delete this time line
  Event_Run(line->s_event[m], self, other);
}

bool Event_Compile(CEvent& event) {
  for (size_t i = 0; i < event.e_actions.size(); ++i) {
    // The index moves with each action, so a compile error names the failing action.
    g_context.action = static_cast<int32_t>(i);
    if (!CompileAction(event.e_actions[i])) return false;
  }
  return true;
}

bool World_CompileObjects() {
  CGameData& game = Game();
  for (int o = 0; o < game.objects.Count(); ++o) {
    CObject* object = game.objects.Get(o);
    if (object == nullptr) continue;
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
      for (auto& [number, event] : object->o_events[static_cast<size_t>(type)]) {
        // Each event's context is set before it is compiled so failures report the right place. On
        // failure the function returns with the context still naming the failing action.
        g_context = REventContext{o, type, number, 0};
        if (!Event_Compile(event)) return false;
      }
    }
  }
  // Reset after a full success, so runtime starts from the default context.
  g_context = REventContext();
  return true;
}

bool World_CompileTimeLines() {
  CGameData& game = Game();
  for (int t = 0; t < game.timelines.Count(); ++t) {
    CTimeLine* line = game.timelines.Get(t);
    if (line == nullptr) continue;
    for (size_t m = 0; m < line->s_event.size(); ++m) {
      // Moments are compiled under the same kind of context, with the step value as the number.
      g_context = REventContext{t, kEventTypeMoment, line->s_step[m], 0};
      if (!Event_Compile(line->s_event[m])) return false;
    }
  }
  g_context = REventContext();
  return true;
}

bool World_PrepareTriggers() {
  CGameData& game = Game();
  for (int q = 0; q < game.triggers.Count(); ++q) {
    CTrigger* trigger = game.triggers.Get(q);
    if (trigger == nullptr) continue;
    RCodeCompileError error;
    // Null triggers are skipped. The first failure stops the loop, and triggers before it keep
    // their compiled code.
    std::unique_ptr<CCode> code = Code_CompileText(trigger->i_condition, CODE_PROGRAM, &error);
    if (code == nullptr) {
      Error_Show("COMPILATION ERROR in condition of trigger " + ToUtf8(trigger->i_name) + "\r\n" + error.text,
                 true);
      return false;
    }
    trigger->i_code = std::move(code);
  }
  return true;
}
