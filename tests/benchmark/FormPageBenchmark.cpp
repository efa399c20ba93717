// A travel form with 40 trips on a 1920 × 1080 page: one repaint as a scroll
// step makes it (the whole form drawn through the device context onto the
// memory bitmap and copied), beside replaying the same recorded texts, fills
// and lines straight onto a QPainter with fonts and pens prepared once.
#include "BenchmarkMain.h"

#include <CDC.h>
#include <CPageBillinputReimMain.h>
#include <GdiFont.h>

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTrips = 40;

// The trips go straight into the page's own form, and the totals are given as text rather than
// summed, so the literals must agree with the trips. UpdateScrollRange comes last, once all the
// rows are in place.
void FillForm(CPageBillinputReimMain& page) {
    ReimburseBillInfo& form = page.m_objReimbBill;
    form.reimbursementType = 1;
    form.reimbursementState = 1;
    form.billType = QStringLiteral("差旅报销");
    form.userName = QStringLiteral("李四");
    form.department = QStringLiteral("销售部");
    form.createTime = QStringLiteral("2024-03-04 09:00:00");
    form.subsidy = QStringLiteral("客户拜访");
    for (int i = 0; i < kTrips; ++i) {
        TravelItem trip;
        // The day stays within 01 to 28 and is padded to two digits: trip 27 gives 28, and trip 28
        // starts again at 01.
        trip.leaveDate = QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        trip.arriveDate = trip.leaveDate;
        trip.from = QStringLiteral("上海");
        trip.to = QStringLiteral("北京");
        trip.vehicle = QStringLiteral("飞机");
        trip.invCount = 1;
        trip.amount = QStringLiteral("553.00");
        form.billInfo.allopatry.append(trip);
    }
    form.billInfo.allopatryCount = kTrips;
    // 40 trips of 553.00 each; a change of kTrips or of the trip amount needs a new total here.
    form.billInfo.allopatryAmount = QStringLiteral("22120.00");
    form.billInfo.subsidyAmount = QStringLiteral("150.00");
    form.billInfo.feeAmount = QStringLiteral("0");
    page.UpdateScrollRange();
}

struct Page {
    Page() {
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        page.resize(1920, 1080);
        // Adds what the frame and scroll bars took from the first size, so that the viewport
        // itself becomes 1920 × 1080: a viewport 1904 wide gives 3840 - 1904 = 1936 for the
        // widget.
        page.resize(3840 - page.viewport()->width(), 2160 - page.viewport()->height());
        FillForm(page);
    }
    CPageBillinputReimMain page;
};

void BM_RepaintThroughThePage(benchmark::State& state) {
    Page form;
    QImage window(form.page.viewport()->size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // The position alternates between 0 and 10, since setting a scroll bar to the value it
        // already has changes nothing.
        form.page.verticalScrollBar()->setValue(step++ % 2 * 10);
        CDC dc(&window);
        form.page.OnEraseBkgnd(&dc);
    }
}

void BM_ReplayRecordedDrawing(benchmark::State& state) {
    Page form;
    CDC recorder;
    recorder.SetRecording(true);
    // Recorded once, outside the timed loop, so the replay pays only for the painter calls.
    form.page.DrawTravelForm(&recorder, form.page.ClientRect());
    QHash<QString, QFont> fonts;
    for (const DcRecord& record : recorder.GetRecords()) {
        // The replay loop must build the same key, because a lookup that misses yields a default
        // QFont without any error.
        const QString key = record.font.face + QString::number(record.font.height);
        if (!fonts.contains(key)) fonts.insert(key, MakeGdiFont(record.font.face, record.font.height, 0, record.font.weight));
    }
    const QPen thin(Qt::black, 1);
    const QPen border(Qt::black, 2);
    QImage window(form.page.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        for (const DcRecord& record : recorder.GetRecords()) {
            // For a line the box holds its two end points, not a rectangle. Records of calls other
            // than the three handled here are passed over.
            if (record.call == QLatin1String("LineTo")) {
                painter.setPen(record.pen.width > 1 ? border : thin);
                painter.drawLine(record.box.left, record.box.top, record.box.right, record.box.bottom);
            } else if (record.call == QLatin1String("FillRect")) {
                // Red is in the lowest byte: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
                painter.fillRect(record.box.ToQRect(), QColor(record.brush.colour & 0xFF, (record.brush.colour >> 8) & 0xFF,
                                                              (record.brush.colour >> 16) & 0xFF));
            } else if (record.call == QLatin1String("DrawText")) {
                painter.setPen(thin);
                painter.setFont(fonts.value(record.font.face + QString::number(record.font.height)));
                painter.drawText(record.box.ToQRect(), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, record.text);
            }
        }
    }
}

BENCHMARK(BM_RepaintThroughThePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayRecordedDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

// No prepare step is needed, as each benchmark builds its own filled page before its loop.
int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.programFonts = true}); }
