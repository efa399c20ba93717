// The invoice queries over real HTTP against the stand-in's demo invoices.
#include "CallsTest.h"

namespace {

// Each pair is cut at its first equals sign, so further ones at the end of an encoded value do no
// harm. The keys keep their order, which makes a comparison check the order of the parameters too.
QStringList BodyKeys(const QString& body) {
    QStringList keys;
    for (const QString& pair : body.split('&')) keys.append(pair.section('=', 0, 0));
    return keys;
}

QList<int> Ids(const QList<InvoiceInfo>& invoices) {
    QList<int> ids;
    for (const InvoiceInfo& invoice : invoices) ids.append(invoice.id);
    return ids;
}

QStringList LabelsOf(const InvoiceInfo& invoice) {
    QStringList labels;
    for (const CheckItem& check : invoice.linkInfo) labels.append(check.checkName);
    return labels;
}

// The marker keeps a field that is missing from the list apart from one that is listed with an
// empty value.
QString ValueOf(const InvoiceInfo& invoice, const char* field) {
    for (const FieldItem& item : invoice.fields)
        if (item.field == QLatin1String(field)) return item.value;
    return QStringLiteral("<absent>");
}

// What a failed or untouched query leaves in the caller's list.
QList<InvoiceInfo> Sentinel() {
    // The id -7 is in none of the replies, so finding it afterwards proves that the list was left
    // alone.
    InvoiceInfo invoice;
    invoice.id = -7;
    return {invoice};
}

}  // namespace

class InvoiceQueries : public CallsTest {};

// One filter and one set of results run through all the calls, so each step starts from what the
// previous one left.
TEST_F(InvoiceQueries, LedgerPagesAreFilteredAndPaged) {
    InvoiceLedgerFilter filter;
    filter.orgId = kOrgId;
    filter.page = "1";
    filter.length = "5";
    QList<InvoiceInfo> invoices = Sentinel();
    int total = -1, totalPage = -1, page = -1;
    ASSERT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 0);
    // Filters that are not set are sent as well: the body has the full set of parameters in a
    // fixed order, whatever the caller filled in.
    EXPECT_EQ(BodyKeys(LastBody()),
              (QStringList{"orgId", "year", "month", "day", "name", "billingDate", "invoiceType", "inputType",
                           "collectionType", "invoiceCode", "invoiceNumber", "amountTax", "endamountTax", "salesName",
                           "purchaserName", "commodityName", "buySale", "fieldKey", "fieldValue", "page", "length",
                           "veragainState", "inputTime", "orderBy", "sortType", "mome", "format"}));
    EXPECT_TRUE(LastBody().endsWith("&mome=''&format=json"));
    EXPECT_EQ(LastField("orgId").toInt(), kOrgId);
    EXPECT_EQ(LastField("length").toString(), "5");
    EXPECT_EQ(Ids(invoices), (QList<int>{201, 202, 203, 204, 205}));
    EXPECT_EQ(total, 15);
    // Fifteen invoices at five a page make three pages, so page 4 below is the first one past the
    // end.
    EXPECT_EQ(totalPage, 3);
    EXPECT_EQ(page, 1);
    const InvoiceInfo& special = invoices[0];
    EXPECT_EQ(special.invoiceTypeDesc, U("增值税专用发票"));
    EXPECT_EQ(special.veragainStateDesc, U("未复核"));
    EXPECT_EQ(special.buySaleDesc, U("进项票"));
    EXPECT_EQ(special.createTime, "2024-03-21 09:15:32");
    EXPECT_EQ(special.annexid, "215");
    EXPECT_EQ(special.orgId, kOrgId);
    EXPECT_EQ(special.mome, (QMap<QString, QString>{{"mome1", "XM-2024-011"}, {"mome2", U("行政部")}}));
    // These are the eighth to tenth labels. The mark for an ignored warning is part of the label
    // text, so a lookup by the plain label would miss it.
    EXPECT_EQ(LabelsOf(special).mid(7, 3), (QStringList{U("重复录入检测"), U("套打发票检测[已忽略]"), U("建筑类专票备注检测")}));
    EXPECT_EQ(ValueOf(special, "remarks"), U("合同号：MY-2024-0311 送货至张江园区"));
    // The goods table is flattened into one text: name and value are joined by a colon, and the
    // cells of a row by &0_0&.
    EXPECT_TRUE(ValueOf(special, "invoiceLists").startsWith(U("commodityName:*纸制品*复印纸A4&0_0&quantity:40&0_0&")));
    EXPECT_EQ(invoices[1].pushState, U("严重违反协议"));

    // The last page, an empty page, and filters on type and custom field.
    filter.page = "3";
    ASSERT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 0);
    EXPECT_EQ(Ids(invoices), (QList<int>{211, 212, 213, 214, 215}));
    EXPECT_EQ(invoices[4].annexType, 1);
    EXPECT_EQ(invoices[4].annexTypeDesc, U("合同"));
    filter.page = "4";
    // A page past the end is reported as -90003. The list is emptied, the totals go to 0 and the
    // page number returns to 1, so the earlier totals are lost.
    EXPECT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), -90003);
    EXPECT_TRUE(invoices.isEmpty());
    EXPECT_EQ(std::tuple(total, totalPage, page), std::tuple(0, 0, 1));

    filter.page = "1";
    filter.invoiceType = "20";
    ASSERT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 0);
    ASSERT_EQ(Ids(invoices), QList<int>{210});
    EXPECT_EQ(invoices[0].billingDate, U("2024年03月15日")) << "only form invoices rewrite the date";
    EXPECT_EQ(ValueOf(invoices[0], "trainNumber"), "G2");
    // The type filter has to go before the custom field is set, because otherwise both would apply
    // to the next query.
    filter.invoiceType.clear();
    filter.fieldKey = "mome1";
    filter.fieldValue = "XM-2024-017";
    ASSERT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 0);
    EXPECT_EQ(Ids(invoices), QList<int>{202});
    EXPECT_EQ(LastField("fieldValue").toString(), "XM-2024-017");

    // Success without invoices empties the list; a failure leaves everything.
    DevService::Instance().InjectReply("/invoices/getInvoices", QJsonObject{{"code", 0}, {"data", QJsonObject{{"total", 3}}}});
    ASSERT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 0);
    EXPECT_TRUE(invoices.isEmpty());
    // The reply names only the total, and the two members it lacks are written as 0.
    EXPECT_EQ(std::tuple(total, totalPage, page), std::tuple(3, 0, 0));
    invoices = Sentinel();
    DevService::Instance().InjectFault("/invoices/getInvoices", "code", 10008, U("无权查看"));
    EXPECT_EQ(g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page), 10008);
    EXPECT_EQ(Ids(invoices), QList<int>{-7});
    EXPECT_EQ(std::tuple(total, totalPage, page), std::tuple(3, 0, 0));
}

