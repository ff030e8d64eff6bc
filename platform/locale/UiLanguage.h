#pragma once

#include <QString>
#include <QStringList>

// The language the program speaks, from the user's UI language settings as Qt reads them
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Simplified Chinese is the source language; a
// compiled-in catalogue (":/translations/sumvera_<name>.qm") adds another and never
// changes the Chinese.
namespace UiLanguage {

// What "zh" stands for in a choice: the source texts, no catalogue.
inline const QString kSource = QStringLiteral("zh");

// The catalogues compiled in, by name ("en").
QStringList Catalogues();

// The first of `uiLanguages` (most wanted first, as QLocale::uiLanguages gives them) that
// the program speaks: kSource for Chinese, a name out of `catalogues` ("en" also takes
// "en-GB"), or an empty text where it speaks none of them ("C", "fr-FR").
QString Choose(const QStringList &uiLanguages, const QStringList &catalogues);

// Puts the window's language in place on the running application before its first window:
// the chosen catalogue, Qt's own texts of the same language where they are installed, and
// the string table's look-ups through them. Returns the chosen catalogue's name, or kSource
// for the source texts. Installing again replaces what was installed.
QString Install(const QStringList &uiLanguages);
QString Install(); // the user's settings

// Takes out what Install put in place: the source texts again.
void Uninstall();

// For the terminal, which has no window: Chinese where the user's languages choose Chinese,
// English where they choose a catalogue; where they choose none, Chinese only if the C
// library's messages are Chinese.
bool TerminalSpeaksChinese();

} // namespace UiLanguage
