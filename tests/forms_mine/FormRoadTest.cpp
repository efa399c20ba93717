// The road of a form through the program itself: work area 3 of the main
// frame, a form chosen in the tree, an amount corrected in its invoice list,
// the form submitted and taken back again.
#include "../shell/FrameTest.h"

#include <AppMainWindow.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <HeaderClicks.h>
#include <WindowTimers.h>
#include <CDlgExpenseWorkArea.h>
#include <CHeaderCtrlCl.h>
#include <CSplitterWndEx.h>
#include <CStampOverlay.h>
#include <CViewExpenseList.h>
#include <CViewExpenseShowTable.h>
#include <CViewExpenseTitle.h>
#include <CViewExpenseTree.h>
#include <DcRecord.h>
#include <CPageBillInputShowImage.h>
#include <InvoiceFixtures.h>
#include <RemotePicture.h>
#include <MineViewClasses.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QJsonDocument>

#include <atomic>
#include <clocale>
#include <thread>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class FormRoad : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        DevService::Instance().SetClock(QDateTime(QDate(2024, 3, 15), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
        RegisterMineViewClasses();
    }
    void TearDown() override {
        SetAppMainWindow(nullptr);
        FrameTest::TearDown();
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
    }
    // The seed's invoice 9051 of 张三 (face amount 2400.00), not yet sent.
    static QJsonObject Invoice(int id, int bid) {
        QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/forms.json");
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        for (const QJsonValue& entry : QJsonDocument::fromJson(seed.readAll())["formInvoices"].toArray()) {
            if (entry["id"].toInt() != 9051) continue;
            QJsonObject invoice = entry.toObject();
            invoice["id"] = id;
            invoice["bid"] = bid;
            invoice["reimbursementState"] = 1;
            return invoice;
        }
        return {};
    }
    static QList<QJsonObject> Requests(const char* path) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["path"].toString().endsWith(QString::fromLatin1(path))) found.append(entry.toObject());
        return found;
    }
    // A member of a request's form fields, as text whatever its JSON type.
    static QString Field(const QJsonObject& request, const char* key) {
        return request["fields"].toObject()[QLatin1String(key)].toVariant().toString();
    }
    // Where the first request to the path stands in the log; -1 for none.
    static qsizetype Position(const char* path, qsizetype from = 0) {
        const QJsonArray log = Log();
        for (qsizetype i = from; i < log.size(); ++i)
            if (log[i]["path"].toString().endsWith(QString::fromLatin1(path))) return i;
        return -1;
    }
    int ColumnOf(const CListCtrlCl& list, const char* caption) const {
        const CHeaderCtrlCl* header = list.GetHeaderCtrl();
        for (int c = 0; c < header->GetItemCount(); ++c)
            if (header->GetItemText(c).remove(' ') == U(caption)) return c;
        return -1;
    }
    // Every field the organisation requires of the invoice filled.
    static QJsonObject Complete(QJsonObject invoice) {
        QJsonObject values = invoice["val"].toObject();
        for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
            if (type.typeName == CAppUtility::GetInvoiceTypeName(invoice["invoiceType"].toInt()))
                for (const FieldItem& field : type.fields)
                    if (field.imperSort > 0 && values[field.field].toString().isEmpty()) values[field.field] = "1";
        invoice["val"] = values;
        return invoice;
    }
    static QJsonObject Form() {
        return {{"uid", 1001}, {"userName", U("张三")}, {"orgId", 1}, {"department", U("财务部")},
                {"subId", 1001}, {"subName", U("张三")}, {"bid", 880}, {"billName", U("三月报销")},
                {"reimbursementType", 2}, {"billTypeId", 0}, {"year", "2024"}, {"month", "3"}, {"state", 1}};
    }
    // Work area 3 with the form of March 2024 chosen in the tree.
    void OpenTheForm() {
        DevService::Instance().SetData({{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray{}}});
        OpenAdminFrame(3);
        SetAppMainWindow(frame.get());
        DevService::Instance().SetData(
            {{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray{Complete(Invoice(8811, 880))}}});
        CDlgExpenseWorkArea* area = frame->m_pExpenseWorkArea;
        ASSERT_NE(area, nullptr);
        tree = qobject_cast<CViewExpenseTree*>(area->m_pSplitterTree->GetPane(0, 0));
        list = qobject_cast<CViewExpenseList*>(area->m_pSplitterBody->GetPane(0, 0));
        pane = qobject_cast<CViewExpenseShowTable*>(area->FormPane());
        ASSERT_TRUE(tree && list && pane);
        QTreeWidgetItem* formNode = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (formNode = FormNode(tree->m_treeBill)) != nullptr; }));
        tree->m_treeBill.SelectItem(formNode);
        ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1 && pane->m_bill.bid == 880; }));
    }
    // The node of the form under its month (or query group); none yet.
    static QTreeWidgetItem* FormNode(const QTreeWidget& treeWidget) {
        const QTreeWidgetItem* root = treeWidget.topLevelItem(0);
        for (int m = 0; root != nullptr && m < root->childCount(); ++m)
            for (int f = 0; f < root->child(m)->childCount(); ++f)
                if (root->child(m)->child(f)->text(0).contains(U("三月报销"))) return root->child(m)->child(f);
        return nullptr;
    }
    // Counts the ticks of a view's own timers.
    struct TickCounter : QObject {
        explicit TickCounter(QObject* timers) { timers->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            ticks += event->type() == QEvent::Timer;
            return false;
        }
        int ticks = 0;
    };

    CViewExpenseTree* tree = nullptr;
    CViewExpenseList* list = nullptr;
    CViewExpenseShowTable* pane = nullptr;
};

