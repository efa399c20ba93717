// The report list with 10,000 rows × 20 columns: filled through its list
// operations with redraw off and then shown, against the same texts filled
// straight into its model under a plain table view; and scrolling by pages,
// counting the cells painted per page.
#include "BenchmarkMain.h"

#include <CListCtrlCl.h>
#include <CListCtrlModel.h>
#include <CListCtrlDelegate.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Both fills and the scroll use this one size: 10,000 rows × 20 columns is 200,000 cells, the
// figure reported as all_cells.
constexpr int kRows = 10000;
constexpr int kColumns = 20;

// The table is built on the first call and kept in a function-local static, so later calls only
// hand back a reference. Both fill benchmarks call it once before their loop, which keeps the
// making of 200,000 strings out of the measured time.
const std::vector<QStringList>& Texts() {
    static const std::vector<QStringList> texts = [] {
        std::vector<QStringList> rows;
        for (int row = 0; row < kRows; ++row) {
            QStringList cells;
            for (int column = 0; column < kColumns; ++column) cells.append(QString("发票%1-%2").arg(row).arg(column));
            rows.push_back(cells);
        }
        return rows;
    }();
    return texts;
}

// BM_ScrollOnePage repeats the row height of 24 and the column width of 100 as plain numbers, so
// change them there too. The 20 columns take 2,000 pixels in a list 800 wide, so less than half of
// them can be in view at once.
std::unique_ptr<CListCtrlCl> MakeList() {
    auto list = std::make_unique<CListCtrlCl>();
    list->resize(800, 600);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    list->SetHeaderHeight(26.0f);
    list->SetRowHeight(24);
    for (int column = 0; column < kColumns; ++column) list->InsertColumn(column, QString("列%1").arg(column), LVCFMT_LEFT, 100);
    return list;
}

// Shows the widget and waits until its window is on screen, so that a
// repaint really paints.
void ShowAndPaint(QWidget& widget) {
    widget.show();
    while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed()) QApplication::processEvents();
    widget.repaint();
}

// InsertItem makes the row with the text of column 0, and SetItemText then fills columns 1 to 19.
// That is 10,000 inserts and 190,000 text changes, all between the two SetRedraw calls.
void FillThroughList(CListCtrlCl& list) {
    list.SetRedraw(false);
    for (int row = 0; row < kRows; ++row) {
        const QStringList& cells = Texts()[row];
        list.InsertItem(row, cells[0]);
        for (int column = 1; column < kColumns; ++column) list.SetItemText(row, column, cells[column]);
    }
    list.SetRedraw(true);
}

void BM_FillThroughListOperations(benchmark::State& state) {
    Texts();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = MakeList();
        state.ResumeTiming();
        FillThroughList(*list);
        ShowAndPaint(*list);
        state.PauseTiming();
        // The list is destroyed here, while the timer is paused. Left to the end of the loop body,
        // its destructor would run with the timer going again.
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillThroughListOperations)->Unit(benchmark::kMillisecond);

void BM_FillStraightIntoModel(benchmark::State& state) {
    Texts();
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CListCtrlModel>();
        for (int column = 0; column < kColumns; ++column) model->InsertColumn(column, QString("列%1").arg(column));
        auto view = std::make_unique<QTableView>();
        view->resize(800, 600);
        view->setModel(model.get());
        state.ResumeTiming();
        // This is the counterpart of SetRedraw(false) in FillThroughList; both fills end their
        // quiet phase before the widget is shown.
        model->SetQuiet(true);
        for (int row = 0; row < kRows; ++row) {
            const QStringList& cells = Texts()[row];
            model->InsertRow(row, cells[0]);
            for (int column = 1; column < kColumns; ++column) model->SetText(row, column, cells[column]);
        }
        model->SetQuiet(false);
        ShowAndPaint(*view);
        state.PauseTiming();
        // QTableView does not own its model, so the view goes first and never points at a
        // destroyed model.
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillStraightIntoModel)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& state) {
    auto list = MakeList();
    FillThroughList(*list);
    ShowAndPaint(*list);
    // The count is taken after the first painting, so only cells painted by the scrolling enter
    // the average.
    const long long before = list->Delegate().PaintedCells();
    long long pages = 0;
    for (auto _ : state) {
        QScrollBar* bar = list->verticalScrollBar();
        // At the bottom a page step would move nothing, so the bar returns to the top first and
        // the step below still scrolls.
        if (bar->value() >= bar->maximum()) bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // repaint() paints before it returns, whereas update() would only queue the painting and
        // leave it outside the iteration.
        list->viewport()->repaint();
        ++pages;
    }
    // The added 1 stands for a row cut off at the edge: a viewport 570 pixels high gives 570 / 24
    // = 23, plus 1, so 24 rows.
    const int visibleRows = list->viewport()->height() / 24 + 1;
    const int visibleColumns = list->viewport()->width() / 100 + 1;
    state.counters["cells_per_page"] = static_cast<double>(list->Delegate().PaintedCells() - before) / pages;
    state.counters["visible_cells"] = visibleRows * visibleColumns;
    state.counters["all_cells"] = kRows * kColumns;
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {}); }
