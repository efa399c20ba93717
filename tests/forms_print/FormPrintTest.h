#pragma once

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <CPrintJob.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <CAppUtility.h>
#include <Globals.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline QString U(const char* text) { return QString::fromUtf8(text); }

// Signed in as the demo user 张三 with form 900 (barcode "B900") on the
// stand-in, printing to a PDF file; the message boxes are noted.
class FormPrintTest : public ::testing::Test {
protected:
    static constexpr int kBid = 900;

    void SetUp() override {
        SignInDemoAdministrator();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
        document = std::make_unique<CBrantwellSysDoc>();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        ASSERT_TRUE(folder.isValid());
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
        m_savedColumns = g_AppConfig.TitleFields;
        g_AppConfig.TitleFields = {Column("invoiceType", "发票类型", 1), Column("index", "序号", 2),
                                   Column("invoiceNumber", "发票号码", 3), Column("totalAmount", "价税合计", 4)};
    }
    void TearDown() override {
        g_AppConfig.TitleFields = m_savedColumns;
        CPrintJob::SetPdfOutput(std::nullopt);
        CPrintJob::SetNoDeviceSettingsForTest(false);
        SetAppMessageBoxHook({});
        document.reset();
    }

    // A column shown in the my-forms invoice list (list 3) at the position.
    static TitleFieldInfo Column(const char* key, const char* caption, int order) {
        TitleFieldInfo column;
        column.key = QString::fromLatin1(key);
        column.caption = U(caption);
        column.bShow = 4;
        column.bVisible = 4;
        column.strVisible = QStringLiteral("001000");
        column.OrderIndex = QStringLiteral("999999%1999999999").arg(order, 3, 10, QChar('0'));
        return column;
    }

    // An entry of form 900 in the stand-in's own record form.
    static QJsonObject Entry(int id, int invoiceType, const QString& imgPath, int collectionType = 1,
                             const QString& annexid = {}, const QString& voucherPath = {}) {
        QJsonObject entry{{"id", id}, {"vid", 50000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 101},
                          {"bid", kBid}, {"invoiceType", invoiceType}, {"collectionType", collectionType},
                          {"examineState", 2}, {"invoiceCode", "0440"}, {"invoiceNumber", QStringLiteral("N%1").arg(id)},
                          {"totalAmount", "100.00"}, {"amountTax", "100.00"}, {"inputer", U("张三")},
                          {"inputTime", "2024-03-05 10:00:00"}, {"imgPath", imgPath}, {"origFileName", "a.jpg"},
                          {"annexid", annexid}, {"angle", 0}, {"mome", QJsonObject()}, {"val", QJsonObject()},
                          {"costType", U("交通费")}, {"cause", U("出差")}, {"trueAmount", "100.00"}};
        if (!voucherPath.isEmpty()) entry["voucherPath"] = voucherPath;
        return entry;
    }
    static void SetForm(const QJsonArray& entries) {
        const QJsonObject form{{"bid", kBid}, {"billName", U("三月差旅")}, {"orgId", 1}, {"uid", 1001},
                               {"userName", U("张三")}, {"subId", 1}, {"subName", U("示例科技有限公司")},
                               {"department", U("财务部")}, {"reimbursementType", 2}, {"year", "2024"},
                               {"month", "03"}, {"barcode", "B900"}};
        DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", entries}});
    }

    QString Output() const { return folder.filePath("print.pdf"); }

    std::unique_ptr<CBrantwellSysDoc> document;
    QStringList boxes;
    QTemporaryDir folder;

private:
    QList<TitleFieldInfo> m_savedColumns;
};
