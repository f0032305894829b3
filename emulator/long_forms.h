// Long forms of the instrument's keywords. SCPI accepts a keyword in its
// short form or its whole long form, nothing in between: "SYST" and
// "SYSTEM" name the system subsystem, "SYSTE" names nothing.
#pragma once

#include <string_view>

namespace tvx::emu {

// False when a keyword of `path` (colon-separated, numeric suffixes allowed)
// is longer than its short form and not a long form of it. A keyword whose
// long form is not known here is taken as written.
bool keywordsSpelledOut(std::string_view path);

// Every long form known, in SCPI notation (the short form in upper case).
const std::string_view* longForms(size_t& count);

}  // namespace tvx::emu
