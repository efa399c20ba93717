// The list work of the user management view's refresh (both lists set up
// and filled, every column sized twice, no requests) with 500 users of 20
// companies of 30 departments each and 10 quota columns, against the same
// cells filled straight into the report lists with redraw off.
#include "BenchmarkMain.h"

#include <CAppConfig.h>
#include <CViewUserManage.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Fills the company and user lists of the user management view from a made-up organisation, and
// fills plain report lists with the same cells for comparison. UseOrganisation puts companies and
// departments into the global configuration, and Users and Rows compute their ids and indexes from
// the same formulas, so these must change together. The refresh runs in two forms that share one
// function, with and without remembered text widths.
constexpr int kUsers = 500;
constexpr int kCompanies = 20;
constexpr int kDepartments = 30;
constexpr int kFeeTypes = 10;

QStringList FeeNames() {
    QStringList names;
    for (int i = 0; i < kFeeTypes; ++i) names.append(QString::fromUtf8("费用%1").arg(i));
    return names;
}

void UseOrganisation() {
    g_AppConfig.Companies.clear();
    g_AppConfig.Departments.clear();
    for (int c = 0; c < kCompanies; ++c) {
        OrgInfo company;
        // Ids start at 1 while list positions start at 0, so company 3 sits at index 2. Rows
        // relies on this when it looks up orgId - 1.
        company.orgId = c + 1;
        company.setId = c * 10 + 1;
        company.orgName = QString::fromUtf8("示例公司%1").arg(c);
        company.dutyNo = QString("9131000000000%1").arg(c, 5, 10, QChar('0'));
        company.address = QString::fromUtf8("上海市示例路%1号").arg(c);
        g_AppConfig.Companies.append(company);
        QList<DepartmentInfo> departments;
        // A department id is the company id times 100 plus its position, so company 3 has 300 to
        // 329. Rows gets the position back with modulo 100, which works only while a company has
        // at most 100 departments.
        for (int d = 0; d < kDepartments; ++d) departments.append({company.orgId, company.orgId * 100 + d, QString::fromUtf8("部门%1-%2").arg(c).arg(d), {}});
        g_AppConfig.Departments.append(departments);
    }
}

QList<UserInfo> Users() {
    const QStringList fees = FeeNames();
    QList<UserInfo> users;
    for (int u = 0; u < kUsers; ++u) {
        UserInfo user;
        user.uid = 1000 + u;
        user.orgId = u % kCompanies + 1;
        // User 45 belongs to company 6 (45 % 20 + 1) and department 615 (600 + 45 % 30), which is
        // entry 15 of that company's departments.
        user.depId = user.orgId * 100 + u % kDepartments;
        user.userRole = QString::fromUtf8("员工权限");
        user.name = QString::fromUtf8("员工%1").arg(u);
        user.mobile = QString("138%1").arg(u, 8, 10, QChar('0'));
        user.email = QString("user%1@example.com").arg(u);
        // Even users get the quotas 0, 2, 4, 6 and 8, odd users 1, 3, 5, 7 and 9, so half of the
        // quota cells stay empty.
        for (int f = u % 2; f < kFeeTypes; f += 2) user.quota.append({fees[f], QString::number(100 + u)});
        users.append(user);
    }
    return users;
}

void Show(QWidget& widget) {
    widget.show();
    while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed()) QApplication::processEvents();
}

