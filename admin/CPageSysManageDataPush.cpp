/*
 * Lets the user view and change the push settings kept in g_AppConfig.PushSetup and send them to
 * the service. RefreshPage turns the stored level into ticks, and OnSave turns the ticks back into
 * a level. The m_n and m_str members are the snapshot of one save, shared by the page, the worker
 * and the later update of the configuration. That is why OnSave first waits for an earlier worker
 * and only then writes them. The configuration changes only after the service has accepted the
 * values.
 */
#include "CPageSysManageDataPush.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <DialogUnits.h>
#include <Globals.h>
#include <PathIsUrl.h>
#include <PlaceControl.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTemplateWidth = 420, kTemplateHeight = 260;
constexpr int kButtonMargins = 40;
constexpr int kButtonDivisor = 16;
constexpr int kHighestLevel = 3;

QRect Units(int x, int y, int width, int height) { return DialogUnitsToPixels(x, y, width, height); }

}  // namespace

CPageSysManageDataPush::CPageSysManageDataPush() : CSettingsPage(IDD), m_waitDlg(this) {
    resize(Units(0, 0, kTemplateWidth, kTemplateHeight).size());
    CreateControls();
}

void CPageSysManageDataPush::CreateControls() {
    (new QGroupBox(Text("数据发送地址设定"), this))->setGeometry(Units(7, 4, 406, 150));
    const struct {
        int id;
        const char* caption;
        int y;
    } checks[] = {{IDC_CHECK_PUSH, "开启数据推送", 20},
                  {IDC_CHECK_AUTO_PUSH, "发票自动推送", 38},
                  {IDC_CHECK_FAILED_PUSH, "审核失败发票推送", 56},
                  {IDC_CHECK_IMAGE, "携带图片", 74}};
    for (const auto& check : checks) PlaceControl(*new QCheckBox(Text(check.caption), this), this, Units(20, check.y, 120, 12), check.id);
    PlaceControl(*new QLabel(Text("推送地址:"), this), this, Units(20, 96, 40, 12), IDC_STATIC_LINK);
    m_editLink = new QLineEdit(this);
    PlaceControl(*m_editLink, this, Units(62, 94, 260, 14), IDC_EDIT_LINK);
    m_btnSample = new QPushButton(Text("示例下载"), this);
    PlaceControl(*m_btnSample, this, Units(330, 93, 50, 16), IDC_BTN_SAMPLE);
    PlaceControl(m_btnSave, this, Units(20, 164, 0, 0), IDC_BTN_SAVE);
    m_btnSave.setText(Text("保存"));

    connect(GetDlgItem<QCheckBox>(IDC_CHECK_PUSH), &QCheckBox::clicked, this,
            &CPageSysManageDataPush::OnPushSwitchClicked);
    connect(GetDlgItem<QCheckBox>(IDC_CHECK_AUTO_PUSH), &QCheckBox::clicked, this,
            &CPageSysManageDataPush::OnAutoPushClicked);
    connect(m_btnSample, &QPushButton::clicked, this, &CPageSysManageDataPush::OnSampleDownload);
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageDataPush::OnSave);
}

void CPageSysManageDataPush::OnInitDialog() {
    m_nSetId = g_AppConfig.InvoiceSetup.setId;
    const int h = height() - kButtonMargins;
    // Integer arithmetic at a ratio of 80 to 35: a page 600 high gives h = 560, so 1280 / 16 = 80
    // wide and 560 / 16 = 35 high.
    m_btnSave.resize((h * 80 / 35) / kButtonDivisor, h / kButtonDivisor);
    m_btnSave.LoadStdImage(IDB_PNG_SAVE);
    RefreshPage();
}

// The level counts the ticked switches from the first: a level outside
// 0 to 3 ticks none.
void CPageSysManageDataPush::RefreshPage() {
    const PushSetupInfo& push = g_AppConfig.PushSetup;
    const int level = push.openPush >= 0 && push.openPush <= kHighestLevel ? push.openPush : 0;
    SetChecked(IDC_CHECK_PUSH, level >= 1 ? 1 : 0);
    SetChecked(IDC_CHECK_AUTO_PUSH, level >= 2 ? 1 : 0);
    SetChecked(IDC_CHECK_FAILED_PUSH, level >= 3 ? 1 : 0);
    SetChecked(IDC_CHECK_IMAGE, push.imgPush);
    m_editLink->setText(push.pushLink);
    // A tick set by code emits no clicked signal, so the enabled states are brought in line by
    // calling the handler directly.
    OnPushSwitchClicked();
}

void CPageSysManageDataPush::OnPushSwitchClicked() {
    const bool on = Checked(IDC_CHECK_PUSH) == 1;
    for (int id : {IDC_EDIT_LINK, IDC_STATIC_LINK, IDC_CHECK_IMAGE, IDC_CHECK_AUTO_PUSH})
        GetDlgItem<QWidget>(id)->setEnabled(on);
    m_btnSample->setVisible(on);
    // A switch may be ticked only while those before it are, or the sum in OnSave would name the
    // wrong level. Switching push off and on again therefore leaves the other two unticked.
    if (!on) {
        SetChecked(IDC_CHECK_AUTO_PUSH, 0);
        SetChecked(IDC_CHECK_FAILED_PUSH, 0);
    }
    GetDlgItem<QWidget>(IDC_CHECK_FAILED_PUSH)->setEnabled(on && Checked(IDC_CHECK_AUTO_PUSH) == 1);
}

