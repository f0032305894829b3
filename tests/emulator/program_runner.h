// Runs the built tolvanex-emulator with its standard output on a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "emulator_test_support.h"

namespace tvx::emu::test {

// The program with its stdout on a pipe; killed if a test leaves it running.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    // Everything the child needs is built before fork: it only calls exec.
    std::string path = TVX_EMULATOR_BINARY;
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    stdout_ = out[0];
  }
  ~Program() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
  }

  std::string readLine(std::chrono::milliseconds wait = kGenerous) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{.fd = stdout_, .events = POLLIN, .revents = 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(stdout_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }

  // The exit status, or -1 if it did not end within `wait`.
  int waitExit(std::chrono::milliseconds wait = kGenerous) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  bool reaped_ = false;
};

inline uint16_t socketPortOf(const std::string& ready) {
  std::smatch m;
  static const std::regex pattern("TCPIP0::127\\.0\\.0\\.1::([0-9]+)::SOCKET");
  if (!std::regex_search(ready, m, pattern)) return 0;
  return static_cast<uint16_t>(std::stoi(m[1]));
}

}  // namespace tvx::emu::test
