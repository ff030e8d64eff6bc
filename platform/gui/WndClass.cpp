#include "platform/gui/WndClass.h"

#include <QMutex>
#include <map>

namespace {

struct Registry
{
    QMutex lock;
    std::map<std::string, WNDCLASS> classes;
    bool failing = false;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

bool GetClassInfo(const std::string &className, WNDCLASS *out)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    const auto it = r.classes.find(className);
    if (it == r.classes.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

bool AfxRegisterClass(const WNDCLASS &wndClass)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    if (r.failing || wndClass.lpszClassName.empty())
        return false;
    return r.classes.emplace(wndClass.lpszClassName, wndClass).second;
}

bool UnregisterClass(const std::string &className)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    return r.classes.erase(className) > 0;
}

void SetClassRegistrationFails(bool fail)
{
    Registry &r = registry();
    QMutexLocker guard(&r.lock);
    r.failing = fail;
}
