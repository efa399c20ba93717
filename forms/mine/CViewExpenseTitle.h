#pragma once

#include <CDC.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class AcceleratorTable;
class CStampOverlay;
class QKeyEvent;

// The title strip of the my-forms area: the chosen form's name in large
// letters, or the background picture while no form is chosen, and the
// form's state as a half-clear stamp that overlaps the strip's upper edge.
class CViewExpenseTitle : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 101 };

    explicit CViewExpenseTitle(QWidget* parent = nullptr);
    ~CViewExpenseTitle() override;

    void SetTitleText(const QString& text);
    // Places the stamp of the state (1 to 4; any other shows no picture) on
    // the strip's upper edge and shows it.
    void ShowStamp(int reimbursementState);
    // SW_HIDE hides the stamp, anything else shows it; nothing before the
    // first stamp.
    Q_INVOKABLE void ShowStampWindow(int showCommand);

    void OnPaint(CDC* dc);
    // The picture of the state under the program folder; empty for none.
    static QString StampPicture(int reimbursementState);

    QString m_strTitle;
    QPointer<CStampOverlay> m_pStampWnd;
    QImage m_imgBack;
    const AcceleratorTable* m_hAccel = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitialUpdate();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    CStampOverlay* StampWindow();
};
