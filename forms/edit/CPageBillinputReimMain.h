#pragma once

#include <CDC.h>
#include <OrgRecords.h>
#include <ReimburseBillInfo.h>
#include <Restrict_Edit.h>

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class AcceleratorTable;
class CanvasScroll;
class QKeyEvent;
class QValidator;
class FormCanvas;

// The tab page "报销单表": one reimbursement form drawn as a paper form on a
// vertically scrolling canvas, the travel form (kind 1) or the general
// expense form. The viewport is the client area; the drawing offsets the
// canvas by the scroll position. Loading a form asks the service for the
// companies, the owner's daily allowance and the barcode picture, on the
// calling (user-interface) thread.
class CPageBillinputReimMain : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum : int { IDD = 349, IDC_EDIT_FIELD = 1485, IDC_EDIT_PARKED = 1486, IDR_ACCELERATOR = 531 };
    static constexpr double kDefaultDailySubsidy = 50.0;

    explicit CPageBillinputReimMain(QWidget* parent = nullptr);
    ~CPageBillinputReimMain() override;

    // Loads the form, rebuilds the fee rows or the travel summary, fetches the
    // barcode picture, sets the scroll range and repaints.
    void SetBill(ReimburseBillInfo bill);
    // The form shown, with the travel summary SetBill wrote into it.
    ReimburseBillInfo GetBill() const { return m_objReimbBill; }
    void GetFeeTotal(double& total, QString& capitals) const;
    // {"<fee>":"<amount %.2f>,<count>",…,"合计":"<sum>,<count>"} of the fee rows.
    QString BuildFeeSummaryJson() const;
    void UpdateScrollRange();
    static QString AmountToCapitals(double amount);

    // Where Ctrl+Enter goes as WM_FORM_SHORTCUT; the parent widget until set.
    void SetShortcutTarget(QObject* target) { m_pShortcutTarget = target; }

    // The drawing: the whole form onto a memory bitmap of the client size,
    // copied to dc in one step.
    bool OnEraseBkgnd(CDC* dc);
    void DrawTravelForm(CDC* dc, CRect rc);
    void DrawExpenseForm(CDC* dc, CRect rc);
    // Draws the picture a quarter of the client width wide in the top right
    // corner of rc and moves rc's top below it; returns the picture's
    // rectangle, or rc unchanged when the picture cannot be drawn.
    CRect DrawBarcodePicture(CDC* dc, const QString& path, CRect& rc);

    // Click-to-edit: a click commits the open field unless it falls inside
    // it, then opens the field under it; the box losing the focus commits
    // the field and loads the form again.
    void OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);
    void OnEnKillfocusEditField();

    CRect ClientRect() const;
    CanvasScroll& Scroll() const { return *m_pScroll; }
    QWidget* ParkedEdit() const { return m_pParkedEdit; }

    QList<FeeAmountEntry> m_vecFeeCategory;
    int m_nFeeCategoryCount = 0;
    QMap<QString, CRect> m_mapFieldRect;
    QString m_strEditField;
    ReimburseSummary m_objTravelSummary;
    int m_nScrollRange = 0;
    int m_nPageHeight = 0;
    double m_dDailySubsidy = kDefaultDailySubsidy;
    QList<OrgInfo> m_vecOrg;
    const AcceleratorTable* m_hAccel = nullptr;
    QString m_strBarcodePath;
    ReimburseBillInfo m_objReimbBill;
    Restrict_Edit m_editField;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What the remarks block and the signature line show.
    struct Switches {
        bool showPayee = false;
        bool showReviewer = true;
    };

    void OnInitDialog();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    bool IsEditable() const { return m_objReimbBill.reimbursementState == 1; }
    bool IsExpenseForm() const { return m_objReimbBill.reimbursementType == 2; }

    void RemoveAttachmentEntries();
    void BuildFeeCategories();
    void ReadDailySubsidy();
    void BuildTravelSummary();
    QString AllowanceShare() const;
    void FetchBarcodePicture();
    void RemoveBarcodePicture();

    // Blocks both drawings share.
    QString CompanyName() const;
    void DrawBarcodeBlock(FormCanvas& canvas);
    int DrawTitle(FormCanvas& canvas);
    Switches ResolveSwitches() const;
    // The expense form also takes the blanks out of the account number and
    // tests the payee without blanks.
    enum class RemarksRules { Travel, Expense };
    void DrawRemarksBlock(FormCanvas& canvas, bool showPayee, RemarksRules rules);
    void StoreField(FormCanvas& canvas, const QString& key, const CRect& rect);

    // The travel form's data over its printed table.
    void DrawClaimantLines(FormCanvas& canvas);
    void DrawTravelRows(FormCanvas& canvas, int T);
    void DrawTravelTotals(FormCanvas& canvas, int T, int n);
    void DrawTravelSignatures(FormCanvas& canvas, bool showReviewer);

    // The general expense form's data over its printed table.
    double DrawExpenseRows(FormCanvas& canvas, int T, int n);

    // The editing.
    QString* TextField(const QString& key);
    bool IsFieldKey(const QString& key);
    void OpenField(const QString& key, const CRect& rect);
    void CommitField(const QString& text);
    void ReloadSelectedBill();

    CanvasScroll* m_pScroll = nullptr;
    bool m_bCommitting = false;
    QValidator* m_pDigitsOnly = nullptr;
    QWidget* m_pParkedEdit = nullptr;
    QPointer<QObject> m_pShortcutTarget;
    int m_nRateOwnerUid = 0;  // whose quota m_dDailySubsidy holds
};
