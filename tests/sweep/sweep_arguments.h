// The arguments the sweep hands to every exported function: per kind of
// parameter a list of hostile values, picked by profile, and output buffers
// filled with a pattern so that a write past the size given shows. Shared by
// the sweep test and the response fuzzer.
#pragma once

#include <climits>
#include <cstdlib>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tolvanex.h"

namespace tvx::sweep {

// Every buffer and array the sweep hands in has this many elements; sizes
// given with them never claim more.
constexpr size_t kElements = 8192;
constexpr char kUntouchedChar = 'X';
constexpr ViInt32 kUntouchedInt = 0x5A5A5A5A;
constexpr ViReal64 kUntouchedReal = -12345.0;

inline const std::string kLongText(5000, 'x');

// Profile k takes the k-th value (modulo) of each kind's list.
inline const std::vector<const char*> kTexts = {"", "1", "a'b\"c\n;*RST", kLongText.c_str(), "%s%n%x%ld", "i1,'x'"};
inline const std::vector<ViInt32> kInt32s = {1, 0, -1, 2, INT_MAX, INT_MIN};
inline const std::vector<ViInt32> kSizes = {1, 0, -1, 2, static_cast<ViInt32>(kElements), 5};
inline const std::vector<ViInt32> kTimeouts = {1, 0, -1, 2, 300, 5};
inline const std::vector<ViUInt32> kUInt32s = {1, 0, 0xFFFFFFFFu, 2, 0x80000000u, 5};
inline const std::vector<ViBoolean> kBooleans = {1, 0, 2, 255, 1, 0};
inline const std::vector<ViReal64> kReals = {
    1.0, 0.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 1e308, -1e-308};
inline const std::vector<ViStatus> kStatuses = {
    0, -1, TOLVANEX_ERROR_PARAMETER1, TOLVANEX_WARN_UNCALIBRATED, INT_MAX, INT_MIN};
constexpr int kProfiles = 6;
// The profile of arguments that every function takes: indexes 1, sizes that
// hold every answer, waits long enough for a measurement, texts of one digit.
constexpr int kValidProfile = -1;

template <typename T>
T Pick(const std::vector<T>& values, int profile) {
  return values[static_cast<size_t>(profile < 0 ? 0 : profile) % values.size()];
}

// What a function may write into the caller's buffers: text buffers up to
// the size one parameter gives or a documented fixed size, numeric arrays up
// to arraySize entries of `valuesPerEntry` values.
struct Limits {
  const char* textSize = nullptr;  // the parameter that sizes the text buffers
  size_t fixedText = 0;            // or their documented size
  size_t valuesPerEntry = 1;
};

inline Limits LimitsOf(const std::string& name) {
  static const std::map<std::string, Limits> kDocumented = {
      {"tolvanex_error_message", {.fixedText = 256}},
      {"tolvanex_self_test", {.fixedText = 48}},
      {"tolvanex_revision_query", {.fixedText = 256}},
      {"tolvanex_error_query", {.fixedText = 1024}},
      {"tolvanex_IDQueryResponse", {.fixedText = 256}},
      {"tolvanex_ReliabilityIndicator", {.fixedText = 71}},
      {"tolvanex_ReadInstrData", {.textSize = "numberofBytesToRead"}},
      {"tolvanex_QueryePDGIMSIConnections", {.textSize = "arraySize"}},
      {"tolvanex_QueryTCPAnalysisResults", {.textSize = "destinationArraySize"}},
      {"tolvanex_FetchTCPAnalysisAllResults", {.textSize = "destinationArraySize", .valuesPerEntry = 12}},
      {"tolvanex_FetchIPConnectivityAllResults", {.textSize = "bufferSize", .valuesPerEntry = 12}},
  };
  const auto it = kDocumented.find(name);
  if (it != kDocumented.end()) return it->second;
  return Limits{.textSize = "bufferSize"};
}

// The arguments of one call. Outputs are fresh buffers of kElements filled
// with a pattern, so that what a call writes past a given size shows.
class Arguments {
 public:
  static constexpr ViInt32 kValidTimeoutMs = 3000;

  Arguments(ViSession session, int profile, bool nullPointers, Limits limits = {})
      : session_(session), profile_(profile), null_(nullPointers), limits_(limits) {}

  ViSession session(int, const char*) { return session_; }
  ViSession* sessionOut(int, const char*) { return null_ ? nullptr : &opened_; }
  ViInt32 int32(int, const char* name) { return Valid(name, Pick(kInt32s, profile_)); }
  ViInt32 size(int, const char* name) {
    const ViInt32 value =
        profile_ == kValidProfile ? Valid(name, static_cast<ViInt32>(kElements)) : Pick(kSizes, profile_);
    sizes_[name] = value;
    return value;
  }
  ViUInt32 uint32(int, const char* name) { return Valid(name, Pick(kUInt32s, profile_)); }
  ViInt32 int32Timeout(int, const char*) { return profile_ == kValidProfile ? kValidTimeoutMs : Pick(kTimeouts, profile_); }
  ViUInt32 uint32Timeout(int, const char*) {
    const ViInt32 ms = profile_ == kValidProfile ? kValidTimeoutMs : Pick(kTimeouts, profile_);
    return ms < 0 ? 0 : static_cast<ViUInt32>(ms);
  }
  ViBoolean boolean(int, const char* name) { return Valid(name, Pick(kBooleans, profile_)); }
  ViReal64 real(int, const char* name) { return Valid(name, Pick(kReals, profile_)); }
  ViStatus status(int, const char*) { return Pick(kStatuses, profile_); }
  ViChar* text(int, const char* name) {
    if (null_) return nullptr;
    if (profile_ != kValidProfile) return const_cast<ViChar*>(Pick(kTexts, profile_));
    const auto it = valid_.find(name);
    return const_cast<ViChar*>(it == valid_.end() ? "1" : it->second.c_str());
  }
  // In the valid profile, the value a named parameter takes instead of 1.
  void SetValid(const std::string& name, const std::string& value) { valid_[name] = value; }

