#pragma once

#include <string>
#include <string_view>

// A path as text: written as a file:// URI by file managers and browsers, and shown to
// the user. A Linux path is bytes, not necessarily UTF-8; both ways keep every byte.
namespace sys {

// Whether the text starts with the scheme "file:", in any case.
bool IsFileUri(std::string_view text);

// The local path of a file:// URI (file:///p, file://localhost/p, file:/p) with its
// escapes decoded to bytes, either case of hex digit; without query and fragment.
// Empty when it names no local file (another scheme, another host).
std::string LocalPathOfFileUri(std::string_view uri);

// The path as a file manager shows it: UTF-8 as it is, and each byte that is no part of
// a valid UTF-8 sequence as U+FFFD.
std::string DisplayName(std::string_view path);

} // namespace sys
