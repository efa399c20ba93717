#pragma once

#include <CGdipButton.h>
#include <InvoiceInfo.h>

#include <QDialog>
#include <QList>
#include <QString>

class CWorksheet;

// "EXCEL录入": offers to download the import template or to import. An object
// that is never shown does the import's reading: it reads the chosen
// workbooks and checks every row, the rows that pass in m_vecValidRows, the
// others with their reason in m_vecErrorRows.
class CDlgBillInput_ExcelInput : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 336, IDC_BTN_DOWNLOAD = 1169, IDC_BTN_IMPORT = 1170 };

    CDlgBillInput_ExcelInput();

    // IDOK when the user chose to import.
    int DoModal();

    // 1 when the chosen workbooks were all read, 0 when the user cancelled or
    // one did not open (the lists then hold nothing to send).
    int ImportExcel();
    // 0 with the sheet's rows added to the two lists; -1 when the workbook
    // cannot be loaded or has no first sheet.
    int ReadExcelFile(const QString& path);
    // The invoice type a code stands for; 0 for a code of no listed kind, -1
    // for a text that is no plausible code.
    static int GetInvoiceTypeByCode(const QString& code);

    QList<InvoiceKeyFields> m_vecValidRows;
    QList<InvoiceKeyFields> m_vecErrorRows;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnBnClickedDownload();
    void OnBnClickedImport();

private:
    void OnInitDialog();
    void CheckRow(InvoiceKeyFields row, int yearLimit);

    CGdipButton m_btnDownload;
    CGdipButton m_btnImport;
};
