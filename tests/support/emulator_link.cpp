/*
 * Runs one emulator server for an instrument on a loopback address and publishes the resource name
 * a client connects to. start() picks the server by link kind, and stop() shuts it down, also from
 * the destructor. VXI-11 links additionally share process-wide state: a count of live links and
 * the client's portmapper port, which is reset with the last of them.
 */
#include "emulator_link.h"

#include <atomic>

#include "hislip_server.h"
#include "instrument.h"
#include "socket_server.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::test {
namespace {

// The client's portmapper port is process-wide: it goes back to the default
// only when the last VXI-11 link is gone, so links may overlap.
std::atomic<int> gVxi11Links{0};

}  // namespace

std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  constexpr const char* kNames[] = {"RawSocket", "Vxi11", "Hislip", "Simulation"};
  // Indexed by the enum value, so the names must keep the order of Link.
  return kNames[static_cast<int>(info.param)];
}

EmulatorLink::EmulatorLink(emu::Instrument& instrument, Link link) : instrument_(instrument), link_(link) {}

EmulatorLink::~EmulatorLink() { stop(); }

bool EmulatorLink::start(std::string& error) {
  switch (link_) {
    case Link::RawSocket:
      socket_ = std::make_unique<emu::SocketServer>(instrument_, "127.0.0.1", 0);
      if (!socket_->start(error)) return false;
      resource_ = socket_->resourceString();
      return true;
    case Link::Hislip:
      hislip_ = std::make_unique<emu::HislipServer>(instrument_, "127.0.0.1", 0);
      if (!hislip_->start(error)) return false;
      resource_ = hislip_->resourceString();
      return true;
    case Link::Vxi11: {
      emu::Vxi11ServerOptions options;
      options.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
      vxi11_ = std::make_unique<emu::Vxi11Server>(instrument_, "127.0.0.1", options);
      if (!vxi11_->start(error)) {
        // stop() takes a present vxi11_ as a counted link. Leaving a failed server here would
        // lower the count without it having been raised.
        vxi11_.reset();
        return false;
      }
      ++gVxi11Links;
      visa::vxi11SetPortmapperPort(vxi11_->portmapperPort());
      resource_ = vxi11_->resourceString();
      return true;
    }
    case Link::Simulation:
      return true;
  }
  return false;
}

void EmulatorLink::stop() {
  if (socket_) socket_->stop();
  if (hislip_) hislip_->stop();
  if (vxi11_) {
    vxi11_->stop();
    // The reset makes a second stop(), such as the destructor's after an explicit one, skip the
    // count.
    vxi11_.reset();
    if (--gVxi11Links == 0) visa::vxi11SetPortmapperPort(0);
  }
}

uint16_t EmulatorLink::portmapperPort() const { return vxi11_ ? vxi11_->portmapperPort() : 0; }

}  // namespace tvx::test
