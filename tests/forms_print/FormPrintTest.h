#pragma once

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <CPrintJob.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <CAppUtility.h>
#include <Globals.h>

#include <CDlgReimbursePrint.h>
#include <CListCtrlCl.h>
#include <PrintedPdf.h>
#include <TestPdf.h>

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

inline QString U(const char* text) { return QString::fromUtf8(text); }

// How the print-choice dialog is answered: the two tables and the rows to
// check, by their entry.
struct Answer {
    // By default everything is ticked, so an empty Answer prints both tables and every row.
    bool mainTable = true, detailTable = true;
    // Asked once for each row of the dialog, voucher rows included.
    std::function<bool(const InvoiceInfo&)> row = [](const InvoiceInfo&) { return true; };
};

// Signed in as the demo user 张三 with form 900 (barcode "B900") on the
// stand-in, printing to a PDF file; the message boxes are noted.
class FormPrintTest : public ::testing::Test {
protected:
    static constexpr int kBid = 900;

    void SetUp() override {
        SignInDemoAdministrator();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
        document = std::make_unique<CBrantwellSysDoc>();
        // Returning IDOK keeps a message box from waiting for a user. The hook holds this
        // fixture's pointer, so TearDown must clear it before the fixture goes.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        ASSERT_TRUE(folder.isValid());
        // The default for every test; one that needs another resolution sets its own output before
        // it prints.
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
        // The columns are global configuration and are kept here for TearDown to restore.
        m_savedColumns = g_AppConfig.TitleFields;
        g_AppConfig.TitleFields = {Column("invoiceType", "发票类型", 1), Column("index", "序号", 2),
                                   Column("invoiceNumber", "发票号码", 3), Column("totalAmount", "价税合计", 4)};
    }
    void TearDown() override {
        g_AppConfig.TitleFields = m_savedColumns;
        CPrintJob::SetPdfOutput(std::nullopt);
        // Reset here even if no test switched them on, so that a test stopped by a failed
        // assertion cannot pass them on.
        CPrintJob::SetNoDeviceSettingsForTest(false);
        CPrintJob::SetNoPrinterForTest(false);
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
        // The third of the six flags is the one set, matching list 3.
        column.strVisible = QStringLiteral("001000");
        column.OrderIndex = QStringLiteral("999999%1999999999").arg(order, 3, 10, QChar('0'));
        return column;
    }

    // An entry of form 900 in the stand-in's own record form.
    static QJsonObject Entry(int id, int invoiceType, const QString& imgPath, int collectionType = 1,
                             const QString& annexid = {}, const QString& voucherPath = {}) {
        // The ids are derived so that entries stay distinct: entry 2 gets vid 50002 and number N2.
        // The state is 2, which the pane accepts for printing.
        QJsonObject entry{{"id", id}, {"vid", 50000 + id}, {"uid", 1001}, {"orgId", 1}, {"depId", 101},
                          {"bid", kBid}, {"invoiceType", invoiceType}, {"collectionType", collectionType},
                          {"examineState", 2}, {"invoiceCode", "0440"}, {"invoiceNumber", QStringLiteral("N%1").arg(id)},
                          {"totalAmount", "100.00"}, {"amountTax", "100.00"}, {"inputer", U("张三")},
                          {"inputTime", "2024-03-05 10:00:00"}, {"imgPath", imgPath}, {"origFileName", "a.jpg"},
                          {"annexid", annexid}, {"angle", 0}, {"mome", QJsonObject()}, {"val", QJsonObject()},
                          {"costType", U("交通费")}, {"cause", U("出差")}, {"trueAmount", "100.00"}};
        // Left out altogether when empty, so an entry without a voucher has no such key.
        if (!voucherPath.isEmpty()) entry["voucherPath"] = voucherPath;
        return entry;
    }
    static void SetForm(const QJsonArray& entries) {
        // The bid and barcode match the default file name in StoreFormPdf, 900_B900.pdf.
        const QJsonObject form{{"bid", kBid}, {"billName", U("三月差旅")}, {"orgId", 1}, {"uid", 1001},
                               {"userName", U("张三")}, {"subId", 1}, {"subName", U("示例科技有限公司")},
                               {"department", U("财务部")}, {"reimbursementType", 2}, {"year", "2024"},
                               {"month", "03"}, {"barcode", "B900"}};
        DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", entries}});
    }

    QString Output() const { return folder.filePath("print.pdf"); }
    // At 50 dpi an A4 page of 595 points is 595 / 72 * 50 = 413 pixels wide; width checks on these
    // pages must use that scale.
    QList<PrintedPdf::InkPage> Pages() const { return PrintedPdf(Output()).InkPages(50); }
    static QString TempFile(const char* name) { return CAppUtility::GetTempFolder() + QString::fromUtf8(name); }
    // Serves as the row rule of an Answer that prints the entries without their vouchers.
    static bool IsEntry(const InvoiceInfo& entry) { return !CDlgReimbursePrint::IsVoucher(entry); }

    // The service's form PDF (of form 900 unless named), one A4 page per
    // colour, stored as the service builds it (not scrambled).
    static void StoreFormPdf(const QList<QRgb>& pages, const QString& name = QStringLiteral("reimbill/pdf/900_B900.pdf")) {
        std::vector<TestPdfPage> content;
        // FilledBox takes channels from 0 to 1, so 255 becomes 1.0. The box covers all 595 x 842
        // points, which lets tests read the colour at the page's centre.
        for (QRgb colour : pages)
            content.push_back({595, 842, 0,
                               FilledBox(qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0, 0, 0,
                                         595, 842)});
        DevService::Instance().StoreFile(name, BuildTestPdf(content), false);
    }

    // While the timer runs, the next print-choice dialog that shows is
    // answered as told and its list source noted.
    void AnswerChoice(QTimer& timer, const Answer& answer) {
        // Cleared for each print, so a refusal is not hidden by a dialog seen earlier.
        dialogSeen = false;
        // The answer is captured by value because the caller's may be a temporary. The timer is
        // captured by reference, which holds because the connection ends when the timer is
        // destroyed.
        QObject::connect(&timer, &QTimer::timeout, [this, &timer, answer] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<CDlgReimbursePrint*>(window);
                // Other windows and a dialog not yet shown are passed over; the next tick, 10 ms
                // later, tries again.
                if (dialog == nullptr || !dialog->isVisible()) continue;
                // Must come before the click, or a later tick could answer the dialog once more.
                timer.stop();
                dialogSeen = true;
                dialogSource = dialog->nListSource;
                dialog->findChild<QCheckBox*>(QString::number(CDlgReimbursePrint::IDC_CHECK_MAIN))
                    ->setChecked(answer.mainTable);
                dialog->findChild<QCheckBox*>(QString::number(CDlgReimbursePrint::IDC_CHECK_DETAIL))
                    ->setChecked(answer.detailTable);
                // Rows of the list and items of vecItems share one index, so the entry at an index
                // decides the tick on that row.
                for (int row = 0; row < dialog->vecItems.size(); ++row)
                    dialog->List().SetCheck(row, answer.row(dialog->vecItems[row]));
                // The click comes last, since it starts the print with the ticks as they are then.
                QTest::mouseClick(
                    dialog->findChild<QPushButton*>(QString::number(CDlgReimbursePrint::IDC_BTN_PRINT)), Qt::LeftButton);
            }
        });
        timer.start(10);
    }

    std::unique_ptr<CBrantwellSysDoc> document;
    QStringList boxes;
    bool dialogSeen = false;
    int dialogSource = 0;
    QTemporaryDir folder;

private:
    QList<TitleFieldInfo> m_savedColumns;
};