void CPageSysManageDataPush::OnAutoPushClicked() {
    const bool on = Checked(IDC_CHECK_AUTO_PUSH) == 1;
    GetDlgItem<QWidget>(IDC_CHECK_FAILED_PUSH)->setEnabled(on);
    if (!on) SetChecked(IDC_CHECK_FAILED_PUSH, 0);
}

void CPageSysManageDataPush::OnSampleDownload() {
    const QString path = AppSaveFileDialog(Text("示例下载") + QStringLiteral(".zip"),
                                           QtNameFilters(QStringLiteral("zip Files (*.zip)|*.zip||")));
    if (!path.isEmpty()) g_ServiceClient.PushDemoDownload(path);
}

// An empty address is no address to push to, but needs none with push off.
void CPageSysManageDataPush::OnSave() {
    FinishEarlierSave();
    // The ticks are chained, so their count is the level: push and automatic push without failed
    // invoices give 1 + 1 + 0 = 2.
    m_nOpenPush = Checked(IDC_CHECK_PUSH) + Checked(IDC_CHECK_AUTO_PUSH) + Checked(IDC_CHECK_FAILED_PUSH);
    m_nImgPush = Checked(IDC_CHECK_IMAGE);
    m_strPushLink = m_editLink->text();
    if (m_strPushLink.isEmpty() && m_nOpenPush != 0)
        return void(AppMessageBox(this, Text("接口地址不可为空!"), MB_ICONERROR));
    // An address that is filled in must be valid even with push off, since it is stored all the
    // same.
    if (!m_strPushLink.isEmpty() && !PathIsURLW(m_strPushLink))
        return void(AppMessageBox(this, Text("接口地址不合法!"), MB_ICONERROR));
    if (m_nOpenPush == 0)
        SaveOnUiThread();
    else
        SaveBehindWaitingDialog();
}

void CPageSysManageDataPush::SaveOnUiThread() {
    QString message;
    if (g_ServiceClient.SetPushDate(m_nSetId, g_CurrentUser.uid, 0, m_strPushLink, m_nImgPush, message) != 0)
        return void(AppMessageBox(this, message, MB_ICONERROR));
    ApplySavedValues();
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}

// A worker left running after Escape finishes before the next save, so that
// it never reads values that save is writing.
void CPageSysManageDataPush::FinishEarlierSave() {
    if (!m_saveWorker.joinable()) return;
    // Blocks the UI thread until the worker has returned. Its message may still be queued, so the
    // result is applied here, and the message later finds nothing pending.
    m_saveWorker.join();
    ApplySaveResult(m_nSaveNumber);
}

void CPageSysManageDataPush::SaveBehindWaitingDialog() {
    m_nUid = g_CurrentUser.uid;
    m_bResultPending = true;
    const unsigned saveNumber = ++m_nSaveNumber;
    // Both flags go up before the thread starts, because the worker tests the first at once and
    // clears the second as its last step.
    m_waitDlg.SetWaiting(1);
    m_waitDlg.SetBusy(1);
    m_saveWorker = std::jthread(&CPageSysManageDataPush::SavePushWorkerProc, this, saveNumber);
    if (m_waitDlg.exec() != IDOK) return;  // Escape: the values follow when the reply comes, silently
    // The posted message may have arrived while the dialog was still running; then this call does
    // nothing, and the result is read below either way.
    ApplySaveResult(saveNumber);
    if (m_nSaveResult == SAVE_REFUSED)
        AppMessageBox(this, m_strSaveMsg, MB_ICONERROR);
    else
        AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}

void CPageSysManageDataPush::SavePushWorkerProc(CPageSysManageDataPush* page, unsigned saveNumber) {
    if (!page->m_waitDlg.IsWaiting()) return page->m_waitDlg.SetBusy(0);
    QString message;
    const int result = g_ServiceClient.SetPushDate(page->m_nSetId, page->m_nUid, page->m_nOpenPush,
                                                   page->m_strPushLink, page->m_nImgPush, message);
    if (result != 0) page->m_strSaveMsg = message;
    page->m_nSaveResult = result != 0 ? SAVE_REFUSED : SAVE_DONE;
    // Posted after the message text and the result are written, because the page reads the result
    // when this arrives.
    PostAppMessage(page, WM_PUSH_SAVED, saveNumber);
    page->m_waitDlg.SetBusy(0);
}

void CPageSysManageDataPush::ApplySaveResult(unsigned saveNumber) {
    // Two ways lead here for one save, the posted message and the direct call, and the first to
    // come clears the flag. A late message of save 4 is dropped once save 5 has begun.
    if (!m_bResultPending || saveNumber != m_nSaveNumber) return;
    m_bResultPending = false;
    if (m_nSaveResult == SAVE_DONE) ApplySavedValues();
}

// Takes the snapshot, not the controls, so edits made since the save began do not slip into the
// configuration.
void CPageSysManageDataPush::ApplySavedValues() {
    g_AppConfig.PushSetup.openPush = m_nOpenPush;
    g_AppConfig.PushSetup.imgPush = m_nImgPush;
    g_AppConfig.PushSetup.pushLink = m_strPushLink;
}

void CPageSysManageDataPush::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return CSettingsPage::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_PUSH_SAVED) ApplySaveResult(unsigned(message->wParam()));
}
