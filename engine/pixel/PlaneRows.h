#pragma once

#include <cstddef>
#include <cstdint>

namespace pixel {

// The rows a kernel walks in one plane (pixels or an alpha plane): the first
// byte of its first row and the bytes from one row to the next. A plane a
// call does not use is null with pitch 0.
template <class Byte>
struct PlaneRows {
    Byte* row = nullptr;
    std::ptrdiff_t pitch = 0;
};

// Calls body(row of each plane...) for height rows, top row first, every
// plane moving down one row after each call.
template <class Body, class... Byte>
inline void ForEachRowOf(int32_t height, Body& body, PlaneRows<Byte>... planes)
{
    for (int32_t y = 0; y < height; ++y) {
        body(planes.row...);
        ((planes.row += planes.pitch), ...);
    }
}

// ForEachRowOf with the body last, for two, three or four planes.
template <class A, class B, class Body>
inline void ForEachRow(int32_t height, PlaneRows<A> a, PlaneRows<B> b, Body&& body)
{
    ForEachRowOf(height, body, a, b);
}

template <class A, class B, class C, class Body>
inline void ForEachRow(int32_t height, PlaneRows<A> a, PlaneRows<B> b, PlaneRows<C> c, Body&& body)
{
    ForEachRowOf(height, body, a, b, c);
}

template <class A, class B, class C, class D, class Body>
inline void ForEachRow(int32_t height, PlaneRows<A> a, PlaneRows<B> b, PlaneRows<C> c, PlaneRows<D> d, Body&& body)
{
    ForEachRowOf(height, body, a, b, c, d);
}

} // namespace pixel
