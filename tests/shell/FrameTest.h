/*
 * Builds the real main frame against a development service and lets a test look at it from
 * outside. OpenFrame signs in, stores the work area and creates the frame; the finders and
 * ShownArea read that frame, so they need it to be open. PatchUser, SetWaiting and Record prepare
 * what the frame will meet, the first and the last of them before it opens. Message boxes and the
 * operations on recorded views end up in the lists boxes and calls. The hook and the view
 * factories point back at the fixture, so TearDown destroys the frame and then replaces them with
 * empty ones.
 */
#pragma once

#include "ShellTest.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>
#include <CGdipButton.h>
#include <CMainFrame.h>
#include <CViewToolBar.h>
#include <InstallerLauncher.h>
#include <QtPrinters.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>
#include <WaitUntil.h>

#include <QJsonDocument>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

// A view that notes every operation called on it, in place of a work area's
// view that is not built yet.
class RecordingView : public QWidget {
    Q_OBJECT
public:
    RecordingView(const QString& name, const QRect& rcWork, QStringList& calls, QWidget* parent)
        : QWidget(parent), m_rcWork(rcWork), m_calls(calls) {
        // The class name becomes the prefix of the entries, as in
        // "CViewUserManage.OnInitialUpdate".
        setObjectName(name);
    }
    QRect m_rcWork;

public slots:
    void OnInitialUpdate() { Note("OnInitialUpdate"); }
    void RefreshUserList() { Note("RefreshUserList"); }
    void ResetPanes() { Note("ResetPanes"); }
    void ReloadTree() { Note("ReloadTree"); }
    void LoadCustomFieldFilter() { Note("LoadCustomFieldFilter"); }
    void LoadColumnConfig() { Note("LoadColumnConfig"); }
    void BuildColumns() { Note("BuildColumns"); }
    void FillList() { Note("FillList"); }
    void ReloadTimeTreeAndList(const QString& a, const QString& b, const QString& c, const QString& d) {
        Note(QStringLiteral("ReloadTimeTreeAndList(%1)").arg(QStringList{a, b, c, d}.join(',')));
    }
    void ShowStampWindow(int nCmdShow) { Note(QStringLiteral("ShowStampWindow(%1)").arg(nCmdShow)); }
    void ShowInvoiceReviewDialog(int nCmdShow) {
        Note(QStringLiteral("ShowInvoiceReviewDialog(%1)").arg(nCmdShow));
    }

private:
    void Note(const QString& call) { m_calls.append(objectName() + "." + call); }
    QStringList& m_calls;
};

// Signs in against the stand-in and builds the frame as start-up does, with
// the stored work area to open; message boxes are noted and answered OK.
class FrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_RestartRequested = false;
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
    }
    void TearDown() override {
        // The frame must go while calls still exists: calls is declared after frame and would be
        // destroyed before it, leaving recorded views with a dangling reference.
        frame.reset();
        for (const QString& name : std::as_const(recorded)) RegisterViewClass(name, {});
        SetAppMessageBoxHook({});
        SetInstallerLauncher({});
        g_InstanceMutex.reset();
    }

    CMainFrame* OpenFrame(const char* mobile, const char* password, int storedArea) {
        QString message;
        // A failed sign-in is noted but does not stop the function, since the ASSERT macros need a
        // function returning void.
        EXPECT_EQ(g_ServiceClient.Login(mobile, password, g_CurrentUser, 1, message), 0) << mobile;
        g_CurrentWorkArea = storedArea;
        g_AppConfig.SaveOtherSettings();
        g_CurrentWorkArea = 0;  // the document's load must bring it back
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->show();
        // Tests click and grab pictures right after this returns, so the window has to be on
        // screen by then.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return frame.get();
    }
    CMainFrame* OpenAdminFrame(int storedArea = 5) { return OpenFrame("13800000001", "demo123", storedArea); }

    CViewToolBar* ToolBar() const { return frame->findChild<CViewToolBar*>(); }
    CGdipButton* ToolButton(int id) const { return ToolBar()->findChild<CGdipButton*>(QString::number(id)); }
    void Click(int id) const { QTest::mouseClick(ToolButton(id), Qt::LeftButton); }

    // The one work area shown: its number, 0 for none, -1 for more than one.
    int ShownArea() const {
        // A second visible area turns the number into -1, and a third keeps it there, because -1
        // is not 0. A null area counts as hidden.
        int shown = 0;
        for (int area : {1, 2, 3, 4, 5, 6, 8}) {
            const QWidget* widget = frame->GetWorkArea(area);
            if (widget != nullptr && widget->isVisible()) shown = shown == 0 ? area : -1;
        }
        return shown;
    }

    // Operations called on the views of these classes are noted in calls.
    void Record(const QStringList& classNames) {
        for (const QString& name : classNames) {
            recorded.append(name);
            // The lambda keeps its own copy of name, and the parent widget owns the view it
            // returns.
            RegisterViewClass(name, [this, name](QWidget* parent, const QRect& rcWork) {
                return new RecordingView(name, rcWork, calls, parent);
            });
        }
    }

    // The stand-in's demo users with some members of one of them replaced.
    static void PatchUser(int uid, const QJsonObject& members) {
        QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/demo_data.json");
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        // Read afresh from the file, so patches do not add up: a second call starts again from the
        // unpatched users.
        QJsonArray users = QJsonDocument::fromJson(seed.readAll())["users"].toArray();
        for (qsizetype i = 0; i < users.size(); ++i) {
            QJsonObject user = users[i].toObject();
            if (user["uid"].toInt() != uid) continue;
            for (auto it = members.begin(); it != members.end(); ++it) user[it.key()] = it.value();
            users[i] = user;
        }
        DevService::Instance().SetData({{"users", users}});
    }
    static void SetWaiting(int formsWaiting, int approvalsWaiting) {
        // Approvals are keyed by the uid, here 1001, the user whom OpenAdminFrame signs in.
        DevService::Instance().SetData({{"formsWaitingReview", QJsonObject{{"1", formsWaiting}}},
                                        {"approvalsWaiting", QJsonObject{{"1001", approvalsWaiting}}}});
    }

    // Whether the button shows the red mark of its waiting pictures.
    static bool ShowsMark(QWidget* button) {
        // Looks for strong red in the upper right quarter, in a 40 by 40 picture rows 0 to 19 and
        // columns 20 to 39. At least 4 such pixels are needed, so a single stray one is no mark.
        const QImage image = button->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = image.width() / 2; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                red += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        return red >= 4;
    }

    static int RequestsTo(const QString& route) { return int(Routes().count(route)); }

    std::unique_ptr<CMainFrame> frame;
    QStringList boxes;
    QStringList calls;
    QStringList recorded;
};
