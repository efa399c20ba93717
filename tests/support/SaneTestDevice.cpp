/*
 * Writes the two configuration files SANE reads and sets the environment variables that point to
 * them and admit the device. The folder and its variable are set up once, on first use, and later
 * calls rewrite the files in it.
 */
#include "SaneTestDevice.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr char kAdmittedModelsSetting[] = "BW_EXTRA_SCANNER_MODELS";

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

namespace SaneTestDevice {

QString ConfigFolder() {
    static const QTemporaryDir folder;
    // Initialised once, after the folder it names; if the variable cannot be set, the empty path
    // makes Configure return false.
    static const bool named = qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
    return named ? folder.path() : QString();
}

const Settings& SmallPages() {
    static const Settings pages = {
        {"number_of_devices", "1"}, {"mode", "Gray"},  {"depth", "8"},    {"resolution", "75.0"},
        {"test-picture", "\"Solid black\""},           {"read-status-code", "\"Default\""},
        {"tl_x", "0.0"},            {"tl_y", "0.0"},   {"br_x", "20.0"},  {"br_y", "20.0"},
    };
    return pages;
}

bool Configure(const Settings& settings) {
    QByteArray conf;
    for (const auto& [key, value] : settings) conf += key + ' ' + value + '\n';
    const QString folder = ConfigFolder();
    return !folder.isEmpty() && WriteText(folder + "/dll.conf", "test\n") && WriteText(folder + "/test.conf", conf);
}

// The variable holds for the whole process, so later tests see it too until Withdraw.
void Admit() { qputenv(kAdmittedModelsSetting, kName); }

void Withdraw() { qunsetenv(kAdmittedModelsSetting); }

}  // namespace SaneTestDevice
