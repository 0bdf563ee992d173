// Tests of the builtin function table, the builtin variable table (order,
// access flags, the globals that need no room) and show_debug_message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_variables.h"
#include "code/code_function.h"
#include "runner/builtins.h"
#include "runner/game_data.h"
#include "common/value.h"
#include "tests/unit/test_function_util.h"

// Calls a builtin by name as the interpreter does: 16 argument slots, the
// unused ones the real 0, the result starting as the real 0.
RValue CallBuiltin(std::string_view name, const std::vector<RValue>& args) {
  // Registering before every lookup lets the helper run from any test in any order;
  // RegisteringTwiceChangesNothing checks that the repeated registration adds no entries.
  Builtins_RegisterAll();
  int id = Function_Find(name);
  // EXPECT rather than ASSERT because the helper returns a value; on a missing name the failure is
  // recorded and a default RValue comes back instead of calling through id -1.
  EXPECT_GE(id, 0) << name;
  if (id < 0) return RValue();
  RValue slots[16];
  for (size_t i = 0; i < args.size() && i < 16; ++i) slots[i] = args[i];
  RValue result;
  // Self and other are both null, so only builtins that never touch an instance can be called
  // through this helper.
  Function_Get(id).routine(result, nullptr, nullptr, static_cast<int>(args.size()), slots);
  return result;
}

