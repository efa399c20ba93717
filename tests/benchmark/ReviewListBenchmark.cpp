// The review pane's two bulk steps against their floors, measured side by
// side: a form of 1,000 invoices shown in 20 columns (rows and column
// widths) against filling the same texts straight into the list, and a
// month of 5,000 forms merged into the 20,000 forms loaded before against
// appending them.
#include "BenchmarkMain.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CViewExpenseManageList.h>
#include <CViewExpenseManageTree.h>
#include <Globals.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the review list and the form tree on data built in memory. The list benchmarks take a
// shown window from ShownList and pass a form through SetBill, and the fill and sort steps then
// work on what SetBill left in the list. A further pair sorts by amount, once through the header
// click and once through direct calls. The merge pair opens no window and begins each iteration
// with a new tree or list. The column definitions live in the global configuration, which main's
// prepare step fills.
constexpr int kInvoices = 1000;
constexpr int kColumns = 20;
constexpr int kLoadedForms = 20000;
constexpr int kMonthForms = 5000;
constexpr int kSortInvoices = 2000;
constexpr int kSortAttachments = 500;

// Listed in column order. UseColumns takes each entry as both key and caption, which is why
// ColumnOf can find a column by its key.
const char* const kKeys[kColumns] = {"index",      "examineState",  "costType",      "totalAmount", "trueAmount",
                                     "cause",      "invoiceType",   "collectionType", "inputTime",  "buySale",
                                     "rejectInfo", "rejectInfoOld", "pushState",     "reimbursementState",
                                     "invoiceNumber", "invoiceCode", "billingDate",  "amountTax",   "checkCode",
                                     "invoiceLists"};

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

InvoiceInfo Invoice(int id) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 1;
    invoice.examineState = 2;
    invoice.examineStateDesc = QString::fromUtf8("查验成功");
    invoice.costType = QString::fromUtf8("差旅费");
    invoice.totalAmount = "678.00";
    invoice.trueAmount = "678.00";
    invoice.cause = QString::fromUtf8("客户拜访");
    invoice.collectionTypeDesc = QString::fromUtf8("扫描仪");
    invoice.inputTime = "2024-03-21 09:15:32.0";
    invoice.reimbursementState = 2;
    invoice.reimbursementStateDesc = QString::fromUtf8("待审核");
    // The number is the id padded to eight digits, so id 7 gives 00000007 and no two invoices of
    // one form share a number.
    invoice.fields = {Field("invoiceNumber", QString("%1").arg(id, 8, 10, QChar('0'))), Field("invoiceCode", "031001900111"),
                      Field("billingDate", "2024-03-19"), Field("amountTax", "678.00"), Field("checkCode", "12345"),
                      Field("invoiceLists", QString::fromUtf8("commodityName:*纸制品*复印纸A4&0_0&quantity:5&&"
                                                              "commodityName:*文具*签字笔&0_0&quantity:20"))};
    return invoice;
}

void UseColumns() {
    g_AppConfig.TitleFields.clear();
    g_AppConfig.CustomFieldSetup.openMome = 0;
    for (int i = 0; i < kColumns; ++i) {
        TitleFieldInfo column;
        column.key = kKeys[i];
        column.caption = kKeys[i];
        column.bShow = 8;
        column.bVisible = 8;
        column.strVisible = "0001";
        // Padding the position to three digits keeps text order equal to column order: column 2
        // ends in 002 and column 10 in 010, where unpadded text would put 10 before 2.
        column.OrderIndex = QString("999999999%1").arg(i + 1, 3, 10, QChar('0'));
        g_AppConfig.TitleFields.append(column);
    }
}

ReimburseBillInfo Form() {
    ReimburseBillInfo form;
    form.bid = 1;
    form.userName = QString::fromUtf8("李四");
    for (int i = 0; i < kInvoices; ++i) form.invoices.append(Invoice(i + 1));
    return form;
}

// Returns only after the window system has exposed the window, so opening it stays out of the
// timings. The handle is null until the native window exists, hence the two-part wait. The caller
// owns the list.
std::unique_ptr<CViewExpenseManageList> ShownList() {
    auto list = std::make_unique<CViewExpenseManageList>();
    list->resize(1600, 800);
    list->show();
    while (list->windowHandle() == nullptr || !list->windowHandle()->isExposed()) QApplication::processEvents();
    return list;
}

