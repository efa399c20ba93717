#pragma once

#include <InvoiceInfo.h>

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The save-as command of both detail dialogs: copies of the invoice's own
// file, its verification voucher and the attachments the user ticks, fetched
// one after the other into a folder the user chooses. The dialogs differ only
// in where the attachments' names come from.
class InvoiceSaveAs {
public:
    enum class Side { Entry, Ledger };

    InvoiceSaveAs(QWidget* owner, Side side, const InvoiceInfo& invoice, int source);
    // The command; the downloads' results are not reported.
    void OnBnClickedSaveAs();

    // The invoice's path in the folder, made free of existing files with
    // "(副)", then "(副2)", "(副3)", …: the uploaded file's own name, or the
    // time digits with the extension of the remote name.
    static QString SaveAsTarget(const QString& folder, const QString& fileName, const QString& remoteName);
    // A name from the service as a name inside a folder: the text after its
    // last "\" or "/"; nothing when that leaves no name.
    static QString FileNameOnly(const QString& name);

private:
    void SaveAttachments(const QString& stem, const QList<bool>& choices);
    int LookUpAttachments(QStringList& remoteNames, QStringList& fileNames, QString& message) const;

    QWidget* m_pOwner;
    Side m_side;
    InvoiceInfo m_invoice;
    int m_nSource;
};