namespace {

// Pairs a builtin name with the argument count the table must report; -1 is the count listed for
// choose, min, max, mean and median.
struct FunctionEntry {
  const char* name;
  int argc;
};

// Every math, string and geometry builtin with its argument count.
const FunctionEntry kMathAndStringFunctions[] = {
    {"is_real", 1}, {"is_string", 1}, {"random", 1}, {"random_range", 2}, {"irandom", 1},
    {"irandom_range", 2}, {"random_set_seed", 1}, {"random_get_seed", 0}, {"randomize", 0},
    {"choose", -1}, {"abs", 1}, {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1},
    {"frac", 1}, {"sqrt", 1}, {"sqr", 1}, {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1},
    {"sin", 1}, {"cos", 1}, {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1},
    {"arctan2", 2}, {"degtorad", 1}, {"radtodeg", 1}, {"power", 2}, {"logn", 2}, {"min", -1},
    {"max", -1}, {"min3", 3}, {"max3", 3}, {"mean", -1}, {"median", -1}, {"real", 1},
    {"string", 1}, {"string_format", 3}, {"chr", 1}, {"ord", 1}, {"string_length", 1},
    {"string_pos", 2}, {"string_copy", 3}, {"string_char_at", 2}, {"string_delete", 3},
    {"string_insert", 3}, {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2},
    {"string_letters", 1}, {"string_digits", 1}, {"string_lettersdigits", 1},
    {"string_replace", 3}, {"string_replace_all", 3}, {"string_count", 2},
    {"point_distance", 4}, {"point_distance_3d", 6}, {"point_direction", 4},
    {"lengthdir_x", 2}, {"lengthdir_y", 2}, {"dot_product", 4}, {"dot_product_3d", 6},
    {"show_debug_message", 1}};

// For each listed name the lookup must succeed, the stored name must match exactly, the count must
// equal the listed one and a routine must be attached; ASSERT ends the test on a miss, since
// Function_Get(-1) must not be reached.
TEST(FunctionTable, EveryMathAndStringBuiltinHasItsArgumentCount) {
  Builtins_RegisterAll();
  for (const FunctionEntry& entry : kMathAndStringFunctions) {
    int id = Function_Find(entry.name);
    ASSERT_GE(id, 0) << entry.name;
    EXPECT_EQ(Function_Get(id).name, entry.name);
    EXPECT_EQ(Function_Get(id).argc, entry.argc) << entry.name;
    EXPECT_NE(Function_Get(id).routine, nullptr) << entry.name;
  }
}

// The test only compares the ids returned when these are added, so the routines just need to be
// distinct.
void Dummy(RValue& r, CInstance*, CInstance*, int, RValue*) { r.val = 1; }
void OtherDummy(RValue& r, CInstance*, CInstance*, int, RValue*) { r.val = 2; }

TEST(FunctionTable, LookupIsCaseSensitiveAndTakesTheFirstEntry) {
  Builtins_RegisterAll();
  // Lookup is case-sensitive: "Sqrt" misses although "sqrt" is registered, and every miss gives
  // -1.
  EXPECT_EQ(Function_Find("Sqrt"), -1);
  EXPECT_EQ(Function_Find("no_such_function"), -1);
  // Adding a name already present still appends an entry: the ids are consecutive, the lookup
  // returns the earlier one and the count grows past the second id. Both entries stay in the
  // shared table for later tests.
  int first = Function_Add("functiontable_twice", Dummy, 2);
  int second = Function_Add("functiontable_twice", OtherDummy, 1);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(Function_Find("functiontable_twice"), first);
  EXPECT_EQ(Function_Count(), second + 1);
}

// The three counts are taken after one registration and must not grow after a second.
TEST(FunctionTable, RegisteringTwiceChangesNothing) {
  Builtins_RegisterAll();
  int functions = Function_Count();
  int constants = Constant_BuiltinCount();
  int variables = Variable_BuiltinCount();
  Builtins_RegisterAll();
  EXPECT_EQ(Function_Count(), functions);
  EXPECT_EQ(Constant_BuiltinCount(), constants);
  EXPECT_EQ(Variable_BuiltinCount(), variables);
}

// --- builtin variables -----------------------------------------------------------

RValue ReadVariable(const char* name, int index = 0) {
  // Looks the variable up by name and calls its getter with no instance and the given array index;
  // on a missing name the test fails and the default RValue is returned.
  Builtins_RegisterAll();
  int id = Variable_BuiltinFind(name);
  EXPECT_GE(id, 0) << name;
  RValue out;
  if (id >= 0) Variable_BuiltinGet(id).getter(nullptr, index, out);
  return out;
}

// The name must exist: the found index is passed on unchecked. A read-only variable gives false
// without its setter being called; otherwise the result is what the setter reports.
bool WriteVariable(const char* name, const RValue& value, int index = 0) {
  Builtins_RegisterAll();
  const RBuiltinVariable& var = Variable_BuiltinGet(Variable_BuiltinFind(name));
  return var.can_set && var.setter(nullptr, index, value);
}

TEST(BuiltinVariables, GlobalsComeFirstInTheirFixedOrder) {
  Builtins_RegisterAll();
  // Fixed positions: argument_relative at 0, argument0 to argument15 at 1 to 16 (argument15 is 1 +
  // 15), argument at 17, argument_count at 18 and room at 19.
  EXPECT_EQ(Variable_BuiltinFind("argument_relative"), 0);
  EXPECT_EQ(Variable_BuiltinFind("argument0"), 1);
  EXPECT_EQ(Variable_BuiltinFind("argument15"), 16);
  EXPECT_EQ(Variable_BuiltinFind("argument"), 17);
  EXPECT_EQ(Variable_BuiltinFind("argument_count"), 18);
  EXPECT_EQ(Variable_BuiltinFind("room"), 19);
  // For these pairs only the relative order is checked, not exact positions.
  EXPECT_LT(Variable_BuiltinFind("score"), Variable_BuiltinFind("lives"));
  EXPECT_LT(Variable_BuiltinFind("view_angle"), Variable_BuiltinFind("mouse_x"));
  EXPECT_EQ(Variable_BuiltinFind("os_device") + 1, Variable_BuiltinFind("display_aa"));
  // Instance variables follow the last global one.
  EXPECT_EQ(Variable_BuiltinFind("display_aa") + 1, Variable_BuiltinFind("x"));
  // timeline_loop is the last entry, and an index just outside the table on either side, -1 or the
  // count itself, gives the placeholder name instead of failing.
  EXPECT_EQ(Variable_BuiltinName(Variable_BuiltinCount() - 1), "timeline_loop");
  EXPECT_LE(Variable_BuiltinCount(), 500);  // the table's capacity
  EXPECT_EQ(Variable_BuiltinName(-1), "<unknown built-in variable>");
  EXPECT_EQ(Variable_BuiltinName(Variable_BuiltinCount()), "<unknown built-in variable>");
  // argument and alarm are arrays read by index; score is a plain value.
  EXPECT_TRUE(Variable_BuiltinGet(Variable_BuiltinFind("argument")).is_array);
  EXPECT_TRUE(Variable_BuiltinGet(Variable_BuiltinFind("alarm")).is_array);
  EXPECT_FALSE(Variable_BuiltinGet(Variable_BuiltinFind("score")).is_array);
}

TEST(BuiltinVariables, ReadOnlyVariablesCannotBeSet) {
  Builtins_RegisterAll();
  // Each of these reports can_set false, so WriteVariable refuses them before any setter runs.
  for (const char* name : {"argument_relative", "argument_count", "working_directory",
                           "program_directory", "current_time", "vexlo_version", "os_type"})
    EXPECT_FALSE(Variable_BuiltinGet(Variable_BuiltinFind(name)).can_set) << name;
  // The numbered slots, the argument array and these game globals are all writable.
  for (const char* name : {"argument3", "argument", "score", "lives", "health", "show_score",
                           "caption_lives", "transition_steps"})
    EXPECT_TRUE(Variable_BuiltinGet(Variable_BuiltinFind(name)).can_set) << name;
}

// A getter that always yields 42 and a setter that accepts any value, so a successful binding
// shows up in a plain read.
void ReadsFortyTwo(CInstance*, int, RValue& out) { out = RValue::Real(42); }
bool AcceptsAnything(CInstance*, int, const RValue&) { return true; }

TEST(BuiltinVariables, BindingAttachesTheOwnersRoutines) {
  Builtins_RegisterAll();
  int id = Variable_BuiltinFind("fps");
  // The entry is copied so that fps can be bound back to its own routines at the end; the table is
  // shared with every later test.
  RBuiltinVariable saved = Variable_BuiltinGet(id);
  EXPECT_TRUE(Variable_BuiltinBind("fps", ReadsFortyTwo, AcceptsAnything));
  EXPECT_EQ(ReadVariable("fps").val, 42);
  // can_set follows the setter given to each binding: true with a setter, false with a null one.
  EXPECT_TRUE(Variable_BuiltinGet(id).can_set);
  EXPECT_TRUE(Variable_BuiltinBind("fps", ReadsFortyTwo, nullptr));
  EXPECT_FALSE(Variable_BuiltinGet(id).can_set);
  EXPECT_EQ(Variable_BuiltinFind("fps"), id);  // binding keeps the index
  // Restores the routines saved above; binding a name not in the table returns false.
  Variable_BuiltinBind("fps", saved.getter, saved.setter);
  EXPECT_FALSE(Variable_BuiltinBind("no_such_variable", nullptr, nullptr));
}

TEST(BuiltinVariables, ErrorStateVariables) {
  // The capture is held for the whole test so the error raised by sqrt(-1) is collected by it.
  ErrorCapture capture;
  EXPECT_EQ(ReadVariable("error_occurred").val, 0);
  CallBuiltin("sqrt", {R(-1)});
  // After the error error_occurred reads 1, and error_last holds a report whose text starts with
  // "ERROR in" (rfind at position 0 is a prefix check).
  EXPECT_EQ(ReadVariable("error_occurred").val, 1);
  std::string last = ToUtf8(ReadVariable("error_last").str);
  EXPECT_EQ(last.rfind("ERROR in", 0), 0u) << last;
  // The setter stores a flag, not the real written: 0.4 reads back 0 and 0.5 reads back 1, unlike
  // Variable_ToBoolean, for which 0.5 is false.
  WriteVariable("error_occurred", R(0.4));
  EXPECT_EQ(ReadVariable("error_occurred").val, 0);
  WriteVariable("error_occurred", R(0.5));
  EXPECT_EQ(ReadVariable("error_occurred").val, 1);
  // error_last is writable and reads back exactly the string written.
  WriteVariable("error_last", S(u"mine"));
  EXPECT_EQ(ReadVariable("error_last").str, u"mine");
}

TEST(BuiltinVariables, StrictArgumentArrayReportsUnsuppliedIndices) {
  ErrorCapture capture;
  // With code_flags at 2, reading argument[i] where i is not below count is reported; g_Arguments
  // is global state, reset at the end.
  Game().settings.code_flags = 2;
  g_Arguments.count = 2;
  g_Arguments.script_name = "scr_move";
  g_Arguments.Write(1) = R(5);
  // Index 1 is below the count of 2 and reads without a report; index 3 is not, and the message
  // names the script and the count supplied.
  EXPECT_EQ(ReadVariable("argument", 1).val, 5);
  EXPECT_FALSE(capture.Occurred());
  ReadVariable("argument", 3);
  EXPECT_EQ(capture.Message(),
            "Illegal array index in script \"scr_move\".\rtrying to access argument[3], but "
            "only 2 arguments have been supplied.");
  capture.Reset();
  ReadVariable("argument3");  // the plain slots are never checked
  EXPECT_FALSE(capture.Occurred());
  // Puts the shared argument state back for the tests that follow.
  g_Arguments.Reset();
}

TEST(BuiltinVariables, ArgumentSlotsAndTheArgumentArray) {
  // code_flags is saved and set to 0 so no index check reports here; the old value is restored at
  // the end.
  int code_flags = Game().settings.code_flags;
  Game().settings.code_flags = 0;
  // A write to argument2 lands in slot[2] and is seen through argument[2], and a write to
  // argument[0] is seen through argument0: both names reach the same sixteen slots.
  EXPECT_TRUE(WriteVariable("argument2", RValue::String(u"two")));
  EXPECT_EQ(g_Arguments.slot[2].str, u"two");
  EXPECT_EQ(ReadVariable("argument", 2).str, u"two");
  EXPECT_TRUE(WriteVariable("argument", RValue::Real(7), 0));
  EXPECT_EQ(ReadVariable("argument0").val, 7);
  // An index outside 0..15 names no argument: it never reaches slot 0.
  EXPECT_EQ(ReadVariable("argument", 20).val, 0);
  // Writes at -1 and 16 return false, and slot 0 still holds the 7 written above.
  EXPECT_FALSE(WriteVariable("argument", RValue::Real(9), -1));
  EXPECT_FALSE(WriteVariable("argument", RValue::Real(9), 16));
  EXPECT_EQ(g_Arguments.slot[0].val, 7);
  g_Arguments.count = 3;
  g_Arguments.relative = true;
  // argument_count and argument_relative read back as reals, true giving 1.
  EXPECT_EQ(ReadVariable("argument_count").val, 3);
  EXPECT_EQ(ReadVariable("argument_relative").val, 1);
  g_Arguments.Reset();
  Game().settings.code_flags = code_flags;
}

TEST(BuiltinVariables, IntegerAndBooleanConversions) {
  // Ties round to even (0.5 gives 0, 1.5 gives 2, 2.5 gives 2), and in every case the boolean is
  // true exactly when that integer is above 0, so -3 is false.
  struct Case {
    double value;
    int integer;
    bool boolean;
  };
  const Case cases[] = {{0.5, 0, false}, {0.6, 1, true}, {-3, -3, false}, {1.5, 2, true},
                        {2.5, 2, true},  {1, 1, true},   {0.4, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Variable_ToInteger(RValue::Real(c.value)), c.integer) << c.value;
    EXPECT_EQ(Variable_ToBoolean(RValue::Real(c.value)), c.boolean) << c.value;
    // show_lives stores the boolean form, so each value reads back as 1 or 0.
    EXPECT_TRUE(WriteVariable("show_lives", RValue::Real(c.value)));
    EXPECT_EQ(ReadVariable("show_lives").val, c.boolean ? 1 : 0) << c.value;
  }
  // Puts show_lives back to its start value for later tests.
  Variable_ResetGlobals();
}

// Records each other-event number the hook receives, in order.
std::vector<int> g_raised_events;
void RecordEvent(int number) { g_raised_events.push_back(number); }

TEST(BuiltinVariables, LivesAndHealthRaiseTheirEventsWhenTheyRunOut) {
  Builtins_RegisterAll();  // registration installs the world's hook: replace it after
  Variable_ResetGlobals();
  Variable_OtherEventHook = RecordEvent;
  g_raised_events.clear();
  // After the reset lives reads -1; going from 3 to 0 raises event 6 once.
  EXPECT_EQ(ReadVariable("lives").val, -1);
  WriteVariable("lives", RValue::Real(3));
  WriteVariable("lives", RValue::Real(0));
  WriteVariable("lives", RValue::Real(0));  // already out: nothing more
  EXPECT_EQ(g_raised_events, std::vector<int>{6});
  // Going from 0.5 to -2.5 raises event 9 once, and health keeps the value as written, neither
  // rounded nor clamped at 0.
  WriteVariable("health", RValue::Real(0.5));
  WriteVariable("health", RValue::Real(-2.5));
  EXPECT_EQ(ReadVariable("health").val, -2.5);
  EXPECT_EQ(g_raised_events, (std::vector<int>{6, 9}));
  // Clearing the hook and resetting keeps this recorder and these values out of later tests.
  Variable_OtherEventHook = nullptr;
  Variable_ResetGlobals();
}

TEST(BuiltinVariables, ScoreCaptionsAndTransitions) {
  Variable_ResetGlobals();
  // score starts at 0 and keeps whole numbers: 2.5 reads back as 2.
  EXPECT_EQ(ReadVariable("score").val, 0);
  WriteVariable("score", RValue::Real(2.5));
  EXPECT_EQ(ReadVariable("score").val, 2);
  EXPECT_EQ(ReadVariable("caption_score").str, u"Score: ");
  EXPECT_EQ(ReadVariable("caption_health").str, u"Health: ");
  WriteVariable("caption_lives", RValue::String(u"Ships: "));
  // Writing a caption or show_score changes g_GameGlobals directly; score_shown_by_code is false
  // after the reset.
  EXPECT_EQ(g_GameGlobals.caption_lives, u"Ships: ");
  EXPECT_FALSE(g_GameGlobals.score_shown_by_code);
  WriteVariable("show_score", RValue::Real(1));
  EXPECT_TRUE(g_GameGlobals.score_shown_by_code);
  // A transition_steps of 0 reads back as 1, and a transition_kind of 3.4 reads back as 3.
  WriteVariable("transition_steps", RValue::Real(0));
  EXPECT_EQ(ReadVariable("transition_steps").val, 1);
  WriteVariable("transition_kind", RValue::Real(3.4));
  EXPECT_EQ(ReadVariable("transition_kind").val, 3);
  Variable_ResetGlobals();
}

TEST(BuiltinVariables, GameIdAndRoomOrder) {
  // After Clear the room order is empty and room_first reads -1; once filled, room_first and
  // room_last are its first and last entries, 4 and 7.
  Game().Clear();
  EXPECT_EQ(ReadVariable("room_first").val, -1);  // no room order yet
  Game().game_id = 123456;
  Game().room_order = {4, 2, 7};
  EXPECT_EQ(ReadVariable("game_id").val, 123456);
  EXPECT_EQ(ReadVariable("room_first").val, 4);
  EXPECT_EQ(ReadVariable("room_last").val, 7);
  Game().Clear();
}

TEST(BuiltinVariables, ConstantsDirectoriesAndClock) {
  EXPECT_EQ(ReadVariable("vexlo_version").val, 810);
  EXPECT_EQ(ReadVariable("os_type").val, 0);
  EXPECT_EQ(ReadVariable("os_device").val, 0);
  // working_directory is a non-empty string; program_directory has no trailing slash, so a file
  // name joined to it needs a separator.
  RValue cwd = ReadVariable("working_directory");
  EXPECT_TRUE(cwd.IsString());
  EXPECT_FALSE(cwd.str.empty());
  RValue program = ReadVariable("program_directory");
  ASSERT_FALSE(program.str.empty());
  EXPECT_NE(program.str.back(), u'/');
  // The calendar values stay in their ranges; current_weekday runs from 1 to 7, not from 0.
  double month = ReadVariable("current_month").val;
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  double weekday = ReadVariable("current_weekday").val;
  EXPECT_GE(weekday, 1);
  EXPECT_LE(weekday, 7);
  EXPECT_GE(ReadVariable("current_year").val, 2000);
  // Two reads of current_time in a row never go backwards.
  double t1 = ReadVariable("current_time").val;
  double t2 = ReadVariable("current_time").val;
  EXPECT_LE(t1, t2);
}

// --- show_debug_message ------------------------------------------------------------

TEST(FunctionSystem, ShowDebugMessagePrintsOneLinePerCall) {
  // Each call prints one line: the string in UTF-8, whole numbers with no decimals (3, -12), and
  // other reals with two decimals, so 2.5 gives "2.50" and 1/3 gives "0.33".
  testing::internal::CaptureStdout();
  CallBuiltin("show_debug_message", {RValue::String(u"hello \u00e9")});
  CallBuiltin("show_debug_message", {RValue::Real(3)});
  CallBuiltin("show_debug_message", {RValue::Real(-12)});
  CallBuiltin("show_debug_message", {RValue::Real(2.5)});
  CallBuiltin("show_debug_message", {RValue::Real(1.0 / 3)});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello \xc3\xa9\n3\n-12\n2.50\n0.33\n");
}

}  // namespace
