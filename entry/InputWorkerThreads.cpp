#include "InputWorkerThreads.h"

#include <PostedMessage.h>

// The request to join comes from the worker's thread as its last act; a
// window gone by then drops it, its threads having been joined already.
void InputWorkerThreads::Start(std::function<void(std::stop_token)> work) {
    const quint64 start = ++m_nStarts;
    m_threads.emplace(start, std::jthread([this, work = std::move(work), start](std::stop_token stop) {
                          work(stop);
                          PostCall(m_pWindow, [this, start] { m_threads.erase(start); });
                      }));
}
