#pragma once

#include <mutex>
#include <utility>

// A value that one thread may replace while others read it: every reader gets
// either the old or the new value whole, never a torn mixture.
template <typename T>
class GuardedValue {
public:
    GuardedValue() = default;
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void Set(T value) {
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);  // the old value is released outside the lock
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
