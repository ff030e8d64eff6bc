#include "platform/gui/ResourceIcon.h"

#include "res/resource.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

static void InitResources()
{
    Q_INIT_RESOURCE(sumvera);
}

namespace {

struct MainIcon
{
    QIcon group;
    HICON handle = nullptr;
};

const MainIcon &Mainframe()
{
    static const MainIcon icon = [] {
        InitResources();
        MainIcon made;
        for (int size : {128, 96, 72, 64, 48, 32, 24, 16}) {
            const QString path = QStringLiteral(":/pictures/icon-%1.png").arg(size);
            if (QFile::exists(path))
                made.group.addFile(path, QSize(size, size));
        }
        const QImage standard(QStringLiteral(":/pictures/icon-32.png"));
        made.handle = CreateIconFromImage(standard);
        return made;
    }();
    return icon;
}

} // namespace

HICON LoadIcon(unsigned id)
{
    return id == IDR_MAINFRAME ? Mainframe().handle : nullptr;
}

QIcon IconGroup(HICON icon)
{
    if (icon && icon == Mainframe().handle)
        return Mainframe().group;
    return ToQIcon(icon);
}

int GetSystemMetrics(int index)
{
    return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}
