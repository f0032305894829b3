// A program's wait for the request to stop it: SIGINT or SIGTERM, or on
// Windows a console's Ctrl-C, Ctrl-Break or close.
#pragma once

namespace tvx::os {

// Made before the first thread starts, so that no other thread takes the
// request; from then on requests are kept until wait() takes one.
class TerminationRequest {
 public:
  TerminationRequest();
  TerminationRequest(const TerminationRequest&) = delete;
  TerminationRequest& operator=(const TerminationRequest&) = delete;
  // Blocks until a request comes and names it ("SIGINT", "SIGTERM", ...).
  const char* wait();
};

}  // namespace tvx::os
