// Attribute rows of the security handshake results.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_APPL, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:IPCS:APPL?", .defaultString = "application"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kSecurityAttributes = kRows;
