#pragma once

#include <InvoicePictures.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// A folder that stands for the program folder while it lives, with the
// pictures a test puts below its Images/MainFrame.
class PictureFolder {
public:
    PictureFolder() {
        QDir(m_folder.path()).mkpath(QStringLiteral("Images/MainFrame"));
        SetInvoicePictureFolderForTest(m_folder.path() + QLatin1Char('/'));
    }
    ~PictureFolder() { SetInvoicePictureFolderForTest(QString()); }

    bool Put(const QString& name, QSize size, QRgb colour) const {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(colour);
        return picture.save(PathOf(name), "PNG");
    }
    bool Remove(const QString& name) const { return QFile::remove(PathOf(name)); }
    QString PathOf(const QString& name) const { return m_folder.filePath(QStringLiteral("Images/MainFrame/") + name); }

private:
    QTemporaryDir m_folder;
};
