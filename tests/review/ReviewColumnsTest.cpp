// The review list's columns (set 4): header sizes, the header's menu, showing
// and hiding, and the order a drag leaves.
#include "ReviewTest.h"

#include <CAppUtility.h>
#include <CHeaderCtrlCl.h>
#include <ListColumnSettings.h>

namespace {

// OrderIndex is a row of three-digit numbers, one for each list. Set 4 starts after three of them,
// at character 9, so "777666777001555" yields "001".
QString ReviewOrder(const TitleFieldInfo& column) { return column.OrderIndex.mid(9, 3); }

}  // namespace

// Sets up a known mix of standard and custom columns, shown and hidden, before opening the list.
// The tests change these global definitions through the header and read the result back from them.
class ReviewColumns : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        g_AppConfig.CustomFieldSetup.openMome = 1;
        // The demo organisation's custom fields, so that the menu's look-up changes nothing.
        g_AppConfig.CustomFieldSetup.mome = U(R"({"mome1":"项目编号","mome2":"成本中心"})");
        // Shown columns are numbered from 1 across both lists, with the first custom one at 6. A
        // hidden column carries 999 instead of a place.
        g_AppConfig.TitleFields = {Column("examineState", "查验状态", 1, true), Column("costType", "费用类型", 2, true),
                                   Column("index", "序号", 3, true),       Column("totalAmount", "金额", 4, true),
                                   Column("checkCode", "校验码", 999, false, 1, "发票信息"),
                                   Column("cause", "事由", 5, true, 1, "发票信息")};
        g_AppConfig.CustomTitleFields = {Column("mome1", "项目编号", 6, true, 0, ""),
                                         Column("mome2", "成本中心", 999, false, 0, "")};
        OpenList();
    }
    CHeaderCtrlCl* Header() const { return list->m_list.GetHeaderCtrl(); }
    // Follows the positions on screen, not the column indexes, so a moved column appears where the
    // user sees it. Position 0 holds the paper clip and is left out.
    QStringList Captions() const {
        QStringList captions;
        // An image column's caption makes room for its picture with spaces.
        for (int p = 1; p < Header()->GetItemCount(); ++p)
            captions.append(Header()->GetItemText(Header()->OrderToIndex(p)).remove(' '));
        return captions;
    }
    // Searches the standard columns first, then the custom ones, and returns the global entry
    // itself, so a new call sees the latest digits. An unknown caption yields a static empty
    // definition, which keeps the reference valid.
    static const TitleFieldInfo& Definition(const char* caption) {
        for (const QList<TitleFieldInfo>* list : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (const TitleFieldInfo& column : *list)
                if (column.caption == U(caption)) return column;
        static const TitleFieldInfo none;
        return none;
    }
    // Clicks 5 pixels inside the section at index 1. Without a choice the menu is only read; with
    // one, that entry is picked as well.
    QMap<QString, MenuEntry> HeaderMenu(const QString& choice = {}) {
        return RightClick(Header()->viewport(), QPoint(Header()->sectionViewportPosition(1) + 5, 5), choice);
    }
};

TEST_F(ReviewColumns, TheHeaderAndTheColumnsPictures) {
    EXPECT_EQ(Header()->height(), 26) << "scale 1";
    EXPECT_EQ(Captions(), QStringList({U("查验状态"), U("费用类型"), U("序号"), U("金额"), U("事由"), U("项目编号")}));
    // Only columns with a picture are expected here, so a plain column is recognised by its
    // caption being absent. The paper clip's column has no caption and is found under the empty
    // text.
    QMap<QString, int> pictures;  // caption → picture beside it
    for (const HeaderColumnInfo& info : Header()->ColumnInfos()) pictures.insert(info.caption, info.image);
    EXPECT_EQ(pictures.value(QString()), 2) << "the paper clip over column 0";
    for (const char* sortable : {"查验状态", "费用类型", "金额", "事由"}) EXPECT_EQ(pictures.value(U(sortable)), 3) << sortable;
    for (const char* plain : {"序号", "项目编号"}) EXPECT_FALSE(pictures.contains(U(plain))) << plain;
    EXPECT_EQ(list->m_sortRules, (QMap<QString, int>{{"costType", 0}}));
}

TEST_F(ReviewColumns, TheMenuOffersTheColumnsByCategoryAndOnlyOverTheHeader) {
    const QMap<QString, MenuEntry> entries = HeaderMenu();
    struct Case {
        const char* caption;
        const char* menu;
        bool checked, enabled;
    };
    // The examine state is ticked but greyed, as it cannot be hidden. Hidden columns are offered
    // without a tick, so they can be shown again.
    const Case cases[] = {{"查验状态", "", true, false}, {"费用类型", "", true, true}, {"金额", "", true, true},
                          {"校验码", "发票信息", false, true}, {"事由", "发票信息", true, true}, {"项目编号", "", true, true},
                          {"成本中心", "", false, true}};
    // Six standard and two custom columns make eight entries. The cases below name seven of them,
    // leaving out the index column.
    EXPECT_EQ(entries.size(), 8);
    for (const Case& c : cases) {
        ASSERT_TRUE(entries.contains(U(c.caption))) << c.caption;
        EXPECT_EQ(entries[U(c.caption)].menu, U(c.menu)) << c.caption;
        EXPECT_EQ(entries[U(c.caption)].checked, c.checked) << c.caption;
        EXPECT_EQ(entries[U(c.caption)].enabled, c.enabled) << c.caption;
    }
    ReimburseBillInfo form;
    form.userName = U("李四");
    form.invoices = {InvoiceInfo(), InvoiceInfo()};
    // The list needs rows first, so that the click below lands on a real cell and not on empty
    // space.
    list->SetBill(form, form.invoices);
    QRect cell;
    list->m_list.GetSubItemRect(1, 2, LVIR_BOUNDS, cell);
    EXPECT_TRUE(RightClick(list->m_list.viewport(), cell.center()).isEmpty()) << "no menu over the rows";
}

