#include "ProtectionKey.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace {

const QString kStoreService = QStringLiteral("BrantwellSys");
const QString kStoreKey = QStringLiteral("settings-protection-key");
const QString kKeyFileName = QStringLiteral("protection.key");
// A secret store that does not answer (a keyring waiting behind a prompt
// nobody sees, on a virtual screen) must not hold up the sign-in: after this
// it counts as absent for the rest of the run, and the key file serves.
constexpr int kStoreTimeoutMs = 2000;
std::atomic<bool> g_storeSilent{false};

struct JobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a secret-store job to its end and waits for it in a local event loop.
// The job deletes itself when it ends, also after the wait gave up.
template <typename Job>
JobResult RunJob(Job* job) {
    JobResult result;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&result, &loop, job] {
        result.finished = true;
        result.error = job->error();
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) result.data = job->binaryData();
        loop.quit();
    });
    QTimer::singleShot(kStoreTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!result.finished) loop.exec();
    if (!result.finished) g_storeSilent = true;
    return result;
}

bool ReadExactly(int fd, unsigned char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, bytes + done, size - done);
        if (count == 0 || (count < 0 && errno != EINTR)) return false;
        if (count > 0) done += static_cast<size_t>(count);
    }
    unsigned char more = 0;
    return ::read(fd, &more, 1) == 0;  // a longer file is no key of ours
}

bool WriteExactly(int fd, const unsigned char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = ::write(fd, bytes + done, size - done);
        if (count < 0 && errno != EINTR) return false;
        if (count > 0) done += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

ProtectionKey::~ProtectionKey() { sodium_memzero(m_bytes.data(), m_bytes.size()); }

QString ProtectionKey::KeyFilePath(const QString& keyFileFolder) {
    return keyFileFolder + QLatin1Char('/') + kKeyFileName;
}

bool ProtectionKey::Obtain(const QString& keyFileFolder) {
    if (sodium_init() < 0) return false;
    return FromSecretStore() || FromKeyFile(KeyFilePath(keyFileFolder));
}

bool ProtectionKey::FromSecretStore() {
    if (!QCoreApplication::instance() || g_storeSilent) return false;
    auto* read = new QKeychain::ReadPasswordJob(kStoreService);
    read->setKey(kStoreKey);
    JobResult found = RunJob(read);
    if (found.finished && found.error == QKeychain::NoError && static_cast<size_t>(found.data.size()) == kSize) {
        std::copy(found.data.cbegin(), found.data.cend(), m_bytes.begin());
        sodium_memzero(found.data.data(), static_cast<size_t>(found.data.size()));
        return true;
    }
    if (!found.finished || found.error != QKeychain::EntryNotFound) return false;

    randombytes_buf(m_bytes.data(), kSize);
    auto* write = new QKeychain::WritePasswordJob(kStoreService);
    write->setKey(kStoreKey);
    write->setBinaryData(QByteArray(reinterpret_cast<const char*>(m_bytes.data()), kSize));
    const JobResult stored = RunJob(write);
    return stored.finished && stored.error == QKeychain::NoError;
}

bool ProtectionKey::FromKeyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int existing = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (existing >= 0) {
            const bool read = ReadExactly(existing, m_bytes.data(), kSize);
            ::close(existing);
            return read;
        }
        if (errno != ENOENT) return false;

        const int created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (created < 0) {
            if (errno == EEXIST) continue;  // another process made it first: use theirs
            return false;
        }
        randombytes_buf(m_bytes.data(), kSize);
        const bool written = WriteExactly(created, m_bytes.data(), kSize) && ::fsync(created) == 0;
        ::close(created);
        if (!written) ::unlink(name.constData());
        return written;
    }
    return false;
}
