#pragma once

#include "FieldControl.h"

#include <CGdipButton.h>
#include <CXPGroupBox.h>
#include <InvoiceInfo.h>

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>

class AcceleratorTable;
class CDateTimeCtrlEX;
class CanvasScroll;
class QEvent;

// The field editor inside the entry-side detail dialog: one caption and one
// editor per field that the configuration lists for the chosen invoice type,
// the invoice-type and fee-type choosers, the true amount, the custom fields,
// the detail rows of goods or flights and the trip rows of a travel form.
// Every change of what is shown (a row added or deleted, another type or fee
// type, the forced edit) destroys the run-time controls and builds them again
// from the working data; the detail dialog reads the control lists when it
// saves.
class CDlgBillInputModifyEdit : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 510, IDR_ACCELERATOR = 531 };
    enum : int {
        IDC_STATIC_TYPE = 1489,
        IDC_COMBO_TYPE = 1490,
        IDC_STATIC_FEE = 1491,
        IDC_COMBO_FEE = 1492,
        IDC_BTN_ADD_TRIP = 1493,
        IDC_BTN_ADD_DETAIL = 1614,
        IDC_GROUP_TRIP = 1624,
        IDC_GROUP_DETAIL = 1625,
        IDC_BTN_FORCE_EDIT = 1925,
        ID_FIRST_CONTROL = 5000,
        ID_FIRST_DELETE = 6500,
        ID_LAST_DELETE = 6550,
        ID_AMOUNT_TAX = 9000,
        ID_FIRST_MARK = 15000,
        ID_LAST_RED_MARK = 15020,
    };
    // Posted to the detail dialog with the keys typed here.
    static constexpr unsigned WM_FORM_SHORTCUT = 0x4dc;

    explicit CDlgBillInputModifyEdit(QWidget* parent = nullptr);
    ~CDlgBillInputModifyEdit() override;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    // Makes the editor a child of the dialog and initialises it; m_initialized
    // tells whether that succeeded.
    void Create(QWidget* parent);
    void SetInvoice(InvoiceInfo invoice, int tripMode, bool editable, int context);
    QString GetSelectedTypeName() const;
    int HasKeyFieldChanged() const;

    // The keys typed into the editor or one of its controls; true when the
    // key is consumed. The detail dialog hands them over before anything else
    // sees them.
    bool PreTranslateMessage(QEvent* event);

    // Commands.
    void OnBnClickedForceEdit();
    void OnBnClickedAddDetail();
    void OnBnClickedAddTrip();
    void OnDeleteRow(int id);
    void OnCbnSelchangeType();
    void OnCbnSelchangeFee();
    void OnEnChangeAmountTax();

    // Building.
    void BuildControls();
    void PlanLayout();
    void ClearControls();
    void CollectAll();
    void CollectFieldValues();
    void CollectDetailRows();
    void CollectTrips();
    int AddDetailRows(int y, FieldItem detailField, QString rowsText);
    int PlanDetailRows(int y, FieldItem detailField, QString rowsText);
    int AddTripRow(int y, const TravelItem& trip);

    // Members, in their declared order.
    InvoiceInfo m_invoice;
    InvoiceInfo m_loadedInvoice;
    QList<FieldItem> m_workingFields;
    QString m_rowsText;
    QList<TravelItem> m_trips;
    QList<FieldControl> m_fieldLabels;
    QList<FieldControl> m_fieldEditors;
    QList<FieldControl> m_trueAmountLabels, m_trueAmountEditors;
    QList<FieldControl> m_customLabels, m_customEditors;
    QList<QList<FieldControl>> m_detailRowItems, m_detailRowEditors;
    QList<QList<FieldControl>> m_tripRowItems, m_tripRowEditors;
    int m_tripMode = 0;
    bool m_editable = false;
    int m_context = 0;
    int m_layoutY = 0;
    int m_nextControlId = ID_FIRST_CONTROL;
    int m_nextDeleteId = ID_FIRST_DELETE;
    int m_scrollOffset = 0;
    int m_rebuildMode = 0;
    int m_tripsStart = 0;
    int m_initialized = 0;
    const AcceleratorTable* m_accel = nullptr;

    CXPGroupBox m_tripGroup;
    CXPGroupBox m_detailGroup;
    CGdipButton m_forceEditButton;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The measures of one build: scale, row height and the layout
    // rectangle, with the cursor and the slot counter that the build advances.
    struct Layout {
        double s = 1.0;
        int h = 20;
        int L = 10;
        int R = 10;
        int w = 0;
        int x28 = 0;
        int y = 10;
        int n = 0;
    };
    struct Slot {
        int anchor = 0;
        int extra = 0;
    };

    void CreateFixedControls();
    void OnInitDialog();
    void ResetScrollBar();
    void SetScrollRange(int maximum, int page);
    // While nothing scrolls the sections leave room for the bar to come.
    bool ScrollRangeEmpty() const;
    void OnScrolled(int position);
    void ShowFeeType();
    const InvoiceTypeFields* SelectedType() const;
    Layout StartLayout() const;
    QRect ClientRect() const;
    // The forced-edit row, the fields, true amount and custom fields;
    // creates nothing while planning. The detail field found comes back.
    const FieldItem* FieldPass(Layout& layout, const InvoiceTypeFields& type, bool create);
    void AddField(Layout& layout, const FieldItem& field);
    void AddTrueAmount(Layout& layout, const QString& amount);
    void AddCustomFields(Layout& layout);
    Slot NextSlot(Layout& layout);
    Slot AddCaption(Layout& layout, Slot slot, const QString& text, QList<FieldControl>& list, const QString& key);
    QRect EditorRect(const Layout& layout, Slot slot) const;
    bool FieldEnabled(const QString& key) const;
    void SetFieldDate(CDateTimeCtrlEX& picker, const QString& value) const;
    void AddMark(Layout& layout, Slot slot);
    int WalkDetailRows(int y, const FieldItem& detailField, const QString& rowsText, bool create);
    bool TripSectionShown() const;
    int AddTripSection(int y);
    QRect SectionFrame(int y) const;
    void Rebuild(int mode);
    void ReleaseControls(QList<FieldControl>& list);
    void ReleaseRows(QList<QList<FieldControl>>& rows);
    QLabel* NewLabel(const QString& text, int id, const QRect& rect, Qt::Alignment alignment);
    void Post(quintptr wParam, qintptr lParam);

    QLabel m_typeLabel;
    QComboBox m_typeCombo;
    QLabel m_feeLabel;
    QComboBox m_feeCombo;
    QPushButton m_addTripButton;
    QPushButton m_addDetailButton;
    QScrollBar m_scrollBar;
    CanvasScroll* m_scroll = nullptr;
    int m_scrollPosition = 0;
    int m_nextMarkId = ID_FIRST_MARK;
    // The custom values as last typed; a rebuild fills the custom editors
    // from here, so that typing survives adding a row.
    QMap<QString, QString> m_workingCustom;
};
