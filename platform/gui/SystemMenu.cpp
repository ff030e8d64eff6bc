#include "platform/gui/SystemMenu.h"

#include <QAction>

CMenu::CMenu(std::function<void(unsigned)> onCommand) : m_onCommand(std::move(onCommand))
{
    m_menu.setObjectName(QStringLiteral("SystemMenu"));
}

bool CMenu::AppendMenu(unsigned flags, unsigned id, const char *text)
{
    if (flags & MF_SEPARATOR) {
        m_menu.addSeparator();
        return true;
    }
    QAction *item = m_menu.addAction(QString::fromUtf8(text ? text : ""));
    item->setData(id);
    item->setEnabled(!(flags & MF_GRAYED));
    QObject::connect(item, &QAction::triggered, &m_menu, [this, id] { m_onCommand(id); });
    return true;
}

void CMenu::EnableMenuItem(unsigned id, bool enable)
{
    if (QAction *item = FindItem(id))
        item->setEnabled(enable);
}

QAction *CMenu::FindItem(unsigned id) const
{
    for (QAction *item : m_menu.actions())
        if (!item->isSeparator() && item->data().toUInt() == id)
            return item;
    return nullptr;
}