TEST_F(FormRoad, AFormChosenInTheTreeIsCorrectedSubmittedAndTakenBack) {
    OpenTheForm();
    EXPECT_EQ(pane->m_btnSubmit.text(), U("提交"));

    // The delivered column file and the service's column list: the fee type
    // and the amount claimed shown, the reason offered in the column menu.
    const auto offered = [&](const char* key, const char* caption) {
        for (const TitleFieldInfo& column : std::as_const(list->m_vecColumns))
            if (column.key == QLatin1String(key)) return column.caption == U(caption);
        return false;
    };
    EXPECT_TRUE(offered("costType", "费用类型"));
    EXPECT_TRUE(offered("cause", "事由"));
    EXPECT_GE(ColumnOf(list->m_listInvoice, "费用类型"), 0);
    // The amount claimed, corrected in place under the caption the editors know.
    const int amountColumn = ColumnOf(list->m_listInvoice, "实报金额");
    ASSERT_GE(amountColumn, 0);
    QLabel* status = frame->statusBar()->findChild<QLabel*>();
    const auto editAmount = [&](const char* typed) {
        const QRect cell = list->m_listInvoice.visualRect(list->m_listInvoice.model()->index(0, amountColumn));
        QTest::mouseClick(list->m_listInvoice.viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(WaitUntil([&] { return list->m_editCell.isVisible(); }));
        list->m_editCell.setText(typed);
        QTest::keyClick(&list->m_editCell, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !list->m_editCell.isVisible(); }));
    };
    const auto sentAmounts = [] {
        QStringList sent;
        for (const QJsonObject& update : Requests("/invoicereim/updateReimb")) sent.append(Field(update, "trueAmount"));
        return sent;
    };
    // Above the face amount 2400.00: the face amount goes, and the red text says so.
    editAmount("3000");
    EXPECT_EQ(sentAmounts(), QStringList{"2400.00"});
    EXPECT_EQ(status->text(), U("【实报金额】小于等于【票面金额】，如果超出，以最大值赋值！"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A refused save keeps the amount the service holds, yet the text is shown.
    DevService::Instance().InjectFault("/invoicereim/updateReimb", "code", 31001, U("保存失败"));
    editAmount("1900");
    EXPECT_EQ(Requests("/invoicereim/updateReimb").size(), 2) << "refused before its fields are read";
    EXPECT_EQ(status->text(), U("【实报金额】已修改"));
    EXPECT_EQ(list->m_bill.invoices[0].trueAmount, "2400.00");
    status->clear();
    editAmount("2000");
    EXPECT_EQ(sentAmounts().last(), "2000");
    EXPECT_EQ(status->text(), U("【实报金额】已修改"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(list->m_bill.invoices[0].trueAmount, "2000");
    // Three seconds on, at the status timer's tick, the status bar reads 就绪
    // in black again, and stays so.
    EXPECT_EQ(list->m_pTimers->Interval(CViewExpenseList::kStatusTimer), 3000);
    const int ticks = list->m_pTimers->Ticks(CViewExpenseList::kStatusTimer);
    bool backBeforeTheTick = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const bool ticked = list->m_pTimers->Ticks(CViewExpenseList::kStatusTimer) > ticks;
            backBeforeTheTick = backBeforeTheTick || (!ticked && status->text() == U("就绪"));
            return ticked;
        },
        10000));
    EXPECT_FALSE(backBeforeTheTick);
    EXPECT_EQ(status->text(), U("就绪"));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(list->m_pTimers->IsActive(CViewExpenseList::kStatusTimer));

    // Submitted: the tree shows the form again, now to be taken back.
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    ASSERT_EQ(Requests("/invoicereim/submitBill").size(), 1u)
        << boxes.join('|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); })) << boxes.join('|').toStdString();
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    EXPECT_EQ(Requests("/invoicereim/rollbackReimb").size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("提交"); })) << boxes.join('|').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// Timer 1 follows the service about every 2 s while an invoice is checked: a
// new invoice is appended, a failed call changes no row and the poll goes on,
// a finished check rewrites only its own row. Once none is checked, timer 2
// refreshes the list after 500 ms and asks for the binding of attachments
// every 100 ms while the service answers 0; after the first other answer it
// asks no more and the tree's copy of the form carries the binding.
TEST_F(FormRoad, PollingFollowsTheChecksThenAsksForTheBindingUntilNothingIsLeft) {
    OpenTheForm();
    const auto serve = [&](const QJsonArray& invoices) {
        DevService::Instance().SetData({{"forms", QJsonArray{Form()}}, {"formInvoices", invoices}});
    };
    const auto pending = [](int id) {
        QJsonObject invoice = Complete(Invoice(id, 880));
        invoice["examineState"] = 4;
        invoice["dueAt"] = 4.0e15;
        return invoice;
    };
    const auto checked = [](QJsonObject invoice) {
        invoice["examineState"] = 1;
        invoice.remove("dueAt");
        return invoice;
    };
    const QJsonObject done = Complete(Invoice(8811, 880));
    const qsizetype logStart = Log().size();
    serve({done, pending(8812), pending(8813)});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 3; }));
    EXPECT_EQ(list->m_bill.invoices[2].id, 8813);
    const int last = list->m_listInvoice.GetHeaderCtrl()->GetItemCount() - 1;
    for (int row = 0; row < 3; ++row) list->m_listInvoice.SetItemText(row, last, "marker");

    const qsizetype pollsBefore = Requests("/invoicereim/getReim").size();
    DevService::Instance().InjectFault("/invoicereim/getReim", "http500");
    ASSERT_TRUE(WaitUntil([&] { return Requests("/invoicereim/getReim").size() >= pollsBefore + 2; }));
    EXPECT_EQ(list->m_listInvoice.GetItemCount(), 3);
    EXPECT_EQ(list->m_listInvoice.GetItemText(2, last), "marker");
    EXPECT_TRUE(list->m_pTimers->IsActive(CViewExpenseList::kPollTimer));

    serve({done, pending(8812), checked(pending(8813))});
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemText(2, last) != "marker"; }));
    EXPECT_EQ(list->m_listInvoice.GetItemText(0, last), "marker");
    EXPECT_EQ(list->m_listInvoice.GetItemText(1, last), "marker");
    EXPECT_TRUE(list->m_pTimers->IsActive(CViewExpenseList::kPollTimer)) << "8812 is still being checked";

    // The binding: the real one, then one more answer 0, then "nothing left".
    QJsonObject attachment = done;
    attachment["id"] = 8890;
    attachment["invoiceType"] = 101;
    attachment["invoiceNumber"] = "";
    attachment["origFileName"] = QString("%1_receipt.jpg").arg(done["invoiceNumber"].toString());
    DevService::Instance().InjectFault("/invoicereim/autobind", "message", 0, QString(), 1);
    serve({done, checked(pending(8812)), checked(pending(8813)), attachment});
    ASSERT_TRUE(WaitUntil([&] {
        return Requests("/invoicereim/autobind").size() >= 3 &&
               !list->m_pTimers->IsActive(CViewExpenseList::kAutobindTimer);
    }, 10000));
    EXPECT_FALSE(list->m_pTimers->IsActive(CViewExpenseList::kPollTimer));
    // Both timers are off and the binding is asked on this thread: nothing more comes.
    EXPECT_EQ(Requests("/invoicereim/autobind").size(), 3);
    ReimburseBillInfo cached;
    ASSERT_TRUE(tree->CachedBill(880, cached));
    const auto bound = std::find_if(cached.invoices.cbegin(), cached.invoices.cend(),
                                    [](const InvoiceInfo& invoice) { return invoice.id == 8811; });
    ASSERT_NE(bound, cached.invoices.cend());
    EXPECT_EQ(bound->annexid, "8890");

    // Removed invoices go from the end; the rows before them stay as written.
    const qsizetype logEnd = Log().size();
    list->m_listInvoice.SetItemText(0, last, "marker");
    serve({done});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1; }));
    EXPECT_EQ(list->m_listInvoice.GetItemText(0, last), "marker");
    EXPECT_TRUE(WaitUntil([&] { return tree->CachedBill(880, cached) && cached.invoices.size() == 1; }));

    // The spacing, by the stand-in's clock.
    QList<double> polls;
    QList<double> binds;
    const QJsonArray log = Log();
    for (qsizetype i = logStart; i < logEnd; ++i) {
        const QString path = log[i]["path"].toString();
        if (path.endsWith("/invoicereim/getReim")) polls.append(log[i]["receivedAt"].toDouble());
        if (path.endsWith("/invoicereim/autobind")) binds.append(log[i]["receivedAt"].toDouble());
    }
    ASSERT_EQ(binds.size(), 3);
    qsizetype firstOfTimer2 = 0;
    while (firstOfTimer2 < polls.size() && polls[firstOfTimer2] < binds[0]) ++firstOfTimer2;
    --firstOfTimer2;  // the refresh right before the first request for the binding
    ASSERT_GE(firstOfTimer2, 4);
    for (qsizetype i = 1; i < firstOfTimer2; ++i) {
        EXPECT_GE(polls[i] - polls[i - 1], 1.7) << "poll " << i;
        EXPECT_LE(polls[i] - polls[i - 1], 2.5) << "poll " << i;
    }
    EXPECT_GE(polls[firstOfTimer2] - polls[firstOfTimer2 - 1], 0.4);
    EXPECT_LE(polls[firstOfTimer2] - polls[firstOfTimer2 - 1], 0.8);
    for (qsizetype i = 1; i < binds.size(); ++i) {
        EXPECT_GE(binds[i] - binds[i - 1], 0.1) << "request " << i;
        EXPECT_LE(binds[i] - binds[i - 1], 0.4) << "request " << i;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// Each header click on a column sorts the form by it on the worker, descending
// first; the list, the form pane and both lists of the pane follow; column 0
// ticks and clears every row.
TEST_F(FormRoad, HeaderClicksSortDescendingFirstAndColumnZeroTicksEveryRow) {
    OpenTheForm();
    const auto invoice = [](int id, const char* amount, const char* number) {
        QJsonObject record = Complete(Invoice(id, 880));
        record["totalAmount"] = amount;
        record["invoiceNumber"] = number;
        QJsonObject values = record["val"].toObject();
        values["invoiceNumber"] = number;
        record["val"] = values;
        return record;
    };
    DevService::Instance().SetData({{"forms", QJsonArray{Form()}},
                                    {"formInvoices", QJsonArray{invoice(8811, "100.00", "00000003"),
                                                                invoice(8812, "300.00", "00000001"),
                                                                invoice(8813, "200.00", "00000002")}}});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] {
        return list->m_listInvoice.GetItemCount() == 3 && !list->m_pTimers->IsActive(CViewExpenseList::kPollTimer) &&
               !list->m_pTimers->IsActive(CViewExpenseList::kAutobindTimer);
    }, 10000));
    CHeaderCtrlCl* header = list->m_listInvoice.GetHeaderCtrl();
    const auto click = [&](int column) { ClickHeaderSection(header, column); };
    const auto pictureOf = [&](int column) { return HeaderPictureOf(header, column); };
    const auto ids = [](const QList<InvoiceInfo>& invoices) {
        QList<int> found;
        for (const InvoiceInfo& inv : invoices) found.append(inv.id);
        return found;
    };
    const int amount = ColumnOf(list->m_listInvoice, "金额");
    const int number = ColumnOf(list->m_listInvoice, "发票号码");
    ASSERT_GT(amount, 1);
    ASSERT_GT(number, 1);
    struct Step {
        int column;
        QMap<QString, int> rule;
        int picture;
        QList<int> ids;
    };
    const Step steps[] = {
        {amount, {{"totalAmount", 0}}, CViewExpenseList::kImageDescending, {8812, 8813, 8811}},
        {amount, {{"totalAmount", 1}}, CViewExpenseList::kImageAscending, {8811, 8813, 8812}},
        {amount, {{"totalAmount", 0}}, CViewExpenseList::kImageDescending, {8812, 8813, 8811}},
        {number, {{"invoiceNumber", 0}}, CViewExpenseList::kImageDescending, {8811, 8813, 8812}},
    };
    for (const Step& step : steps) {
        click(step.column);
        EXPECT_EQ(list->m_mapSort, step.rule);
        ASSERT_TRUE(WaitUntil([&] { return ids(list->m_bill.invoices) == step.ids; }));
        EXPECT_EQ(pictureOf(step.column), step.picture);
        EXPECT_EQ(ids(list->m_vecAllInvoices), step.ids);
        EXPECT_EQ(ids(pane->m_bill.invoices), step.ids) << "the form pane has the sorted form";
        EXPECT_EQ(list->m_listInvoice.GetItemText(0, number), list->m_bill.invoices[0].invoiceNumber);
    }
    EXPECT_EQ(pictureOf(amount), CViewExpenseList::kImageUnsorted) << "the other column is reset";

    click(0);
    EXPECT_TRUE(list->m_listInvoice.GetHeaderCheck());
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(list->m_listInvoice.GetCheck(row)) << row;
    click(0);
    EXPECT_FALSE(list->m_listInvoice.GetHeaderCheck());
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(list->m_listInvoice.GetCheck(row)) << row;
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"invoiceNumber", 0}})) << "column 0 sorts nothing";

    // While the worker sorts, poll ticks ask nothing and another click sorts
    // nothing; the sorted lists arrive once the worker is let go.
    std::atomic<bool> held{false}, release{false};
    list->m_sortWorkerHold = [&] {
        held = true;
        while (!release) std::this_thread::yield();
    };
    qsizetype pollsDuringSort = -1;
    QTimer::singleShot(0, [&] {
        if (!WaitUntil([&] { return held.load() && list->m_dlgWaiting.isVisible(); })) return;
        const qsizetype before = Requests("/invoicereim/getReim").size();
        list->OnTimer(CViewExpenseList::kPollTimer);
        list->OnTimer(CViewExpenseList::kAutobindTimer);
        list->OnHeaderItemClick({amount, 0});
        pollsDuringSort = Requests("/invoicereim/getReim").size() - before;
        release = true;
    });
    click(number);
    EXPECT_EQ(pollsDuringSort, 0);
    EXPECT_EQ(list->m_mapSort, (QMap<QString, int>{{"invoiceNumber", 1}}));
    ASSERT_TRUE(WaitUntil([&] { return ids(list->m_bill.invoices) == QList<int>({8812, 8813, 8811}); }));
    EXPECT_FALSE(list->m_bSortRunning);
    const qsizetype before = Requests("/invoicereim/getReim").size();
    list->OnTimer(CViewExpenseList::kPollTimer);
    EXPECT_EQ(Requests("/invoicereim/getReim").size(), before + 1) << "polling goes on after the sort";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// The selected invoice's picture in the form pane: page 1 of a PDF (the PDF
