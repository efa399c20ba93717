#pragma once

#include <InvoiceInfo.h>
#include <PixelBufferReuse.h>

#include <QList>
#include <QRect>
#include <QString>
#include <QThreadPool>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class CRawImage;
class InvoicePrinter;

// The invoice pages of a print, prepared a few invoices ahead of the page the
// user-interface thread draws: each invoice's picture fetched or drawn into a
// print file of its own and read back from that file, which is then removed,
// with its paper box. The drawing into the printer, whose
// painter belongs to the user-interface thread, is left to that thread, which
// takes the pictures in list order and, rather than wait, prepares one that
// no worker has begun. At most kInFlight pictures exist at once (a 300-dpi
// VAT invoice takes about 14 MB), and the workers are done before the object
// is gone.
class InvoicePictureLookAhead {
public:
    static constexpr int kInFlight = 4;

    struct Picture {
        std::unique_ptr<CRawImage> image;  // without pixels when no file could be read
        QRect box;
    };

    // The printer outlives the object; the workers only use the members of
    // it that name, fetch and remove print files. A type without paper of its
    // own goes on VAT paper, or, given the resolution to assume for a picture
    // that names none usable, at the picture's own size.
    InvoicePictureLookAhead(const InvoicePrinter& printer, const QList<InvoiceInfo>& invoices,
                            std::optional<int> ownSizeDpi = std::nullopt);
    ~InvoicePictureLookAhead();
    InvoicePictureLookAhead(const InvoicePictureLookAhead&) = delete;
    InvoicePictureLookAhead& operator=(const InvoicePictureLookAhead&) = delete;

    // The next invoice's picture, once it is ready, once for each invoice in
    // list order; its slot then starts on the invoice kInFlight further on.
    Picture Next();

    // The print file of a slot, "TempPrint1.jpg" to "TempPrint4.jpg"; a PDF
    // is fetched beside it as "TempPrint1.pdf" and so on.
    static QString FileName(int slot);

    // The workers beside the user-interface thread on a machine of the
    // cores: one core each, so that none competes with that thread's own
    // share of the work, and none on a single core.
    static int WorkerCount(int cores);
    // For tests: the look-aheads made afterwards count this many cores (0:
    // the machine's).
    static void SetCoresForTest(int cores);

private:
    struct Slot {
        enum class State { Free, Waiting, Preparing, Ready };
        State state = State::Free;
        qsizetype index = 0;  // the invoice, from Waiting on
        std::unique_ptr<CRawImage> image;
        QRect box;
    };

    void Start(qsizetype index);
    // The first waiting slot, now being prepared, or -1; under the lock.
    int ClaimWaiting();
    // Prepares the claimed slot's picture and tells that it is ready.
    void PrepareSlot(int slot);
    Picture Prepare(const InvoiceInfo& invoice, int slot) const;
    QRect BoxOf(const InvoiceInfo& invoice, const CRawImage& picture) const;

    // First, so that the pictures still held go back to it: every page's
    // decoding reuses the buffers of the pages before it.
    const PixelBufferReuse m_bufferReuse;
    const InvoicePrinter& m_printer;
    const QList<InvoiceInfo> m_invoices;
    const std::optional<int> m_ownSizeDpi;
    qsizetype m_next = 0;  // the invoice Next gives, on the user-interface thread only
    bool m_bWorkers = false;
    std::mutex m_mutex;
    std::condition_variable m_readiness;
    std::array<Slot, kInFlight> m_slots;  // guarded by m_mutex
    // Last, so that even without the destructor's wait no worker outlives
    // what it writes to.
    QThreadPool m_pool;
};
