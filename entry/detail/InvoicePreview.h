#pragma once

#include "RemotePicture.h"

#include <InvoiceInfo.h>

#include <QString>

class CPageBillInputShowImage;
class QObject;

// The picture of the entry selected in a list, fetched on a worker of its
// own for each selection: a newer selection supersedes the download before
// it, and only the newest report is taken. The window receives the report
// as the message (wParam the selection's serial, lParam the download's
// result) and hands it to TakeReport on its own thread.
class InvoicePreview {
public:
    InvoicePreview(QObject* window, unsigned message,
                   RemotePicture::PreviewWorkers::Rule rule = &RemotePicture::PreviewDownloadOf);

    // The entry becomes the current one and its picture's download starts
    // into a new preview file of the temporary folder.
    void Select(const InvoiceInfo& entry);
    // False for the report of a superseded download; otherwise the result is
    // kept.
    bool TakeReport(quint64 serial, int result);
    // Another form is shown: the running download's report is dropped.
    void Supersede() { m_workers.Supersede(); }
    std::size_t WorkerCount() const { return m_workers.WorkerCount(); }
    std::size_t RunningCount() const { return m_workers.RunningCount(); }
    // File() becomes the single picture to show for the report taken: the
    // failure picture after a failure, a PDF's first page in place of the
    // PDF, else the file as downloaded.
    const QString& TakeFirstPicture();
    // The picture on the page as the invoice is drawn: turned by its angle,
    // with the red dash of a "红冲" invoice.
    void ShowOn(CPageBillInputShowImage& page) const;

    // Whether the newest selection's report was taken.
    bool Reported() const { return m_bReported; }
    const InvoiceInfo& Current() const { return m_curInvoice; }
    const QString& File() const { return m_strPreviewFile; }
    int Result() const { return m_nPreviewResult; }

private:
    RemotePicture::PreviewWorkers m_workers;
    RemotePicture::PreviewWorkers::Rule m_rule;
    InvoiceInfo m_curInvoice;
    QString m_strPreviewFile;
    int m_nPreviewResult = 0;
    bool m_bReported = false;
};

// An invoice marked red-reversed carries the field "state" with "红冲".
bool IsRedReversed(const InvoiceInfo& invoice);