// copy gone), the picture of an OFD pair, the red dash of a red-reversed
// invoice, the failure picture; of quick selections only the last shows.
TEST_F(FormRoad, TheSelectedInvoicesPictureShowsInTheFormPane) {
    using namespace InvoiceFixtures;
    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
    OpenTheForm();
    StorePdf("reimb/a.pdf", {Qt::blue, Qt::red});
    StoreJpeg("reimb/y.jpg", Qt::green);
    StoreJpeg("reimb/c.jpg", Qt::red);
    const auto invoice = [](int id, const char* imgPath) {
        QJsonObject record = Complete(Invoice(id, 880));
        record["imgPath"] = imgPath;
        return record;
    };
    QJsonObject reversed = invoice(8823, "reimb/c.jpg");
    QJsonObject values = reversed["val"].toObject();
    values["state"] = "3";
    reversed["val"] = values;
    DevService::Instance().SetData(
        {{"forms", QJsonArray{Form()}},
         {"formInvoices", QJsonArray{invoice(8821, "reimb/a.pdf"), invoice(8822, "reimb/x.ofd,reimb/y.jpg"), reversed,
                                     invoice(8824, "reimb/missing.jpg")}}});
    list->m_pTimers->SetTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 4; }, 10000));
    CPageBillInputShowImage* page = pane->m_pageImage;
    ASSERT_NE(page, nullptr);
    const auto select = [&](int row) {
        list->m_listInvoice.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    };
    const auto selectAndWait = [&](int row) {
        select(row);
        return WaitUntil([&] { return list->m_preview.Reported() && list->m_preview.Current().id == 8821 + row; }, 10000);
    };
    const auto centre = [&] {
        const QImage painted = page->RenderToImage();
        return painted.pixelColor(painted.width() / 2, painted.height() / 2);
    };
    const auto overlays = [&] {
        QList<DcRecord> records;
        page->RenderToImage(&records);
        return std::count_if(records.cbegin(), records.cend(),
                             [](const DcRecord& r) { return r.call == QLatin1String("DrawPicture"); });
    };
    // Every download has ended and posted its report, and the reports are in.
    const auto deliverEveryReport = [&] {
        const bool ended = WaitUntil([&] { return list->m_preview.RunningCount() == 0; }, 10000);
        QCoreApplication::sendPostedEvents();
        return ended;
    };
    const auto lastDownload = [&] {
        const QList<QJsonObject> downloads = Requests("/download/downloadImg");
        return downloads.isEmpty() ? QString() : downloads.last()["fileName"].toString();
    };

    ASSERT_TRUE(selectAndWait(1));
    EXPECT_EQ(lastDownload(), "reimb/y.jpg");
    EXPECT_TRUE(Near(centre(), Qt::green));
    EXPECT_EQ(overlays(), 0);

    ASSERT_TRUE(selectAndWait(0));
    EXPECT_EQ(lastDownload(), "reimb/a.pdf");
    EXPECT_EQ(list->m_preview.Result(), 0);
    const QString firstPage = list->m_preview.File();
    EXPECT_TRUE(firstPage.startsWith(CAppUtility::GetTempFolder()) && firstPage.endsWith(".jpg")) << firstPage.toStdString();
    EXPECT_TRUE(QFile::exists(firstPage));
    EXPECT_FALSE(QFile::exists(firstPage.chopped(3) + "pdf")) << "the PDF copy goes once page 1 is rendered";
    EXPECT_TRUE(Near(centre(), Qt::blue)) << "page 1";

    ASSERT_TRUE(selectAndWait(2));
    EXPECT_EQ(overlays(), 1) << "红冲 shows the red dash";

    ASSERT_TRUE(selectAndWait(3));
    EXPECT_NE(list->m_preview.Result(), 0);
    EXPECT_EQ(list->m_preview.File(), RemotePicture::FailedDownloadPicture());
    EXPECT_EQ(overlays(), 0);

    // Three quick selections, the first download late (within the client's
    // one-second wait for a reply): only the last shows.
    DevService::Instance().DelayFile("reimb/a.pdf", 800);
    select(0);
    const QString lateDownload = list->m_preview.File();
    select(1);
    select(2);
    ASSERT_TRUE(WaitUntil([&] { return list->m_preview.Reported() && list->m_preview.Current().id == 8823; }, 10000));
    const QString shown = list->m_preview.File();
    ASSERT_TRUE(deliverEveryReport()) << "the late download ends";
    EXPECT_TRUE(QFile::exists(lateDownload));
    EXPECT_EQ(list->m_preview.File(), shown);
    EXPECT_EQ(list->m_preview.Current().id, 8823);
    EXPECT_EQ(overlays(), 1);

    // A late failure of a superseded download changes nothing either: the
    // download ends 800 ms after it began, well within the wait.
    DevService::Instance().DelayFile("reimb/missing.jpg", 800);
    select(3);
    select(1);
    select(2);
    ASSERT_TRUE(WaitUntil([&] { return list->m_preview.Reported() && list->m_preview.Current().id == 8823; }, 10000));
    const QString shownAgain = list->m_preview.File();
    ASSERT_TRUE(deliverEveryReport());
    EXPECT_EQ(list->m_preview.Result(), 0);
    EXPECT_EQ(list->m_preview.File(), shownAgain);
    EXPECT_EQ(overlays(), 1);
    EXPECT_LE(list->m_preview.WorkerCount(), 2u) << "finished downloads are joined as the next one starts";

    // Another form shown while a picture is on its way: the picture is not
    // shown on it, and there are no rows to select anew.
    select(0);
    const QString lateForOldForm = list->m_preview.File();
    ReimburseBillInfo emptyForm = list->m_bill;
    emptyForm.invoices.clear();
    list->ShowBill(emptyForm, false);
    ASSERT_TRUE(deliverEveryReport()) << "the late download ends";
    EXPECT_TRUE(QFile::exists(lateForOldForm));
    EXPECT_FALSE(list->m_preview.Reported());
    qunsetenv("BW_PDFIUM_DIR");
}

