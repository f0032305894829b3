// An emulated instrument served on loopback at a free port, over one of the
// link kinds a session can use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tvx::emu {
class Instrument;
class SocketServer;
class Vxi11Server;
class HislipServer;
}  // namespace tvx::emu

namespace tvx::test {

enum class Link { RawSocket, Vxi11, Hislip, Simulation };

// "RawSocket", "Vxi11", "Hislip", "Simulation": the parameter part of test names.
std::string LinkName(const ::testing::TestParamInfo<Link>& info);
// Whether responses carry END (VXI-11, HiSLIP), so reads need no line feed.
inline bool EndFramed(Link link) { return link == Link::Vxi11 || link == Link::Hislip; }

// One server on `instrument`, which must outlive it. The VXI-11 client is
// pointed at the link's own portmapper while a VXI-11 link lives.
class EmulatorLink {
 public:
  EmulatorLink(emu::Instrument& instrument, Link link);
  ~EmulatorLink();
  EmulatorLink(const EmulatorLink&) = delete;
  EmulatorLink& operator=(const EmulatorLink&) = delete;

  // Binds and listens; false with the reason in `error`. Simulation serves nothing.
  bool start(std::string& error);
  // Closes the server and its connections; the instrument stays.
  void stop();
  // The VISA resource name of the server (empty in simulation).
  const std::string& resource() const { return resource_; }
  uint16_t portmapperPort() const;

 private:
  emu::Instrument& instrument_;
  Link link_;
  std::unique_ptr<emu::SocketServer> socket_;
  std::unique_ptr<emu::Vxi11Server> vxi11_;
  std::unique_ptr<emu::HislipServer> hislip_;
  std::string resource_;
};

}  // namespace tvx::test
