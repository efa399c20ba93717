#pragma once

#include "../service/ServiceTest.h"

#include <AppMessageBox.h>
#include <CApprovalUserPool.h>
#include <CDropComboBox.h>
#include <WaitUntil.h>
#include <WhileOpen.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The chain the tests work on, in the stand-in's member order (the pool's):
//
//   陈总 1005 (top)
//   ├── 张三 1001 ── 李四 1002 (level 5) ── 刘洋 1012 (listed before 李四), 王五 1003 (level 2)
//   │             ├─ 赵敏 1004 (level 0)
//   │             └─ 钱一 1014
//   └── 孙七 1006 (company 2) ── 刘洋 1013
//
// Outside the chain: the cycle 钱一 1010 / 钱二 1011 (listed before the
// chain's 钱一), 周八 1007 (no approver), and the second top approver 吴九
// 1008 with 郑十 1009 below it.
struct ChainMember {
    int uid;
    const char* name;
    int orgId;
    const char* department;
    int leaderId;
    int level;
};
inline constexpr ChainMember kChain[] = {
    {1005, "陈总", 1, "研发部", -1, 0},   {1001, "张三", 1, "财务部", 1005, 1}, {1012, "刘洋", 1, "销售部", 1002, 1},
    {1002, "李四", 1, "销售部", 1001, 5}, {1003, "王五", 1, "销售部", 1002, 2}, {1004, "赵敏", 1, "财务部", 1001, 0},
    {1006, "孙七", 2, "综合部", 1005, 1}, {1013, "刘洋", 2, "市场部", 1006, 1}, {1010, "钱一", 2, "市场部", 1011, 1},
    {1011, "钱二", 2, "综合部", 1010, 1}, {1014, "钱一", 1, "研发部", 1001, 1}, {1007, "周八", 1, "研发部", 0, 0},
    {1008, "吴九", 2, "综合部", -1, 0},   {1009, "郑十", 2, "综合部", 1008, 1},
};

// T → A → B, with C and D outside the chart.
namespace SmallChain {
// D is the signed-in administrator, whom the stand-in must keep knowing.
enum Uid : int { T = 2001, A = 2002, B = 2003, C = 2004, D = 1001 };
inline constexpr ChainMember kMembers[] = {
    {T, "唐总", 1, "研发部", -1, 2}, {A, "安然", 1, "财务部", T, 1}, {B, "白雪", 1, "销售部", A, 1},
    {C, "程诚", 2, "综合部", 0, 0},  {D, "丁丁", 1, "研发部", 0, 0},
};
}  // namespace SmallChain

inline QStringList Entries(const QComboBox* box) {
    QStringList texts;
    for (int index = 0; index < box->count(); ++index) texts.append(box->itemText(index));
    return texts;
}

// Types over the box's text as the user does.
inline void Type(CDropComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    for (const QChar letter : text) {  // QTest types ASCII only
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(box->lineEdit(), &key);
    }
}

// Picks the entry from the open list with the mouse, as the user does.
inline void PickInList(QComboBox* box, const char* text) {
    const int row = box->findText(U(text));
    ASSERT_GE(row, 0) << text;
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(WaitUntil([list] { return list->isVisible(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    ASSERT_TRUE(WaitUntil([list] { return !list->isVisible(); }));
}

// Signed in as the administrator 张三 against the stand-in holding the chain
// above; message boxes are answered at once.
class ApprovalTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        g_AppUtility.SetScale(1.0);
        SetAppMessageBoxHook([](const QMessageBox&) { return IDOK; });
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0)
            << message.toStdString();
        SetChain(kChain);
    }
    // The stand-in's members and chain become these.
    template <typename Members>
    static void SetChain(const Members& members) {
        QJsonArray users;
        QJsonObject chain;
        for (const ChainMember& member : members) {
            users.append(QJsonObject{{"uid", member.uid}, {"name", U(member.name)},
                                     {"mobile", QString("1380000%1").arg(member.uid)}, {"orgId", member.orgId},
                                     {"department", U(member.department)}});
            chain[QString::number(member.uid)] =
                QJsonObject{{"leaderId", member.leaderId}, {"level", member.level}, {"rank", 1}};
        }
        DevService::Instance().SetData({{"users", users}, {"approvalChain", chain}});
    }
    void TearDown() override { SetAppMessageBoxHook({}); }

    // Loaded and built as the settings page does it.
    void LoadPool() {
        QString message;
        ASSERT_EQ(pool.LoadFromService(message), 0) << message.toStdString();
        ASSERT_EQ(pool.GetUsers().size(), qsizetype(std::size(kChain)));
        TreeUserList outsiders;
        pool.BuildTree(root, outsiders);
    }
    TreeUserPtr Member(int uid) const { return pool.FindUserById(uid); }

    static QList<QJsonObject> RequestsTo(const QString& route) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : DevService::Instance().Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    // The fields of the last chain change as the stand-in decoded them.
    static QStringList LastChange() {
        const QList<QJsonObject> changes = RequestsTo("/approvalUser/setLeaderIdAndlevel");
        if (changes.isEmpty()) return {};
        const QJsonObject fields = changes.last()["fields"].toObject();
        QStringList pairs;
        for (const char* key : {"userIds", "newUid", "oldUid", "leaderId", "level"})
            pairs.append(QString("%1=%2").arg(key, fields[key].toVariant().toString()));
        return pairs;
    }

    CApprovalUserPool pool;
    TreeUserPtr root;
};
