// A scripted stand-in for the VISA layer: records every call and serves reads
// from a queue, so tests can see how the driver splits its I/O.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "vitypes.h"

namespace fakevisa {

struct Call {
  std::string op;      // "write", "read", "set", "clear", "close", ...
  std::string data;    // bytes written
  ViUInt32 count = 0;  // count asked for by a read
  ViAttr attribute = 0;
  ViAttrState value = 0;
};

struct Reply {
  std::string bytes;
  ViStatus status = 0;  // returned when the reply is used up; VI_SUCCESS_MAX_CNT when a read stops inside it
};

struct State {
  std::vector<Call> calls;
  std::deque<Reply> replies;  // empty: reads time out
  ViUInt16 interfaceType = VI_INTF_TCPIP;
  std::string resourceClass = "INSTR";
  ViUInt32 timeout = 2000;
  ViStatus openStatus = 0;
  ViStatus openRmStatus = 0;
  ViStatus writeStatus = 0;  // what every viWrite answers
  ViSession nextSession = 100;
};

State& state();
void reset();
std::vector<Call> callsOf(const std::string& op);

}  // namespace fakevisa
