// Attachment records behind the invoices that list them.
#include "PlainAnnexOrder.h"

#include <CServiceClient.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kAttachment = kPlainAttachmentType;

InvoiceInfo Record(int id, int type, const char* annexid = "") {
    InvoiceInfo record;
    record.id = id;
    record.invoiceType = type;
    record.annexid = QString::fromLatin1(annexid);
    return record;
}

// Each record is told apart by its vid, which the ordering never looks at.
QList<InvoiceInfo> Tagged(QList<InvoiceInfo> records) {
    // The tag is the position in the given list, which keeps records with equal ids
    // distinguishable after reordering.
    for (qsizetype i = 0; i < records.size(); ++i) records[i].vid = static_cast<int>(i);
    return records;
}

QList<int> Tags(const QList<InvoiceInfo>& records) {
    QList<int> tags;
    for (const InvoiceInfo& record : records) tags.append(record.vid);
    return tags;
}

QList<int> Ids(const QList<InvoiceInfo>& records) {
    QList<int> ids;
    for (const InvoiceInfo& record : records) ids.append(record.id);
    return ids;
}

}  // namespace

TEST(OrderInvoicesWithAnnexes, AttachmentsFollowTheFirstInvoiceThatListsThem) {
    struct Case {
        const char* name;
        QList<InvoiceInfo> list;
        QList<int> tags;  // positions in the given list, in the order returned
    };
    // In the first case record 0 lists "7,8", so id 7 at position 3 comes before id 8 at position
    // 2, and the unrelated record 1 follows, giving 0, 3, 2, 1. When 8 is listed twice, the first
    // invoice takes it and the second finds nothing left. The pieces " 7", "+9" and "x" read as 7,
    // 9 and 0.
    const Case cases[] = {
        {"in the order of annexid", {Record(1, 1, "7,8"), Record(2, 1), Record(8, kAttachment), Record(7, kAttachment)},
         {0, 3, 2, 1}},
        {"listed twice", {Record(1, 1, "7,8"), Record(2, 1, "8"), Record(8, kAttachment), Record(7, kAttachment)},
         {0, 3, 2, 1}},
        {"an attachment's own list takes nothing out",
         {Record(5, kAttachment, "6"), Record(6, 1), Record(3, 1)},
         {0, 1, 2}},
        {"blanks and signs before the digits; no digits is 0",
         {Record(1, 1, " 7,+9,x"), Record(0, kAttachment), Record(9, kAttachment), Record(7, kAttachment)},
         {0, 3, 2, 1}},
        {"a chain reaches one level only",
         {Record(1, 1, "2"), Record(2, 1, "9"), Record(9, kAttachment)},
         {0, 1}},
        {"records of one id keep their order",
         {Record(4, kAttachment), Record(1, 1, "4"), Record(4, kAttachment)},
         {1, 0, 2}},
        {"no attachments", {Record(3, 1), Record(2, 2, ""), Record(1, 1)}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const QList<InvoiceInfo> list = Tagged(c.list);
        const QList<InvoiceInfo> ordered = CServiceClient::OrderInvoicesWithAnnexes(list);
        EXPECT_EQ(Tags(ordered), c.tags) << c.name;
        // Tagging the case's records afresh gives the tags from before the call, so any reordering
        // of the argument itself would show here.
        EXPECT_EQ(Tags(list), Tags(Tagged(c.list))) << "the caller's list stays as it was";
    }
    const QList<InvoiceInfo> chain{Record(1, 1, "2"), Record(2, 1, "9"), Record(9, kAttachment)};
    // Ids 2 and 9 both leave the main list because ordinary invoices name them. Id 2 is placed
    // behind 1, but its own list is not followed, so 9 does not appear in the result.
    EXPECT_EQ(Ids(CServiceClient::OrderInvoicesWithAnnexes(chain)), (QList<int>{1, 2}));
}

TEST(OrderInvoicesWithAnnexes, KeepsEveryTieBreakOfThePlainOrdering) {
    // The fixed seed lets a failing round come back when the same build is run again.
    std::mt19937 random(20240321);
    // Several spellings meet in one number so that ties occur: "7" and " 7" are both 7, "x" and
    // the empty piece are both 0, and "6a" is 6.
    const char* pieces[] = {"1", "2", " 3", "+4", "-1", "05", "6a", "x", "", "7", " 7", "8"};
    std::uniform_int_distribution<int> pieceOf(0, std::size(pieces) - 1);
    // The range covers -1 and 0, which pieces can name, and 9, which no piece names. With up to
    // twelve records and eleven possible ids, duplicates are frequent.
    std::uniform_int_distribution<int> idOf(-1, 9);
    std::uniform_int_distribution<int> count(0, 12);
    for (int round = 0; round < 3000; ++round) {
        QList<InvoiceInfo> list;
        const int records = count(random);
        for (int r = 0; r < records; ++r) {
            QStringList annexid;
            // The remainder gives zero to three pieces per record.
            for (int p = count(random) % 4; p > 0; --p) annexid.append(QString::fromLatin1(pieces[pieceOf(random)]));
            if (count(random) % 5 == 0) annexid.append(QString());  // a trailing ","
            list.append(Record(idOf(random), count(random) % 3 == 0 ? kAttachment : 1,
                               annexid.join(',').toLatin1().constData()));
        }
        list = Tagged(list);
        // Compares tags rather than ids, so two records of one id in swapped places count as a
        // difference.
        ASSERT_EQ(Tags(CServiceClient::OrderInvoicesWithAnnexes(list)), Tags(PlainAnnexOrder(list))) << "round " << round;
    }
}
