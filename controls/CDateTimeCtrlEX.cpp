#include "CDateTimeCtrlEX.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString kDisplayFormat = QStringLiteral("yyyy-MM-dd");
// The lowest date stands for "no date"; Qt shows the special text for it.
const QDate kNoDate(1752, 9, 14);

}  // namespace

CDateTimeCtrlEX::CDateTimeCtrlEX(QWidget* parent, bool showNone) : QDateEdit(parent), m_bShowNone(showNone) {
    setDisplayFormat(kDisplayFormat);
    setCalendarPopup(true);
    if (showNone) {
        setMinimumDate(kNoDate);
        setSpecialValueText(QStringLiteral(" "));
        calendarWidget()->installEventFilter(this);
    }
    setDate(QDate::currentDate());
    // Every change of the date brings the display back to "yyyy-MM-dd".
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (displayFormat() != kDisplayFormat) setDisplayFormat(kDisplayFormat);
        KeepInRange();
    });
}

void CDateTimeCtrlEX::SetFormat(const QString& format) {
    setDisplayFormat(format);
}

bool CDateTimeCtrlEX::SetTime(const QDate& date) {
    if (!date.isValid()) {
        if (!m_bShowNone) return false;
        setDate(kNoDate);
        return true;
    }
    setDate(date);
    return true;
}

unsigned CDateTimeCtrlEX::GetTime(QDate& value) const {
    if (HasNoDate()) {
        value = QDate();
        return GDT_NONE;
    }
    value = date();
    return GDT_VALID;
}

QString CDateTimeCtrlEX::GetWindowText() const {
    return HasNoDate() ? QString() : date().toString(kDisplayFormat);
}

void CDateTimeCtrlEX::SetRange(const QDate& minimum, const QDate& maximum) {
    m_rangeMinimum = minimum;
    // The no-date stand-in lies below every real date, so the picker's own
    // lower bound stays there and real dates below the range are moved up.
    setDateRange(m_bShowNone ? kNoDate : minimum, maximum);
    KeepInRange();
}

void CDateTimeCtrlEX::KeepInRange() {
    if (!HasNoDate() && m_rangeMinimum.isValid() && date() < m_rangeMinimum) setDate(m_rangeMinimum);
}

bool CDateTimeCtrlEX::HasNoDate() const {
    return m_bShowNone && date() == kNoDate;
}

void CDateTimeCtrlEX::keyPressEvent(QKeyEvent* event) {
    // Delete clears the date, as unticking the box of a no-date picker does.
    if (m_bShowNone && event->key() == Qt::Key_Delete) {
        setDate(kNoDate);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool CDateTimeCtrlEX::eventFilter(QObject* watched, QEvent* event) {
    // The calendar of a picker without a date opens on today, not on the stand-in date.
    if (watched == calendarWidget() && event->type() == QEvent::Show && HasNoDate()) {
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    }
    return QDateEdit::eventFilter(watched, event);
}
