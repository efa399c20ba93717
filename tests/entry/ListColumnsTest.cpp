/*
 * Checks how the invoice list's header menu and column dragging change the shown columns and their
 * stored order. The fixture replaces the global column setup with five known columns and refills
 * the list; the tests then click or drag in the real header and compare both the visible captions
 * and the OrderIndex strings in g_AppConfig. Those strings are the shared state: the menu and the
 * drag handler write them, and the list is built from them. Only the first three digits belong to
 * this list, so the 777 behind them has to survive every change.
 */
#include "EntryViewTest.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A column of list 1 (and of the lists behind it, whose digits must stay).
TitleFieldInfo Column(const char* key, const char* caption, int category, const char* categoryName, bool shown,
                      int order) {
    TitleFieldInfo column;
    column.key = QString::fromLatin1(key);
    column.caption = U(caption);
    column.CategoryID = category;
    column.CategoryCN = U(categoryName);
    // Here 3 stands for a shown column and 2 for a hidden one.
    column.bShow = shown ? 3 : 2;
    column.bVisible = 3;
    column.strVisible = QStringLiteral("11");
    // Pads the position to three digits and appends those of the other lists: 4 becomes "004777",
    // and the hidden column's 999 becomes "999777".
    column.OrderIndex = QStringLiteral("%1").arg(order, 3, 10, QChar('0')) + "777";
    return column;
}

// What a menu entry showed.
struct Entry {
    QString menu;  // "" at the top level, else the sub-menu's title
    bool checked;
    bool enabled;
};

}  // namespace

class ListColumnsTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        Seed(3);
        OpenView();
        // The setup is replaced only after OpenView, so the list still has its former columns
        // until RefillList rebuilds it at the end.
        g_AppConfig.CustomFieldSetup.openMome = 0;
        g_AppConfig.TitleFields = {Column("invoiceCode", "发票代码", 0, "基本信息", true, 1),
                                   Column("examineState", "查验状态", 0, "基本信息", true, 2),
                                   Column("totalAmount", "金额", 0, "基本信息", true, 3),
                                   Column("checkCode", "校验码", 1, "发票信息", false, 999),
                                   Column("inputTime", "录入时间", 1, "发票信息", true, 4)};
        view->RefillList();
    }

    // Opens the header's menu and, while it is up, notes its entries and
    // chooses the one with the caption (none for an empty caption).
    QMap<QString, Entry> OpenMenu(const QString& choice = {}) {
        QMap<QString, Entry> entries;
        // Queued before the click, because the click does not return while the menu is up; the
        // zero timer then fires inside the menu's event loop. If no menu opens, the map stays
        // empty and the caller's checks fail.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                // An entry with a sub-menu contributes the items of that menu, a plain entry just
                // itself, so both kinds go through the same inner loop.
                const QList<QAction*> items = action->menu() != nullptr ? action->menu()->actions() : QList{action};
                for (QAction* item : items) {
                    entries.insert(item->text(), {action->menu() != nullptr ? action->text() : QString(),
                                                  item->isChecked(), item->isEnabled()});
                    if (item->text() == choice) chosen = item;
                }
            }
            // The choice is triggered only after the loops are done and the menu is closed, so
            // that rebuilding the list cannot disturb the walk through the actions.
            menu->close();
            if (chosen != nullptr) chosen->trigger();
        });
        CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
        // Right-clicks five pixels inside section 2, the first field column.
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
        return entries;
    }

    QStringList ListCaptions() const {
        QStringList captions;
        const CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
        // Walks the visual positions and maps each to its column, so a dragged order is seen as
        // the user sees it. Positions 0 and 1 are skipped, as they hold no field columns.
        for (int p = 2; p < header->GetItemCount(); ++p) captions.append(header->GetItemText(header->OrderToIndex(p)));
        return captions;
    }
    static QString OrderOf(const char* caption) {
        for (const TitleFieldInfo& column : std::as_const(g_AppConfig.TitleFields))
            if (column.caption == U(caption)) return column.OrderIndex;
        // An unknown caption gives an empty string, which matches none of the expected orders.
        return {};
    }
};

