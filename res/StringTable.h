#pragma once

#include <string>

namespace res {

// The program's string table: the text stored under a number, in UTF-8,
// or an empty text when the table has no such number.
std::string LoadString(unsigned id);

} // namespace res
