// The interpreter's direct paths (reals read straight from leaves, pure
// expressions computed without temporaries, simple assignments into their
// slot, argument slots saved only where in use) give the same results,
// errors and error positions as the generic evaluation they stand in for.
#include <gtest/gtest.h>

#include "code/builtin_variables.h"
#include "code/code_exec.h"
#include "code/code_fast.h"
#include "code/code_main.h"
#include "code/code_tree.h"
#include "code_test_support.h"

using codetest::CodeTest;

namespace {

struct FastCase {
  const char* text;
  const char* expected;  // trace output, then "error: " + message on failure
};

class CodeFastPathTest : public CodeTest {
 public:
  void Check(const FastCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      codetest::Output().clear();
      Variable_GlobalsReset();
      self->i_vars.Clear();
      other->i_vars.Clear();
      EXPECT_EQ(Run(cases[i].text), cases[i].expected) << cases[i].text;
    }
  }
  // Column of the first error of text (run as a program).
  int ErrorColumn(const std::string& text) {
    Run(text);
    return CodeErrorState().column;
  }
};

TEST_F(CodeFastPathTest, CodeFastPathMixedKindsFallBack) {
  const FastCase cases[] = {
      // A pure expression meeting a string is evaluated generically.
      {"a = 'x'; b = 'y'; u = a + b; trace(u)", "xy\n"},
      {"a = 'x'; b = 2; u = a * b", "error: Wrong type of arguments to *."},
      {"a = 2; b = 'ab'; u = a * b; trace(u)", "abab\n"},
      {"a = 'x'; u = a == 1", "error: Cannot compare arguments."},
      {"a = 1; b = 0; u = a / b", "error: Division by 0."},
      {"a = 7; b = 0; u = a mod b", "error: Modulo by 0."},
      {"a = 1000000000000000000000000000000; b = a * a; c = b * b; u = c * c * c",
       "error: Arithmetic overflow in *."},
      {"a = 5; u = -a; v = !a; w = +a; trace(u, v, w)", "-5 0 5\n"},
      {"a = 0.5; u = ~a; trace(u)", "-1\n"},
      {"a = 'q'; u = !a", "error: Wrong type of arguments to unary operator."},
      // Locals: missing until assigned, then read directly.
      {"var i; u = i + 1", "error: Unknown variable i"},
      {"var i; i = 'a'; i += 'b'; trace(i)", "ab\n"},
      {"var i; i = 1; i += 'b'", "error: Wrong type of arguments to +."},
      {"var i; i = 3; i -= 1; i *= 4; i /= 2; i |= 1; i &= 5; i ^= 1; trace(i)", "4\n"},
      // Conditions and indices through both paths.
      {"a = 's'; if a trace(1)", "error: Expression expected"},
      {"a = 's'; while a trace(1)", "error: Boolean expression expected"},
      {"i = 2; u[i + 1] = 5; trace(u[3], u[i * 2 - 1])", "5 5\n"},
      {"i = 2; u[i, i + 1] = 5; trace(u[2, 3], u[i, 3])", "5 5\n"},
      {"i = 1; u[i] = 1; v = u[i - 2]", "error: Negative array index"},
      {"i = 16000; u[i * 2] = 1", "error: Array index >= 32000"},
      {"i = 'a'; u[1] = 1; v = u[i]", "error: Wrong type of array index"},
      {"i = 9; u[1] = 1; v = u[i]", "error: Unknown variable u or array index out of bounds"},
      {"u[1] = 'str'; i = 1; trace(u[i] + '!')", "str!\n"},
      // Scopes of simple variables: other, global and declared globals.
      {"other.k = 4; u = other.k * 2; trace(u)", "8\n"},
      {"global.g = 3; u = global.g + 1; trace(u)", "4\n"},
      {"x1 = 1; globalvar x1; x1 = 2; trace(x1, self.x1, global.x1)", "2 1 2\n"},
  };
  Check(cases, std::size(cases));
}

