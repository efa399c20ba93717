#include "InvoicePictureLookAhead.h"

#include "CInvoiceExporter.h"
#include "InvoicePrinter.h"
#include "PaperSize.h"

#include <CRawImage.h>
#include <StartOnPool.h>

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_nCoresForTest{0};

int Cores() {
    const int cores = g_nCoresForTest.load();
    return cores > 0 ? cores : QThread::idealThreadCount();
}

}  // namespace

InvoicePictureLookAhead::InvoicePictureLookAhead(const InvoicePrinter& printer, const QList<InvoiceInfo>& invoices,
                                                 std::optional<int> ownSizeDpi)
    : m_printer(printer), m_invoices(invoices), m_ownSizeDpi(ownSizeDpi) {
    // A picture's preparation (drawing and the JPEG round trip) costs
    // several times the user-interface thread's drawing of it into the
    // printer, so that thread prepares pictures too instead of waiting; a
    // worker more than the other cores would only take turns with it.
    const int workers = WorkerCount(Cores());
    m_bWorkers = workers > 0;
    if (m_bWorkers) m_pool.setMaxThreadCount(workers);
    for (qsizetype index = 0; index < std::min<qsizetype>(kInFlight, m_invoices.size()); ++index) Start(index);
}

InvoicePictureLookAhead::~InvoicePictureLookAhead() {
    // A print that ends early drops what has not begun and waits for the rest,
    // each of which removes its own file.
    m_pool.clear();
    m_pool.waitForDone();
    // The pool's wait is ordered by Qt's own lock, which ThreadSanitizer cannot
    // see in a Qt that is not built for it; each worker's last step holds the
    // mutex, so taking it shows the same order. It orders nothing more.
    const std::lock_guard lock(m_mutex);
}

QString InvoicePictureLookAhead::FileName(int slot) { return QStringLiteral("TempPrint%1.jpg").arg(slot + 1); }

int InvoicePictureLookAhead::WorkerCount(int cores) { return std::clamp(cores - 1, 0, kInFlight); }

void InvoicePictureLookAhead::SetCoresForTest(int cores) { g_nCoresForTest = cores; }

InvoicePictureLookAhead::Picture InvoicePictureLookAhead::Next() {
    const qsizetype index = m_next++;
    Slot& slot = m_slots[size_t(index % kInFlight)];
    Picture picture;
    {
        std::unique_lock lock(m_mutex);
        while (slot.state != Slot::State::Ready) {
            const int waiting = ClaimWaiting();
            if (waiting < 0) {
                m_readiness.wait(lock);
                continue;
            }
            lock.unlock();
            PrepareSlot(waiting);
            lock.lock();
        }
        picture = {std::move(slot.image), slot.box};
        slot.state = Slot::State::Free;
    }
    if (index + kInFlight < m_invoices.size()) Start(index + kInFlight);
    return picture;
}

// The slot is free: its last picture has been taken. A worker takes on the
// first waiting slot, which the user-interface thread may have taken first.
void InvoicePictureLookAhead::Start(qsizetype index) {
    {
        const std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[size_t(index % kInFlight)];
        slot.state = Slot::State::Waiting;
        slot.index = index;
    }
    if (!m_bWorkers) return;
    StartOnPool(m_pool, [this] {
        int slot = -1;
        {
            const std::lock_guard lock(m_mutex);
            slot = ClaimWaiting();
        }
        if (slot >= 0) PrepareSlot(slot);
    });
}

int InvoicePictureLookAhead::ClaimWaiting() {
    int first = -1;
    for (int slot = 0; slot < kInFlight; ++slot)
        if (m_slots[size_t(slot)].state == Slot::State::Waiting &&
            (first < 0 || m_slots[size_t(slot)].index < m_slots[size_t(first)].index))
            first = slot;
    if (first >= 0) m_slots[size_t(first)].state = Slot::State::Preparing;
    return first;
}

void InvoicePictureLookAhead::PrepareSlot(int slot) {
    const InvoiceInfo& invoice = m_invoices[m_slots[size_t(slot)].index];
    Picture picture = Prepare(invoice, slot);
    // Told under the lock: whoever takes it next, Next or the destructor,
    // comes after this thread's last use of the object.
    const std::lock_guard lock(m_mutex);
    Slot& prepared = m_slots[size_t(slot)];
    prepared.image = std::move(picture.image);
    prepared.box = picture.box;
    prepared.state = Slot::State::Ready;
    m_readiness.notify_all();
}

// On a worker: the invoice's own picture where the capture keeps one and it
// can be fetched, else the invoice drawn from its data.
InvoicePictureLookAhead::Picture InvoicePictureLookAhead::Prepare(const InvoiceInfo& invoice, int slot) const {
    QString file;
    if (InvoicePrinter::KeepsPicture(invoice.collectionType))
        file = m_printer.FetchPictureAs(invoice.imgPath, FileName(slot));
    if (file.isEmpty()) {
        file = m_printer.FreshPrintFile(FileName(slot));
        CInvoiceExporter::SaveDrawnInvoice(file, invoice);
    }
    auto image = std::make_unique<CRawImage>();
    image->Load(file);
    QFile::remove(file);
    const QRect box = BoxOf(invoice, *image);
    return {std::move(image), box};
}

QRect InvoicePictureLookAhead::BoxOf(const InvoiceInfo& invoice, const CRawImage& picture) const {
    const std::optional<PaperSize> paper = PaperOfType(invoice.invoiceType);
    if (!paper && m_ownSizeDpi) return m_printer.OwnSizeBox(picture, *m_ownSizeDpi);
    const PaperSize drawn = paper.value_or(DrawingPaperOfType(invoice.invoiceType));
    return m_printer.CentredPaperBox(drawn.widthMm, drawn.heightMm);
}
