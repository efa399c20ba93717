// The detail rows (goods lines or flight segments) and the trip rows of the
// field editor: made inside the layout pass, collected back into the working
// data before every add, delete and fee-type change.
#include "CDlgBillInputModifyEdit.h"

#include <CAppUtility.h>
#include <CDateTimeCtrlEX.h>
#include <PlaceControl.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The detail rows travel as one string: "a:1&0_0&b:2&&a:3&0_0&b:4" is two rows of two fields each.
// WalkDetailRows splits it and CollectDetailRows writes it back, so both must use the same
// separators.
const QString kRowSeparator = QStringLiteral("&&");
const QString kFieldSeparator = QStringLiteral("&0_0&");
// These keys mark the frame and the delete button in a row's item list, where the other entries
// are captions stored under their field key. OnDeleteRow finds its row through kDeleteKey.
const QString kRowFrameKey = QStringLiteral("Quorra_groupBox");
const QString kDeleteKey = QStringLiteral("Quorra_DelBtn");
constexpr int kMostDetailRows = 12;
constexpr int kTripRowLimit = 8;

// Right and bottom are exclusive edges: Span(10, 20, 110, 40) is 100 wide and 20 high.
// QRect::right() would give 109 here, which is why the callers compute a right edge as left plus
// width.
QRect Span(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

bool IsFlights(const FieldItem& field) { return field.field == QLatin1String("flights"); }

// A value may itself hold one colon: "key:10:30:15" shows "10:30".
QString DetailValue(const QStringList& pieces) {
    // A key without a value shows as empty, whether or not the split yields a piece after the
    // colon.
    if (pieces.size() < 2) return {};
    if (pieces.size() == 2) return pieces[1];
    return pieces[1] + QLatin1Char(':') + pieces[2];
}

// The last child with a matching key wins; a key that the type does not define gets an empty
// caption.
QString ChildCaption(const FieldItem& detailField, const QString& key) {
    QString caption;
    for (const FieldDefine& child : detailField.children)
        if (child.field == key) caption = child.fieldCn;
    return caption;
}

// A caption longer than its place ends in "…" instead of losing its start
// (it is right-aligned); the whole caption is its tooltip.
void ShowEndEllipsis(QLabel& caption, const QString& text) {
    // The text is measured against the label's current font and width, so the caller must set the
    // font and place the label first.
    const QString shown = caption.fontMetrics().elidedText(text, Qt::ElideRight, caption.width());
    caption.setText(shown);
    if (shown != text) caption.setToolTip(text);
}

}  // namespace

// The section's frame spans the client area, leaving room on the right for
// the scroll bar that the finished layout may need.
QRect CDlgBillInputModifyEdit::SectionFrame(int y) const {
    QRect frame = ClientRect();
    // While the scroll range is empty, 2.5 percent of the width is held back: a client width of
    // 800 gives a frame of 780. The callers take only the left edge and the width from the result.
    if (ScrollRangeEmpty()) frame.setWidth(frame.width() - static_cast<int>(0.025 * frame.width()));
    frame.moveTop(y);
    return frame;
}

// Adding and planning share one walk, so the height planned for a given text is the height the
// real rows take up, as long as the layout measures stay the same.
int CDlgBillInputModifyEdit::AddDetailRows(int y, FieldItem detailField, QString rowsText) {
    return WalkDetailRows(y, detailField, rowsText, true);
}

int CDlgBillInputModifyEdit::PlanDetailRows(int y, FieldItem detailField, QString rowsText) {
    return WalkDetailRows(y, detailField, rowsText, false);
}