TEST_F(CodeFastPathTest, CodeFastPathErrorsAtTheRightOperand) {
  std::string text = "a = 'x'; b = 2; u = a * b";
  EXPECT_EQ(ErrorColumn(text), static_cast<int>(text.rfind('b')) + 1);
  text = "a = 2; b = 0; if (a / b) u = 1";
  EXPECT_EQ(ErrorColumn(text), static_cast<int>(text.rfind('b')) + 1);
  // A compound assignment reports at the assignment, which starts at its
  // target.
  text = "u = 1; u += 'x'";
  EXPECT_EQ(ErrorColumn(text), static_cast<int>(text.rfind('u')) + 1);
}

TEST_F(CodeFastPathTest, CodeFastPathUninitialisedAsZero) {
  Game().settings.code_flags = 1;
  const FastCase cases[] = {
      {"var i; u = i + 1; i += 2; trace(u, i)", "1 2\n"},
      {"u[2] = 1; i = 5; trace(u[i] + 1, w + 1)", "1 1\n"},
  };
  Check(cases, std::size(cases));
}

TEST_F(CodeFastPathTest, CodeFastPathArgumentSlotsInUseAreRestored) {
  AddScript("set_high", "argument9 = 'nine'; argument15 = 3; return argument0 + argument1");
  AddScript("read_all", "trace(argument0, argument1, argument2, argument3)");
  AddScript("outer", "u = set_high(1, 2); trace(u, argument2, argument9, argument15); read_all(7)");
  // The caller's slots 0..3 and the clear slots above come back unchanged.
  EXPECT_EQ(Run("outer(5, 6, 'two', 'three')"), "3 two 0 0\n7 0 0 0\n");
  for (int i = 0; i < RScriptArguments::kSlots; ++i) {
    EXPECT_EQ(g_Arguments.slot[i].kind, VALUE_REAL) << i;
    EXPECT_EQ(g_Arguments.slot[i].val, 0.0) << i;
    EXPECT_TRUE(g_Arguments.slot[i].str.empty()) << i;
  }
}

TEST_F(CodeFastPathTest, CodeFastPathReturnsPureValues) {
  AddScript("half", "return argument0 / 2");
  AddScript("text", "var t; t = argument0; return t");
  AddScript("broken", "return argument0 / 0");
  EXPECT_EQ(Eval("half(5) + half(1)"), "3");
  EXPECT_EQ(Eval("text('a') + text('b')"), "\"ab\"");
  EXPECT_EQ(Eval("broken(1)"), "error: Division by 0.");
}

TEST_F(CodeFastPathTest, CodeFastPathRecursionKeepsEachCallsArguments) {
  AddScript("fib", "if (argument0 < 2) return argument0; return fib(argument0 - 1) + fib(argument0 - 2)");
  AddScript("depth", "if (argument0 <= 0) return argument1; return depth(argument0 - 1, argument1 + '.') + argument1");
  EXPECT_EQ(Eval("fib(15)"), "610");
  // Each call has locals of its own.
  AddScript("sum", "var t, r; t = argument0; if (t <= 0) return 0; r = sum(t - 1); return r + t");
  EXPECT_EQ(Eval("sum(10)"), "55");
  // Deep enough that the argument frames fill several chunks, twice over.
  EXPECT_EQ(Eval("sum(300) + sum(299)"), "90000");
  EXPECT_EQ(Eval("depth(3, 'a')"), "\"a...a..a.a\"");
}

// Removes every compiled form, so the tree runs on the generic paths only.
void StripCompiled(RToken& node) {
  node.fast.form.reset();
  for (RToken& child : node.items) StripCompiled(child);
}

// Runs text once with its compiled forms and once without them, from the
// same variables, and expects the same trace, error, error position and
// variables both times.
class CodeCompiledFormTest : public CodeTest {
 public:
  std::string RunBoth(const std::string& text, int64_t budget = -1) {
    std::string results[2];
    int columns[2] = {0, 0};
    for (int plain = 0; plain < 2; ++plain) {
      codetest::Output().clear();
      Variable_GlobalsReset();
      g_Arguments.Reset();
      self->i_vars.Clear();
      other->i_vars.Clear();
      RCodeCompileError error;
      std::unique_ptr<CCode> code = Code_CompileText(codetest::W(text), CODE_PROGRAM, &error);
      if (code == nullptr) return "compile error: " + error.message;
      if (plain) StripCompiled(code->i_token);
      RValue result;
      Code_SetStepBudget(budget);
      bool ok = Code_Run(*code, self, other, result);
      Code_SetStepBudget(-1);
      results[plain] = codetest::Output() + (ok ? "" : "error: " + CodeErrorState().message);
      columns[plain] = ok ? 0 : CodeErrorState().column;
      RValue u;
      if (self->i_vars.GetVar(Variable_Index("u"), 0, u)) results[plain] += " u=" + ToUtf8(ValueText(u));
    }
    EXPECT_EQ(results[0], results[1]) << text;
    EXPECT_EQ(columns[0], columns[1]) << text;
    return results[0];
  }
};

