// alarm_clocks.h: the 12 alarm clocks of an instance (-1 = off, 0 or more
// = armed), with a process-wide count per alarm number of the live records
// whose clock is armed, so the alarm walk of a number can be skipped while
// no clock of that number is armed. Construction, copies, assignments,
// setting and destruction keep the counts; they cover every record (any
// room, active or not), so a count is never 0 while a clock is armed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class RAlarmClocks {
 public:
  static constexpr size_t kCount = 12;

  RAlarmClocks() { values_.fill(-1); }
  RAlarmClocks(const RAlarmClocks& other) : values_(other.values_) { CountAll(1); }
  ~RAlarmClocks() { CountAll(-1); }
  RAlarmClocks& operator=(const RAlarmClocks& other) {
    for (size_t i = 0; i < kCount; ++i) Set(i, other.values_[i]);
    return *this;
  }

  int32_t operator[](size_t i) const { return values_[i]; }
  void Set(size_t i, int32_t value) {
    armed_[i] += static_cast<ptrdiff_t>(value >= 0) - static_cast<ptrdiff_t>(values_[i] >= 0);
    values_[i] = value;
  }
  const int32_t* begin() const { return values_.data(); }
  const int32_t* end() const { return values_.data() + kCount; }

  // The live records whose clock i is armed.
  static size_t Armed(size_t i) { return static_cast<size_t>(armed_[i]); }

 private:
  void CountAll(ptrdiff_t sign) {
    for (size_t i = 0; i < kCount; ++i)
      if (values_[i] >= 0) armed_[i] += sign;
  }

  std::array<int32_t, kCount> values_;
  static inline std::array<ptrdiff_t, kCount> armed_{};
};
