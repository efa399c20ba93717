// Any bytes under any of the names the image model reads: the first byte picks
// the extension, the rest is the file.
#include <CRawImage.h>

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {"jpg", "tif", "png", "gif", "bmp", "j2k"};
    if (size < 1) return 0;
    const QString path = QDir::tempPath() + QString("/fuzz_image_load.%1").arg(kExtensions[data[0] % 6]);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    file.close();
    CRawImage image;
    if (image.Load(path) == 0) image.Rotate(nullptr, 1, 0);
    QFile::remove(path);
    return 0;
}
