/*
 * Stubs for a system without pseudo-terminals: opening, reading and writing return -1, and closing
 * does nothing.
 */
#include "pseudo_terminal.h"

namespace tvx::visa::test {

bool pseudoTerminalsExist() { return false; }
int openPseudoTerminal(std::string&) { return -1; }
long readTerminal(int, void*, size_t) { return -1; }
long writeTerminal(int, const void*, size_t) { return -1; }
bool setTerminalNonBlocking(int) { return false; }
void closeTerminal(int) {}

}  // namespace tvx::visa::test
