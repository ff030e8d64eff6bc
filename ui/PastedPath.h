#pragma once

#include <string>
#include <string_view>

// The path a typed or pasted text was meant to name, as people paste paths: in quotes
// ('…' or "…"), with spaces or a line break around it, with ~/ for the home folder, or as
// a file:// URI. Empty when the text has no other form than itself.
std::string PastedPath(std::string_view text, std::string_view home);