TEST_F(CodeCompiledFormTest, StatementsMatchTheGenericPaths) {
  const FastCase cases[] = {
      // Loops with break, continue and exit in every kind of loop.
      {"var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (i == 3) continue; if (i == 7) break; s += i; } u = s",
       " u=18"},
      {"var i; i = 0; while (i < 5) { i += 1; if (i == 4) exit; } u = i", ""},
      {"var i; i = 0; do { i += 2; } until (i >= 7) u = i", " u=8"},
      {"var n; n = 0; repeat (4.5) n += 1; u = n", " u=4"},
      {"var n; n = 0; repeat ('a') n += 1", "error: Repeat count must be a number"},
      {"u = 0; repeat (-3) u += 1", " u=0"},
      // A condition or value that turns into a string half way.
      {"var i; i = 0; u = 0; while (i < 3) { u += 1; if (u == 2) i = 'x'; else i += 1; }",
       "error: Cannot compare arguments. u=2"},
      {"var c; c = 1; u = 0; while (c) { u += 1; if (u == 3) c = 's'; }", "error: Boolean expression expected u=3"},
      {"var c; c = 1; u = 0; for (c = 1; c; u += 1) if (u == 2) c = 's';", "error: Expression expected u=3"},
      {"u = 1; repeat (3) u *= 'a'", "error: Wrong type of arguments to *. u=a"},
      // Assignments of every shape: plain, compound, strings, arrays.
      {"u = 2; u += 3; u -= 1; u *= 5; u /= 4; trace(u)", "5\n u=5"},
      {"u = 7; u |= 8; u &= 12; u ^= 1; trace(u)", "13\n u=13"},
      {"var a; a[2] = 5; a[1, 3] = 7; u = a[2] + a[1, 3]", " u=12"},
      {"var i; for (i = 0; i < 4; i += 1) v[i] = i * i; u = v[3] + v[2]", " u=13"},
      {"v[1] = 1; u = v[1 - 3]", "error: Negative array index"},
      // Indices round halves to even, at both ends of the range too.
      {"var h; h = 0.5; v[h] = 1; h = 1.5; v[h] = 2; h = 2.5; v[h] += 3; u = v[0] * 100 + v[2] * 10 + v[1]",
       " u=150"},
      {"var h; h = -0.5; v[h] = 4; h = 31999.4; v[h] = 5; u = v[0] + v[31999]", " u=9"},
      {"var h; h = 31999.5; v[h] = 1", "error: Array index >= 32000"},
      {"var h; h = -0.6; v[1] = 1; u = v[h]", "error: Negative array index"},
      {"var h, k; h = 1.5; k = 0.5; w[2, 0] = 7; u = w[h, k]", " u=7"},
      {"var i; i = 'k'; v[i] = 1", "error: Wrong type of array index"},
      {"v[2] = 'a'; u = v[2] + 'b'", " u=ab"},
      {"u = 1; u /= 0", "error: Division by 0. u=1"},
      {"var k; k += 1", "error: Unknown variable k"},
      // Builtin fields of self: read directly, stored through their setters.
      {"x = 5; x += 2; y = x * 2; hspeed = 3; u = x + y + speed + self.x", " u=31"},
      {"direction = 90; speed = 2; u = round(vspeed) + hspeed", " u=-2"},
      {"x = 1; x /= 0", "error: Division by 0."},
      {"var l; l = 2; h = 3; x = 1; x += h; x *= l; y = h; u = x + y", " u=11"},
      {"h = 'a'; x = 1; x += h", "error: Wrong type of arguments to +."},
      {"x = 4; with (other) x = 9; u = x + other.x", " u=13"},
      // Statements the compiled form hands to the interpreter.
      {"u = 0; with (self) { u += 2; } switch (u) { case 2: u = 'two'; break; default: u = 0; }", " u=two"},
      {"globalvar g; g = 4; u = g * 2; global.h = 1; u += global.h", " u=9"},
      {"other.w = 3; u = other.w; other.w += u; u = other.w", " u=6"},
      // Locals in their slots and through a designator computed at run time.
      {"var i; i = 5; d = -7; u = d.i; d.i += 1; u += i", " u=11"},
      {"d = -7; d.z = 4; d.z *= 2; u = d.z", " u=8"},
      {"d = -7; u = d.i; var i;", "error: Unknown variable i"},
      {"var a; a[3] = 2; d = -7; d.a[1] = 5; u = a[3] + a[1] + a[2] + a", " u=7"},
      // Fields of self and arguments compared with constants.
      {"x = 700; if (x > 640) x = 0; y = 3; if (y <= 2) y = 1; u = x + y", " u=3"},
      {"argument0 = 'a'; u = 0; if (argument0 < 2) u = 1", "error: Cannot compare arguments. u=0"},
      {"argument1 = 4; u = argument1 * 2 - 1", " u=7"},
      // Early returns: taken, not taken, and conditions that fail.
      {"argument0 = 1; u = 1; if (argument0 < 2) return argument0; u = 2", " u=1"},
      {"var t; t = 3; u = 1; if (t <= 2) return t; u = 2", " u=2"},
      {"argument0 = 'a'; u = 1; if (argument0 < 2) return 1; u = 2", "error: Cannot compare arguments. u=1"},
      {"var t; u = 1; if (t == 0) return 0; u = 2", "error: Unknown variable t u=1"},
      // Remainders by whole constants, up to the largest whole operands.
      {"var a; a = 4503599627370495; u = a mod 7 + (-a) mod 7 + (a - 1) mod 4503599627370494", " u=0"},
      {"var a, b; a = 17; b = 2.5; u = a mod -5 + (-a) mod 5 + b mod 2 + (a * a) mod 1", " u=0.50"},
      {"var a; a = 9007199254740991; u = a mod 1000007 - 9007199254740991 mod 1000007", " u=0"},
      // The sign of a zero remainder shows in arctan2: +0 for -0 mod 7.
      {"var z; z = 0; z = -z; u = round(arctan2(z mod 7, -1)) * 10 + round(arctan2(z, -1))", " u=27"},
      {"var i, s; s = 1; for (i = 0; i < 3000; i += 1) s = (s * 7919 - i * 104729) mod 999983; u = s",
       " u=-119038"},
      // Values from calls and other impure expressions stored or combined.
      {"var t; t = string_copy('hello', 2, 3); t += 'x'; u = t", " u=ellx"},
      {"u = 'a'; u += string_upper('b'); u += string_length(u)", "error: Wrong type of arguments to +. u=aB"},
      {"var k; k += abs(-2)", "error: Unknown variable k"},
      {"u = 1; u *= sqrt(16); u -= abs(-1); u |= round(8.2)", " u=11"},
      {"globalvar gg; gg = string_length('abc'); gg += string_length('de'); u = gg + global.gg", " u=10"},
      // Counted loops: up and down, a local bound, a counter the body changes.
      {"var i, n; n = 4; u = 0; for (i = 0; i <= n; i += 1) u += i", " u=10"},
      {"var i; u = 0; for (i = 10; i > 0; i -= 3) u = u * 10 + i", " u=10741"},
      {"var i; u = 0; for (i = 0; i < 9; i += 1) { u += 1; i += 2; }", " u=3"},
      {"var i; u = 0; for (i = 0; i < 3; i += 1) { u += 1; if (i == 1) i = 'x'; }",
       "error: Wrong type of arguments to +. u=2"},
      {"var i; u = 0; for (i = 0; i != 3; i += 1) { u += 1; if (i == 1) i = 'x'; }",
       "error: Wrong type of arguments to +. u=2"},
      {"var s, i; s = 0; for (i = -5; i < 6; i += 1) s = s * 3 + i mod 4; u = s", " u=-83672"},
  };
  for (const FastCase& c : cases) EXPECT_EQ(RunBoth(c.text), c.expected) << c.text;
}

