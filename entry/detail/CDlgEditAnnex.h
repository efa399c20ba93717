#pragma once

#include "InvoicePreview.h"

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>

class CListCtrlCl;
class CPageBillInputShowImage;
class QPushButton;
struct NMHEADER;
struct NMITEMACTIVATE;
struct NMLISTVIEW;

// "关联附件": which attachments are bound to one invoice. Mode 1 edits an
// incoming invoice of the purchase entry against the user's attachment
// records, mode 2 an invoice of a form against the form's attachments. The
// user checks attachments, previews the selected one, adds files, deletes
// attachments or scans pages into one new PDF attachment; "确 定" stores the
// checked set as the invoice's binding.
class CDlgEditAnnex : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 516,
        IDC_LIST_ANNEX = 1551,
        IDC_BTN_OK = 1552,
        IDC_BTN_EXIT = 1553,
        IDC_BTN_ADD = 1557,
        IDC_BTN_DELETE = 1558,
        IDC_BTN_SCAN = 1926,
    };
    static constexpr unsigned WM_ANNEX_PREVIEW_READY = 0x4d7;
    static constexpr int kMaxBoundAnnexes = 50;

    explicit CDlgEditAnnex(QWidget* parent = nullptr);
    ~CDlgEditAnnex() override;

    // The records of mode 2 (the form's entries) or, in mode 1, fetched
    // here; the invoice whose binding is edited.
    void SetData(const QList<InvoiceInfo>& records, const InvoiceInfo& invoice, int mode);
    int DoModal();

    CListCtrlCl& List() { return *m_pListAnnex; }
    CPageBillInputShowImage& PreviewPane() { return *m_pageImage; }
    QStringList PreviewPictures() const { return m_vecPreviewPictures; }

    QList<TitleFieldInfo> m_titleFields;
    QList<InvoiceInfo> m_vecAnnex;
    QList<InvoiceInfo> m_vecRows;
    InvoiceInfo m_invoice;
    QStringList m_vecCheckedIds;
    int m_nMode = 2;
    int m_nBid = 0;
    InvoiceInfo m_selectedAnnex;
    QString m_strPreviewFile;
    int m_nPreviewResult = 0;
    QRect m_rcPreview;
    bool m_bScanSessionOpen = false;
    bool m_bScanRunning = false;
    QStringList m_vecScanFiles;

protected:
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void InitList();
    void LayoutControls();
    void RefreshList();
    void AddRow(const InvoiceInfo& record, int row);
    QString CellText(const InvoiceInfo& record, const QString& key, int row);
    void AutoSizeColumns();
    void UpdateHeaderCheck();
    void CheckedFirst();
    void RebuildCheckedIds();
    void Reload();
    void ReloadAndShow(bool checkedFirst);
    // The uploads of both modes, under the names joined by "|"; the result.
    int Upload(const QStringList& files, const QStringList& names);

    void OnNMClickList(const NMITEMACTIVATE& item);
    void OnHdnItemclick(const NMHEADER& header);
    void OnLvnItemchangedList(const NMLISTVIEW& change);
    void OnAnnexPreviewReady(quint64 serial, int result);
    void OnBnClickedOk();
    void OnBnClickedDelete();
    void OnBnClickedAdd();
    void OnBnClickedScan();
    // The scanned pages as one PDF in the temporary folder, named by the
    // time; empty when no page could be placed.
    QString MergeScanFiles();

    CListCtrlCl* m_pListAnnex = nullptr;
    CPageBillInputShowImage* m_pageImage = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnExit = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnScan = nullptr;
    QStringList m_vecPreviewPictures;
    bool m_bInitialised = false;
    // Last: no preview download outlives the dialog's members.
    InvoicePreview m_preview;
};
