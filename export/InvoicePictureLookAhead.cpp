#include "InvoicePictureLookAhead.h"

#include "CInvoiceExporter.h"
#include "InvoicePrinter.h"
#include "PaperSize.h"

#include <CRawImage.h>
#include <StartOnPool.h>

#include <QFile>
#include <QThread>

#include <algorithm>

InvoicePictureLookAhead::InvoicePictureLookAhead(const InvoicePrinter& printer, const QList<InvoiceInfo>& invoices,
                                                 std::optional<int> ownSizeDpi)
    : m_printer(printer), m_invoices(invoices), m_ownSizeDpi(ownSizeDpi) {
    // A worker for every core: a picture's preparation (drawing, the JPEG
    // round trip, the turn) costs several times the user-interface thread's
    // drawing of it into the printer, so that thread mostly waits for the
    // next picture; one worker on two cores left a core idle.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kInFlight));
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

InvoicePictureLookAhead::Picture InvoicePictureLookAhead::Next() {
    const qsizetype index = m_next++;
    Slot& slot = m_slots[size_t(index % kInFlight)];
    Picture picture;
    {
        std::unique_lock lock(m_mutex);
        m_readiness.wait(lock, [&] { return slot.ready; });
        picture = {std::move(slot.image), slot.box};
        slot.ready = false;
    }
    if (index + kInFlight < m_invoices.size()) Start(index + kInFlight);
    return picture;
}

// The slot is free: its last picture has been taken.
void InvoicePictureLookAhead::Start(qsizetype index) {
    const int slot = int(index % kInFlight);
    const InvoiceInfo& invoice = m_invoices[index];
    StartOnPool(m_pool, [this, &invoice, slot] {
        Picture picture = Prepare(invoice, slot);
        // Told under the lock: whoever takes it next, Next or the destructor,
        // comes after this worker's last use of the object.
        const std::lock_guard lock(m_mutex);
        m_slots[size_t(slot)] = {std::move(picture.image), picture.box, true};
        m_readiness.notify_all();
    });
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
    // An own-size box is measured on the picture as it came, before the turn.
    const QRect box = BoxOf(invoice, *image);
    InvoicePrinter::TurnAlong(*image, box.width() > box.height());
    return {std::move(image), box};
}

QRect InvoicePictureLookAhead::BoxOf(const InvoiceInfo& invoice, const CRawImage& picture) const {
    const std::optional<PaperSize> paper = PaperOfType(invoice.invoiceType);
    if (!paper && m_ownSizeDpi) return m_printer.OwnSizeBox(picture, *m_ownSizeDpi);
    const PaperSize drawn = paper.value_or(DrawingPaperOfType(invoice.invoiceType));
    return m_printer.CentredPaperBox(drawn.widthMm, drawn.heightMm);
}
