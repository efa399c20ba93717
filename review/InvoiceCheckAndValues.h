#pragma once

#include <CToolTipCtrl.h>
#include <CheckResultPanel.h>
#include <InvoiceInfo.h>

#include <QFont>
#include <QGroupBox>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTextEdit>

#include <functional>

class CImageButton;
class QWidget;

// The two information panels of the invoice review dialog and the form
// invoice viewer: on the right the service's automatic checks as a column of
// state buttons with the message of the selected check below them (and, in
// the review, "忽略" beside a warning), on the left the invoice's main values
// in a short or a full list. The panels are children of the dialog under the
// control ids the dialog gives; the dialog places them and says which
// invoice is shown.
class InvoiceCheckAndValues {
public:
    struct Ids {
        int checkGroup;
        int checkDetail;
        int ignoreLink;
        int mainValues;
        int moreInfo;
        int checkFirst;  // the button of check i has this id plus i
    };
    struct Hooks {
        // The invoice whose checks and values are shown.
        std::function<const InvoiceInfo&()> invoice;
        // Whether a warning may be ignored (the review's show mode 2).
        std::function<bool()> offersIgnore;
        std::function<void()> onIgnore;
    };

    static const QString kMoreInfo, kLessInfo, kIgnore;

    InvoiceCheckAndValues(QWidget& dialog, Ids ids, Hooks hooks);
    ~InvoiceCheckAndValues();
    InvoiceCheckAndValues(const InvoiceCheckAndValues&) = delete;
    InvoiceCheckAndValues& operator=(const InvoiceCheckAndValues&) = delete;

    // Places the check group and the main-values area (dialog coordinates).
    void Place(const QRect& checkGroup, const QRect& info);

    void BuildCheckButtons(QList<CheckItem> checks);
    void ShowCheckDetail(CheckItem check);
    void OnCheckItemClicked(int id);
    void ShowInvoiceInfo(bool full);
    void OnBnClickedMoreInfo();

    static QString ShortInfoText(const InvoiceInfo& invoice);
    static QString FullInfoText(const InvoiceInfo& invoice);
    // The number of "&&"-separated segments of the text; 0 for no text.
    static int CountSegments(const QString& text);
    // The text before the first "&&"; the rest stays in text for the next call.
    static QString SplitFirstSegment(QString& text);

    QList<CImageButton*> m_checkButtons;
    QRect m_rcCheckDetail;
    CheckItem m_checkSelected;
    bool m_bMoreInfo = false;
    QRect m_rcInfo;
    QFont m_fontCheck;
    QFont m_fontIgnore;
    QGroupBox m_groupCheck;
    QTextEdit m_editCheckDetail;
    QPushButton m_btnIgnore;
    QTextEdit m_editInfo;
    QPushButton m_btnMoreInfo;
    CToolTipCtrl m_tipChecks;

private:
    void PlaceInfo();

    QWidget& m_dialog;
    Ids m_ids;
    Hooks m_hooks;
    CheckResultPanel m_panel;
};