TEST_F(CodeCompiledFormTest, CallsAndOtherValuesMatchTheGenericPaths) {
  AddScript("twice", "return argument0 * 2");
  AddScript("bang", "return argument0 + '!'");
  AddScript("count", "u += 1");
  AddScript("seti", "var i; for (i = 0; i < 5; i += 1) {} return i");
  AddScript("readi", "var i; return i + 1");
  AddScript("loopi", "var i, j; for (j = 0; i < 3; i += 1) {} return j");
  const FastCase cases[] = {
      // Operators over calls and strings, left operand first.
      {"u = 'a' + string_upper('b') + string(1 + 2)", " u=aB3"},
      {"u = 2 * abs(-3) - sqrt(16) + twice(twice(1))", " u=6"},
      {"u = string_length('ab') * 'x' + string(true)", " u=xx1"},
      {"u = string_length('ab') - 'x'", "error: Wrong type of arguments to -."},
      {"u = bang('a') + bang(twice(1))", "error: Wrong type of arguments to +."},
      {"u = 0; u = twice(u + 1) + count() + count()", " u=2"},
      // Errors in arguments end the call before it runs.
      {"u = 0; u = abs(v) + count()", "error: Unknown variable v u=0"},
      {"u = 0; z = 0; u = count() + abs(1 / z)", "error: Division by 0. u=1"},
      {"u = 1; u += twice('a')", "error: Wrong type of arguments to *. u=1"},
      // A run's locals do not exist until stored, whatever ran in their
      // slots before.
      {"u = seti(); u += readi()", "error: Unknown variable i u=5"},
      {"u = seti(); u += loopi()", "error: Unknown variable i u=5"},
      // Calls as statements and returned values.
      {"u = 0; count(); twice(4); count(); exit", " u=2"},
      {"u = string_copy(string_upper('hello'), 2, 3) + string(twice(2)); return twice(u)",
       "error: Wrong type of arguments to *. u=ELL4"},
  };
  for (const FastCase& c : cases) EXPECT_EQ(RunBoth(c.text), c.expected) << c.text;
  EXPECT_EQ(RunBoth("u = 0; while (1) u += twice(1);", 5), "error: Step budget exhausted. u=4");
}

