// Numbers read from and written to ASCII text the same way under every
// locale: once the GUI toolkit has set the user's locale, strtod and printf
// would take and write "," as the decimal mark.
#pragma once

#include <string>

namespace orv {

// A decimal number as strtod reads it in the C locale ("+" and "-" signs,
// digits, one ".", an exponent); too large a magnitude gives infinity, too
// small one zero. `end` receives how far it read (begin when nothing).
double parseDecimal(const char* begin, const char* end, const char** stop = nullptr);
// printf's "%.{precision}g" and "%.{precision}e" in the C locale.
std::string printGeneral(double value, int precision);
std::string printScientific(double value, int precision);

} // namespace orv