void BM_SetBill(benchmark::State& state) {
    auto list = ShownList();
    const ReimburseBillInfo form = Form();
    for (auto _ : state) list->SetBill(form, form.invoices);
    if (list->m_list.GetItemCount() != kInvoices) state.SkipWithError("not every invoice got its row");
}
BENCHMARK(BM_SetBill)->Unit(benchmark::kMillisecond);

// The floor: the texts SetBill left, written again row by row into the list.
void BM_FillSameTextsIntoTheModel(benchmark::State& state) {
    auto list = ShownList();
    const ReimburseBillInfo form = Form();
    list->SetBill(form, form.invoices);
    // Asked of the model instead of taken from kColumns, so every column the list really has is
    // read and written back.
    const int columns = list->m_list.Model().ColumnCount();
    QList<QStringList> texts;
    for (int row = 0; row < kInvoices; ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column) cells.append(list->m_list.GetItemText(row, column));
        texts.append(cells);
    }
    for (auto _ : state) {
        // Clearing belongs to the timed work: the first iteration finds the rows SetBill left,
        // each later one those of the iteration before.
        list->m_list.DeleteAllItems();
        for (int row = 0; row < kInvoices; ++row) {
            list->m_list.InsertItem(row, QString());
            // Starts at 1 because column 0 keeps the empty text its row was inserted with.
            for (int column = 1; column < columns; ++column) list->m_list.SetItemText(row, column, texts[row][column]);
        }
    }
}
BENCHMARK(BM_FillSameTextsIntoTheModel)->Unit(benchmark::kMillisecond);

// 2,000 invoices of scattered amounts, every fourth listing one of the 500
// attachments, which come last as the service sends them.
ReimburseBillInfo FormWithAttachments() {
    ReimburseBillInfo form;
    form.bid = 1;
    form.userName = QString::fromUtf8("李四");
    for (int i = 0; i < kSortInvoices; ++i) {
        InvoiceInfo invoice = Invoice(i + 1);
        // Steps of 7919 modulo 100000 scatter the amounts: i = 1 gives 79.19 and i = 13 gives
        // 29.47. As 7919 shares no factor with 100000, the 2,000 amounts are all different and the
        // sort meets no ties among them.
        invoice.totalAmount = QString::number((i * 7919) % 100000 / 100.0, 'f', 2);
        // Points at the ids the second loop hands out: i = 0 lists 2001 and i = 1996 lists 2500,
        // so each attachment is listed exactly once. This holds while kSortInvoices is four times
        // kSortAttachments.
        if (i % 4 == 0) invoice.annexid = QString::number(kSortInvoices + i / 4 + 1);
        form.invoices.append(invoice);
    }
    for (int i = 0; i < kSortAttachments; ++i) {
        InvoiceInfo attachment = Invoice(kSortInvoices + i + 1);
        attachment.invoiceType = 101;
        // Leaves the attachments without a value in the column the benchmarks sort by.
        attachment.totalAmount.clear();
        form.invoices.append(attachment);
    }
    return form;
}

// Spaces are stripped from the header text before comparing, so the caption passed in must hold
// none. Returns -1 when no header matches.
int ColumnOf(const CViewExpenseManageList& list, const char* caption) {
    for (int column = 0; column < list.m_list.GetHeaderCtrl()->GetItemCount(); ++column)
        if (list.m_list.GetHeaderText(column).remove(' ') == caption) return column;
    return -1;
}

// The header click: the waiting dialog, the worker's sort of both copies and
// the hand-over that refills the list.
void BM_HeaderClickSort(benchmark::State& state) {
    auto list = ShownList();
    const ReimburseBillInfo form = FormWithAttachments();
    list->SetBill(form, form.invoices);
    NMHEADER header;
    header.iItem = ColumnOf(*list, "totalAmount");
    for (auto _ : state) {
        list->OnHeaderItemClick(header);
        // Delivers the queued calls posted to the list and no other events, so the hand-over is
        // counted in the iteration that clicked and is not left for a later one.
        QCoreApplication::sendPostedEvents(list.get(), QEvent::MetaCall);
    }
    if (list->m_list.GetItemCount() != kSortInvoices + kSortAttachments) state.SkipWithError("rows lost");
}
BENCHMARK(BM_HeaderClickSort)->Unit(benchmark::kMillisecond);

