// What the utility tests take from the shared test support, and the order of
// program messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator_link.h"
#include "error_text.h"
#include "host_files.h"
#include "vitypes.h"

namespace tvx::utility_test {

using tvx::test::ElaborationOf;
using tvx::test::ErrorOf;
using tvx::test::Link;
using tvx::test::LinkName;
using tvx::test::RandomBytes;
using tvx::test::ReadHostFile;
using tvx::test::TempPath;
using tvx::test::WriteHostFile;

// True when `expected` appears in `messages` in this order (others between).
bool InOrder(const std::vector<std::string>& messages, const std::vector<std::string>& expected);

}  // namespace tvx::utility_test
