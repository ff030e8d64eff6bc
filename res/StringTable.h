#pragma once

#include <span>
#include <string>

namespace res {

// One text of the string table, in UTF-8. Chinese is the source language; a catalogue
// translates a text unless it is written in its own language for good (the engine's
// English error texts, the terminal's texts that come in both languages).
struct StringEntry
{
    unsigned id;
    const char *text;
    bool bOwnLanguage = false;
};

// The context the table's texts stand under in the translation catalogues.
inline constexpr const char *kStringContext = "StringTable";

// Every entry of the table, in table order.
std::span<const StringEntry> StringEntries();

// The translation of `source` under `context`, or an empty text where there is none.
// Called from any thread.
using TextTranslation = std::string (*)(const char *context, const char *source);

// Installed once by the window program before its first window; null: the source texts.
void SetTextTranslation(TextTranslation translate);

// The text stored under a number, in the installed translation where it has one, or an
// empty text when the table has no such number.
std::string LoadString(unsigned id);

} // namespace res
