#include "PathIsUrl.h"

#include <QStringList>

bool PathIsURLW(const QString& text) {
    static const QStringList kSchemes = {QStringLiteral("http"),   QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("file"),   QStringLiteral("mailto"), QStringLiteral("news"),
                                         QStringLiteral("nntp"),   QStringLiteral("telnet"), QStringLiteral("gopher"),
                                         QStringLiteral("wais")};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    return kSchemes.contains(text.left(colon), Qt::CaseInsensitive);
}