// Each case sets what the service holds and what the pane knows of the form,
// then submits; the refusals never reach submitBill.
TEST_F(FormRoad, SubmittingIsRefusedInOrderWithTheExactReason) {
    OpenTheForm();
    const UserInfo user = g_CurrentUser;
    const int orgPayeeSwitch = g_AppConfig.payeeSwitch;
    const auto invoices = [](int count, const std::function<void(QJsonObject&)>& change = {}) {
        QJsonArray all;
        for (int i = 0; i < count; ++i) {
            QJsonObject invoice = Complete(Invoice(8811 + i, 880));
            if (change) change(invoice);
            all.append(invoice);
        }
        return all;
    };
    const auto withDate = [](QJsonObject& invoice) {
        QJsonObject values = invoice["val"].toObject();
        values["billingDate"] = "2023-02-29";
        invoice["val"] = values;
    };
    struct Case {
        const char* name;
        QJsonArray invoices;
        int type = 2;          // the pane's form: its kind, state and payee rule
        int state = 1;
        bool ownPayee = false;
        bool orgPayee = false;
        int userPayee = 1;     // 0 none, 1 bank, account and payee, 2 all but the payee
        const char* box;       // nullptr: submitted
    };
    // The organisation's definition of the invoice's date says it is one.
    bool dateDefined = false;
    for (InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeName == CAppUtility::GetInvoiceTypeName(Invoice(1, 880)["invoiceType"].toInt()))
            for (FieldItem& field : type.fields)
                if (field.field == QLatin1String("billingDate")) {
                    field.fieldType = QStringLiteral("date");
                    dateDefined = true;
                }
    ASSERT_TRUE(dateDefined);
    const QString missingPayee = U("您个人账户信息尚未完善，\r\n请到 \"个人信息\" 中心完善报销账户信息!");
    const Case cases[] = {
        {"no invoices", {}, 2, 1, false, false, 1, "请选择报销单或为报销单添加发票！"},
        {"being checked", invoices(1, [](QJsonObject& i) { i["examineState"] = 4; i["dueAt"] = 1e15; }), 2, 1, false,
         false, 1, "存在“审核失败”、“审核中”状态的发票！"},
        {"rejected", invoices(1, [](QJsonObject& i) { i["reimbursementState"] = 3; }), 2, 1, false, false, 1,
         "存在“被驳回”状态的发票！"},
        {"no calendar date", invoices(1, withDate), 2, 1, false, false, 1,
         "提交失败原因:\r\n    1.报销单发票中存在发票必填项缺失.\r\n    2.发票中日期格式不正确."},
        {"payee on neither", invoices(1), 2, 1, false, true, 0, nullptr},
        {"one pair on neither", invoices(1), 2, 1, false, true, 2, nullptr},
        {"the user's payee suffices", invoices(1), 2, 1, false, true, 1, nullptr},
        {"a rejected form keeps its own rule", invoices(1), 2, 3, false, true, 0, nullptr},
        {"a rejected form that asks for payee data", invoices(1), 2, 3, true, false, 0, nullptr},
        {"65 travel fees", invoices(65, [](QJsonObject& i) { i["costType"] = U("异地交通费"); }), 1, 1, false, false,
         1, "当前异地交通费用类型发票共65张，已超过最大64张限制。请控制到限制内！"},
        {"64 travel fees", invoices(64, [](QJsonObject& i) { i["costType"] = U("异地交通费"); }), 1, 1, false, false,
         1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject form = Form();
        form["state"] = c.state;
        DevService::Instance().SetData({{"forms", QJsonArray{form}}, {"formInvoices", c.invoices}});
        pane->m_bill.reimbursementType = c.type;
        pane->m_bill.reimbursementState = c.state;
        pane->m_bill.payeeSwitch = c.ownPayee;
        pane->m_bill.billTypeId = 0;
        pane->m_bill.openingBank = pane->m_bill.accountNo = pane->m_bill.payee = QString();
        g_AppConfig.payeeSwitch = c.orgPayee ? 1 : 0;
        g_CurrentUser.openingBank = c.userPayee ? U("示例银行") : QString();
        g_CurrentUser.accountNo = c.userPayee ? QStringLiteral("6222") : QString();
        g_CurrentUser.payee = c.userPayee == 1 ? U("张三") : QString();
        const QString expected = c.box != nullptr                               ? U(c.box)
                                 : (c.orgPayee && c.userPayee != 1 && c.state == 1) || (c.ownPayee && c.userPayee != 1) ? missingPayee
                                                                                 : QString();
        const qsizetype submitsBefore = Requests("/invoicereim/submitBill").size();
        // The drawn form shows the payee data anew, as it does for a form chosen.
        pane->ShowBill(ReimburseBillInfo(pane->m_bill), QList<InvoiceInfo>(pane->m_vecAllInvoices), true);
        boxes.clear();
        pane->m_btnSubmit.setText(U("提交"));
        pane->OnBnClickedSubmit();
        const qsizetype submits = Requests("/invoicereim/submitBill").size() - submitsBefore;
        if (expected.isEmpty()) {
            EXPECT_EQ(submits, 1) << boxes.join('|').toStdString();
            // The tree shows the submitted form again before the next case.
            EXPECT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); }));
        } else {
            EXPECT_EQ(submits, 0);
            EXPECT_EQ(boxes, QStringList{expected});
        }
    }
    g_CurrentUser = user;
    g_AppConfig.payeeSwitch = orgPayeeSwitch;
}

