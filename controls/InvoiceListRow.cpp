/*
 * Sets up the columns of an invoice list and fills its rows from the same column definitions.
 * InsertColumns and Write both skip definitions whose bShow is 0 and number the others from 1, so
 * they need the same definitions in the same order, or texts land under the wrong captions. For a
 * shown column Write takes the text from CellText and leaves the colour to ColourCell. The
 * remaining functions find a column's key by its caption and update the sort rules by key.
 */
#include "InvoiceListRow.h"

#include "CListCtrlCl.h"

#include <CAppConfig.h>
#include <CAppUtility.h>

#include <QSet>

namespace InvoiceListRow {

namespace {

constexpr int kAttachmentType = 101;
constexpr int kSuspectedInvoice = 5;
constexpr int kAttachmentAmountColumn = 4;
constexpr int kImageClip = 1;
constexpr int kImageClipSelected = 2;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kSuspected = RGB(237, 175, 31);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The cells that an attachment leaves empty; its display fields count only
// for the goods lines.
bool LeftEmptyForAttachment(const QString& key) {
    static const QSet<QString> keys{QStringLiteral("examineState"), QStringLiteral("costType"),
                                    QStringLiteral("totalAmount"), QStringLiteral("trueAmount"),
                                    QStringLiteral("collectionType")};
    return keys.contains(key);
}

bool IsAttachment(const InvoiceInfo& invoice) { return invoice.invoiceType == kAttachmentType; }

// Keys with a member of their own are answered first; any other key is looked up in the invoice's
// fields, with the mome value standing in when no field matches. Without withPushState, pushState
// goes that general way too.
QString CellText(const InvoiceInfo& invoice, const QString& key, int row, bool withPushState) {
    if (key == QLatin1String("inputTime")) {
        QString formatted;
        // A time that cannot be formatted is shown as it came.
        return CAppUtility::FormatDateTime(invoice.inputTime, formatted) ? formatted : invoice.inputTime;
    }
    if (key == QLatin1String("buySale")) return invoice.buySaleDesc;
    if (key == QLatin1String("rejectInfo")) return invoice.rejectInfo;
    if (key == QLatin1String("rejectInfoOld")) return invoice.rejectInfoOld;
    if (key == QLatin1String("index")) return QString::number(row + 1);
    if (key == QLatin1String("examineState")) return invoice.examineStateDesc;
    if (key == QLatin1String("costType"))
        return invoice.costType.isEmpty() ? g_AppConfig.GetFeeTypeName(invoice) : invoice.costType;
    if (key == QLatin1String("totalAmount")) return invoice.totalAmount;
    if (key == QLatin1String("trueAmount")) return invoice.trueAmount;
    if (key == QLatin1String("cause")) return invoice.cause;
    if (key == QLatin1String("reimbursementState")) return invoice.reimbursementStateDesc;
    if (key == QLatin1String("invoiceType")) return CAppUtility::GetInvoiceTypeName(invoice.invoiceType);
    if (key == QLatin1String("collectionType")) return invoice.collectionTypeDesc;
    if (withPushState && key == QLatin1String("pushState")) return invoice.pushState;
    QString text = invoice.mome.value(key);
    for (const FieldItem& field : invoice.fields) {
        if (field.field != key) continue;
        if (key == QLatin1String("invoiceLists")) return CAppUtility::SummariseGoods(field.value);
        // The first field with the key decides. An attachment shows the mome text instead of the
        // field's value, except for the goods lines above.
        return IsAttachment(invoice) ? text : field.value;
    }
    return text;
}

// Reject reasons are red; the examine state colours its whole row, amber
// for a suspected wrong invoice.
void ColourCell(CListCtrlCl& list, const InvoiceInfo& invoice, const QString& key, int row, int column) {
    if (key == QLatin1String("rejectInfo") || key == QLatin1String("rejectInfoOld")) {
        list.SetCellTextColor(row, column, kRed);
    } else if (key == QLatin1String("examineState")) {
        // Black is set explicitly, so a row written again loses the amber once its state has
        // changed.
        const COLORREF colour = invoice.examineState == kSuspectedInvoice ? kSuspected : kBlack;
        list.SetCellTextColor(row, column, colour);
        list.SetRowTextColor(row, colour);
    }
}

}  // namespace

int Write(CListCtrlCl& list, const InvoiceInfo& invoice, const QList<TitleFieldInfo>& columns, bool bInsert,
          int row, bool withPushState) {
    // Appending ignores row; the code below uses r, so the index cell is right for a new row too.
    const int r = bInsert ? list.InsertItem(list.GetItemCount(), QString()) : row;
    if (IsAttachment(invoice)) {
        // An attachment bound to an invoice is listed as an empty row.
        if (!invoice.annexid.isEmpty()) return r;
        for (const FieldItem& field : invoice.fields)
            if (field.field == QLatin1String("amountTax") && !field.value.isEmpty()) {
                // The column is fixed, whichever columns are shown. The loop below writes later
                // and replaces this amount if the fourth shown column has a key that
                // LeftEmptyForAttachment does not name.
                list.SetItemText(r, kAttachmentAmountColumn, field.value);
                break;
            }
    }
    if (!invoice.annexid.isEmpty()) {
        // Only an invoice gets here with an annexid, as a bound attachment has returned already.
        list.SetCellImage(r, 0, kImageClip, kImageClipSelected);
        list.SetCellTextColor(r, 0, kRed);
    }
    int column = 1;
    for (const TitleFieldInfo& info : columns) {
        if (info.bShow == 0) continue;
        if (!(IsAttachment(invoice) && LeftEmptyForAttachment(info.key)))
            list.SetItemText(r, column, CellText(invoice, info.key, r, withPushState));
        // Runs for cells left empty too, so an attachment's row still takes the colour of its
        // examine state.
        ColourCell(list, invoice, info.key, r, column);
        ++column;
    }
    return r;
}

void InsertColumns(CListCtrlCl& list, const QList<TitleFieldInfo>& columns, double scale) {
    constexpr int kImageUnsorted = 3;
    constexpr int kImageOnly = 1;
    constexpr int kCaptionThenImage = 2;
    // Rows go first, then the columns from the front, the next one moving up to 0 each time.
    list.DeleteAllItems();
    while (list.GetHeaderCtrl()->GetItemCount() > 0) list.DeleteColumn(0, false);
    list.InsertImageColumn(0, int(24 * scale), kImageClipSelected, QString(), kImageOnly);
    const QMap<QString, QString> customs = CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
    int column = 1;
    for (const TitleFieldInfo& info : columns) {
        if (info.bShow == 0) continue;
        if (customs.contains(info.key) || info.key == QLatin1String("index"))
            list.InsertColumn(column, info.caption, LVCFMT_LEFT, 100);
        else
            list.InsertImageColumn(column, 100, kImageUnsorted, info.caption, kCaptionThenImage);
        ++column;
    }
}

QString StandardColumnKey(const QString& caption) {
    QString key;
    // The loop does not stop at a match, which is why the last of several wins.
    for (const TitleFieldInfo& column : std::as_const(g_AppConfig.TitleFields))
        if (column.caption == caption) key = column.key;
    return key;
}

// Starting without rules, clicks on A, A and B give {A: 0}, {A: 1} and {B: 0}.
void ToggleSortRule(QMap<QString, int>& rules, const QString& key) {
    if (rules.contains(key))
        rules[key] = rules.value(key) != 0 ? 0 : 1;
    else
        rules = {{key, 0}};
}

}  // namespace InvoiceListRow
