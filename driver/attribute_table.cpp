/*
 * Flattens attribute rows that are defined area by area into one array of pointers, which later
 * calls return again without rebuilding it.
 */
#include "attribute_table.h"

#include <vector>

#include "attribute_rows.h"
#include "attributes.h"

const ZrCoreAttribute* const* DriverAttributeTable() {
  // A function-local static is initialized once, even when several threads make the first call
  // together.
  static const std::vector<const ZrCoreAttribute*> table = [] {
    const std::span<const ZrCoreAttribute> areas[] = {
        kUtilityAttributes,
        kLanAttributes,
        kServerAttributes,
        kImsServerAttributes,
        kProfileAttributes,
        kVirtualSubscriberAttributes,
        kUpdateCallAttributes,
        kEpdgAttributes,
        kMeasurementControlAttributes,
        kBasicMeasurementAttributes,
        kIperfAttributes,
        kImpairmentAttributes,
        kIpAnalysisAttributes,
        kIpAnalysisResultAttributes,
        kSecurityAttributes,
        kIpReplayAttributes,
        kAudioDelayAttributes,
    };
    std::vector<const ZrCoreAttribute*> rows;
    for (const ZrCoreAttribute& row : kZrEngineAttributes) rows.push_back(&row);
    // The spans only view the rows, so the stored addresses point at the areas' own arrays, which
    // must outlive the table.
    for (const auto& area : areas)
      for (const ZrCoreAttribute& row : area) rows.push_back(&row);
    rows.push_back(nullptr);
    return rows;
  }();
  return table.data();
}
