// The utility object's text, code-page and JSON object operations and its
// checks.
#include "CAppUtility.h"

#include "CJsonParser.h"
#include "JsonObjectText.h"
#include "ServiceRoot.h"

#include <CodePage.h>
#include <NetworkState.h>

#include <algorithm>
#include <cstring>
#include <regex>

namespace {

// Packed texts are read as items of the form name:value divided by this mark; GetPackedValue and
// TruncateKeyValues must agree on it.
const QString kItemSeparator = QStringLiteral("&0_0&");

}  // namespace

// Empty parts at the start or between separators are kept, but one at the end is dropped:
// splitting "a,,b," at "," gives "a", "" and "b". An empty separator gives the whole text as one
// part.
QStringList CAppUtility::Split(const QString& separator, const QString& text) {
    QStringList parts;
    if (text.isEmpty()) return parts;
    qsizetype start = 0;
    while (true) {
        const qsizetype found = separator.isEmpty() ? -1 : text.indexOf(separator, start);
        if (found < 0) {
            if (start < text.size()) parts.append(text.mid(start));
            return parts;
        }
        parts.append(text.mid(start, found - start));
        start = found + separator.size();
    }
}

QString CAppUtility::GetPackedValue(const QString& packed, const QString& key) {
    // The added separator closes the last item too, so the loop finds each item the same way.
    const QString items = packed + kItemSeparator;
    qsizetype start = 0;
    qsizetype end;
    while ((end = items.indexOf(kItemSeparator, start)) >= 0) {
        const QString item = items.mid(start, end - start);
        start = end + kItemSeparator.size();
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        // An item without a colon has the empty name, so an empty key returns the first such item
        // whole. Otherwise the first match wins, and only the first colon divides: "t:10:30" gives
        // "10:30" for "t".
        const QString name = colon < 0 ? QString() : item.left(colon);
        if (name == key) return colon < 0 ? item : item.mid(colon + 1);
    }
    return {};
}

// A value runs to the next item separator, the next row separator "&&" or the
// end; only items whose name is exactly the key are cut.
void CAppUtility::TruncateKeyValues(const QString& key, QString& text) {
    const QString rowSeparator = QStringLiteral("&&");
    const QString prefix = key + QLatin1Char(':');
    qsizetype itemStart = 0;
    // Equality is let through because a text ending in a separator leaves an empty last item,
    // which is a valid empty slice.
    while (itemStart <= text.size()) {
        const qsizetype nextItem = text.indexOf(kItemSeparator, itemStart);
        const qsizetype nextRow = text.indexOf(rowSeparator, itemStart);
        qsizetype itemEnd = text.size();
        qsizetype separatorSize = 0;
        // The nearer separator ends the item; a size of 0 marks the last item and ends the loop.
        if (nextItem >= 0 && (nextRow < 0 || nextItem <= nextRow)) {
            itemEnd = nextItem;
            separatorSize = kItemSeparator.size();
        } else if (nextRow >= 0) {
            itemEnd = nextRow;
            separatorSize = rowSeparator.size();
        }
        if (QStringView(text).sliced(itemStart, itemEnd - itemStart).startsWith(prefix)) {
            const qsizetype point = text.indexOf(QLatin1Char('.'), itemStart + prefix.size());
            // The search for the point runs on past this item, so a point at or beyond itemEnd
            // belongs to a later one and must not be cut. With the key "n", "n:12.50&0_0&m:3.4"
            // becomes "n:12&0_0&m:3.4".
            if (point >= 0 && point < itemEnd) {
                text.remove(point, itemEnd - point);
                // The removal moved the separator back to the cut; without this the next start
                // would skip text.
                itemEnd = point;
            }
        }
        if (separatorSize == 0) break;
        itemStart = itemEnd + separatorSize;
    }
}

QString CAppUtility::TruncateDecimals(const QString& text, int n) {
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    // Digits are cut, not rounded: "12.3456" with n = 2 has its point at 2 and keeps 5 characters,
    // "12.34". With n = 0 the point itself stays, and a text that begins with its only point is
    // returned whole.
    if (point > 0 && text.size() - point - 1 > n) return text.left(point + 1 + n);
    return text;
}

// A minus sign is dropped like any other character, and repeated points all stay.
QString CAppUtility::KeepDigits(const QString& text) {
    QString kept;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) kept += c;
    return kept;
}

