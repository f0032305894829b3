#include "vxi11_server.h"

namespace tvx::emu {

struct Vxi11Server::Impl {
  Instrument& instrument;
  std::string address;
  Vxi11ServerOptions options;
};

Vxi11Server::Vxi11Server(Instrument& instrument, const std::string& address, Vxi11ServerOptions options)
    : impl_(new Impl{instrument, address, options}) {}
Vxi11Server::~Vxi11Server() { stop(); }
bool Vxi11Server::start(std::string& error) {
  error = "VXI-11 server not available yet";
  return false;
}
void Vxi11Server::stop() {}
uint16_t Vxi11Server::corePort() const { return 0; }
uint16_t Vxi11Server::abortPort() const { return 0; }
uint16_t Vxi11Server::portmapperPort() const { return 0; }
std::string Vxi11Server::resourceString() const { return "TCPIP0::" + impl_->address + "::inst0::INSTR"; }

}  // namespace tvx::emu
