#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// An allocator whose vectors leave new elements uninitialised on resize, for
// buffers that are filled right after they grow (a frame the device writes
// into): clearing them first would write every byte twice.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), place,
                                                            std::forward<Args>(args)...);
    }
};