int CDlgBillInputModifyEdit::WalkDetailRows(int y, const FieldItem& detailField, const QString& rowsText, bool create) {
    // With h = 20, a section at y = 0 and one row of five fields, the row starts at 20, its three
    // lines sit at 50, 80 and 110, and its frame ends at 140. An add button 24 high takes another
    // 36, so the walk returns 176. Without create, y advances the same way but no control is made
    // or moved.
    const int h = StartLayout().h;
    const QRect frame = SectionFrame(y);
    const int sectionTop = y;
    y += 20;
    const int L = frame.left() + 10, R = frame.left() + frame.width() - 10;
    const QStringList rows = CAppUtility::Split(kRowSeparator, rowsText);
    const qsizetype n = rows.size();
    for (const QString& row : rows) {
        const int rowTop = y;
        QList<FieldControl> items, editors;
        QGroupBox* rowFrame = nullptr;
        if (create) {
            rowFrame = new QGroupBox;
            rowFrame->setFont(font());
            // The height of 6 * h is provisional; the frame gets its real height after the fields,
            // when y is known.
            PlaceControl(*rowFrame, this, Span(L, y, R, y + 6 * h), m_nextControlId++);
            items.append({kRowFrameKey, rowFrame});
            auto* remove = new QPushButton(QStringLiteral("X"));
            // The id goes both to PlaceControl and by value into the click handler. OnDeleteRow
            // later compares it with the button's object name, so the two must stay the same
            // number.
            const int id = m_nextDeleteId++;
            remove->setFont(font());
            remove->setAutoDefault(false);
            PlaceControl(*remove, this, Span(R - 20, y, R, y + 20), id);
            // A single remaining row cannot be deleted, so the section keeps at least one row for
            // the user to fill in.
            remove->setEnabled(n != 1);
            connect(remove, &QAbstractButton::clicked, this, [this, id] { OnDeleteRow(id); });
            items.append({kDeleteKey, remove});
        }
        const int dl = L + 5, dw = (R - 5) - dl;
        const QStringList fields = CAppUtility::Split(kFieldSeparator, row);
        for (qsizetype j = 0; j < fields.size(); ++j) {
            const QStringList pieces = CAppUtility::Split(QStringLiteral(":"), fields[j]);
            if (pieces.isEmpty()) continue;
            // Even fields take the left half of a line and odd ones the right half; only an even
            // field starts a new line. With dw = 600 an odd field's caption runs from 300 to 390
            // and its editor from 400 to 570, measured from dl.
            const double c = 0.5 * (j % 2);
            if (j % 2 == 0) y += static_cast<int>(1.5 * h);
            if (!create) continue;
            const QString& key = pieces[0];
            auto* caption = new QLabel;
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setFont(font());
            PlaceControl(*caption, this,
                         Span(dl + static_cast<int>(dw * c), y, dl + static_cast<int>(dw * (c + 0.15)), y + h),
                         m_nextControlId++);
            ShowEndEllipsis(*caption, ChildCaption(detailField, key));
            items.append({key, caption});
            auto* edit = new QLineEdit(DetailValue(pieces));
            edit->setFont(font());
            PlaceControl(*edit, this,
                         Span(dl + static_cast<int>(dw * (c + 0.15)) + 10, y, dl + static_cast<int>(dw * (c + 0.45)),
                              y + h),
                         m_nextControlId++);
            editors.append({key, edit});
        }
        y += static_cast<int>(1.5 * h);
        if (!create) continue;
        // Both lists get one entry per row, in the order of the text. OnDeleteRow relies on this
        // when it uses an index found in the items to remove a piece of the collected text.
        m_detailRowItems.append(items);
        m_detailRowEditors.append(editors);
        rowFrame->setGeometry(Span(L, rowTop, R, y));
    }
    const int buttonHeight = m_addDetailButton.height();
    if (create) {
        // Flights get fixed wording here and in the group title; other detail fields lend their
        // own fieldCn to both.
        m_addDetailButton.setText(QStringLiteral("添加%1").arg(IsFlights(detailField) ? QStringLiteral("航程")
                                                                                   : detailField.fieldCn));
        m_addDetailButton.move(10, y + static_cast<int>(0.1 * buttonHeight));
        m_addDetailButton.raise();
        m_addDetailButton.setEnabled(n <= kMostDetailRows);
    }
    y += static_cast<int>(1.5 * buttonHeight);
    if (create) {
        m_detailGroup.setGeometry(Span(frame.left(), sectionTop, frame.left() + frame.width(), y));
        m_detailGroup.SetText(IsFlights(detailField) ? QStringLiteral("航程信息") : detailField.fieldCn);
    }
    return y;
}

bool CDlgBillInputModifyEdit::TripSectionShown() const {
    // Both conditions must hold: a travel mode alone does not show the section if the invoice
    // carries another cost type.
    return m_tripMode == 1 && m_invoice.costType == QStringLiteral("异地交通费");
}

int CDlgBillInputModifyEdit::AddTripSection(int y) {
    const QRect frame = SectionFrame(y);
    const int sectionTop = y;
    y += 20;
    for (const TravelItem& trip : std::as_const(m_trips)) y = AddTripRow(y, trip);
    const int buttonHeight = m_addTripButton.height();
    // The rows have just been appended by the loop above, so the count is current: with seven
    // trips the button is still enabled, with eight it is not.
    m_addTripButton.setEnabled(m_tripRowItems.size() < kTripRowLimit);
    m_addTripButton.move(10, y + static_cast<int>(0.1 * buttonHeight));
    m_addTripButton.raise();
    y += static_cast<int>(1.5 * buttonHeight);
    m_tripGroup.setGeometry(Span(frame.left(), sectionTop, frame.left() + frame.width(), y));
    m_tripGroup.SetText(QStringLiteral("行程"));
    m_addTripButton.show();
    m_tripGroup.show();
    return y;
}

