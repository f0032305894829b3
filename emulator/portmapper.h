// A minimal portmapper (version 2: NULL, SET, UNSET, GETPORT, DUMP over TCP
// and UDP) for machines where no rpcbind runs.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "portmap.h"
#include "rpc_server.h"

namespace tvx::emu {

class Portmapper {
 public:
  Portmapper();
  ~Portmapper() { stop(); }
  Portmapper(const Portmapper&) = delete;
  Portmapper& operator=(const Portmapper&) = delete;

  // Port 0 picks a free port (tests); the standard one is 111.
  bool start(const std::string& address, uint16_t port, std::string& error);
  void stop() { server_.stop(); }
  uint16_t port() const { return server_.port(); }

  // In-process registration, same rules as the SET and UNSET procedures.
  bool set(const oncrpc::PortMapping& mapping);
  bool unset(uint32_t program, uint32_t version);
  uint32_t getPort(uint32_t program, uint32_t version, uint32_t protocol) const;
  std::vector<oncrpc::PortMapping> dump() const;

 private:
  oncrpc::AcceptStat handle(oncrpc::RpcRequest& request, oncrpc::XdrDecoder& args, oncrpc::XdrEncoder& result);
  mutable std::mutex mutex_;
  std::vector<oncrpc::PortMapping> mappings_;
  oncrpc::RpcServer server_;
};

}  // namespace tvx::emu
