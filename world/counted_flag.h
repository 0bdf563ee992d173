// counted_flag.h: a Boolean field that keeps a process-wide count of the
// live records in which it is set, so a walk over all records that only has
// work for set flags can be skipped while the count is 0. Construction,
// copies, assignments and destruction keep the count; it covers every
// record (any room, active or not), so it never says 0 while a flag is set.
#pragma once

#include <cstddef>

template <class Tag>
class TCountedFlag {
 public:
  TCountedFlag() = default;
  TCountedFlag(bool value) : value_(value) { count_ += value_ ? 1 : 0; }
  TCountedFlag(const TCountedFlag& other) : TCountedFlag(other.value_) {}
  ~TCountedFlag() { count_ -= value_ ? 1 : 0; }

  TCountedFlag& operator=(const TCountedFlag& other) { return *this = other.value_; }
  TCountedFlag& operator=(bool value) {
    if (value != value_) value ? ++count_ : --count_;
    value_ = value;
    return *this;
  }
  operator bool() const { return value_; }

  // The live records with the flag set.
  static size_t Count() { return count_; }

 private:
  bool value_ = false;
  static inline size_t count_ = 0;
};
