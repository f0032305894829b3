// Helpers shared by the core tests: the shared error texts and engine table,
// and sessions that close themselves.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "attributes.h"
#include "engine_rows.h"
#include "error_text.h"
#include "errors.h"
#include "lifecycle.h"
#include "session.h"

namespace tvx::coretest {

// Error texts and codes as every test folder shows them.
using tvx::test::ElaborationOf;
using tvx::test::ErrorOf;
using tvx::test::Hex;
using tvx::test::AttributeTable;

// A core session (ZrCore_CreateSession) that is disposed at scope end.
class CoreSession {
 public:
  CoreSession(const std::string& resource, const std::string& options, const AttributeTable& table,
              const ZrSessionDefaults& defaults = {}) {
    status_ = ZrCore_CreateSession(resource.c_str(), "tolvanex", options.c_str(), table.data(), defaults, &handle_);
  }
  ~CoreSession() {
    if (handle_) {
      ZrCore_CloseVisaSessions(handle_);
      ZrCore_DisposeSession(handle_);
    }
  }
  CoreSession(const CoreSession&) = delete;
  CoreSession& operator=(const CoreSession&) = delete;
  ViSession handle() const { return handle_; }
  ViStatus status() const { return status_; }
  ZrSession& record() const { return *ZrCoreInt_Session(handle_); }

 private:
  ViSession handle_ = 0;
  ViStatus status_ = 0;
};

}  // namespace tvx::coretest
