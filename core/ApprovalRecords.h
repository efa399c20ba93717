#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <array>
#include <memory>

// One user in the approval user trees, shared by the user pool and the tree.
// Children are owned by their parent; the parent link is weak so that a
// released tree is really freed instead of being kept alive by its own links.
class CTreeUserData {
public:
    static std::shared_ptr<CTreeUserData> Create() {
        return std::shared_ptr<CTreeUserData>(new CTreeUserData);
    }
    CTreeUserData(const CTreeUserData&) = delete;
    CTreeUserData& operator=(const CTreeUserData&) = delete;

    int orgId = 0;
    QString orgName;
    int uid = 0;
    QString name;
    QString mobile;
    int depId = 0;
    QString deptName;
    int leaderId = 0;
    int rank = 0;
    int level = 0;
    int treeNode = 0;
    std::weak_ptr<CTreeUserData> parent;
    QList<std::shared_ptr<CTreeUserData>> children;

private:
    CTreeUserData() = default;
};

// One form waiting for an approver.
struct ApprovalBillRow {
    int bid = 0;
    int approvalStatus = 0;
    int uid = 0;
    QString totalAcount;
    QString userName;
    QString billName;
    QString subTime;
    QString barcode;
};

struct ApprovalTimeNode {
    QString timeNode;
    int wait = 0;
    QList<ApprovalBillRow> bills;
};

// One entry of a form's approval history.
struct InvoiceEvent {
    QString userName;
    QString event;
    QString note;
    QString time;
    QString invoiceRefuseDetail;  // lines joined with "\r\n"
};

// One scanned item of the scan-and-compare review.
struct ScanCheckRow {
    int scanId = 0;
    QString invoiceCode;
    QString invoiceNumber;
    QString totalAmount;
    QString amountTax;
    QString billingDate;
    QString salesName;
    QString createTime;
    QString annexTypeDesc;
    int annexType = 0;
    QString imgPath;
    QString costType;
    QString name;
    QString invoiceTypeDesc;
    int invoiceType = 0;
    int angle = 0;
    int examineState = 0;
    QString examineStateDesc;
    int bid = 0;
    int reimbId = 0;
    QString printNumber;
    bool manual = false;
    int totalInvoice = 0;
    QString batchNo;
    int repetitive = 0;
};

// The fields of a submitted invoice that the compare panes show, shared by
// the row of the compare list and the drawn card. On a card `invoiceTypeDesc`
// is the type name shown and `examineStateDesc` the state text; `reimbId` is
// the form invoice a scan was linked to.
struct ScanInvoiceFields {
    int id = 0;
    int reimbId = 0;
    QString invoiceTypeDesc;
    int invoiceType = 0;
    QString invoiceCode;
    QString invoiceNumber;
    QString salesName;
    QString amountTax;
    QString totalAmount;
    QString trueAmount;
    QString billingDate;
    QString costType;
    int examineState = 0;
    QString examineStateDesc;
    QString name;
    QString printNumber;
};

// One submitted invoice of the form under review, with what the compare step
// keeps beside it.
struct ScanCheckInvoiceRow : ScanInvoiceFields {
    std::array<int, 4> compareValues{};
    std::array<bool, 2> compareFlags{};
};

struct ScanCardRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One drawn card of a compare pane. `live`: in the scan pane a scanned card
// (a free slot when clear), in the online pane a matched invoice; `manual`:
// the scan was paired or unpaired by hand.
struct ScanCardItem : ScanInvoiceFields {
    ScanCardRect rect;
    bool live = false;
    bool manual = false;
};

struct ScanCardRow {
    ScanCardRect rect;
    bool expanded = false;
    QList<ScanCardItem> cards;
};

struct ScanCardGroup {
    QString title;
    ScanCardRect rect;
    QList<ScanCardRow> rows;
};

// What a card pane tells its parent: the notification `code` and the values
// that code names (the others stay zero). `text` is always empty.
struct ListViewExItem {
    int code = 0;
    int flag = 0;
    QString text;
    int value = 0;
    int value2 = 0;
    bool srcLive = false;
    bool dstLive = false;
    QPoint pt;
};
