// A caller's comma-decimal locale must not change what is parsed or formatted.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert.h"
#include "convert_test_support.h"

// glibc's locale loader does not free its copy of the LOCPATH search list.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// This locale writes a comma as the decimal separator, so printf turns 1.5 into "1,5" while it is
// in effect.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Makes the German locale loadable: installed, or compiled into a private
// directory (kept in `generated`) that LOCPATH points to. Empty when neither works.
std::string PrepareCommaLocale(std::string& generated) {
  // newlocale returns null when the locale cannot be loaded. The object only answers that
  // question, so it is freed at once and the name is handed back instead.
  if (locale_t probe = newlocale(LC_NUMERIC_MASK, kCommaLocale, static_cast<locale_t>(nullptr))) {
    freelocale(probe);
    return kCommaLocale;
  }
  char directory[] = "/tmp/tvx-convert-locale-XXXXXX";
  if (mkdtemp(directory) == nullptr) return std::string();
  // Recorded before localedef runs, so TearDownTestSuite removes the directory even when the
  // compilation fails.
  generated = directory;
  // The output path contains slashes, which makes localedef write into that directory instead of
  // the system's locale archive.
  const std::string command =
      std::string("localedef -i de_DE -f UTF-8 ") + directory + "/" + kCommaLocale + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::string();
  // The second probe can find the compiled locale only after this, because glibc looks up LOCPATH
  // when it loads a locale. The variable stays set, as the tests load the locale again by name.
  setenv("LOCPATH", directory, 1);
  if (locale_t probe = newlocale(LC_NUMERIC_MASK, kCommaLocale, static_cast<locale_t>(nullptr))) {
    freelocale(probe);
    return kCommaLocale;
  }
  return std::string();
}

// Runs one set of checks under two ways of switching the locale: for the process and for the
// calling thread. The locale is prepared once for the suite, and the tests are skipped when it
// could not be loaded.
class CommaLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { available_ = PrepareCommaLocale(generated_); }
  static void TearDownTestSuite() {
    if (!generated_.empty()) std::filesystem::remove_all(generated_);
  }

  void SetUp() override {
    if (available_.empty()) GTEST_SKIP() << "no comma-decimal locale could be loaded or generated (" << kCommaLocale << ")";
  }

  static void ExpectNeutralConversions() {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Without this check the rest would pass trivially under a "C" locale. ASSERT leaves only this
    // helper, so the calling test still goes on to restore its locale.
    ASSERT_STREQ(probe, "1,5") << "the comma locale is not in effect";
    EXPECT_EQ(ZrCore_ParseViReal64("1.5"), 1.5);
    // Parsing must stop at the comma and give 1.0. A locale-aware strtod would accept it as the
    // decimal separator and give 1.5.
    EXPECT_EQ(ZrCore_ParseViReal64("1,5"), 1.0);
    EXPECT_EQ(ZrCore_ParseViReal64("-2.5E-3"), -0.0025);
    EXPECT_EQ(ZrCore_ParseViInt32("1.9E3"), 1900);
    EXPECT_EQ(ZrCoreInt_ParseViInt64("2.5"), 2);
    EXPECT_EQ(ZrCore_ParseViBoolean("0.5"), 0);
    std::vector<ViReal64> values;
    ViInt32 count = 0;
    // The comma has to remain an element separator here: two values, not one misread number.
    ASSERT_EQ(Zr_ConvertCsvStringToViReal64Array(0, "1.5,2.25", &values, &count), 0) << TakeRecordedError();
    EXPECT_EQ(values, (std::vector<ViReal64>{1.5, 2.25}));
    EXPECT_EQ(ZrCoreInt_FormatReal64(1.5), "1.5");
    EXPECT_EQ(ZrCoreInt_FormatReal64(-0.125), "-0.125");
    // G notation keeps 1e-3 as 0.001, since it switches to an exponent only below 1e-4.
    EXPECT_EQ(ZrCoreInt_FormatNeutral(254, "SOUR:X %.12lG,%.12lG", 0.5, 1e-3), "SOUR:X 0.5,0.001");
  }

  static std::string available_;
  static std::string generated_;
};

std::string CommaLocale::available_;
std::string CommaLocale::generated_;

TEST_F(CommaLocale, ProcessLocaleDoesNotChangeConversions) {
  ASSERT_NE(setlocale(LC_ALL, kCommaLocale), nullptr);
  ExpectNeutralConversions();
  // The process locale outlives the test, so it is put back for those that follow.
  setlocale(LC_ALL, "C");
}

TEST_F(CommaLocale, ThreadLocaleDoesNotChangeConversions) {
  const locale_t comma = newlocale(LC_ALL_MASK, kCommaLocale, static_cast<locale_t>(nullptr));
  ASSERT_NE(comma, static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(comma);
  ExpectNeutralConversions();
  // Formatting restores the caller's thread locale.
  EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), comma);
  // The thread must leave the locale before it is freed, because freeing one that is still in use
  // is undefined.
  uselocale(previous);
  freelocale(comma);
}

}  // namespace