// The travel summary is written by hand: valid JSON, members in the
// service's order, numbers with points whatever the locale.
TEST_F(FormRoad, ATravelSummaryIsValidJsonInTheServicesOrderUnderAnyLocale) {
    OpenTheForm();
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    pane->m_bill.reimbursementType = 1;
    pane->OnBnClickedSubmit();
    std::setlocale(LC_ALL, "C");
    const QList<QJsonObject> submits = Requests("/invoicereim/submitBill");
    ASSERT_EQ(submits.size(), 1) << boxes.join('|').toStdString();
    const QString text = submits[0]["fields"]["billInfo"].toString();
    QJsonParseError error;
    const QJsonObject info = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(info.keys().size(), 9);
    EXPECT_TRUE(text.startsWith(R"({"allopatry":[],"subsidy":{"days":0.000000,"amount":0.000000,"invCount":0,"invAmount":0.000000},"fee":[)"))
        << text.toStdString();
    qsizetype at = 0;
    for (const char* key : {"allopatryCount", "allopatryAmount", "subsidyCount", "subsidyAmount", "feeCount", "feeAmount"}) {
        const qsizetype next = text.indexOf(QStringLiteral("\"%1\":").arg(QLatin1String(key)));
        EXPECT_GT(next, at) << key;
        at = next;
    }
}

