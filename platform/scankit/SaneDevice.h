#pragma once

#include "FrameReader.h"
#include "SaneRuntime.h"
#include "ScanOption.h"
#include "UninitialisedAllocator.h"

#include <sane/sane.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// One frame as the device delivered it.
struct ScanFrame {
    SANE_Parameters parameters{};
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> bytes;
};

// An opened SANE device: its options by name and the frames it scans. Every
// call must be made under SaneRuntime's lock.
//
// Backends read a frame in a thread of their own and cancel that thread
// asynchronously, on sane_cancel and on the read that takes the frame's last
// bytes. A thread cancelled while it allocates or frees (setting itself up,
// or freeing its buffer after its last write) leaves the C library's heap
// locked for good (seen with SANE's test backend), so the device gives a
// reader that may still be running a moment before either happens.
class CSaneDevice {
public:
    CSaneDevice() = default;
    ~CSaneDevice() { Close(); }
    CSaneDevice(const CSaneDevice&) = delete;
    CSaneDevice& operator=(const CSaneDevice&) = delete;

    bool Open(const SaneDeviceEntry& entry);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    const SaneDeviceEntry& Entry() const { return m_entry; }

    // The active options that can be read and set, one value each, in the
    // device's order.
    std::vector<ScanOption> Options() const;
    std::optional<QVariant> Value(const QByteArray& name) const;
    // Sets an active, settable option; numbers are brought into the option's
    // range or to its nearest listed value. SANE_STATUS_UNSUPPORTED when the
    // device has no such option.
    SANE_Status SetValue(const QByteArray& name, const QVariant& value);

    SANE_Status Start();
    // Reads the started frame to its end: SANE_STATUS_EOF when it is complete.
    // Stops with SANE_STATUS_CANCELLED as soon as stop is set. When the frame's
    // size is known, its last byte is read on its own, after the moment.
    SANE_Status ReadFrame(ScanFrame& frame, const std::atomic<bool>& stop);
    // Ends a started frame; waits the moment first while it is being read.
    void Cancel();

private:
    struct Found {
        SANE_Int index = 0;
        const SANE_Option_Descriptor* descriptor = nullptr;
    };
    std::optional<Found> Find(const QByteArray& name) const;
    std::optional<QVariant> Read(const Found& option) const;

    SANE_Handle m_handle = nullptr;
    SaneDeviceEntry m_entry;
    bool m_frameRunning = false;  // started and not yet read to its end
    FrameReader m_reader;  // of the frame started last
};
