// builtin_variables.cpp: enters the builtin variable table in its fixed order
// (global variables, then instance variables) and implements the globals
// that need no room or instance: argument slots, score, lives, health,
// caption settings, transition settings, the error state, the game's id and
// room order, directories, clock and constants. The other names start as
// placeholders that their owners bind.
#include "code/builtin_variables.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

#include "code/code_error.h"
#include "code/code_error_state.h"
#include "code/code_game.h"
#include "code/code_variable.h"
#include "runner/game_data.h"
#include "common/support_file.h"

// The current script call's arguments: slot holds the values and count says how many the call
// supplied. The accessors below read and write it.
RScriptArguments g_Arguments;
// The game-wide globals that the getters and setters below share; Variable_ResetGlobals restores
// their defaults.
RGameGlobals g_GameGlobals;
// Called with an other-event number when lives or health falls to zero; when null, no event is
// raised.
void (*Variable_OtherEventHook)(int event_number) = nullptr;

namespace {

// Other-event numbers passed to Variable_OtherEventHook.
constexpr int kEventNoMoreLives = 6;
constexpr int kEventNoMoreHealth = 9;
// The value that vexlo_version reads.
constexpr int kVersion = 810;

// Reads 0 until the owning subsystem binds its getter.
void ReadsZero(CInstance*, int, RValue& out) { out = RValue::Real(0); }

void SetReal(RValue& out, double v) { out = RValue::Real(v); }

// --- argument slots --------------------------------------------------------

template <int N>
void GetArgumentN(CInstance*, int, RValue& out) {
  // argumentN reads its slot directly with no count check, unlike argument[i] under strict counts.
  out = g_Arguments.slot[N];
}

template <int N>
bool SetArgumentN(CInstance*, int, const RValue& value) {
  g_Arguments.Write(N) = value;
  return true;
}

// Valid slot indexes run from 0 to kSlots - 1.
bool IsArgumentSlot(int index) { return index >= 0 && index < RScriptArguments::kSlots; }

// argument[i]. With strict argument counts, reading an index the call did
// not supply is reported and the read fails. An index outside the 16 slots
// never names an argument: the read fails (a missing variable) instead of
// aliasing argument0, and so does a store.
void GetArgumentArray(CInstance*, int index, RValue& out) {
  // The strict check comes first: argument[5] in a call given 2 shows the message and fails, while
  // without strict counts the same read returns slot 5. A negative index passes this check and
  // fails at the range check below without a message.
  if (index >= g_Arguments.count && CodeGame_StrictArguments()) {
    Error_Show_Action("Illegal array index in script \"" + std::string(g_Arguments.script_name) + "\".\r" +
                          "trying to access argument[" + std::to_string(index) +
                          "], but only " + std::to_string(g_Arguments.count) +
                          " arguments have been supplied.",
                      false);
    // After the message the read fails, so the caller gets no value rather than a stale slot.
    Variable_GetterFails();
    return;
  }
  if (!IsArgumentSlot(index)) {
    Variable_GetterFails();
    return;
  }
  out = g_Arguments.slot[index];
}

bool SetArgumentArray(CInstance*, int index, const RValue& value) {
  // Stores ignore count: any index within the slots may be written, and one outside returns false.
  if (!IsArgumentSlot(index)) return false;
  g_Arguments.Write(index) = value;
  return true;
}

void GetArgumentCount(CInstance*, int, RValue& out) { SetReal(out, g_Arguments.count); }

void GetArgumentRelative(CInstance*, int, RValue& out) {
  SetReal(out, g_Arguments.relative ? 1 : 0);
}

template <int N>
void EnterArgumentSlots() {
  // Recurses at compile time, registering argument0 up to argument(kSlots - 1) in order, each with
  // its own getter and setter for that fixed N. if constexpr ends the recursion at kSlots.
  if constexpr (N < RScriptArguments::kSlots) {
    Variable_BuiltinAdd("argument" + std::to_string(N), GetArgumentN<N>, SetArgumentN<N>);
    EnterArgumentSlots<N + 1>();
  }
}

// --- score, lives, health, caption, transitions ----------------------------

void GetScore(CInstance*, int, RValue& out) { SetReal(out, g_GameGlobals.score); }
bool SetScore(CInstance*, int, const RValue& v) {
  // Score is kept as an integer, converted through ToInt32.
  g_GameGlobals.score = Variable_ToInteger(v);
  return true;
}

void GetLives(CInstance*, int, RValue& out) { SetReal(out, g_GameGlobals.lives); }
bool SetLives(CInstance*, int, const RValue& v) {
  int old = g_GameGlobals.lives;
  g_GameGlobals.lives = Variable_ToInteger(v);
  // The event fires only when lives go from above 0 to 0 or below, after the new value is stored.
  // So 3 to 0 raises it, while 0 to -1 or setting 0 again does not.
  if (old > 0 && g_GameGlobals.lives <= 0 && Variable_OtherEventHook)
    Variable_OtherEventHook(kEventNoMoreLives);
  return true;
}

void GetHealth(CInstance*, int, RValue& out) { SetReal(out, g_GameGlobals.health); }
bool SetHealth(CInstance*, int, const RValue& v) {
  double old = g_GameGlobals.health;
  // Health keeps the raw real value, not an integer, so a drop from 0.5 to 0 also crosses zero and
  // raises the event below.
  g_GameGlobals.health = v.val;
  if (old > 0 && g_GameGlobals.health <= 0 && Variable_OtherEventHook)
    Variable_OtherEventHook(kEventNoMoreHealth);
  return true;
}

void GetTransitionKind(CInstance*, int, RValue& out) {
  SetReal(out, g_GameGlobals.transition_kind);
}
bool SetTransitionKind(CInstance*, int, const RValue& v) {
  g_GameGlobals.transition_kind = Variable_ToInteger(v);
  return true;
}

void GetTransitionSteps(CInstance*, int, RValue& out) {
  SetReal(out, g_GameGlobals.transition_steps);
}
bool SetTransitionSteps(CInstance*, int, const RValue& v) {
  int steps = Variable_ToInteger(v);
  // Fewer than 1 step becomes 1: both 0 and -5 store 1.
  g_GameGlobals.transition_steps = steps < 1 ? 1 : steps;
  return true;
}

// One getter and setter pair is generated per bool member, chosen by the pointer-to-member
// template argument.
template <bool RGameGlobals::*Flag>
void GetFlag(CInstance*, int, RValue& out) {
  SetReal(out, g_GameGlobals.*Flag ? 1 : 0);
}
template <bool RGameGlobals::*Flag>
bool SetFlag(CInstance*, int, const RValue& v) {
  // The flag is true when the value converts to an integer of 1 or more.
  g_GameGlobals.*Flag = Variable_ToBoolean(v);
  return true;
}

bool SetShowScore(CInstance* self, int index, const RValue& v) {
  // Records that code set show_score, before storing the flag itself.
  g_GameGlobals.score_shown_by_code = true;
  return SetFlag<&RGameGlobals::show_score>(self, index, v);
}

template <VString RGameGlobals::*Text>
void GetText(CInstance*, int, RValue& out) {
  out = RValue::String(g_GameGlobals.*Text);
}
template <VString RGameGlobals::*Text>
bool SetText(CInstance*, int, const RValue& v) {
  // Stores the value's string part.
  g_GameGlobals.*Text = v.str;
  return true;
}

// --- error state ------------------------------------------------------------

void GetErrorOccurred(CInstance*, int, RValue& out) {
  SetReal(out, Error_State().error_occurred ? 1 : 0);
}
bool SetErrorOccurred(CInstance*, int, const RValue& v) {
  // The flag is stored through IsTrue of the value's real part.
  Error_State().error_occurred = IsTrue(v.val);
  return true;
}

void GetErrorLast(CInstance*, int, RValue& out) {
  // The error text is kept as UTF-8 and converted on every read and write.
  out = RValue::String(FromUtf8(Error_State().error_last));
}
bool SetErrorLast(CInstance*, int, const RValue& v) {
  Error_State().error_last = ToUtf8(v.str);
  return true;
}

// --- game, directories, clock, constants -----------------------------------

void GetGameId(CInstance*, int, RValue& out) { SetReal(out, Game().game_id); }
// room_first and room_last are asked of Game() on every read, never cached.
void GetRoomFirst(CInstance*, int, RValue& out) { SetReal(out, Game().RoomFirst()); }
void GetRoomLast(CInstance*, int, RValue& out) { SetReal(out, Game().RoomLast()); }

void GetTempDirectory(CInstance*, int, RValue& out) {
  out = RValue::String(FromUtf8(TempDir_Path()));
}

void GetWorkingDirectory(CInstance*, int, RValue& out) {
  // If current_path fails, the value reads as the empty string rather than raising an error.
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  out = RValue::String(FromUtf8(error ? std::string() : cwd.string()));
}

void GetProgramDirectory(CInstance*, int, RValue& out) {
  std::error_code error;
  // The program directory is the parent of the path that the Linux /proc/self/exe link gives; if
  // the link cannot be read, the value is the empty string.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  out = RValue::String(FromUtf8(error ? std::string() : exe.parent_path().string()));
}

void GetCurrentTime(CInstance*, int, RValue& out) {
  // Milliseconds from the steady clock, which never goes back. Its epoch is unspecified, so only
  // the difference between two reads means anything.
  auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  SetReal(out, static_cast<double>(
                   std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count()));
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  // localtime_r fills the caller's struct, so concurrent calls do not share the static result that
  // localtime returns.
  localtime_r(&now, &parts);
  return parts;
}

template <int std::tm::*Field, int Offset>
void GetDatePart(CInstance*, int, RValue& out) {
  // Each date part reads the clock again, so reading the minute and then the second may straddle a
  // change. Offset turns fields into the shown numbers: tm_mon 0 for January gives 1, tm_wday 0
  // for Sunday gives 1, and tm_year counts from 1900.
  SetReal(out, LocalNow().*Field + Offset);
}

template <int Value>
void GetFixed(CInstance*, int, RValue& out) {
  SetReal(out, Value);
}

// --- the table ---------------------------------------------------------------

// A name whose state another subsystem owns: reads 0 until bound.
void Placeholder(const char* name, bool is_array = false) {
  // Registered with no setter; the getter reads 0 until the owning subsystem binds its own.
  Variable_BuiltinAdd(name, ReadsZero, nullptr, is_array);
}

void Placeholders(std::initializer_list<const char*> names, bool is_array = false) {
  for (const char* name : names) Placeholder(name, is_array);
}

// Entries are made in call order, which fixes the table's order: argument_relative, argument0
// onward, argument, argument_count, then room and the rest.
void EnterGlobals() {
  Variable_BuiltinAdd("argument_relative", GetArgumentRelative, nullptr);
  EnterArgumentSlots<0>();
  Variable_BuiltinAdd("argument", GetArgumentArray, SetArgumentArray, true);
  Variable_BuiltinAdd("argument_count", GetArgumentCount, nullptr);
  Placeholder("room");
  Variable_BuiltinAdd("room_first", GetRoomFirst, nullptr);
  Variable_BuiltinAdd("room_last", GetRoomLast, nullptr);
  Variable_BuiltinAdd("transition_kind", GetTransitionKind, SetTransitionKind);
  Variable_BuiltinAdd("transition_steps", GetTransitionSteps, SetTransitionSteps);
  Variable_BuiltinAdd("score", GetScore, SetScore);
  Variable_BuiltinAdd("lives", GetLives, SetLives);
  Variable_BuiltinAdd("health", GetHealth, SetHealth);
  Variable_BuiltinAdd("game_id", GetGameId, nullptr);
  Variable_BuiltinAdd("working_directory", GetWorkingDirectory, nullptr);
  Variable_BuiltinAdd("temp_directory", GetTempDirectory, nullptr);
  Variable_BuiltinAdd("program_directory", GetProgramDirectory, nullptr);
  Placeholder("instance_count");
  // The true flag enters instance_id as an array, like the background and view groups below.
  Placeholder("instance_id", true);
  Placeholders({"room_width", "room_height", "room_caption", "room_speed", "room_persistent",
                "background_color", "background_showcolor"});
  Placeholders({"background_visible", "background_foreground", "background_htiled",
                "background_vtiled", "background_index", "background_blend", "background_x",
                "background_y", "background_xscale", "background_yscale", "background_hspeed",
                "background_vspeed", "background_alpha", "background_width",
                "background_height"},
               true);
  Placeholders({"view_enabled", "view_current"});
  Placeholders({"view_visible", "view_xview", "view_yview", "view_wview", "view_hview",
                "view_xport", "view_yport", "view_wport", "view_hport", "view_hborder",
                "view_vborder", "view_hspeed", "view_vspeed", "view_object", "view_angle"},
               true);
  Placeholders({"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
                "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite"});
  // Only show_score uses SetShowScore, so only a store to it is recorded as made by code.
  Variable_BuiltinAdd("show_score", GetFlag<&RGameGlobals::show_score>, SetShowScore);
  Variable_BuiltinAdd("show_lives", GetFlag<&RGameGlobals::show_lives>,
                      SetFlag<&RGameGlobals::show_lives>);
  Variable_BuiltinAdd("show_health", GetFlag<&RGameGlobals::show_health>,
                      SetFlag<&RGameGlobals::show_health>);
  Variable_BuiltinAdd("caption_score", GetText<&RGameGlobals::caption_score>,
                      SetText<&RGameGlobals::caption_score>);
  Variable_BuiltinAdd("caption_lives", GetText<&RGameGlobals::caption_lives>,
                      SetText<&RGameGlobals::caption_lives>);
  Variable_BuiltinAdd("caption_health", GetText<&RGameGlobals::caption_health>,
                      SetText<&RGameGlobals::caption_health>);
  Placeholder("fps");
  Variable_BuiltinAdd("current_time", GetCurrentTime, nullptr);
  Variable_BuiltinAdd("current_year", GetDatePart<&std::tm::tm_year, 1900>, nullptr);
  Variable_BuiltinAdd("current_month", GetDatePart<&std::tm::tm_mon, 1>, nullptr);
  Variable_BuiltinAdd("current_day", GetDatePart<&std::tm::tm_mday, 0>, nullptr);
  Variable_BuiltinAdd("current_weekday", GetDatePart<&std::tm::tm_wday, 1>, nullptr);
  Variable_BuiltinAdd("current_hour", GetDatePart<&std::tm::tm_hour, 0>, nullptr);
  Variable_BuiltinAdd("current_minute", GetDatePart<&std::tm::tm_min, 0>, nullptr);
  Variable_BuiltinAdd("current_second", GetDatePart<&std::tm::tm_sec, 0>, nullptr);
  Placeholders({"event_type", "event_number", "event_object", "event_action", "secure_mode",
                "debug_mode"});
  Variable_BuiltinAdd("error_occurred", GetErrorOccurred, SetErrorOccurred);
  Variable_BuiltinAdd("error_last", GetErrorLast, SetErrorLast);
  Variable_BuiltinAdd("vexlo_version", GetFixed<kVersion>, nullptr);
  Variable_BuiltinAdd("os_type", GetFixed<0>, nullptr);
  Variable_BuiltinAdd("os_device", GetFixed<0>, nullptr);
  Placeholder("display_aa");
}

void EnterInstanceVariables() {
  Placeholders({"x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed",
                "direction", "speed", "friction", "gravity", "gravity_direction",
                "object_index", "id"});
  // Every instance variable starts as a placeholder; alarm is entered as an array.
  Placeholder("alarm", true);
  Placeholders({"solid", "visible", "persistent", "depth", "bbox_left", "bbox_right",
                "bbox_top", "bbox_bottom", "sprite_index", "image_index", "image_speed",
                "image_alpha", "image_single", "image_number", "sprite_width", "sprite_height",
                "sprite_xoffset", "sprite_yoffset", "image_xscale", "image_yscale",
                "image_angle", "image_blend", "mask_index", "path_index", "path_position",
                "path_positionprevious", "path_speed", "path_scale", "path_orientation",
                "path_endaction", "timeline_index", "timeline_position", "timeline_speed",
                "timeline_running", "timeline_loop"});
}

}  // namespace

// Both conversions go through ToInt32 of the value's real part.
int Variable_ToInteger(const RValue& v) { return ToInt32(v.val); }

// Converted integers of 1 and above are true; 0 and negatives are false.
bool Variable_ToBoolean(const RValue& v) { return ToInt32(v.val) >= 1; }

// Only the game globals are reset; g_Arguments and the error state are left as they are.
void Variable_ResetGlobals() { g_GameGlobals = RGameGlobals(); }

void Variable_RegisterBuiltin() {
  // Globals are entered before instance variables, which keeps the table's fixed order.
  EnterGlobals();
  EnterInstanceVariables();
}
