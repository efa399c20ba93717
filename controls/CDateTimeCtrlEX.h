#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

// A date picker showing its date as "yyyy-MM-dd". One made with a no-date
// state can hold no date at all; it then shows blank and its text is empty.
// The picker hands no change notification to its parent: callers read it
// when they need it.
class CDateTimeCtrlEX : public QDateEdit {
    Q_OBJECT
public:
    enum : unsigned { GDT_VALID = 0, GDT_NONE = 1 };

    explicit CDateTimeCtrlEX(QWidget* parent = nullptr, bool showNone = false);

    void SetFormat(const QString& format);
    // An invalid date means no date, in a picker that has the no-date state.
    bool SetTime(const QDate& date);
    unsigned GetTime(QDate& date) const;
    QString GetWindowText() const;
    // Real dates are kept within the range; a picker with the no-date state
    // can still be left without a date.
    void SetRange(const QDate& minimum, const QDate& maximum);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HasNoDate() const;

    void KeepInRange();

    bool m_bShowNone;
    QDate m_rangeMinimum;
};
