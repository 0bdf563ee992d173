// variable_class.h: CVariableList, the container of user variables of an
// instance, of the global variables and of one run's locals. Entries are kept
// in order of creation and looked up from the last to the first; each entry
// holds the value at array position 0 and rows of further array elements
// (position p > 0 is row p div 32000, column p mod 32000).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/value.h"

class CStream;

constexpr int32_t kArrayRowSize = 32000;

struct RVariable {
  int32_t ind = 0;
  RValue simplevalue;
  std::vector<std::vector<RValue>> value;
};

class CVariableList {
 public:
  std::vector<RVariable> v_vars;
  // False once a loaded stream held one index twice; lookups then always
  // scan, so the last such entry keeps winning.
  bool v_unique = true;

  int32_t v_numb() const { return static_cast<int32_t>(v_vars.size()); }
  void Create() { Clear(); }
  void Clear() {
    v_vars.clear();
    v_unique = true;
  }
  void Assign(const CVariableList& other) {
    v_vars = other.v_vars;
    v_unique = other.v_unique;
  }
  void Destroy() { Clear(); }

  // The entry of variable var_ind, or null.
  RVariable* Find(int32_t var_ind);
  const RVariable* Find(int32_t var_ind) const;
  // Find with a caller-kept position hint (a syntax-tree node's cache):
  // the hinted entry when it holds var_ind, else a scan that updates hint.
  // A hint is the entry's byte offset, only ever set here (0 at first), so
  // the hot path needs no multiplication or division by the entry size.
  RVariable* FindHinted(int32_t var_ind, int32_t& hint) {
    const char* begin = reinterpret_cast<const char*>(std::to_address(v_vars.begin()));
    size_t bytes = static_cast<size_t>(reinterpret_cast<const char*>(std::to_address(v_vars.end())) - begin);
    size_t at = static_cast<uint32_t>(hint);
    if (at < bytes) [[likely]] {
      RVariable* var = reinterpret_cast<RVariable*>(const_cast<char*>(begin) + at);
      if (var->ind == var_ind && v_unique) [[likely]] return var;
    }
    RVariable* var = Find(var_ind);
    if (var != nullptr) hint = HintOf(var);
    return var;
  }
  // The hint of an entry of this list.
  int32_t HintOf(const RVariable* var) const {
    return static_cast<int32_t>(reinterpret_cast<const char*>(var) -
                                reinterpret_cast<const char*>(std::to_address(v_vars.begin())));
  }
  // Slot and Ref through FindHinted.
  RValue* SlotHinted(int32_t var_ind, int32_t arr_ind, int32_t& hint) {
    RVariable* var = FindHinted(var_ind, hint);
    return var == nullptr ? nullptr : CellAt(*var, arr_ind);
  }
  RValue& RefHinted(int32_t var_ind, int32_t arr_ind, int32_t& hint);
  // The stored value at array position arr_ind, or null when the variable,
  // the row or the column is missing.
  const RValue* Slot(int32_t var_ind, int32_t arr_ind) const;
  // The value at arr_ind, created (rows and columns filled with the real 0)
  // when missing.
  RValue& Ref(int32_t var_ind, int32_t arr_ind);

  void SetVar(int32_t var_ind, int32_t arr_ind, const RValue& val) { Ref(var_ind, arr_ind) = val; }
  // Missing values read as the real 0 (and true) when uninitialised
  // variables count as 0 (code flag bit 0).
  bool GetVar(int32_t var_ind, int32_t arr_ind, RValue& val) const;
  void Init(int32_t var_ind);

  void SaveToStream(CStream& stream) const;
  void LoadFromStream(CStream& stream);

  // The bytes a vector's elements take.
  template <typename T>
  static size_t Bytes(const std::vector<T>& v) {
    return static_cast<size_t>(reinterpret_cast<const char*>(std::to_address(v.end())) -
                               reinterpret_cast<const char*>(std::to_address(v.begin())));
  }
  // Array position arr_ind (> 0) of var, or null when missing.
  static const RValue* Cell(const RVariable& var, int32_t arr_ind) {
    size_t row = static_cast<size_t>(arr_ind / kArrayRowSize);
    size_t column = static_cast<size_t>(arr_ind % kArrayRowSize);
    if (row >= var.value.size() || column >= var.value[row].size()) return nullptr;
    return &var.value[row][column];
  }
  // Array position arr_ind of var, created when missing.
  static RValue& MakeCell(RVariable& var, int32_t arr_ind);
  // Cell or, for position 0, the simple value.
  static RValue* CellAt(RVariable& var, int32_t arr_ind) {
    if (arr_ind == 0) return &var.simplevalue;
    return const_cast<RValue*>(Cell(var, arr_ind));
  }
  // CellAt and MakeCell of position row * kArrayRowSize + column, for
  // 0 <= column < kArrayRowSize, without dividing the position again.
  static RValue* CellAt(RVariable& var, int32_t row, int32_t column) {
    if ((row | column) == 0) return &var.simplevalue;
    // Bounds in bytes: no division by the entry sizes.
    const size_t r = static_cast<size_t>(row), c = static_cast<size_t>(column);
    if (r * sizeof(var.value[0]) >= Bytes(var.value)) return nullptr;
    std::vector<RValue>& cells = var.value[r];
    return c * sizeof(RValue) < Bytes(cells) ? &cells[c] : nullptr;
  }
  static RValue& MakeCell(RVariable& var, int32_t row, int32_t column) {
    RValue* cell = CellAt(var, row, column);
    return cell != nullptr ? *cell : MakeCell(var, row * kArrayRowSize + column);
  }
};