namespace {

// A trip date reads as year, month and day from 1990-01-01 on; a zero day
// or month counts as the first.
QDate TripDate(const QString& text) {
    // Text with fewer than three parts keeps these defaults. "2023-0-5" becomes 2023-01-05,
    // because a zero month is raised to 1.
    int year = 1990, month = 1, day = 1;
    const QStringList pieces = CAppUtility::Split(QStringLiteral("-"), text);
    if (pieces.size() > 2) {
        year = CAppUtility::KeepDigits(pieces[0]).toInt();
        month = std::max(1, CAppUtility::KeepDigits(pieces[1]).toInt());
        day = std::max(1, CAppUtility::KeepDigits(pieces[2]).toInt());
    }
    return QDate(year, month, day);
}

}  // namespace

int CDlgBillInputModifyEdit::AddTripRow(int y, const TravelItem& trip) {
    const Layout layout = StartLayout();
    const int h = layout.h;
    const QRect client = ClientRect();
    const int L = client.left() + 10;
    int R = client.left() + client.width() - 10;
    // The same kind of reserve as in SectionFrame, but taken from the width inside the margins,
    // and applied before w so that the columns shrink with the row.
    if (ScrollRangeEmpty()) R -= static_cast<int>(0.025 * (R - L));
    const int w = R - L, x30 = static_cast<int>(0.3 * w);
    QList<FieldControl> items, editors;
    auto* rowFrame = new QGroupBox;
    rowFrame->setFont(font());
    PlaceControl(*rowFrame, this, Span(L, y, R, y + 6 * h), m_nextControlId++);
    items.append({kRowFrameKey, rowFrame});
    const int rowTop = y;
    y += static_cast<int>(1.5 * h);
    auto* remove = new QPushButton(QStringLiteral("X"));
    const int id = m_nextDeleteId++;
    remove->setFont(font());
    remove->setAutoDefault(false);
    PlaceControl(*remove, this, Span(R - 20, rowTop, R, rowTop + 20), id);
    // The count comes from m_trips, not from the rows made so far, so the first of several rows
    // already gets an enabled button.
    remove->setEnabled(m_trips.size() != 1);
    connect(remove, &QAbstractButton::clicked, this, [this, id] { OnDeleteRow(id); });
    items.append({kDeleteKey, remove});

    struct Cell {
        const char* caption;
        const char* key;
        bool date;
        QString text;
        int line;
        int column;
    };
    // The keys must match those that CollectTrips compares; an entry with an unknown key would be
    // shown but never written back to the trip.
    const Cell cells[] = {
        {"出发日期:", "leaveDate", true, trip.leaveDate, 0, 0},  {"出发地:", "from", false, trip.from, 0, 1},
        {"到达日期:", "arriveDate", true, trip.arriveDate, 1, 0}, {"到达地:", "to", false, trip.to, 1, 1},
        {"交通工具:", "vehicle", false, trip.vehicle, 2, 0},
    };
    for (const Cell& cell : cells) {
        const int top = y + cell.line * static_cast<int>(1.5 * h);
        // The anchor is where the caption ends; the editor starts 10 further right. With w = 600
        // the anchors are 90 and 390 from L, and the editors run from 100 to 270 and from 400 to
        // 570.
        const int anchor = L + static_cast<int>((cell.column == 0 ? 0.15 : 0.65) * w);
        const QString text = QString::fromUtf8(cell.caption);
        const int width = static_cast<int>(QFontMetrics(font()).horizontalAdvance(text) * layout.s);
        auto* caption = new QLabel(text);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setFont(font());
        PlaceControl(*caption, this, Span(anchor - width, top, anchor, top + h), m_nextControlId++);
        items.append({QString::fromLatin1(cell.key), caption});
        QWidget* control = nullptr;
        if (cell.date) {
            auto* picker = new CDateTimeCtrlEX;
            picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
            // An empty date leaves the picker in its initial state instead of passing it the 1990
            // default of TripDate.
            if (!cell.text.isEmpty()) picker->SetTime(TripDate(cell.text));
            control = picker;
        } else {
            control = new QLineEdit(cell.text);
        }
        control->setFont(font());
        PlaceControl(*control, this, Span(anchor + 10, top, anchor + x30, top + h), m_nextControlId++);
        editors.append({QString::fromLatin1(cell.key), control});
    }
    m_tripRowItems.append(items);
    m_tripRowEditors.append(editors);
    // The height is fixed, unlike that of a detail row. With h = 20 the three lines start 30, 60
    // and 90 below the row top and the last ends at 110, inside the frame of 120.
    return rowTop + 6 * h;
}

