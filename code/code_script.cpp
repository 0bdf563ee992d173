// code_script.cpp: compiled scripts, the script call with its argument
// slots and count check, and execute_string, execute_file, script_execute.
#include "code/code_script.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_variables.h"
#include "code/code_error.h"
#include "code/code_errortext.h"
#include "code/code_exec.h"
#include "code/code_function.h"
#include "code/code_game.h"
#include "common/support_file.h"

// Indexed by script index and grown on demand by CompileScript, so a script that never compiled
// has a null slot.
std::vector<std::unique_ptr<RCompiledScript>> g_CompiledScripts;

namespace {

// The argument frame's capacity: direct script calls keep up to 16 values, but the builtins below
// keep at most 15, since their first argument is the code, file or script index.
constexpr int kArgumentSlots = 16;


// Compiles script index into the table; false (error recorded) on failure.
bool CompileScript(int index) {
  const VString* text = CodeGame_ScriptText(index);
  if (text == nullptr) return false;
  // Grows the table to index + 1; for example, index 7 on a table of 3 makes 8 entries, and the
  // new ones are null.
  if (static_cast<size_t>(index) >= g_CompiledScripts.size()) g_CompiledScripts.resize(static_cast<size_t>(index) + 1);
  auto& slot = g_CompiledScripts[static_cast<size_t>(index)];
  if (slot == nullptr) slot = std::make_unique<RCompiledScript>();
  RCompiledScript& entry = *slot;
  entry.name = ToUtf8(CodeGame_ScriptName(index));
  // Compiles into a separate object and moves it in only on success, so after a failure the
  // entry's code stays as it was (null for a new entry) and Code_CompileScriptCode tries again on
  // the next use.
  auto code = std::make_unique<CCode>(*text, false);
  if (!code->Compile()) return false;
  entry.code = std::move(code);
  return true;
}

// A new frame holding args[0..n-1].
void FillFrame(ArgumentFrame& frame, const RValue* args, int n) {
  // Copies only the first n slots; the rest of the frame keeps whatever it held when it was built.
  for (int i = 0; i < n; ++i) frame[i] = args[i];
}

// Compiles text as a program and runs it as an action with the extra
// arguments in the slots; a compile error is reported with the prefix.
void RunText(const VString& text, const char* prefix, RValue& result, CInstance* self,
             CInstance* other, const RValue* args, int n) {
  CCode code(text, false);
  if (!code.Compile()) {
    Error_Show_Action(std::string(prefix) + "\r" + CodeErrorState().text, false);
    CodeError_Clear();
    return;
  }
  ArgumentFrame frame;
  // At most 15 extra arguments are passed on, matching kArgumentSlots - 1.
  n = std::min(n, kArgumentSlots - 1);
  FillFrame(frame, args, n);
  ArgumentScope scope(frame, n, nullptr);
  RValue value;
  Code_RunAction(code, self, other, value);
  result = std::move(value);
}

// Strings are used as they are; any other kind is turned into its text through ValueText.
VString TextArgument(const RValue& v) { return v.kind == VALUE_STRING ? v.str : ValueText(v); }

void F_ExecuteString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  // With no argument the result keeps the real 0 that every builtin call starts with.
  if (argc < 1) return;
  RunText(TextArgument(args[0]), "COMPILATION ERROR in string to be executed", result, self, other,
          args + 1, argc - 1);
}

// The file's lines, each followed by a carriage return; false when the file
// cannot be read.
bool ReadLines(const VString& name, VString& text) {
  std::string path = ToUtf8(name);
  // Backslashes become forward slashes before the path is read.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<uint8_t> bytes;
  if (!File_ReadAll(path, bytes)) return false;
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t i = 0;
  while (i < all.size()) {
    size_t end = all.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = all.size();
    text += FromUtf8(all.substr(i, end - i));
    text += u'\r';
    i = end;
    if (i < all.size() && all[i] == '\r') ++i;
    // CR, LF and CRLF each end one line. For example, "a\r\nb\n" becomes "a\rb\r": the CR at 1 is
    // skipped, then the LF at 2 because a CR comes before it, then the final LF because the line
    // ended on it (end == i).
    if (i < all.size() && all[i] == '\n' && (i == 0 || all[i - 1] == '\r' || end == i)) ++i;
  }
  return true;
}

void F_ExecuteFile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc < 1) return;
  VString text;
  // A file that cannot be read is silently ignored: no error is shown and the result is left
  // unchanged.
  if (!ReadLines(TextArgument(args[0]), text)) return;
  RunText(text, "COMPILATION ERROR in file to be executed", result, self, other, args + 1, argc - 1);
}

void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc < 1) return;
  int64_t index;
  // The index must be a real that TryRound accepts, within 0..INT32_MAX, naming an existing
  // script; anything else is reported as a non-existing script.
  if (args[0].kind != VALUE_REAL || !TryRound(args[0].val, index) || index < 0 || index > INT32_MAX ||
      !CodeGame_ScriptExists(static_cast<int>(index))) {
    Error_Show_Action("Trying to execute non-existing script.", false);
    return;
  }
  RValue value;
  bool ok = Code_CallScript(static_cast<int>(index), self, other, value, true, args + 1,
                            std::min(argc - 1, kArgumentSlots - 1));
  // The recorded error is shown and cleared only when one was set; the result still takes the
  // value the call left.
  if (!ok && CodeErrorState().flag) {
    Error_Show_Action(CodeErrorState().text, false);
    CodeError_Clear();
  }
  result = std::move(value);
}

}  // namespace

bool Code_CompileScripts() {
  // Starts from an empty table, so every script is compiled again from scratch.
  g_CompiledScripts.clear();
  for (int i = 0; i < CodeGame_ScriptCount(); ++i) {
    if (!CodeGame_ScriptExists(i)) continue;
    if (!CompileScript(i)) {
      Error_Show("COMPILATION ERROR in Script: " + ToUtf8(CodeGame_ScriptName(i)) + "\r" +
                     CodeErrorState().text,
                 true);
      CodeError_Clear();
      return false;
    }
  }
  return true;
}

void Code_ClearScripts() { g_CompiledScripts.clear(); }

const CCode* Code_CompileScriptCode(int index, const std::string** name) {
  // On success *name is set; on failure it is left as it was.
  if (!CodeGame_ScriptExists(index)) return nullptr;
  size_t i = static_cast<size_t>(index);
  if (i >= g_CompiledScripts.size() || g_CompiledScripts[i] == nullptr || g_CompiledScripts[i]->code == nullptr) {
    if (!CompileScript(index)) return nullptr;
  }
  *name = &g_CompiledScripts[i]->name;
  return g_CompiledScripts[i]->code.get();
}

bool Code_CallScript(int s, CInstance* self, CInstance* other, RValue& result, bool check,
                     const RValue* args, int n) {
  ArgumentFrame frame;
  n = std::min(n, kArgumentSlots);
  FillFrame(frame, args, n);
  return Code_CallScriptFrame(s, self, other, result, check, frame, n);
}

void Code_RegisterScriptFunctions() {
  // All three are entered together, so finding the first one means the whole set is already
  // registered.
  if (Function_Find("execute_string") >= 0) return;
  Function_Add("execute_string", F_ExecuteString, -1);
  Function_Add("execute_file", F_ExecuteFile, -1);
  Function_Add("script_execute", F_ScriptExecute, -1);
}
