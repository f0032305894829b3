// Attribute rows of the security handshake results.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150330, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SENS:DATA:MEAS{instance}:IPAN:IPCS:APPL?", .defaultString = "application"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kSecurityAttributes = kRows;
