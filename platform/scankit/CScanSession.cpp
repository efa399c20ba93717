/*
 * Keeps one scanner open across pages and turns requests for a page into image files. Start
 * acquires SANE and SelectSource opens a device; ScanPage needs both done before it. A page begins
 * in StartPage, called either by ScanPage or ahead of it by HasPaper, and m_pageStarted tells
 * ScanPage to read that page instead of starting another. EndFeed records that the feeder run is
 * over, and HasPaper then answers 0 until a page starts again or a device is selected anew.
 */
#include "CScanSession.h"

#include "ScanKit.h"
#include "ScanOptionStore.h"
#include "ScannedPage.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr char kSourceOption[] = "source";
constexpr char kResolutionOption[] = "resolution";
constexpr int kVanillaFlavour = 1;
constexpr int kJpegQuality75 = 0x0200004B;
constexpr int kTiffGroup4 = 0x01000003;
constexpr int kTiffLzw = 0x01000002;
constexpr int kFallbackDpi = 300;

bool IsFeederSource(const QString& source) {
    return source.contains("adf", Qt::CaseInsensitive) || source.contains("feeder", Qt::CaseInsensitive);
}
// A name like "ADF Duplex" counts as duplex, "ADF Front" as simplex, and "Flatbed" as neither.
bool IsDuplexSource(const QString& source) {
    return IsFeederSource(source) && source.contains("duplex", Qt::CaseInsensitive);
}
bool IsSimplexSource(const QString& source) { return IsFeederSource(source) && !IsDuplexSource(source); }

// The image model writes what the name's extension says; JPEG and TIFF pages
// are compressed.
int SaveOptionFor(const QString& path, const CDib& page) {
    const QString extension = path.right(3).toLower();
    if (extension == "jpg") return kJpegQuality75;
    if (extension == "tif") return page.m_nBitCount == 1 ? kTiffGroup4 : kTiffLzw;
    return 0;
}

}  // namespace

CScanSession& CScanSession::Instance() {
    static CScanSession session;
    return session;
}

// A repeated call only replaces the owner, so SANE is acquired once for the one release in End; a
// null owner keeps the earlier one.
int CScanSession::Start(QWidget* owner) {
    if (owner) m_owner = owner;
    if (m_started) return SK_SUCCESS;
    if (!SaneRuntime::Acquire()) return SK_FAILURE;
    m_started = true;
    ++m_generation;
    return SK_SUCCESS;
}

void CScanSession::End() {
    // The device must be closed before SANE is released, since its handle belongs to that use of
    // the library.
    CloseDevice();
    if (m_started) SaneRuntime::Release();
    m_started = false;
    m_showDeviceDialog = false;
    ++m_generation;
}

void CScanSession::CloseDevice() {
    if (m_pageStarted) m_device.Cancel();
    m_device.Close();
    m_pageStarted = false;
    m_feedEnded = false;
    m_queuedParameters.clear();
    m_invertPixels = false;
}

int CScanSession::SelectSource(QWidget* owner, const QString& productName) {
    if (!m_started) return SK_FAILURE;
    if (owner) m_owner = owner;
    // The old device goes first, so a failure further down leaves no device open, and the
    // generation has moved on all the same.
    CloseDevice();
    ++m_generation;
    std::vector<SaneDeviceEntry> devices;
    if (!SaneRuntime::ListDevices(devices)) return SK_FAILURE;
    const auto entry = std::find_if(devices.begin(), devices.end(),
                                    [&](const SaneDeviceEntry& device) { return device.description == productName; });
    if (entry == devices.end() || !m_device.Open(*entry)) return SK_FAILURE;
    // The stored options are applied after the feeder default, so a source the user once chose
    // wins over it.
    SelectFeeder();
    for (const ScanOptionValue& value : ScanOptionStore::Load(DeviceName())) SetDeviceValue(value.name, value.value);
    return SK_SUCCESS;
}

std::optional<QString> CScanSession::SourceWith(bool (*matches)(const QString& source)) const {
    const std::vector<ScanOption> options = m_device.Options();
    const auto source = std::find_if(options.begin(), options.end(),
                                     [](const ScanOption& option) { return option.name == kSourceOption; });
    if (source == options.end()) return std::nullopt;
    for (const QVariant& choice : source->choices)
        if (matches(choice.toString())) return choice.toString();
    return std::nullopt;
}

void CScanSession::SelectFeeder() {
    const std::optional<QString> feeder = SourceWith(IsSimplexSource);
    if (feeder) SetDeviceValue(kSourceOption, *feeder);
}