// Hiding parks the column at 999 and moves the later shown ones forward;
// showing puts it after the last shown one. The other sets keep their digits.
TEST_F(ReviewColumns, ShowingAndHidingFromTheMenuRenumbersTheReviewListsDigits) {
    ReimburseBillInfo form;
    form.userName = U("李四");
    form.invoices = {InvoiceInfo()};
    list->SetBill(form, form.invoices);
    // The cost type had 2. It goes to 999 and the shown standard columns behind it move up by one:
    // 3 becomes 002, 4 becomes 003 and 5 becomes 004, while the hidden 999 stays.
    HeaderMenu(U("费用类型"));
    EXPECT_EQ(Captions(), QStringList({U("查验状态"), U("序号"), U("金额"), U("事由"), U("项目编号")}));
    EXPECT_EQ(list->m_list.GetItemCount(), 1) << "the rows are filled again";
    struct Case {
        const char* caption;
        const char* order;
    };
    for (const Case& c : {Case{"查验状态", "001"}, Case{"费用类型", "999"}, Case{"序号", "002"}, Case{"金额", "003"},
                          Case{"事由", "004"}, Case{"校验码", "999"}})
        EXPECT_EQ(ReviewOrder(Definition(c.caption)), c.order) << c.caption;
    EXPECT_EQ(ReviewOrder(Definition("项目编号")), "006") << "the custom columns are numbered apart";
    // Three digits at character 9 belong to this list. The nine before them and those from
    // character 12 on must come through unchanged.
    EXPECT_EQ(Definition("金额").OrderIndex.left(9), "777666777");
    EXPECT_EQ(Definition("金额").OrderIndex.mid(12), "555");

    // The new place counts the custom columns too: the highest shown number is the custom column's
    // 006, so this one gets 007 although the standard ones end at 004.
    HeaderMenu(U("校验码"));
    EXPECT_EQ(ReviewOrder(Definition("校验码")), "007") << "after the last shown column";
    EXPECT_EQ(Captions().last(), U("校验码"));

    HeaderMenu(U("查验状态"));
    EXPECT_EQ(ReviewOrder(Definition("查验状态")), "001") << "greyed, it cannot be hidden";
}

// The paper clip stands at header position 0: a standard column at position
// p stores p + 1, a custom column p. The ledger's drag stores p as before.
TEST_F(ReviewColumns, ADragStoresTheHeaderOrder) {
    // Index 4 is the amount's fixed column index. It is turned into its present position, and the
    // column then moves to position 1, right behind the paper clip.
    Header()->moveSection(Header()->visualIndex(4), 1);  // "金额" first
    ListColumnSettings::StoreReviewHeaderOrder(*Header());
    EXPECT_EQ(Captions().first(), U("金额"));
    struct Case {
        const char* caption;
        const char* order;
    };
    // After the move the amount stands at position 1 and is stored as 002, and the cause at 5 is
    // stored as 006. The custom column at 6 keeps its plain position, so 006 appears twice.
    for (const Case& c : {Case{"金额", "002"}, Case{"查验状态", "003"}, Case{"费用类型", "004"}, Case{"序号", "005"},
                          Case{"事由", "006"}, Case{"项目编号", "006"}})
        EXPECT_EQ(ReviewOrder(Definition(c.caption)), c.order) << c.caption;

    // Through the header's own end of drag, posted to the list.
    Header()->moveSection(Header()->visualIndex(6), 1);  // "项目编号" first
    // The signal only starts the storing, which happens later through a posted message, hence the
    // wait. The amount has moved to position 2 by then and is stored as 003.
    emit Header()->HDN_ENDDRAG(NMHEADER{});
    EXPECT_TRUE(WaitUntil([] { return ReviewOrder(Definition("项目编号")) == "001"; }));
    EXPECT_EQ(ReviewOrder(Definition("金额")), "003");

    // The standard columns get known digits again before the other way of storing is tried. Set 2
    // occupies characters 3 to 5, and the amount at position 2 is stored there as 002, without the
    // one added for the review list.
    for (TitleFieldInfo& column : g_AppConfig.TitleFields) column.OrderIndex = "001002003004005006";
    ListColumnSettings::StoreHeaderOrder(*Header(), 2);
    EXPECT_EQ(Definition("项目编号").OrderIndex.mid(3, 3), "001") << "the ledger's list stores p";
    EXPECT_EQ(Definition("金额").OrderIndex.mid(3, 3), "002");
}