TEST_F(CodeCompiledFormTest, RemaindersMatchWithAndWithoutFusedArithmetic) {
  const FastCase cases[] = {
      {"var a; a = 4503599627370495; u = a mod 7 + (-a) mod 7 + (a - 1) mod 4503599627370494", " u=0"},
      {"var a, b; a = 17; b = 2.5; u = a mod -5 + (-a) mod 5 + b mod 2 + (a * a) mod 1", " u=0.50"},
      {"var z; z = 0; z = -z; u = round(arctan2(z mod 7, -1)) * 10 + round(arctan2(z, -1))", " u=27"},
      {"var i, s; s = 1; for (i = 0; i < 3000; i += 1) s = (s * 7919 - i * 104729) mod 999983; u = s",
       " u=-119038"},
  };
  const bool fused = Code_FusedArithmetic();  // false where the processor lacks it
  for (bool use : {false, fused}) {
    Code_FusedArithmetic() = use;
    for (const FastCase& c : cases) EXPECT_EQ(RunBoth(c.text), c.expected) << c.text << " fused " << use;
  }
  Code_FusedArithmetic() = fused;
}

TEST_F(CodeCompiledFormTest, LoopsSpendTheStepBudget) {
  EXPECT_EQ(RunBoth("u = 0; while (1) u += 1;", 5), "error: Step budget exhausted. u=5");
  EXPECT_EQ(RunBoth("for (u = 0; 1; u += 1) {}", 3), "error: Step budget exhausted. u=3");
  EXPECT_EQ(RunBoth("u = 0; do u += 1; until (0)", 4), "error: Step budget exhausted. u=4");
  EXPECT_EQ(RunBoth("u = 0; repeat (10) u += 1;", 2), "error: Step budget exhausted. u=2");
}

}  // namespace
