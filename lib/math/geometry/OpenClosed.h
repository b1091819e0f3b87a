// Whether a chain of edges ends where it starts.
#pragma once

namespace geom
{
enum OpenClosed : int
{
    k_Open = 0,
    k_Closed = 1
};
} // namespace geom
