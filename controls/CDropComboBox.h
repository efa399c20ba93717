#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// An editable combo box that keeps every string it was given and, while the
// user types, narrows its drop list to the strings containing the typed text.
// Enter takes the first entry that begins with the text and posts
// CBN_SELCHANGE; picking an entry from the list sends it as usual.
class CDropComboBox : public QComboBox {
    Q_OBJECT
public:
    // A sorted box keeps its drop list in order, as the sort style does.
    explicit CDropComboBox(QWidget* parent = nullptr, bool sorted = false);

    int AddString(const QString& text);
    void AddStrings(const QStringList& texts);
    // Removes the shown entry at the index and its string from the kept ones.
    int DeleteString(int index);
    // Empties the box of every string, also those the typing filter hides.
    void ResetContent();
    int GetCount() const { return count(); }
    QString GetLBText(int index) const { return itemText(index); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index);
    int SelectString(int start, const QString& prefix);
    QString GetWindowText() const { return currentText(); }
    void SetWindowText(const QString& text) { setEditText(text); }

signals:
    void CBN_SELCHANGE();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int AddToList(const QString& text);
    void FilterList();
    void OnEnter();

    QStringList m_vecStrings;  // everything given to the box, whatever the list shows
    bool m_bSorted;
    bool m_bPickedInList = false;
};
