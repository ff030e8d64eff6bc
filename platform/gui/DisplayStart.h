#pragma once

#include <string>

// The start of the window system. Qt aborts where no display can be reached, after its
// own advice about plugins; while this object lives, that ending prints `strNoDisplay` on
// standard error instead and ends the process with status 1. Qt's other messages of the
// start are held back and passed on when the start has succeeded.
class CDisplayStart
{
  public:
    explicit CDisplayStart(std::string strNoDisplay);
    ~CDisplayStart();
    CDisplayStart(const CDisplayStart &) = delete;
    CDisplayStart &operator=(const CDisplayStart &) = delete;
};
