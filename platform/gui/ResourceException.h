#pragma once

#include <exception>

// Raised when the window layer cannot provide a resource the program asked for,
// such as a window class that cannot be registered.
class CResourceException : public std::exception
{
  public:
    const char *what() const noexcept override { return "A required resource could not be provided."; }
};

[[noreturn]] inline void AfxThrowResourceException()
{
    throw CResourceException();
}
