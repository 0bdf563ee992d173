#pragma once
// Libraries a game may never need (sound, music, fonts, image decoders,
// video, the settings store) are opened on first use instead of by the
// loader at start-up: each keeps a table of the functions it calls, filled
// from the library the first time the table is asked for.
//
//   #define SQLITE_FUNCTIONS(X) X(sqlite3_open_v2) X(sqlite3_close)
//   VEXLO_SHARED_API(SqliteApi, SQLITE_FUNCTIONS, "libsqlite3.so.0")
//   ...
//   const SqliteApi* api = SqliteApi_Get();   // nullptr when unavailable
//   if (!api) report(SharedLibrary_LastError());
//   api->sqlite3_close(db);
//
// The library's headers give the types; the program is not linked with it.
#include <initializer_list>
#include <string>

class SharedLibrary {
public:
  // Tries each file name in turn; the handle stays open for the process.
  static SharedLibrary Open(std::initializer_list<const char*> names);
  bool IsOpen() const { return handle_ != nullptr; }
  void* Find(const char* symbol) const;
  template <class F> bool Bind(const char* symbol, F& function) const {
    void* found = Find(symbol);
    function = reinterpret_cast<F>(found);
    return found != nullptr;
  }

private:
  void* handle_ = nullptr;
};

// Why the last open or bind failed ("" when nothing failed).
std::string SharedLibrary_LastError();

// Writes "<what>: <why the last open failed>" on stderr, once for each
// what, for a subsystem that cannot work without its library.
void SharedLibrary_ReportMissing(const char* what);

// Whether a library of this file name is loaded in the process (for tests
// and benchmarks that check what start-up opened).
bool SharedLibrary_IsLoaded(const char* name);

#define VEXLO_SHARED_MEMBER(fn) decltype(&::fn) fn = nullptr;
#define VEXLO_SHARED_BIND(fn) ok = lib.Bind(#fn, table.fn) && ok;
#define VEXLO_SHARED_API(Type, LIST, ...)                                 \
  struct Type {                                                           \
    LIST(VEXLO_SHARED_MEMBER)                                             \
  };                                                                      \
  inline const Type* Type##_Get() {                                       \
    static const Type* const api = []() -> const Type* {                  \
      static Type table;                                                  \
      SharedLibrary lib = SharedLibrary::Open({__VA_ARGS__});             \
      if (!lib.IsOpen()) return nullptr;                                  \
      bool ok = true;                                                     \
      LIST(VEXLO_SHARED_BIND)                                             \
      return ok ? &table : nullptr;                                       \
    }();                                                                  \
    return api;                                                           \
  }
