#pragma once

#include <QString>
#include <QWidget>

class CGdipButton;
class QKeyEvent;

// What every page of the settings view shares: a white page whose texts are
// drawn on the white, which swallows Escape and Enter before any of its
// controls or the frame's shortcuts see them (a page never closes itself or
// presses a button on a key), and the sizing of its "保存" and "重置" picture
// buttons. A page is constructed without a parent; Create makes it a hidden
// child of its owner and runs its initialisation once. Controls are children
// known by their control ids (object names).
class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    enum : int { IDB_PNG_SAVE = 560, IDB_PNG_RESET = 559 };

    explicit CSettingsPage(int nTemplateId);
    ~CSettingsPage() override;

    void Create(QWidget* parent);
    bool HasWindow() const { return m_bCreated; }

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

protected:
    virtual void OnInitDialog() {}
    // True for a key press the page swallows: Escape and Enter.
    virtual bool PreTranslateMessage(const QKeyEvent& key);
    // From the client height less the margins, h: height h / n and width
    // (h × 80 / 35) / n, in place; with their pictures.
    void SizeSaveResetButtons(CGdipButton& save, CGdipButton& reset, int margins, int n);
    // A switch of the page: ticked for the stored value 1; 1 or 0 back.
    void SetChecked(int id, int value);
    int Checked(int id) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bCreated = false;
};
