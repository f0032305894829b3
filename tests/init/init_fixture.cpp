#include "init_fixture.h"

#include <cinttypes>
#include <cstdio>

#include "errors.h"
#include "hislip_server.h"
#include "socket_server.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::test {

InstrumentServer::InstrumentServer(Transport transport, const emu::InstrumentConfig& config)
    : instrument_(emu::Instrument::create(config)) {
  std::string error;
  if (transport == Transport::RawSocket) {
    socketServer_ = std::make_unique<emu::SocketServer>(*instrument_, "127.0.0.1", 0);
    EXPECT_TRUE(socketServer_->start(error)) << error;
    resource_ = "TCPIP0::127.0.0.1::" + std::to_string(socketServer_->port()) + "::SOCKET";
  } else if (transport == Transport::Hislip) {
    hislipServer_ = std::make_unique<emu::HislipServer>(*instrument_, "127.0.0.1", 0);
    EXPECT_TRUE(hislipServer_->start(error)) << error;
    resource_ = hislipServer_->resourceString();
  } else {
    emu::Vxi11ServerOptions options;
    options.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
    vxi11Server_ = std::make_unique<emu::Vxi11Server>(*instrument_, "127.0.0.1", options);
    EXPECT_TRUE(vxi11Server_->start(error)) << error;
    visa::vxi11SetPortmapperPort(vxi11Server_->portmapperPort());
    resource_ = vxi11Server_->resourceString();
  }
}

InstrumentServer::~InstrumentServer() {
  if (socketServer_) socketServer_->stop();
  if (vxi11Server_) vxi11Server_->stop();
  if (hislipServer_) hislipServer_->stop();
}

std::vector<std::string> InstrumentServer::received() const {
  std::vector<std::string> texts;
  for (const emu::LoggedMessage& message : instrument_->log()) texts.push_back(message.text);
  return texts;
}

}  // namespace tvx::test
