/*
 * Opens shared libraries with dlopen and looks up their functions with dlsym, keeping the text of
 * the latest failure in one process-wide string under a mutex. SharedLibrary_ReportMissing prints
 * that text once for each subsystem, and SharedLibrary_IsLoaded walks the loaded objects to match
 * a file name.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex g_errorLock;
std::string g_lastError;

void SetError(std::string text) {
  std::lock_guard<std::mutex> hold(g_errorLock);
  g_lastError = std::move(text);
}

}  // namespace

SharedLibrary SharedLibrary::Open(std::initializer_list<const char*> names) {
  SharedLibrary lib;
  std::string tried;
  for (const char* name : names) {
    // RTLD_NOW resolves every symbol at open, so an unusable file fails here and the next name is
    // tried.
    lib.handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (lib.handle_) return lib;
    const char* why = dlerror();
    // Two failures read "first; second".
    tried += tried.empty() ? "" : "; ";
    tried += why ? why : name;
  }
  SetError("Cannot open the library " + std::string(names.size() ? *names.begin() : "") + ": " + tried);
  return lib;
}

void* SharedLibrary::Find(const char* symbol) const {
  if (!handle_) return nullptr;
  dlerror();
  void* found = dlsym(handle_, symbol);
  if (!found) SetError(std::string("The library lacks the function ") + symbol);
  return found;
}

std::string SharedLibrary_LastError() {
  std::lock_guard<std::mutex> hold(g_errorLock);
  return g_lastError;
}

void SharedLibrary_ReportMissing(const char* what) {
  static std::mutex lock;
  static std::set<std::string> reported;
  // The error is copied before this function's own lock is taken, so the two mutexes are never
  // held together.
  const std::string why = SharedLibrary_LastError();
  std::lock_guard<std::mutex> hold(lock);
  if (!reported.insert(what).second) return;
  std::fprintf(stderr, "%s: %s\n", what, why.empty() ? "a library is missing" : why.c_str());
  std::fflush(stderr);
}

bool SharedLibrary_IsLoaded(const char* name) {
  struct Search { const char* name; bool found; } search{name, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const char* path = info->dlpi_name ? info->dlpi_name : "";
        const char* base = std::strrchr(path, '/');
        base = base ? base + 1 : path;
        // Only the part after the last '/' is compared, so "/usr/lib/libx.so.0" matches
        // "libx.so.0"; returning 1 stops the walk.
        if (std::strcmp(base, s->name) == 0) s->found = true;
        return s->found ? 1 : 0;
      },
      &search);
  return search.found;
}