// A passed form pushed at once or, above the threshold, in the background
// with a progress query every three seconds; a refusal says why and leaves
// the tree; Esc leaves the push to end on its own, unreported.
TEST_F(FormRoad, PushingAtOnceOrInTheBackgroundEndsWithItsOutcome) {
    OpenTheForm();
    const int threshold = g_PushDataAsynchronousCount;
    g_PushDataAsynchronousCount = 10;
    QJsonObject passed = Form();
    passed["state"] = 4;
    const auto push = [&](int invoices) {
        DevService::Instance().SetData({{"forms", QJsonArray{passed}}, {"formInvoices", QJsonArray{}}});
        pane->m_bill.invoices = QList<InvoiceInfo>(invoices);
        boxes.clear();
        pane->OnBnClickedPush();
    };
    push(10);
    QList<QJsonObject> pushes = Requests("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0]["fields"].toObject()["isAsync"].toInt(), 0);
    EXPECT_TRUE(Requests("/reimbillManage/reimbillPushProcess").isEmpty());
    EXPECT_EQ(boxes, QStringList{U("推送成功")});
    ASSERT_TRUE(WaitUntil([&] { return pane->m_bill.bid == 880 && pane->m_bill.reimbursementState == 4; }));

    QElapsedTimer pushing;
    pushing.start();
    push(11);
    // Three seconds after each of the two polls, the last one included.
    EXPECT_GE(pushing.elapsed(), 5900);
    pushes = Requests("/reimbillManage/pushDate");
    ASSERT_EQ(pushes.size(), 2);
    EXPECT_EQ(pushes[1]["fields"].toObject()["isAsync"].toInt(), 1);
    const QList<QJsonObject> polls = Requests("/reimbillManage/reimbillPushProcess");
    ASSERT_EQ(polls.size(), 2) << "finished at the second poll";
    const double apart = polls[1]["receivedAt"].toDouble() - polls[0]["receivedAt"].toDouble();
    EXPECT_GE(apart, 2.7);
    EXPECT_LE(apart, 3.5);
    EXPECT_EQ(boxes, QStringList{U("推送成功")});
    ASSERT_TRUE(WaitUntil([&] { return pane->m_bill.bid == 880; }));

    const qsizetype monthReads = Requests("/invoicereim/getMyBill").size();
    DevService::Instance().InjectFault("/reimbillManage/pushDate", "code", 31023, U("只能推送审核通过的报销单"));
    push(3);
    EXPECT_EQ(boxes, QStringList{U("只能推送审核通过的报销单")});
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), monthReads)
        << "the tree stays";

    // Esc while the background push runs: nothing shown, one more poll at most.
    QTimer::singleShot(500, pane, [&] { QTest::keyClick(&pane->m_dlgWaiting, Qt::Key_Escape); });
    const qsizetype pollsBefore = Requests("/reimbillManage/reimbillPushProcess").size();
    push(11);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    pane->m_pushWorker.Join();
    EXPECT_LE(Requests("/reimbillManage/reimbillPushProcess").size() - pollsBefore, 1);
    g_PushDataAsynchronousCount = threshold;
}

