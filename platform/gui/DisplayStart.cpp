#include "platform/gui/DisplayStart.h"

#include <QByteArray>
#include <QMessageLogger>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::string g_strNoDisplay;
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;

void OnStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Not Qt's abort: nothing is wrong with the program, there is only no display.
        std::fputs(g_strNoDisplay.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held.push_back({type, context.file, context.function, context.category, context.line, text});
}

} // namespace

CDisplayStart::CDisplayStart(std::string strNoDisplay)
{
    g_strNoDisplay = std::move(strNoDisplay);
    g_previous = qInstallMessageHandler(OnStartMessage);
}

CDisplayStart::~CDisplayStart()
{
    qInstallMessageHandler(g_previous);
    for (const HeldMessage &held : g_held) {
        const QMessageLogger logger(held.file.constData(), held.line, held.function.constData(),
                                    held.category.isEmpty() ? "default" : held.category.constData());
        switch (held.type) {
        case QtDebugMsg:
            logger.debug("%s", qUtf8Printable(held.text));
            break;
        case QtInfoMsg:
            logger.info("%s", qUtf8Printable(held.text));
            break;
        case QtWarningMsg:
            logger.warning("%s", qUtf8Printable(held.text));
            break;
        default:
            logger.critical("%s", qUtf8Printable(held.text));
            break;
        }
    }
    g_held.clear();
}
