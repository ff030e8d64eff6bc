#include "platform/locale/UiLanguage.h"

#include "platform/sys/LastError.h"
#include "res/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

const QString kCatalogueFolder = QStringLiteral(":/translations");
const QString kPrefix = QStringLiteral("sumvera_");
const QString kSuffix = QStringLiteral(".qm");

std::unique_ptr<QTranslator> g_program, g_qt;

std::string Translate(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source).toStdString();
}

void Remove(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

namespace UiLanguage {

QStringList Catalogues()
{
    QStringList names;
    const QStringList files =
        QDir(kCatalogueFolder).entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
    for (const QString &file : files)
        names << file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
    return names;
}

QString Choose(const QStringList &uiLanguages, const QStringList &catalogues)
{
    for (const QString &entry : uiLanguages) {
        // "en-Latn-GB" and "en_GB.UTF-8" alike: the full name first, then the language alone.
        const QString name = QLocale(entry).name();
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        if (language == QLatin1String("C"))
            continue;
        if (language == kSource)
            return kSource;
        if (catalogues.contains(name))
            return name;
        if (catalogues.contains(language))
            return language;
    }
    return QString();
}

QString Install(const QStringList &uiLanguages)
{
    Uninstall();
    res::SetTextTranslation(Translate);
    const QString chosen = Choose(uiLanguages, Catalogues());
    QLocale qtLanguage(QLocale::Chinese, QLocale::China);
    if (!chosen.isEmpty() && chosen != kSource) {
        auto program = std::make_unique<QTranslator>();
        if (program->load(kCatalogueFolder + QLatin1Char('/') + kPrefix + chosen + kSuffix) &&
            QCoreApplication::installTranslator(program.get())) {
            g_program = std::move(program);
            qtLanguage = QLocale(chosen);
        }
    }
    // Qt's own dialogs (the file dialog's buttons, message boxes) speak the same language
    // where Qt's catalogue for it is installed; English is Qt's own.
    if (qtLanguage.language() != QLocale::English) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(qtLanguage, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(qt.get()))
            g_qt = std::move(qt);
    }
    return g_program ? chosen : kSource;
}

QString Install()
{
    return Install(QLocale::system().uiLanguages());
}

void Uninstall()
{
    Remove(g_program);
    Remove(g_qt);
}

bool TerminalSpeaksChinese()
{
    const QString chosen = Choose(QLocale::system().uiLanguages(), Catalogues());
    if (chosen.isEmpty())
        return sys::SystemMessagesAreChinese();
    return chosen == kSource;
}

} // namespace UiLanguage
