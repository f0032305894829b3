// A driver session (tolvanex_InitWithOptions) on a fresh emulated instrument
// over a raw socket or VXI-11, or a simulated one; host files for transfers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_text.h"
#include "vitypes.h"

namespace tvx::utility_test {

enum class Link { Socket, Vxi11 };

std::string LinkName(const testing::TestParamInfo<Link>& info);

using tvx::test::ElaborationOf;
using tvx::test::ErrorOf;

// A path under the test's temporary directory, unique to this process and test.
std::string TempPath(const std::string& name);
void WriteHostFile(const std::string& path, const std::string& bytes);
// The bytes of a host file; "<missing>" when it cannot be opened.
std::string ReadHostFile(const std::string& path);
std::string RandomBytes(size_t size, unsigned seed);

// True when `expected` appears in `messages` in this order (others between).
bool InOrder(const std::vector<std::string>& messages, const std::vector<std::string>& expected);

}  // namespace tvx::utility_test