// The same steps called directly on the same copies, with no worker or dialog.
void BM_SortAndFillDirectly(benchmark::State& state) {
    auto list = ShownList();
    const ReimburseBillInfo form = FormWithAttachments();
    list->SetBill(form, form.invoices);
    QMap<QString, int> rules = {{"totalAmount", 0}};
    for (auto _ : state) {
        // Switches the rule between 1 and 0, beginning with 1, so no iteration sorts by the same
        // rule as the one before it.
        rules["totalAmount"] = 1 - rules.value("totalAmount");
        QList<InvoiceInfo> allItems = list->m_allItems;
        QList<InvoiceInfo> invoices = list->m_bill.invoices;
        g_AppUtility.SortInvoices(allItems, rules);
        g_AppUtility.SortInvoices(invoices, rules);
        // The annex ordering takes the already sorted lists, so it has to follow both sorts.
        // FillList has no arguments, so both members are put back before it runs.
        list->m_allItems = CServiceClient::OrderInvoicesWithAnnexes(std::move(allItems));
        list->m_bill.invoices = CServiceClient::OrderInvoicesWithAnnexes(std::move(invoices));
        list->FillList();
    }
}
BENCHMARK(BM_SortAndFillDirectly)->Unit(benchmark::kMillisecond);

// The ids run on from first without gaps. Forms(1, 20000) ends at 20000 and the month starts at
// 20001, so no form of the month repeats a loaded one and the merged list must hold 25,000.
QList<ReimburseBillInfo> Forms(int first, int count) {
    QList<ReimburseBillInfo> forms;
    for (int i = 0; i < count; ++i) {
        ReimburseBillInfo form;
        form.bid = first + i;
        form.billName = QString::fromUtf8("三月差旅%1").arg(first + i);
        form.orgId = 1;
        form.reimbursementState = 2 + i % 3;
        forms.append(form);
    }
    return forms;
}

// The month is not in the tree, so only the merge runs.
void BM_MergeMonthIntoLoadedForms(benchmark::State& state) {
    const QList<ReimburseBillInfo> loaded = Forms(1, kLoadedForms);
    const QList<ReimburseBillInfo> month = Forms(kLoadedForms + 1, kMonthForms);
    for (auto _ : state) {
        state.PauseTiming();
        // A new tree for each iteration, since a merge leaves the month inside it and the next one
        // would no longer meet only the loaded forms.
        auto tree = std::make_unique<CViewExpenseManageTree>();
        tree->OnMonthFormsLoaded(-1, "2024-2", loaded);
        state.ResumeTiming();
        tree->OnMonthFormsLoaded(-1, "2024-3", month);
        state.PauseTiming();
        if (tree->m_vecMonthBills.size() != kLoadedForms + kMonthForms) state.SkipWithError("forms lost");
        // Destroyed while the clock is stopped, so freeing 25,000 forms is not charged to the
        // merge. The clock must run again before the iteration ends, because the next one begins
        // by pausing it.
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeMonthIntoLoadedForms)->Unit(benchmark::kMillisecond);

void BM_AppendMonthToLoadedForms(benchmark::State& state) {
    const QList<ReimburseBillInfo> loaded = Forms(1, kLoadedForms);
    const QList<ReimburseBillInfo> month = Forms(kLoadedForms + 1, kMonthForms);
    for (auto _ : state) {
        state.PauseTiming();
        // Grown one form at a time, as the merge grows its list.
        QList<ReimburseBillInfo> forms;
        // Assigning the whole list would only share its storage, and the first timed append would
        // then have to copy all 20,000 forms.
        for (const ReimburseBillInfo& form : loaded) forms.append(form);
        state.ResumeTiming();
        for (const ReimburseBillInfo& form : month) forms.append(form);
        benchmark::DoNotOptimize(forms);
    }
}
BENCHMARK(BM_AppendMonthToLoadedForms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.scratch = true, .prepare = [] {
                                                UseColumns();
                                                return true;
                                            }});
}