// A device without a source option feeds paper only when it says it is
// sheet-fed; a flatbed started ahead would scan its glass again.
bool CScanSession::IsFeeder() const {
    const std::optional<QVariant> source = m_device.Value(kSourceOption);
    if (source) return IsFeederSource(source->toString());
    return m_device.Entry().type.contains("sheetfed", Qt::CaseInsensitive);
}

int CScanSession::QueueParameter(int id, int value) {
    if (!m_device.IsOpen()) return SK_FAILURE;
    m_queuedParameters[id] = value;
    return SK_SUCCESS;
}

// Blank pages are never dropped and SANE has no common colour-filter option,
// so those two parameters stay queued values without an effect.
void CScanSession::ApplyQueuedParameters() {
    for (const auto& [id, value] : m_queuedParameters) {
        if (id == SK_PARAM_RESOLUTION) SetDeviceValue(kResolutionOption, value);
        if (id == SK_PARAM_PIXEL_FLAVOR) m_invertPixels = value == kVanillaFlavour;
        // Duplex only switches between feeder sources, so a flatbed selection stays; without a
        // matching source the current one is kept.
        if (id == SK_PARAM_DUPLEX && IsFeeder()) {
            const std::optional<QString> source = SourceWith(value != 0 ? IsDuplexSource : IsSimplexSource);
            if (source) SetDeviceValue(kSourceOption, *source);
        }
    }
    m_queuedParameters.clear();
}

// Some devices refuse settings between the pages of a feeder run; the run is
// then cancelled first (the next start feeds the next sheet).
void CScanSession::SetDeviceValue(const QByteArray& name, const QVariant& value) {
    if (m_device.SetValue(name, value) == SANE_STATUS_DEVICE_BUSY) {
        m_device.Cancel();
        m_device.SetValue(name, value);
    }
}

void CScanSession::ApplyChosenOptions(const std::vector<ScanOptionValue>& values) {
    for (const ScanOptionValue& value : values) SetDeviceValue(value.name, value.value);
    ScanOptionStore::Merge(DeviceName(), values);
}

bool CScanSession::StartPage() {
    ApplyQueuedParameters();
    // Inversion and resolution are fixed here because parameters queued while this page waits
    // belong to the next one.
    m_pageInverted = m_invertPixels;
    m_pageDpi = CurrentDpi();
    if (m_device.Start() != SANE_STATUS_GOOD) {
        EndFeed();
        return false;
    }
    m_pageStarted = true;
    m_feedEnded = false;
    return true;
}

void CScanSession::EndFeed() {
    m_device.Cancel();
    m_pageStarted = false;
    m_feedEnded = true;
}

int CScanSession::CurrentDpi() const {
    const std::optional<QVariant> resolution = m_device.Value(kResolutionOption);
    // Adding 0.5 before the cut rounds to the nearest: 299.6 becomes 300.
    return resolution ? int(resolution->toDouble() + 0.5) : kFallbackDpi;
}

int CScanSession::ScanPage(const QString& path, const std::atomic<bool>& stop) {
    // A page that HasPaper started is read as it is, with the parameters of that moment.
    if (!m_device.IsOpen() || (!m_pageStarted && !StartPage())) return SK_FAILURE;
    ScanFrame frame;
    const SANE_Status status = m_device.ReadFrame(frame, stop);
    m_pageStarted = false;
    // Whatever ends a page early (jam, open cover, lost connection, cancel)
    // ends the feeder run too.
    if (status != SANE_STATUS_EOF) {
        EndFeed();
        return SK_FAILURE;
    }
    // A flatbed is cancelled after its page to return it to idle; a feeder is left alone so that
    // its next start takes the next sheet.
    if (!IsFeeder()) m_device.Cancel();
    CDib page;
    if (!FrameToImage(frame, m_pageDpi, m_pageInverted, page)) {
        EndFeed();
        return SK_FAILURE;
    }
    // The save counts only if it returns 1 and the file is there; a failed save does not end the
    // feed.
    return page.Save(path, SaveOptionFor(path, page)) == 1 && QFileInfo(path).isFile() ? SK_SUCCESS : SK_FAILURE;
}

int CScanSession::HasPaper() {
    if (!m_device.IsOpen()) return 0;
    if (m_pageStarted) return 1;
    // After the end of a feed the answer stays 0 without touching the device; otherwise it is
    // found by really starting the page, which applies the queued parameters too.
    if (m_feedEnded || !IsFeeder()) return 0;
    return StartPage() ? 1 : 0;
}

const char* CScanSession::SerialNumber() const { return m_device.IsOpen() ? "" : nullptr; }
