/*
 * Shows a small dialog with two picture buttons, one for saving the import template and one for
 * asking for an import. DoModal loads the pictures, then runs the dialog until a button or the
 * user closes it. A download ends it as a cancel, whether it succeeded or not, and the import
 * button ends it with IDOK. No workbook is read here: the caller learns from the result whether to
 * go on with the import.
 */
#include "CDlgBillInput_ExcelInput.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DialogUnits.h>

#include <QFile>
#include <QKeyEvent>
#include <QFileInfo>

namespace {

// The template is fetched beside its place first, so that a failed download
// leaves a file the user already had as it was.
bool DownloadTemplateTo(const QString& path) {
    const QString download = path + QStringLiteral(".download");
    // A file left by an earlier attempt would otherwise pass the existence test below as a fresh
    // download.
    QFile::remove(download);
    g_ServiceClient.DownloadInvoiceTemplate(download);
    if (!QFileInfo::exists(download)) return false;
    // QFile::rename does not overwrite, so the old file must go first. If it cannot be removed, it
    // stays and the download is dropped.
    if ((QFileInfo::exists(path) && !QFile::remove(path)) || !QFile::rename(download, path)) {
        QFile::remove(download);
        return false;
    }
    return true;
}

}  // namespace

CDlgBillInput_ExcelInput::CDlgBillInput_ExcelInput() : QDialog(nullptr), m_btnDownload(this), m_btnImport(this) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("EXCEL录入"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    setFixedSize(DialogUnitsToPixels(0, 0, 264, 182).size());
    m_btnDownload.setObjectName(QString::number(IDC_BTN_DOWNLOAD));
    m_btnDownload.setText(QStringLiteral("下载模板"));
    m_btnDownload.setGeometry(DialogUnitsToPixels(30, 35, 77, 95));
    m_btnImport.setObjectName(QString::number(IDC_BTN_IMPORT));
    m_btnImport.setText(QStringLiteral("导入模板"));
    m_btnImport.setGeometry(DialogUnitsToPixels(150, 35, 77, 95));
    connect(&m_btnDownload, &QAbstractButton::clicked, this, &CDlgBillInput_ExcelInput::OnBnClickedDownload);
    connect(&m_btnImport, &QAbstractButton::clicked, this, &CDlgBillInput_ExcelInput::OnBnClickedImport);
}

int CDlgBillInput_ExcelInput::DoModal() {
    OnInitDialog();
    // Closing the window or pressing Escape also counts as IDCANCEL.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgBillInput_ExcelInput::OnInitDialog() {
    m_btnDownload.LoadStdImage(504, QStringLiteral("PNG"));
    m_btnImport.LoadStdImage(505, QStringLiteral("PNG"));
}

// A cancelled save dialog keeps this dialog open; after a download no
// import follows.
void CDlgBillInput_ExcelInput::OnBnClickedDownload() {
    const QString path = CAppUtility::ChooseExcelSavePath(QStringLiteral("发票录入模板"), QStringLiteral("xlsx"));
    if (path.isEmpty()) return;
    if (!DownloadTemplateTo(path)) AppMessageBox(this, QStringLiteral("保存失败！"), MB_ICONERROR);
    reject();
}

void CDlgBillInput_ExcelInput::OnBnClickedImport() { accept(); }

// "下载模板" is the default button: Enter presses it.
void CDlgBillInput_ExcelInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_btnDownload.click();
    else
        QDialog::keyPressEvent(event);
}
