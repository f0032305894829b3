// Building blocks for the driver's attribute rows. Each area keeps its rows
// beside its functions; driver_tables.cpp assembles them once.
#pragma once

#include <span>

#include "attribute.h"
#include "callbacks.h"
#include "range_tables.h"
#include "special_callbacks.h"
#include "tolvanex.h"

constexpr ViInt32 kReadOnly = ZR_ACCESS_READ_ONLY;
constexpr ViInt32 kWriteOnly = ZR_ACCESS_WRITE_ONLY;
constexpr ViInt32 kReadWrite = ZR_ACCESS_READ_WRITE;

constexpr bool HasPlaceholder(const char* command) {
  for (const char* c = command; c && *c; ++c)
    if (*c == '{') return true;
  return false;
}

// Completes a row: the engine's own formatting, and placeholders substituted
// exactly when the template has some.
constexpr ZrCoreAttribute DriverAttribute(ZrCoreAttribute row) {
  row.readCallback = ZrCore_ReadCallback;
  row.writeCallback = ZrCore_WriteCallback;
  row.usercaps = HasPlaceholder(row.command) ? VI_TRUE : VI_FALSE;
  return row;
}

// A string written in double quotes.
constexpr ZrCoreAttribute QuotedStringAttribute(ZrCoreAttribute row) {
  row = DriverAttribute(row);
  row.writeCallback = WriteQuotedStringCallback;
  return row;
}

// A string of hexadecimal digits written and read in the #H form.
constexpr ZrCoreAttribute HexStringAttribute(ZrCoreAttribute row) {
  row = DriverAttribute(row);
  row.readCallback = ReadHexStringCallback;
  row.writeCallback = WriteHexStringCallback;
  return row;
}

// The rows of each area.
extern const std::span<const ZrCoreAttribute> kUtilityAttributes;
extern const std::span<const ZrCoreAttribute> kLanAttributes;
extern const std::span<const ZrCoreAttribute> kServerAttributes;
extern const std::span<const ZrCoreAttribute> kImsServerAttributes;
extern const std::span<const ZrCoreAttribute> kProfileAttributes;
extern const std::span<const ZrCoreAttribute> kVirtualSubscriberAttributes;
extern const std::span<const ZrCoreAttribute> kUpdateCallAttributes;
extern const std::span<const ZrCoreAttribute> kEpdgAttributes;
extern const std::span<const ZrCoreAttribute> kMeasurementControlAttributes;
extern const std::span<const ZrCoreAttribute> kBasicMeasurementAttributes;
extern const std::span<const ZrCoreAttribute> kIperfAttributes;
extern const std::span<const ZrCoreAttribute> kImpairmentAttributes;
extern const std::span<const ZrCoreAttribute> kIpAnalysisAttributes;
extern const std::span<const ZrCoreAttribute> kIpAnalysisResultAttributes;
extern const std::span<const ZrCoreAttribute> kSecurityAttributes;
extern const std::span<const ZrCoreAttribute> kIpReplayAttributes;
extern const std::span<const ZrCoreAttribute> kAudioDelayAttributes;