  ViInt32* int32Out(int index, const char*) { return Scalar<ViInt32>(index); }
  ViUInt32* uint32Out(int index, const char*) { return Scalar<ViUInt32>(index); }
  ViInt16* int16Out(int index, const char*) { return Scalar<ViInt16>(index); }
  ViBoolean* booleanOut(int index, const char*) { return Scalar<ViBoolean>(index); }
  ViReal64* realOut(int index, const char*) { return Scalar<ViReal64>(index); }
  ViStatus* statusOut(int index, const char*) { return Scalar<ViStatus>(index); }

  ViChar* chars(int index, const char*) { return Filled(charBuffers_, index, kUntouchedChar); }
  ViReal64* reals(int index, const char*) { return Filled(realArrays_, index, kUntouchedReal); }
  // In the valid profile input arrays hold 0, which every enumeration knows.
  ViInt32* ints(int index, const char*) {
    return Filled(intArrays_, index, profile_ == kValidProfile ? 0 : kUntouchedInt);
  }
  ViBoolean* booleans(int index, const char*) { return Filled(booleanArrays_, index, ViBoolean{0x5A}); }

  ViSession opened() const { return opened_; }

  // Where a call wrote past `bufferSize` or `arraySize`, a description.
  std::string Overrun() const {
    std::string found;
    auto it = sizes_.find(limits_.textSize ? limits_.textSize : "");
    if (it == sizes_.end()) it = sizes_.find("length");
    long long textLimit = -1;
    if (limits_.fixedText > 0) textLimit = static_cast<long long>(limits_.fixedText);
    if (it != sizes_.end() && it->second >= 0) textLimit = it->second;
    if (textLimit >= 0) {
      for (const auto& [index, buffer] : charBuffers_)
        for (size_t i = static_cast<size_t>(textLimit); i < buffer.size(); ++i)
          if (buffer[i] != kUntouchedChar) {
            found += " text parameter " + std::to_string(index) + " written at " + std::to_string(i) +
                     " with a size of " + std::to_string(textLimit) + ";";
            break;
          }
    }
    if (it = sizes_.find("arraySize"); it != sizes_.end() && it->second >= 0) {
      const size_t from = static_cast<size_t>(it->second) * limits_.valuesPerEntry;
      for (const auto& [index, array] : realArrays_)
        for (size_t i = from; i < array.size(); ++i)
          if (array[i] != kUntouchedReal) {
            found += " real array " + std::to_string(index) + " written at " + std::to_string(i) + ";";
            break;
          }
      for (const auto& [index, array] : intArrays_)
        for (size_t i = from; i < array.size(); ++i)
          if (array[i] != kUntouchedInt) {
            found += " integer array " + std::to_string(index) + " written at " + std::to_string(i) + ";";
            break;
          }
    }
    return found;
  }

 private:
  template <typename T>
  T* Filled(std::map<int, std::vector<T>>& arrays, int index, T pattern) {
    if (null_) return nullptr;
    arrays[index].assign(kElements, pattern);
    return arrays[index].data();
  }
  template <typename T>
  T* Scalar(int index) {
    if (null_) return nullptr;
    auto& slot = scalars_[index];
    slot.assign(sizeof(T) > sizeof(double) ? sizeof(T) : sizeof(double), 0);
    return reinterpret_cast<T*>(slot.data());
  }

  template <typename T>
  T Valid(const char* name, T fallback) const {
    if (profile_ != kValidProfile) return fallback;
    const auto it = valid_.find(name);
    return it == valid_.end() ? fallback : static_cast<T>(std::strtod(it->second.c_str(), nullptr));
  }

  ViSession session_;
  std::map<std::string, std::string> valid_;
  int profile_;
  bool null_;
  Limits limits_;
  ViSession opened_ = 0;
  std::map<std::string, ViInt32> sizes_;
  std::map<int, std::vector<ViChar>> charBuffers_;
  std::map<int, std::vector<ViReal64>> realArrays_;
  std::map<int, std::vector<ViInt32>> intArrays_;
  std::map<int, std::vector<ViBoolean>> booleanArrays_;
  std::map<int, std::vector<double>> scalars_;
};

struct SweptFunction {
  const char* name;
  ViStatus (*call)(Arguments&);
};

}  // namespace tvx::sweep