// The record is replaced as a whole or not at all. What decides is whether the reply carries an
// invoice, not the code that the call returns.
TEST_F(InvoiceQueries, DetailReplacesTheWholeRecordWhenTheReplyCarriesAnInvoice) {
    InvoiceInfo invoice;
    invoice.rejectInfo = "left from before";
    QString message;
    ASSERT_EQ(g_ServiceClient.InvoiceDetail(208, invoice, message), 0);
    EXPECT_EQ(LastField("invId").toInt(), 208);
    EXPECT_EQ(message, U("成功"));
    EXPECT_EQ(invoice.id, 208);
    EXPECT_EQ(invoice.rejectInfo, "") << "a member the reader does not read is reset too";
    EXPECT_EQ(invoice.invoiceTypeDesc, U("增值税电子普通发票(通行费)"));
    EXPECT_EQ(ValueOf(invoice, "invoiceLists"),
              U("commodityName:*经营租赁*通行费&0_0&quantity:20240301&0_0&unitPrice:20240302&0_0&amount:325.24"));
    EXPECT_EQ(invoice.linkInfo.size(), 7);

    invoice.rejectInfo = "kept";
    EXPECT_EQ(g_ServiceClient.InvoiceDetail(999, invoice, message), 20004);
    // The message is taken over even though the record stays as it was.
    EXPECT_EQ(message, U("发票不存在或已删除"));
    EXPECT_EQ(invoice.id, 208);
    EXPECT_EQ(invoice.rejectInfo, "kept");

    // Read whatever the code.
    DevService::Instance().InjectReply(
        "/invoices/invoiceDetail",
        QJsonObject{{"code", 20019}, {"msg", U("发票已作废")},
         {"data", QJsonObject{{"invoice", QJsonObject{{"invId", 77}, {"linkInfo", ""}, {"createTime", "x"}}}}}});
    // A code other than 0 does not mean that the record is unchanged: this reply carries an
    // invoice, so 77 replaces 208.
    EXPECT_EQ(g_ServiceClient.InvoiceDetail(77, invoice, message), 20019);
    EXPECT_EQ(message, U("发票已作废"));
    EXPECT_EQ(invoice.id, 77);
    EXPECT_EQ(invoice.rejectInfo, "");
    EXPECT_EQ(invoice.orgId, 0) << "no readable checks, no orgId";
    // The sent time of one character is too short to be a time and is read as empty.
    EXPECT_EQ(invoice.createTime, "");
}