// Signs and other characters are skipped, and the last point counts as the decimal one. "1,234.5"
// and "1.234.5" both collect "12345" with the point at 4 and give 1234.5.
double CAppUtility::ParseDecimal(const QString& text) {
    QByteArray digits;
    qsizetype point = -1;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += static_cast<char>(c.unicode());
        else if (c == QLatin1Char('.'))
            point = digits.size();
    }
    if (digits.isEmpty()) return 0.0;
    if (point >= 0) digits.insert(point, '.');
    return digits.toDouble();
}

void CAppUtility::GbkToCString(const char* gbk, QString& text) {
    // The bytes are read up to the first zero byte; a null pointer gives the empty text.
    text = gbk == nullptr ? QString() : CodePage::FromGbk(QByteArray(gbk));
}

int CAppUtility::CStringToGbk(const QString& text, std::unique_ptr<char[]>& gbk) {
    const QByteArray bytes = CodePage::ToGbk(text);
    const int length = static_cast<int>(bytes.size()) + 1;  // the terminator counts
    // One byte more than the returned length is allocated, so two zero bytes follow the text: "ab"
    // returns 3 and owns 4 bytes. The caller's previous buffer is released here.
    gbk = std::make_unique<char[]>(static_cast<size_t>(length) + 1);  // zero-filled
    std::memcpy(gbk.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return length;
}

QString CAppUtility::GbkStringToCString(const QByteArray& gbk) { return CodePage::FromGbk(gbk); }

QByteArray CAppUtility::CStringToGbkString(const QString& text) { return CodePage::ToGbk(text); }

QByteArray CAppUtility::CStringToUtf8String(const QString& text) { return CodePage::ToUtf8(text); }

QString CAppUtility::BuildJsonObject(const QStringList& values, const QStringList& keys) {
    JsonObjectText object;
    // Keys and values pair by index, and the surplus of the longer list is ignored.
    const qsizetype count = std::min(values.size(), keys.size());
    for (qsizetype i = 0; i < count; ++i) object.AddString(keys[i], values[i]);
    return object.Text();
}

namespace {

// Calls take(name, value) for every member, in ascending order of the names'
// code page 936 bytes.
template <typename Take>
void ForEachMember(const QString& text, Take take) {
    // The text is parsed as code page 936 because JsonValueToCString decodes from it. A failed
    // parse or a root that is not an object makes no call, and a member that is not a JSON text,
    // such as 5, arrives with an empty value.
    CJsonParser parser;
    if (!parser.Parse(CodePage::ToGbk(text))) return;
    for (const std::string& name : parser.GetMemberNames())
        take(CodePage::FromGbk(QByteArray::fromStdString(name)), JsonValueToCString(parser.GetValue(name)));
}

}  // namespace

QMap<QString, QString> CAppUtility::ParseJsonObjectToMap(const QString& text) {
    QMap<QString, QString> members;
    ForEachMember(text, [&](const QString& name, const QString& value) {
        // Names that differ in bytes could decode to the same text; the first one then stays.
        if (!members.contains(name)) members.insert(name, value);
    });
    return members;
}

// Values are appended without clearing the list, so names and values share indexes only if the
// caller passes it empty.
QStringList CAppUtility::ParseJsonObjectToPairs(QStringList& values, const QString& text) {
    QStringList names;
    ForEachMember(text, [&](const QString& name, const QString& value) {
        names.append(name);
        values.append(value);
    });
    return names;
}

bool CAppUtility::IsOnline() {
    // Forced offline is tested first, so it also wins over a loopback service, which otherwise
    // counts as online without an external interface.
    if (NetworkState::IsForcedOffline()) return false;
    return NetworkState::IsLoopbackUrl(GetServiceRoot()) || NetworkState::HasExternalInterfaceUp();
}

bool CAppUtility::IsMobileNumber(const QString& text, QString& message) {
    static const std::regex pattern("1[3-9][0-9]{9}");
    // The whole text must match: 11 digits, the second from 3 to 9, so "12800000000" fails. The
    // message is written only on failure.
    if (std::regex_match(text.toStdString(), pattern)) return true;
    message = QStringLiteral("手机号格式不正确");
    return false;
}
