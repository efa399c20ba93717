/*
 * Follows one selected invoice from download to drawing: Select starts the download, TakeReport
 * accepts its result, TakeFirstPicture turns result and path into a showable picture, and ShowOn
 * draws it. They share the preview path and need that order.
 */
#include "InvoicePreview.h"

#include <CPageBillInputShowImage.h>

#include <algorithm>

InvoicePreview::InvoicePreview(QObject* window, unsigned message, RemotePicture::PreviewWorkers::Rule rule)
    : m_workers(window, message), m_rule(rule) {}

void InvoicePreview::Select(const InvoiceInfo& entry) {
    m_curInvoice = entry;
    m_bReported = false;
    m_strPreviewFile = m_workers.StartPreview(entry.imgPath, m_rule);
}

bool InvoicePreview::TakeReport(quint64 serial, int result) {
    if (!m_workers.IsCurrent(serial)) return false;
    m_nPreviewResult = result;
    m_bReported = true;
    return true;
}

const QString& InvoicePreview::TakeFirstPicture() {
    // Repeating the call is harmless: a PDF's path already ends in "jpg" by then, and a failure
    // picks the failure picture again.
    m_strPreviewFile = RemotePicture::PreviewPictureOf(m_strPreviewFile, m_nPreviewResult);
    return m_strPreviewFile;
}

void InvoicePreview::ShowOn(CPageBillInputShowImage& page) const {
    page.SetRedDash(IsRedReversed(m_curInvoice));
    page.SetImage(m_strPreviewFile, m_curInvoice.angle, QPoint(0, 0), 1.0);
}

bool IsRedReversed(const InvoiceInfo& invoice) {
    return std::any_of(invoice.fields.cbegin(), invoice.fields.cend(), [](const FieldItem& field) {
        return field.field == QLatin1String("state") && field.value == QStringLiteral("红冲");
    });
}