// A general expense form sends each invoice's amount, reason and fee type
// again as the service holds them, except for invoices already passed, then
// the form itself; it comes back as submitted, to be taken back.
TEST_F(FormRoad, AGeneralFormResendsItsInvoicesButPassedOnesBeforeTheFormGoes) {
    OpenTheForm();
    QJsonObject open = Complete(Invoice(8811, 880));
    open["trueAmount"] = "1800.50";
    open["cause"] = U("出差\"北京\"");
    open["costType"] = U("交通费");
    QJsonObject passed = Complete(Invoice(8812, 880));
    passed["reimbursementState"] = 4;
    QJsonObject sentBefore = Complete(Invoice(8813, 880));
    sentBefore["reimbursementState"] = 2;
    DevService::Instance().SetData(
        {{"forms", QJsonArray{Form()}}, {"formInvoices", QJsonArray{open, passed, sentBefore}}});
    const qsizetype logBefore = Log().size();
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);

    const QList<QJsonObject> updates = Requests("/invoicereim/updateReimb");
    ASSERT_EQ(updates.size(), 2) << boxes.join('|').toStdString();
    EXPECT_EQ(Field(updates[0], "reimbId"), "8811");
    EXPECT_EQ(Field(updates[0], "trueAmount"), "1800.50");
    EXPECT_EQ(Field(updates[0], "cause"), U("出差\"北京\""));
    EXPECT_EQ(Field(updates[0], "costtype"), U("交通费"));
    EXPECT_EQ(Field(updates[1], "reimbId"), "8813");
    const QList<QJsonObject> submits = Requests("/invoicereim/submitBill");
    ASSERT_EQ(submits.size(), 1);
    EXPECT_EQ(Field(submits[0], "invSum"), "3");
    EXPECT_GT(Position("/invoicereim/submitBill", logBefore), Position("/invoicereim/updateReimb", logBefore));
    ASSERT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); })) << boxes.join('|').toStdString();
    auto* title = qobject_cast<CViewExpenseTitle*>(list->m_pTitlePane);
    ASSERT_TRUE(title != nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        return title->m_pStampWnd != nullptr &&
               title->m_pStampWnd->ImageFile().endsWith("/Images/MyReimburse/ReimCheckWait.png");
    }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// In query mode the tree runs the user's query again after a submit and
