/*
 * Makes pseudo-terminal pairs with the POSIX calls and passes bytes over the master; the slave's
 * path goes into an ASRL resource.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "pseudo_terminal.h"

namespace tvx::visa::test {

bool pseudoTerminalsExist() { return true; }

int openPseudoTerminal(std::string& resource) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  // The slave can be opened only after both grantpt and unlockpt.
  const char* slave = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
  if (slave == nullptr) {
    ::close(master);
    return -1;
  }
  // /dev/pts/3 becomes ASRL/dev/pts/3::INSTR.
  resource = std::string("ASRL") + slave + "::INSTR";
  return master;
}

long readTerminal(int master, void* data, size_t size) { return ::read(master, data, size); }
long writeTerminal(int master, const void* data, size_t size) { return ::write(master, data, size); }

bool setTerminalNonBlocking(int master) {
  // Read first, because F_SETFL would otherwise replace the flags already set.
  const int flags = ::fcntl(master, F_GETFL);
  return flags >= 0 && ::fcntl(master, F_SETFL, flags | O_NONBLOCK) == 0;
}

void closeTerminal(int master) {
  if (master >= 0) ::close(master);
}

}  // namespace tvx::visa::test
