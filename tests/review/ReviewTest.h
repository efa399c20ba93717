#pragma once

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <CDlgExpenseMgrWorkArea.h>
#include <CSplitterWndEx.h>
#include <CViewExpenseManageList.h>
#include <CViewExpenseManageTree.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <ReimburseBillInfo.h>
#include <WaitUntil.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A pane of the review work area that is not built yet: it notes every
// operation the tree hands it, with the form's id where it gets a form.
class RecordingPane : public QWidget {
    Q_OBJECT
public:
    RecordingPane(const QString& name, QStringList& calls) : m_calls(calls) { setObjectName(name); }

    QList<ReimburseBillInfo> forms;  // every form handed in, in order
    QList<QPair<quintptr, qintptr>> shortcuts;  // WM_FORM_SHORTCUT posted to it

public slots:
    void SetTitleText(const QString& text) { Note("SetTitleText(" + text + ")"); }
    void SetStamp(int state) { Note(QStringLiteral("SetStamp(%1)").arg(state)); }
    void SetExamineCount(int count) { Note(QStringLiteral("SetExamineCount(%1)").arg(count)); }
    void SetBill(const ReimburseBillInfo& form, const QList<InvoiceInfo>& invoices) {
        forms.append(form);
        Note(QStringLiteral("SetBill(%1,%2)").arg(form.bid).arg(invoices.size()));
    }
    void SetBill(const ReimburseBillInfo& form, bool resizePanes) {
        forms.append(form);
        Note(QStringLiteral("SetBill(%1,%2)").arg(form.bid).arg(resizePanes));
    }
    void SetBill(const ReimburseBillInfo& form) {
        forms.append(form);
        Note(QStringLiteral("SetBill(%1)").arg(form.bid));
    }
    void ClearReviewMarks() { Note("ClearReviewMarks"); }
    void SetLocked(bool locked) { Note(QStringLiteral("SetLocked(%1)").arg(locked)); }
    void LoadApprovalProcess(int bid) { Note(QStringLiteral("LoadApprovalProcess(%1)").arg(bid)); }

protected:
    void customEvent(QEvent* event) override;

private:
    void Note(const QString& call) { m_calls.append(objectName() + "." + call); }
    QStringList& m_calls;
};

// Signed in as the demo administrator (uid 1001, a reviewer) with the
// reference data loaded, the stand-in holding the forms the test gave it;
// the review work area is made with the real tree and list and recording
// panes for the rest. Message boxes are answered OK and noted.
class ReviewTest : public ::testing::Test {
protected:
    struct Box {
        QString text;
        QMessageBox::Icon icon;
        QString caption;
    };

    void SetUp() override;
    void TearDown() override;

public:
    // The form records of the stand-in (state 2 in review unless given).
    static QJsonObject Form(int bid, const char* name, int orgId, int state, const char* year = "2022",
                            const char* month = "5");
    static QJsonObject FormInvoice(int id, int bid, int reimbursementState = 2);
    static void SetForms(const QJsonArray& forms, const QJsonArray& invoices = {});
    // A column of the review list (set 4), also offered in the ledger (set 2)
    // whose digits must stay: OrderIndex "777666777", the order, "555".
    static TitleFieldInfo Column(const char* key, const char* caption, int order, bool shown = true, int category = 0,
                                 const char* categoryName = "基本信息");

protected:

    // Makes and shows the work area; the panes' first show is their initial update.
    void OpenWorkArea();
    // A list of its own, outside the work area, shown (its initial update).
    void OpenList();
    CViewExpenseManageTree* Tree() const;
    CViewExpenseManageList* List() const;
    RecordingPane* Pane(const char* name) const;
    // The month tree's node of the texts from the root down; null when missing.
    QTreeWidgetItem* Node(const QStringList& path, const CTreeCtrl* tree = nullptr) const;
    static QStringList ChildTexts(const QTreeWidgetItem* node);
    // The calls the recording panes noted since the last ForgetCalls.
    void ForgetCalls() { calls.clear(); }

    void ForgetRequests() { m_logStart = DevService::Instance().Log().size(); }
    QList<QJsonObject> RequestsTo(const QString& route) const;
    static QString Field(const QJsonObject& request, const char* key) {
        return request["fields"].toObject()[key].toVariant().toString();
    }
    // One entry of a popup menu.
    struct MenuEntry {
        QString menu;  // "" at the top level, else the sub-menu's title
        bool checked;
        bool enabled;
    };
    // Right-clicks the point of the widget and, once a menu is up, notes its
    // entries by caption and chooses the one with the caption given; empty
    // when no menu came up.
    static QMap<QString, MenuEntry> RightClick(QWidget* widget, const QPoint& at, const QString& choice = {});

    // Waits until no month is loading any more.
    bool MonthLoadsDone() const;

    std::unique_ptr<CBrantwellSysDoc> document;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CViewExpenseManageList> list;
    CDlgExpenseMgrWorkArea* area = nullptr;
    QStringList calls;
    QList<Box> boxes;
    qsizetype m_logStart = 0;
};