// The lists remember the widths of the texts they measured until their
// font changes: a first refresh measures every text, a repeated one (the
// area shown again) finds them. A first refresh also finds no columns yet.
void RefreshUserListWork(benchmark::State& state, bool first) {
    CViewUserManage view;
    view.resize(1600, 1000);
    Show(view);
    view.LayoutControls();
    const QStringList fees = FeeNames();
    const QList<UserInfo> users = Users();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            // Setting the font makes the lists forget their measured widths. This and the removal
            // of the columns happen with the clock stopped, so only the refresh itself is timed.
            view.m_listCompany.SetFontSize(9, 0);
            view.m_listUser.SetFontSize(9, 0);
            for (CListCtrlCl* list : {&view.m_listCompany, &view.m_listUser})
                while (list->Model().ColumnCount() > 0) list->DeleteColumn(0);
            state.ResumeTiming();
        }
        // The columns come first because both fills write into them. The user list is filled from
        // m_vecUser, so that is set before the call, and the second sizing covers the user rows
        // that the first one could not see.
        view.SetUpListColumns(fees);
        view.FillCompanyList();
        view.AutoSizeColumns();
        view.m_vecUser = users;
        view.FillUserList();
        view.AutoSizeColumns();
    }
}
void BM_RefreshUserListWork(benchmark::State& state) { RefreshUserListWork(state, false); }
BENCHMARK(BM_RefreshUserListWork)->Unit(benchmark::kMillisecond);
// New texts are measured on worker threads as well: wall time.
void BM_RefreshUserListWorkFirstTime(benchmark::State& state) { RefreshUserListWork(state, true); }
// CPU time covers only the main thread by default and would leave out the workers' share.
BENCHMARK(BM_RefreshUserListWorkFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// The texts each row shows, computed before the run.
std::vector<QStringList> Rows(const QList<UserInfo>& users) {
    std::vector<QStringList> rows;
    for (const UserInfo& user : users) {
        QStringList cells{user.userRole, g_AppConfig.Companies[user.orgId - 1].orgName,
                          g_AppConfig.Departments[user.orgId - 1][user.depId % 100].department,
                          user.name, user.mobile, user.email};
        // Rebuilds the quotas from the uid alone. A uid is 1000 + u, so it has the parity of u,
        // and uid - 900 equals 100 + u: user 45 has uid 1045 and shows 145 under the odd fees.
        for (int f = 0; f < kFeeTypes; ++f) cells.append(f % 2 == user.uid % 2 ? QString::number(user.uid - 900) : QString());
        rows.push_back(cells);
    }
    return rows;
}

// Can be repeated on the same list, since it removes the old rows and columns first. Columns are
// inserted before rows so that each cell has a place, and a row must not hold more cells than
// there are captions.
void Fill(CListCtrlCl& list, const QStringList& captions, const std::vector<QStringList>& rows) {
    // Redraw stays off until the last cell is set, so the list does not repaint for each change.
    list.SetRedraw(false);
    list.DeleteAllItems();
    while (list.Model().ColumnCount() > 0) list.DeleteColumn(0);
    for (int column = 0; column < captions.size(); ++column) list.InsertColumn(column, captions[column], LVCFMT_LEFT, 60);
    for (int row = 0; row < int(rows.size()); ++row) {
        list.InsertItem(row, rows[row][0]);
        for (int column = 1; column < rows[row].size(); ++column) list.SetItemText(row, column, rows[row][column]);
    }
    list.SetRedraw(true);
}

void BM_StraightFill(benchmark::State& state) {
    CListCtrlCl companies;
    CListCtrlCl users;
    companies.resize(1500, 300);
    users.resize(1500, 500);
    Show(companies);
    Show(users);
    const QStringList companyCaptions{"企业名称", "纳税人识别号", "公司地址", "公司电话", "开户银行", "开户行账号"};
    std::vector<QStringList> companyRows;
    // The const view keeps the loop from detaching the shared Qt list. UseOrganisation sets the
    // name, tax number and address; the other three cells show what a new OrgInfo holds.
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        companyRows.push_back({company.orgName, company.dutyNo, company.address, company.mobile, company.openingBank,
                               company.accountNo});
    const QStringList userCaptions =
        QStringList{"权限", "公司名称", "部门", "姓名", "手机号", "邮箱"} + FeeNames();
    // Computed once before the loop, so the lookups and number formatting stay out of the measured
    // fill.
    const std::vector<QStringList> userRows = Rows(Users());
    for (auto _ : state) {
        Fill(companies, companyCaptions, companyRows);
        Fill(users, userCaptions, userRows);
    }
}
BENCHMARK(BM_StraightFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to run before the benchmarks, because Rows indexes into the companies and departments it
    // creates.
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   UseOrganisation();
                                   return true;
                               }});
}