TEST_F(InvoiceQueries, IncomingInvoicePagesNeedTheSuccessMessage) {
    QList<InvoiceInfo> invoices = Sentinel();
    int total = -1, totalPage = -1;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetPur(kOrgId, kUid, 11, "", "", 1, 20, invoices, total, totalPage, message), 0);
    // Filters without a value are still sent, with nothing after the equals sign.
    EXPECT_TRUE(LastBody().startsWith("orgId=" + Coded("1") + "&uid=" + Coded("1001") + "&setId=" + Coded("11") +
                                      "&examineState=&collectionType=&page="));
    EXPECT_EQ(Ids(invoices), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(std::tuple(total, totalPage), std::tuple(7, 1));
    EXPECT_EQ(invoices[0].annexid, "9");
    EXPECT_EQ(invoices[0].orgId, kOrgId);
    EXPECT_EQ(invoices[1].orgId, -1) << "no company yet";
    EXPECT_EQ(invoices[3].examineStateDesc, U("查验失败"));
    EXPECT_EQ(invoices[0].mome, (QMap<QString, QString>{{"mome1", "XM-2024-021"}}));
    EXPECT_EQ(invoices[0].pushState, U("未推送"));

    // Several states go out as one text joined by commas. Of the seven invoices only number 4 is
    // in state 1 or 4.
    ASSERT_EQ(g_ServiceClient.GetPur(kOrgId, kUid, 11, "1,4", "", 1, 20, invoices, total, totalPage, message), 0);
    EXPECT_EQ(Ids(invoices), QList<int>{4});
    EXPECT_EQ(LastField("examineState").toString(), "1,4");

    // An empty page still tells the totals; code 0 without "成功" fills nothing else.
    invoices = Sentinel();
    // Here -90003 leaves the caller's list alone, unlike the ledger query, which empties it. The
    // totals are still written.
    EXPECT_EQ(g_ServiceClient.GetPur(kOrgId, kUid, 11, "", "", 5, 20, invoices, total, totalPage, message), -90003);
    EXPECT_EQ(Ids(invoices), QList<int>{-7});
    EXPECT_EQ(std::tuple(total, totalPage), std::tuple(7, 1));
    DevService::Instance().InjectReply(
        "/invoicepur/getPur",
        QJsonObject{{"code", 0}, {"msg", U("处理中")},
         {"data", QJsonObject{{"total", 9}, {"totalPage", 2}, {"purs", QJsonArray{QJsonObject{{"purId", 3}}}}}}});
    EXPECT_EQ(g_ServiceClient.GetPur(kOrgId, kUid, 11, "", "", 1, 20, invoices, total, totalPage, message), 0);
    EXPECT_EQ(message, U("处理中"));
    EXPECT_EQ(Ids(invoices), QList<int>{-7});
    // The totals are read before the message matters: they change to 9 and 2 although the invoices
    // are not taken.
    EXPECT_EQ(std::tuple(total, totalPage), std::tuple(9, 2));
    DevService::Instance().InjectFault("/invoicepur/getPur", "code", 10008, U("无权查看"));
    EXPECT_EQ(g_ServiceClient.GetPur(kOrgId, kUid, 11, "", "", 1, 20, invoices, total, totalPage, message), 10008);
    // With a code other than 0 the totals are not read either and stay at those of the previous
    // reply.
    EXPECT_EQ(std::tuple(total, totalPage), std::tuple(9, 2));
}

TEST_F(InvoiceQueries, IncomingInvoicesByIdAndTheUsersAttachments) {
    QList<InvoiceInfo> invoices = Sentinel();
    QString message;
    // The ids are passed as one text joined by commas, and an attachment such as 9 can be fetched
    // in the same way as an invoice.
    ASSERT_EQ(g_ServiceClient.GetInvoicePurById("1,9", invoices, message), 0);
    ASSERT_EQ(Ids(invoices), (QList<int>{1, 9}));
    EXPECT_EQ(invoices[0].invoiceTypeDesc, "") << "this reader takes no type name";
    EXPECT_EQ(invoices[0].pushState, "");
    EXPECT_EQ(invoices[1].invoiceType, 101);
    EXPECT_EQ(invoices[1].annexTypeDesc, U("送货单"));

    // An empty id text is not held back. The request goes out, succeeds without invoices and
    // empties the list.
    ASSERT_EQ(g_ServiceClient.GetInvoicePurById("", invoices, message), 0);
    EXPECT_EQ(LastBody(), "ids=&mome=''&format=json");
    EXPECT_TRUE(invoices.isEmpty());

    QList<InvoiceInfo> annexes = Sentinel();
    ASSERT_EQ(g_ServiceClient.GetAnnex(1002, annexes, message), 0);
    ASSERT_EQ(Ids(annexes), QList<int>{10});
    EXPECT_EQ(annexes[0].origFileName, U("出租车行程单.pdf"));
    EXPECT_EQ(annexes[0].inputTime, "") << "not read for attachments";
    DevService::Instance().InjectFault("/invoicepur/getAnnex", "code", 10008, U("无权查看"));
    EXPECT_EQ(g_ServiceClient.GetAnnex(1002, annexes, message), 10008);
    EXPECT_EQ(message, U("无权查看"));
    // The failure writes only the message, so attachment 10 from the call before remains.
    EXPECT_EQ(Ids(annexes), QList<int>{10});
}
