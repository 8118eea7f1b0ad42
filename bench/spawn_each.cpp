// Runs a command once per input, as whole processes, and times them:
//
//   spawn_each LIST COMMAND [ARGS...]
//
// LIST holds one input path per line; each run is COMMAND ARGS PATH with
// standard input from /dev/null and its output to /dev/null.  Prints one
// line: the runs, those that exited nonzero or could not start, the wall
// time over all of them and the processor time they took (user and system,
// from wait4), in seconds.
//
// A shell loop forks the shell for every run, which costs about as much as
// starting a small program here; posix_spawnp starts each run without that
// copy, so what is timed is the command's own start-up and work.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: spawn_each LIST COMMAND [ARGS...]\n");
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::fprintf(stderr, "spawn_each: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> inputs;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) inputs.push_back(line);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args(argv + 2, argv + argc);
  args.push_back(nullptr);  // the input's place
  args.push_back(nullptr);

  int failures = 0;
  double processor = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::string& input : inputs) {
    args[args.size() - 2] = input.data();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
      ++failures;
      continue;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failures;
    processor += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  std::printf("%zu %d %.3f %.3f\n", inputs.size(), failures, wall.count(), processor);
  return 0;
}
