#pragma once

#include <cstdint>

class CDC;

using COLOR16 = std::uint16_t;

// A gradient vertex: position, then 16-bit channels (an 8-bit channel c is c * 256).
struct TRIVERTEX
{
    std::int32_t x;
    std::int32_t y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

// Indices of the upper-left and lower-right vertex of one rectangle.
struct GRADIENT_RECT
{
    std::uint32_t UpperLeft;
    std::uint32_t LowerRight;
};

enum : std::uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

using PFNGRADIENTFILL = bool (*)(CDC *dc, TRIVERTEX *vertices, std::uint32_t vertexCount, void *mesh,
                                 std::uint32_t meshCount, std::uint32_t mode);

// Fills each rectangle spanned by a vertex pair with a linear blend from the first
// vertex's colour to the second's, along x (RECT_H) or y (RECT_V). The first and last
// pixel lines get the vertex colours exactly.
bool GradientFill(CDC *dc, TRIVERTEX *vertices, std::uint32_t vertexCount, void *mesh,
                  std::uint32_t meshCount, std::uint32_t mode);

// The gradient fill when the platform offers one, otherwise null.
PFNGRADIENTFILL LookUpGradientFill();
// Test seam: makes LookUpGradientFill report that there is none.
void SetGradientFillAvailable(bool available);
