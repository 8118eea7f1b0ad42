// Mail on POSIX systems: the desktop's xdg-email program, found on PATH and
// started directly (never through a shell) with
//   xdg-email --subject ADDRESS mailto:ADDRESS
// The reader waits for it to return.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

extern char** environ;

namespace {

constexpr char kMailProgram[] = "xdg-email";
constexpr int32_t kProgramPathSize = 4096;
// "mailto:" and the address, or the subject with its guard byte.
constexpr int32_t kArgumentSize = 8 + kPathSize;

bool isExecutableFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

// The first executable xdg-email in a folder of PATH, into `out`.  Folders
// too long for the buffer are passed over; an empty folder means the current
// one, as for the shell.
bool findMailProgram(char* out) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const int32_t nameLength = static_cast<int32_t>(sizeof kMailProgram) - 1;
  const char* p = path;
  for (;;) {
    const char* end = std::strchr(p, ':');
    if (end == nullptr) end = p + std::strlen(p);
    int32_t length = static_cast<int32_t>(end - p);
    const char* folder = p;
    if (length == 0) {
      folder = ".";
      length = 1;
    }
    if (length + 1 + nameLength < kProgramPathSize) {
      std::memcpy(out, folder, static_cast<size_t>(length));
      out[length] = '/';
      std::memcpy(out + length + 1, kMailProgram, static_cast<size_t>(nameLength) + 1);
      if (isExecutableFile(out)) return true;
    }
    if (*end == '\0') return false;
    p = end + 1;
  }
}

// Joins `a` and `b` into `out`; false when they do not fit.
bool join(char* out, int32_t capacity, const char* a, const char* b) {
  const size_t na = std::strlen(a);
  const size_t nb = std::strlen(b);
  if (na + nb + 1 > static_cast<size_t>(capacity)) return false;
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb + 1);
  return true;
}

}  // namespace

int32_t mailAvailable() {
  char program[kProgramPathSize];
  return findMailProgram(program) ? 1 : 0;
}

void sendMail(void* hostWindow, const char* address) {
  (void)hostWindow;  // the mail program opens its own window
  char program[kProgramPathSize];
  if (!findMailProgram(program)) return;
  char subject[kArgumentSize];
  char mailto[kArgumentSize];
  // A subject that begins with '-' would read as an option of its own; a
  // leading space keeps it a value.  The mailto: argument is safe as it is.
  if (!join(subject, kArgumentSize, address[0] == '-' ? " " : "", address)) return;
  if (!join(mailto, kArgumentSize, "mailto:", address)) return;
  char name[] = "xdg-email";
  char subjectOption[] = "--subject";
  char* argv[] = {name, subjectOption, subject, mailto, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
