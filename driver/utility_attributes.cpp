// Attribute rows of the utility functions.
#include "attribute_rows.h"

namespace {

constexpr ZrCoreAttribute kRows[] = {
    DriverAttribute({.id = 1150039, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:VERSion?"}),
    DriverAttribute({.id = 1150040, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:ERRor?"}),
    DriverAttribute({.id = 1150041, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "SYST:ERR:ALL?"}),
    DriverAttribute({.id = 1150042, .access = kWriteOnly, .dataType = ZR_VAL_EVENT, .command = "SYST:PRES"}),
    DriverAttribute({.id = 1150043, .access = kReadOnly, .dataType = ZR_VAL_STRING, .command = "*IDN?", .defaultString = "Orvanta,VQM,123456/789,1.23"}),
};

}  // namespace

const std::span<const ZrCoreAttribute> kUtilityAttributes = kRows;
