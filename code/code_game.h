// code_game.h: what the compiler and interpreter read from the loaded game
// and from neighbouring subsystems: the code flags, the script table, and the
// hooks through which extension functions are found and called.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/value.h"

class CInstance;

// The loaded game's code flags, read in place on every script call.
extern const int32_t& g_CodeGameFlags;
// Bit 0 of the game's code flags: a missing variable reads as the real 0.
inline bool CodeGame_UninitialisedAsZero() { return (g_CodeGameFlags & 1) != 0; }
// Bit 1: script argument counts are checked.
inline bool CodeGame_StrictArguments() { return (g_CodeGameFlags & 2) != 0; }

// Scripts of the game: -1 when no script has the name.
int CodeGame_ScriptFind(std::string_view name);
bool CodeGame_ScriptExists(int index);
int CodeGame_ScriptCount();
const VString* CodeGame_ScriptText(int index);  // null when missing
VString CodeGame_ScriptName(int index);         // "<undefined>" when missing

// Extension functions (wired by the extension subsystem; null: none).
// Find gives the extension function index or -1; the count is the declared
// argument count; Call runs it and returns false on failure (the error text
// is recorded through CodeError_SetText by the caller's convention).
extern int (*Code_ExtensionFindHook)(std::string_view name);
extern int (*Code_ExtensionArgCountHook)(int index);
extern bool (*Code_ExtensionCallHook)(int index, CInstance* self, CInstance* other, int argc,
                                      RValue* args, RValue& result);
