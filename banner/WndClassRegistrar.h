#pragma once

#include <string>

// Knows one window-class name and registers that class on demand.
class CWndClassRegistrar
{
  public:
    explicit CWndClassRegistrar(std::string className);
    virtual ~CWndClassRegistrar();

    // Registers the class unless it already exists (arrow cursor, redraw on resize,
    // double clicks, no background). Returns true; raises CResourceException when the
    // class cannot be registered.
    virtual bool Register();

    const std::string &ClassName() const { return m_strClassName; }

  protected:
    std::string m_strClassName;
};
