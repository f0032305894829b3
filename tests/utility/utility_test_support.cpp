/*
 * Walks the messages once and moves one step through the expected list at each match; an empty
 * list passes.
 */
#include "utility_test_support.h"

namespace tvx::utility_test {

bool InOrder(const std::vector<std::string>& messages, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& message : messages) {
    if (next < expected.size() && message == expected[next]) ++next;
  }
  return next == expected.size();
}

}  // namespace tvx::utility_test
