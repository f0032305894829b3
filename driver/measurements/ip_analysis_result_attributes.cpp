// Attribute rows of the iP analysis results.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = TOLVANEX_ATTR_IPAN_IPCS_PRTS_STAT, .access = kReadOnly, .dataType = ZR_VAL_BOOLEAN, .command = "SENS:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STAT?", .defaultBoolean = VI_FALSE}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kIpAnalysisResultAttributes = kRows;
