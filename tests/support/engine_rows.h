// The engine's attribute rows followed by a test's own, as the null-terminated
// table a core session copies.
#pragma once

#include <utility>
#include <vector>

#include "attributes.h"

namespace tvx::test {

class AttributeTable {
 public:
  explicit AttributeTable(std::vector<ZrCoreAttribute> extra = {}) : extra_(std::move(extra)) {
    for (const ZrCoreAttribute& row : kZrEngineAttributes) pointers_.push_back(&row);
    for (const ZrCoreAttribute& row : extra_) pointers_.push_back(&row);
    pointers_.push_back(nullptr);
  }
  AttributeTable(const AttributeTable&) = delete;
  AttributeTable& operator=(const AttributeTable&) = delete;
  const ZrCoreAttribute* const* data() const { return pointers_.data(); }

 private:
  std::vector<ZrCoreAttribute> extra_;
  std::vector<const ZrCoreAttribute*> pointers_;
};

}  // namespace tvx::test
