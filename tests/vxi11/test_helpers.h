// Small helpers the VXI-11 tests share.
#pragma once

#include <cstdio>
#include <string>

#include "vitypes.h"
#include "xdr.h"

namespace tvx::test {

// One XDR word, for building messages by hand.
inline std::string word(uint32_t v) {
  oncrpc::XdrEncoder e;
  e.putU32(v);
  return e.take();
}

// A status as failure messages show it.
inline std::string hex(ViStatus s) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(s)));
  return text;
}

}  // namespace tvx::test
