// Pseudo-terminal pairs for the serial cases: the test talks on the master
// side, the session opens the slave side as an ASRL resource. Windows has no
// such pairs; its builds skip those cases.
#pragma once

#include <cstddef>
#include <string>

namespace tvx::visa::test {

// False where the system has no pseudo-terminals.
bool pseudoTerminalsExist();
// The master side of a new pair (or -1), and the ASRL resource naming its slave side.
int openPseudoTerminal(std::string& resource);
// The master side's bytes: as read and write, -1 on failure.
long readTerminal(int master, void* data, size_t size);
long writeTerminal(int master, const void* data, size_t size);
bool setTerminalNonBlocking(int master);
void closeTerminal(int master);

}  // namespace tvx::visa::test
