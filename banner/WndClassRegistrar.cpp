#include "banner/WndClassRegistrar.h"

#include "platform/gui/ResourceException.h"
#include "platform/gui/WndClass.h"

#include <utility>

CWndClassRegistrar::CWndClassRegistrar(std::string className) : m_strClassName(std::move(className)) {}

CWndClassRegistrar::~CWndClassRegistrar() = default;

bool CWndClassRegistrar::Register()
{
    if (GetClassInfo(m_strClassName))
        return true;

    WNDCLASS wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.hCursor = Qt::ArrowCursor;
    wc.hbrBackground = false;
    wc.lpszClassName = m_strClassName;
    if (!AfxRegisterClass(wc))
        AfxThrowResourceException();
    return true;
}
