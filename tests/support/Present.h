#pragma once

#include <stdexcept>
#include <string>

// The pointer a look-up gave, for a dereference in the same expression; a
// look-up that found nothing ends the test as failed (GoogleTest reports the
// exception) instead of crashing the executable.
template <class T>
T* Present(T* pointer, const char* what) {
    if (pointer == nullptr) throw std::runtime_error(std::string(what) + " was not found");
    return pointer;
}
