#include "IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The file as lines without their line ends; what is needed to write it back
// in the form it came in.
struct IniText {
    QStringList lines;
    QString lineEnd = QStringLiteral("\r\n");
    bool hasBom = false;
};

// Where a section and a key stand in the lines (-1: not there). `insertAt` is
// the line after the section's last non-blank line, where a new key goes.
struct IniLocation {
    int sectionLine = -1;
    int keyLine = -1;
    int insertAt = -1;
};

int ReadFileBytes(const QString& path, QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[4096];
    int error = 0;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
        } else if (count == 0 || errno != EINTR) {
            error = count == 0 ? 0 : errno;
            break;
        }
    }
    ::close(fd);
    return error;
}

int WriteFileBytes(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count >= 0) {
            written += count;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

IniText ParseText(QByteArray bytes) {
    IniText text;
    if (bytes.startsWith(kUtf8Bom)) {
        text.hasBom = true;
        bytes.remove(0, kUtf8Bom.size());
    }
    if (bytes.isEmpty()) return text;
    if (!bytes.contains("\r\n") && bytes.contains('\n')) text.lineEnd = QStringLiteral("\n");
    text.lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (text.lines.last().isEmpty()) text.lines.removeLast();  // the end of the last line
    for (QString& line : text.lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    return text;
}

QByteArray FormatText(const IniText& text) {
    QByteArray bytes = text.hasBom ? kUtf8Bom : QByteArray();
    for (const QString& line : text.lines) bytes += (line + text.lineEnd).toUtf8();
    return bytes;
}

std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// The key of a "key=value" line; nothing for comments and other lines.
std::optional<QString> KeyName(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.trimmed().startsWith(QLatin1Char(';'))) return std::nullopt;
    return line.left(equals).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

IniLocation Locate(const QStringList& lines, const QString& section, const QString& key) {
    IniLocation location;
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionName(lines[i]);
        if (location.sectionLine < 0) {
            if (name && SameName(*name, section)) location.sectionLine = location.insertAt = i;
            continue;
        }
        if (name) break;  // the next section begins
        if (!lines[i].trimmed().isEmpty()) location.insertAt = i;
        const std::optional<QString> lineKey = KeyName(lines[i]);
        if (lineKey && SameName(*lineKey, key)) {
            location.keyLine = i;
            break;
        }
    }
    if (location.insertAt >= 0) ++location.insertAt;
    return location;
}

QString ValueOf(const QString& line) {
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
    return quoted ? value.mid(1, value.size() - 2) : value;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultText,
                            int bufferChars) const {
    QByteArray bytes;
    QString value = defaultText;
    if (ReadFileBytes(m_path, bytes) == 0) {
        const QStringList lines = ParseText(bytes).lines;
        const IniLocation location = Locate(lines, section, key);
        if (location.keyLine >= 0) value = ValueOf(lines[location.keyLine]);
    }
    return value.left(qMax(bufferChars - 1, 0));
}

int IniFile::WriteString(const QString& section, const QString& key, const QString& value) const {
    QByteArray bytes;
    const int readError = ReadFileBytes(m_path, bytes);
    if (readError != 0 && readError != ENOENT) return readError;
    IniText text = ParseText(bytes);
    const IniLocation location = Locate(text.lines, section, key);
    const QString line = key + QLatin1Char('=') + value;
    if (location.keyLine >= 0) {
        text.lines[location.keyLine] = line;
    } else if (location.sectionLine >= 0) {
        text.lines.insert(location.insertAt, line);
    } else {
        text.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
    return WriteFileBytes(m_path, FormatText(text));
}