// shows the form in its results; a refused query on the take-back stops the
// refresh with the service's message, before the months are read.
TEST_F(FormRoad, InQueryModeTheRefreshRunsTheQueryAgain) {
    OpenTheForm();
    tree->m_editQuery.setText(U("三月"));
    tree->OnBnClickedQuery();
    ASSERT_EQ(tree->m_bQueryMode, 1);
    QTreeWidgetItem* found = FormNode(tree->m_treeQuery);
    ASSERT_NE(found, nullptr);
    tree->m_treeQuery.SelectItem(found);
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.GetItemCount() == 1 && pane->m_bill.bid == 880; }));

    const qsizetype monthReads = Requests("/invoicereim/getMyBill").size();
    const qsizetype logBefore = Log().size();
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    const qsizetype submitted = Position("/invoicereim/submitBill", logBefore);
    ASSERT_GE(submitted, 0) << boxes.join('|').toStdString();
    const qsizetype query = Position("/invoicereim/getMyBillByBillName", submitted);
    ASSERT_GT(query, submitted);
    EXPECT_EQ(Field(Log()[query].toObject(), "billName"), U("三月"));
    EXPECT_EQ(Field(Log()[query].toObject(), "uid"), "1001");
    EXPECT_GT(Position("/invoicereim/getTimeNode", query), query);
    EXPECT_EQ(Requests("/invoicereim/getMyBill").size(), monthReads) << "no month is read in query mode";
    ASSERT_TRUE(WaitUntil([&] { return pane->m_btnSubmit.text() == U("编辑"); })) << boxes.join('|').toStdString();
    EXPECT_TRUE(tree->m_treeQuery.isVisible());
    EXPECT_EQ(tree->m_treeQuery.GetSelectedItem(), FormNode(tree->m_treeQuery));

    DevService::Instance().InjectFault("/invoicereim/getMyBillByBillName", "code", 500, U("查询失败"));
    const qsizetype beforeTakeBack = Log().size();
    boxes.clear();
    QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
    EXPECT_GE(Position("/invoicereim/rollbackReimb", beforeTakeBack), 0);
    EXPECT_EQ(boxes, QStringList{U("查询失败")});
    EXPECT_EQ(Position("/invoicereim/getTimeNode", beforeTakeBack), -1);
}

// Only users with a right have the toolbar ask again after a submit. The
// span is the same for both: from the submit until the list's own poll
// timer, started again by the tree's reload, has ticked; the users approve
// nothing, so the bar has no red-spot timer of its own.
TEST_F(FormRoad, OnlyUsersWithARightHaveTheToolbarAskAgainAfterASubmit) {
    for (const char* role : {"管理员权限", "员工权限"}) {
        SCOPED_TRACE(role);
        const int asked = QByteArray(role) == "员工权限" ? 0 : 1;
        PatchUser(1001, {{"userRole", U(role)}, {"isApprovedBy", false}});
        OpenTheForm();
        ASSERT_TRUE(WaitUntil([&] { return RequestsTo("/reimbillManage/hasWait") == asked; }));
        ASSERT_TRUE(WaitUntil([&] { return !list->m_pTimers->IsActive(CViewExpenseList::kPollTimer); }));
        const int waitQuestions = RequestsTo("/reimbillManage/hasWait");
        ASSERT_EQ(RequestsTo("/approvalUser/redSpot"), 0);

        TickCounter counter(list->m_pTimers);
        QTest::mouseClick(&pane->m_btnSubmit, Qt::LeftButton);
        ASSERT_EQ(Requests("/invoicereim/submitBill").size(), 1) << boxes.join('|').toStdString();
        ASSERT_TRUE(WaitUntil([&] { return counter.ticks > 0; }, 6000));
        EXPECT_EQ(RequestsTo("/reimbillManage/hasWait") - waitQuestions, asked);
        EXPECT_EQ(RequestsTo("/approvalUser/redSpot"), asked);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        SetAppMainWindow(nullptr);
        frame.reset();
        DevService::Instance().Reset();
    }
}

}  // namespace
