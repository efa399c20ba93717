// The file-dialog layer: Windows filter lists as Qt name filters, and the
// open dialog for several files as the test hook sees it.
#include <AppFileDialog.h>

#include <QFileDialog>

#include <gtest/gtest.h>

TEST(AppFileDialog, WindowsFilterListsBecomeQtFiltersThatShowTheirPatternsOnce) {
    struct Case {
        const char* windows;
        QStringList qt;
    };
    // The Windows text is a list of label and pattern pairs divided by bars. A label that already
    // ends in its pattern is kept as it is; otherwise the patterns are appended, divided by
    // spaces. The JPG label lists its patterns with commas, which is not the Qt form, so they are
    // added again. The closing bars may be missing, and an empty text gives no filters.
    const Case cases[] = {
        {"Excel Files (*.xlsx)|*.xlsx|Excel Files (*.xls)|*.xls||", {"Excel Files (*.xlsx)", "Excel Files (*.xls)"}},
        {"Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx||", {"Excel(*.xls)", "Excel(*.xlsx)"}},
        {"JPG格式(*.jpg,*.jpeg)|*.jpg;*.jpeg||", {"JPG格式(*.jpg,*.jpeg) (*.jpg *.jpeg)"}},
        {"Images|*.jpg;*.png;*.tif||", {"Images (*.jpg *.png *.tif)"}},
        {"All|*.*", {"All (*.*)"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtNameFilters(c.windows), c.qt) << c.windows;
}

TEST(AppFileDialog, OpenDialogChoosesSeveralExistingFilesInAnyCaseAndHandsThemBackInOrder) {
    QStringList answer = {"/data/b.xlsx", "/data/A.XLS"};
    const QStringList filters = {"X (*.xlsx)", "Y (*.xls)"};
    // The hook answers in place of a user. It captures answer by reference, so clearing the list
    // below changes what the next dialog returns.
    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.nameFilters(), filters);
        // Without this flag the pattern *.xls also shows a file such as A.XLS.
        EXPECT_FALSE(dialog.filter() & QDir::CaseSensitive);
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        return answer;
    });
    EXPECT_EQ(AppOpenFilesDialog(filters), answer);
    answer.clear();
    EXPECT_EQ(AppOpenFilesDialog(filters), QStringList());

    SetAppFileDialogHook([](const QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        return QStringList{"/data/one.xlsx"};
    });
    EXPECT_EQ(AppOpenFileDialog(filters), "/data/one.xlsx");

    SetAppFileDialogHook([](const QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"Excel(*.xls)", "Excel(*.xlsx)"}));
        EXPECT_FALSE(dialog.filter() & QDir::CaseSensitive);
        // Two files are offered, but a save has one target, so only the first comes back.
        return QStringList{"/data/first.xls", "/data/second.xls"};
    });
    EXPECT_EQ(AppSaveFileDialog("20200506101112", QtNameFilters("Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx||")),
              "/data/first.xls");
    // The hook stays set between calls, so it is removed for the tests that follow.
    SetAppFileDialogHook({});
}
