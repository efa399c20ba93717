#include "CSettingsPage.h"

#include <CGdipButton.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>

// The pages' pictures are compiled into this static library; naming the
// initialiser keeps the linker from dropping them.
static void EnsureAdminResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(admin);
        return true;
    }();
    Q_UNUSED(registered);
}

CSettingsPage::CSettingsPage(int nTemplateId) {
    EnsureAdminResources();
    setObjectName(QString::number(nTemplateId));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    qApp->installEventFilter(this);
}

CSettingsPage::~CSettingsPage() { qApp->removeEventFilter(this); }

void CSettingsPage::Create(QWidget* parent) {
    if (m_bCreated) return;
    setParent(parent);
    hide();  // explicitly, so that showing the owner does not show the page
    m_bCreated = true;
    OnInitDialog();
}

bool CSettingsPage::PreTranslateMessage(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}

void CSettingsPage::SizeSaveResetButtons(CGdipButton& save, CGdipButton& reset, int margins, int n) {
    const int h = height() - margins;
    for (CGdipButton* button : {&save, &reset}) button->resize((h * 80 / 35) / n, h / n);
    save.LoadStdImage(IDB_PNG_SAVE);
    reset.LoadStdImage(IDB_PNG_RESET);
}

void CSettingsPage::SetChecked(int id, int value) { GetDlgItem<QCheckBox>(id)->setChecked(value == 1); }

int CSettingsPage::Checked(int id) const { return GetDlgItem<QCheckBox>(id)->isChecked() ? 1 : 0; }

// The keys reach the page's filter before its controls; a swallowed key's
// shortcut override is accepted, so that no shortcut takes it either.
bool CSettingsPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    if (!PreTranslateMessage(static_cast<const QKeyEvent&>(*event))) return false;
    event->accept();
    return true;
}