void CDlgBillInputModifyEdit::CollectDetailRows() {
    // The editors are the source here: m_rowsText is replaced entirely, and becomes empty when
    // there are no detail rows on screen.
    QStringList rows;
    for (const QList<FieldControl>& row : std::as_const(m_detailRowEditors)) {
        QStringList fields;
        for (const FieldControl& entry : row) fields.append(entry.key + QLatin1Char(':') + entry.Text());
        rows.append(fields.join(kFieldSeparator));
    }
    m_rowsText = rows.join(kRowSeparator);
}

void CDlgBillInputModifyEdit::CollectTrips() {
    // Editors and trips are paired by index, and the shorter list ends the loop. With no trip rows
    // on screen nothing is written and m_trips keeps its data.
    for (qsizetype i = 0; i < m_tripRowEditors.size() && i < m_trips.size(); ++i) {
        TravelItem& trip = m_trips[i];
        for (const FieldControl& entry : std::as_const(m_tripRowEditors[i])) {
            QString* text = entry.key == QLatin1String("leaveDate")    ? &trip.leaveDate
                            : entry.key == QLatin1String("from")       ? &trip.from
                            : entry.key == QLatin1String("arriveDate") ? &trip.arriveDate
                            : entry.key == QLatin1String("to")         ? &trip.to
                            : entry.key == QLatin1String("vehicle")    ? &trip.vehicle
                                                                       : nullptr;
            if (text != nullptr) *text = entry.Text();
        }
    }
}

// The new row holds every detail key of the type with an empty value.
void CDlgBillInputModifyEdit::OnBnClickedAddDetail() {
    const InvoiceTypeFields* type = SelectedType();
    if (type == nullptr) return;
    // The typed values are collected before the rebuild, which destroys the editors holding them.
    // Without a selected type the method has already returned and nothing changes.
    CollectDetailRows();
    CollectFieldValues();
    if (m_tripMode == 1) CollectTrips();
    QStringList keys;
    for (const FieldItem& field : type->fields)
        for (const FieldDefine& child : field.children) keys.append(child.field + QLatin1Char(':'));
    const QString row = keys.join(kFieldSeparator);
    // The first row goes in without a leading separator. For keys a and b, the text "a:1&0_0&b:2"
    // grows to "a:1&0_0&b:2&&a:&0_0&b:".
    m_rowsText = m_rowsText.isEmpty() ? row : m_rowsText + kRowSeparator + row;
    Rebuild(1);
}

void CDlgBillInputModifyEdit::OnBnClickedAddTrip() {
    CollectFieldValues();
    CollectTrips();
    CollectDetailRows();
    // The blank trip goes to the end, so the existing trips keep the indices under which they were
    // just collected.
    m_trips.append(TravelItem());
    Rebuild(2);
    update();
}

void CDlgBillInputModifyEdit::OnDeleteRow(int id) {
    if (id < ID_FIRST_DELETE || id > ID_LAST_DELETE) return;
    CollectFieldValues();
    CollectDetailRows();
    CollectTrips();
    // Detail and trip rows draw their delete ids from one counter, so an id tells neither the
    // section nor the position. The row is found by the button's name, and this must happen before
    // Rebuild replaces the lists.
    const auto rowOf = [id](const QList<QList<FieldControl>>& rows) -> qsizetype {
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (const FieldControl& entry : rows[i])
                if (entry.key == kDeleteKey && entry.control->objectName() == QString::number(id)) return i;
        return -1;
    };
    if (const qsizetype row = rowOf(m_detailRowItems); row >= 0) {
        // The text was collected from the same rows just above, so the index fits the pieces:
        // deleting row 1 of "A&&B&&C" leaves "A&&C".
        QStringList pieces = CAppUtility::Split(kRowSeparator, m_rowsText);
        if (row < pieces.size()) pieces.removeAt(row);
        QString text;
        for (const QString& piece : std::as_const(pieces)) text += text.isEmpty() ? piece : kRowSeparator + piece;
        m_rowsText = text;
        Rebuild(1);
        return;
    }
    if (const qsizetype row = rowOf(m_tripRowItems); row >= 0) {
        if (row < m_trips.size()) m_trips.removeAt(row);
        Rebuild(2);
    }
}
