// peak_rss OUT COMMAND [ARGS...]: runs COMMAND with this program's standard
// streams, writes the peak resident set size of that process in kilobytes
// to the file OUT, and exits with its status (128 + the signal when a signal
// ended it).  For tests that bound a program's memory where /usr/bin/time is
// not installed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: peak_rss OUT COMMAND [ARGS...]\n";
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "peak_rss: fork: " << std::strerror(errno) << "\n";
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "peak_rss: %s: %s\n", argv[2], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::cerr << "peak_rss: wait: " << std::strerror(errno) << "\n";
      return 2;
    }
  }
  std::ofstream(argv[1]) << usage.ru_maxrss << "\n";
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