TEST_F(ListColumnsTest, MenuOffersTheListsColumnsByCategory) {
    const QMap<QString, Entry> entries = OpenMenu();
    struct Case {
        const char* caption;
        const char* menu;
        bool checked;
        bool enabled;
    };
    // Columns of category 0 stand at the top level, the others under their category's name. The
    // examineState column is ticked but disabled, so the user cannot hide it.
    const Case cases[] = {{"发票代码", "", true, true},          {"查验状态", "", true, false},
                          {"金额", "", true, true},              {"校验码", "发票信息", false, true},
                          {"录入时间", "发票信息", true, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(entries.contains(U(c.caption))) << c.caption;
        const Entry& entry = entries[U(c.caption)];
        EXPECT_EQ(entry.menu, U(c.menu)) << c.caption;
        EXPECT_EQ(entry.checked, c.checked) << c.caption;
        EXPECT_EQ(entry.enabled, c.enabled) << c.caption;
    }
}

// Hiding closes the gap among the shown columns; showing puts the column
// after the last shown one. The other lists' digits stay.
TEST_F(ListColumnsTest, HidingAndShowingFromTheMenu) {
    struct Case {
        const char* choice;
        QStringList captions;
        QMap<const char*, const char*> orders;
    };
    // The cases build on each other and must stay in this order. Hiding the third column sets it
    // to 999 and moves the fourth up to 003; the next column shown then gets 004. The same caption
    // appears twice, first to hide the column and later to show it again as 005.
    const Case cases[] = {
        {"金额",
         {U("发票代码"), U("查验状态"), U("录入时间")},
         {{"发票代码", "001777"}, {"查验状态", "002777"}, {"金额", "999777"}, {"录入时间", "003777"}}},
        {"校验码",
         {U("发票代码"), U("查验状态"), U("录入时间"), U("校验码")},
         {{"校验码", "004777"}, {"录入时间", "003777"}}},
        {"金额",
         {U("发票代码"), U("查验状态"), U("录入时间"), U("校验码"), U("金额")},
         {{"金额", "005777"}}},
        {"发票代码",
         {U("查验状态"), U("录入时间"), U("校验码"), U("金额")},
         {{"发票代码", "999777"}, {"查验状态", "001777"}, {"录入时间", "002777"}, {"校验码", "003777"},
          {"金额", "004777"}}},
    };
    for (const Case& c : cases) {
        OpenMenu(U(c.choice));
        EXPECT_EQ(ListCaptions(), c.captions) << c.choice;
        // The map is keyed by pointers, not by text, so it is only iterated and not searched by
        // caption.
        for (auto it = c.orders.begin(); it != c.orders.end(); ++it)
            EXPECT_EQ(OrderOf(it.key()), it.value()) << c.choice << ": " << it.key();
        EXPECT_EQ(view->m_listInvoice.GetItemCount(), 3) << c.choice << ": the rows come back";
    }
}

TEST_F(ListColumnsTest, DraggingAColumnWritesEveryShownColumnsPosition) {
    CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
    ASSERT_EQ(ListCaptions(), (QStringList{U("发票代码"), U("查验状态"), U("金额"), U("录入时间")}));
    // Field columns start at visual position 2, which puts the third of them at 4.
    header->moveSection(4, 2);  // "金额" to the front of the field columns
    ASSERT_TRUE(WaitUntil([] { return OrderOf("金额").startsWith("002"); }));
    // Dragging stores the visual position itself, so the front column gets 002 here and not the
    // 001 that the menu's numbering gives. The other shown columns follow as 003 to 005.
    EXPECT_EQ(OrderOf("金额"), "002777");
    EXPECT_EQ(OrderOf("发票代码"), "003777");
    EXPECT_EQ(OrderOf("查验状态"), "004777");
    EXPECT_EQ(OrderOf("录入时间"), "005777");
    EXPECT_EQ(OrderOf("校验码"), "999777") << "a hidden column keeps its order";
    EXPECT_EQ(ListCaptions(), (QStringList{U("金额"), U("发票代码"), U("查验状态"), U("录入时间")}))
        << "the list is not rebuilt";
}
