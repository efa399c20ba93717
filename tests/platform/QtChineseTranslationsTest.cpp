// Qt's own texts come in Chinese whatever locale the program starts under.
#include <ChildProcess.h>

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

TEST(QtChineseTranslations, MessageBoxButtonsAndFileDialogLabelsAreChineseUnderEveryLocale) {
    for (const char* locale : {"de_DE.UTF-8", "zh_CN.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const QByteArray saved = qgetenv("LC_ALL");
        // A child process inherits the environment it is started in, so the locale is set before
        // the probe is created and LC_ALL is put back right after. LC_ALL takes precedence over
        // LANG.
        qputenv("LC_ALL", locale);
        qputenv("LANG", locale);
        ChildProcess probe(QStringLiteral(BW_QT_TRANSLATION_PROBE), {});
        qputenv("LC_ALL", saved);
        QByteArray output;
        ASSERT_TRUE(probe.Finish(30000, output));
        const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Four button texts, three file dialog labels and the text of the save button.
        ASSERT_EQ(lines.size(), 8) << output.constData();
        EXPECT_EQ(lines.mid(0, 4), (QStringList{"确定", "取消", "是(&Y)", "否(&N)"}));
        // The dialog's wording is left open: one character from U+4E00 on, where the common
        // Chinese characters begin, is enough.
        for (const QString& label : lines.mid(4))
            EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
                << label.toStdString();
    }
}
