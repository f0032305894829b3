// Shared by the conversion tests: reading back (and clearing) the error
// information that a failing conversion recorded.
#pragma once

#include <ostream>
#include <string>

#include "errors.h"

struct RecordedError {
  ViStatus primary = 0;
  std::string elaboration;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedError& error) {
  return out << "primary 0x" << std::hex << static_cast<unsigned>(error.primary) << std::dec << " '"
             << error.elaboration << "'";
}

// Unknown handles use the process-wide information, as the conversions do.
inline RecordedError TakeRecordedError(ViSession session = 0) {
  RecordedError error;
  ViStatus secondary = 0;
  char elaboration[kZrElaborationMax + 1] = {};
  ZrCore_GetErrorInfo(session, &error.primary, &secondary, elaboration);
  error.elaboration = elaboration;
  return error;
}
