#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <map>
#include <stop_token>
#include <thread>

// The threads of a window's input workers. Each runs its work with a stop
// token and is joined on the window's thread once the work has returned;
// whatever still runs when the threads go is asked to stop and joined. The
// window keeps them as a member declared after every member the workers use.
class InputWorkerThreads {
public:
    explicit InputWorkerThreads(QObject* window) : m_pWindow(window) {}
    InputWorkerThreads(const InputWorkerThreads&) = delete;
    InputWorkerThreads& operator=(const InputWorkerThreads&) = delete;

    // Window's thread only.
    void Start(std::function<void(std::stop_token)> work);
    std::size_t Count() const { return m_threads.size(); }

private:
    QObject* m_pWindow;
    quint64 m_nStarts = 0;
    std::map<quint64, std::jthread> m_threads;  // by their start number
};
