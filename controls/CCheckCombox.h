#pragma once

#include "ControlDefs.h"

#include <QComboBox>
#include <QString>

// A drop-down list whose items carry check boxes. Clicking an item or
// pressing the space bar toggles its check and leaves the list open; the face
// shows the checked items joined by the list separator, or "全部" once a
// checked item's text contains it. Every check change sends CBN_SELCHANGE.
class CCheckCombox : public QComboBox {
    Q_OBJECT
public:
    explicit CCheckCombox(QWidget* parent = nullptr);

    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    int GetCount() const { return count(); }
    QString GetLBText(int index) const { return itemText(index); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index);

    int GetCheck(int index) const;
    int SetCheck(int index, int check);
    void CheckAll(int check);
    int GetClickedItem() const;
    QString GetWindowText();

    // The separator put between checked items (with one blank after it); in
    // place of the user's locale setting. Empty means ";".
    static void SetListSeparator(const QString& separator);

    void showPopup() override;

signals:
    void CBN_SELCHANGE();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ToggleItem(int index);
    void RecalcText();

    QString m_strText;
    bool m_bTextCurrent = false;
};
