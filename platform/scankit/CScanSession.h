#pragma once

#include "SaneDevice.h"
#include "ScanOption.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The process's scanning session: the selected device, the parameters queued
// for its next page and the feeder's state between pages. It takes no lock:
// the library's entry points call it under SaneRuntime's lock.
//
// A feeder tells that it is empty only when the next page is started, so the
// paper question starts that page ahead and keeps it for the next scan.
class CScanSession {
public:
    static CScanSession& Instance();

    int Start(QWidget* owner);
    // Cancels a page started ahead, closes the device and ends SANE's use.
    void End();
    bool IsStarted() const { return m_started; }
    // Changes whenever the session or its device changes, so that a caller
    // that let go of the lock can tell whether it still has the same device.
    uint64_t Generation() const { return m_generation; }
    QPointer<QWidget> Owner() const { return m_owner; }

    // Opens the device of that description, on its document feeder where it
    // has one, with what was chosen in its options dialog; clears the queue.
    int SelectSource(QWidget* owner, const QString& productName);
    QString DeviceName() const { return m_device.Entry().description; }
    bool HasDevice() const { return m_device.IsOpen(); }

    int QueueParameter(int id, int value);
    void SetShowDeviceDialog(bool show) { m_showDeviceDialog = show; }
    // The dialog is shown before a page that is not started yet.
    bool WantsDeviceDialog() const { return m_device.IsOpen() && m_showDeviceDialog && !m_pageStarted; }
    std::vector<ScanOption> DeviceOptions() const { return m_device.Options(); }
    // Sets the options on the device and keeps them for the next sessions.
    void ApplyChosenOptions(const std::vector<ScanOptionValue>& values);

    int ScanPage(const QString& path, const std::atomic<bool>& stop);
    int HasPaper();
    const char* SerialNumber() const;

private:
    CScanSession() = default;

    void CloseDevice();
    void SelectFeeder();
    bool IsFeeder() const;
    std::optional<QString> SourceWith(bool (*matches)(const QString& source)) const;
    void ApplyQueuedParameters();
    void SetDeviceValue(const QByteArray& name, const QVariant& value);
    // Starts the next page; false (and the feed is over) when the device
    // reports anything but success.
    bool StartPage();
    void EndFeed();
    int CurrentDpi() const;

    CSaneDevice m_device;
    QPointer<QWidget> m_owner;
    bool m_started = false;
    uint64_t m_generation = 0;
    bool m_showDeviceDialog = false;
    std::map<int, int> m_queuedParameters;
    bool m_invertPixels = false;  // pixel flavour: a zero sample is white
    bool m_pageStarted = false;
    bool m_pageInverted = false;  // the flavour and resolution in force when the page started
    int m_pageDpi = 0;
    bool m_feedEnded = false;
};
