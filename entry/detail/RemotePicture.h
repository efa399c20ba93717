#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QObject;

// The rules of the service's remote picture names, shared by every view
// that downloads an invoice's picture: a plain picture name, a PDF name, or
// an OFD pair (the document's name, ".ofd," and the name of the picture the
// service rendered from it).
namespace RemotePicture {

// The last three characters, in any case, are "pdf".
bool EndsInPdf(const QString& name);
// The path with its last three characters replaced by the extension.
QString WithExtension(const QString& path, const char* extension);

struct Download {
    QString remoteName;
    QString localPath;
};
// What to ask for and where to keep it, given a local ".jpg" path: a PDF is
// kept under the path ending in "pdf"; of an OFD pair only the picture after
// the first ".ofd," is asked for.
Download DownloadOf(const QString& imgPath, const QString& localJpg);

// Renders the page of the PDF into the picture, which is deleted first so
// that a failed render leaves no picture of an earlier download.
void RenderPdfPage(const QString& pdf, const QString& picture, int page, int& pageCount);
// Page 1 of the downloaded PDF rendered beside it under the ".jpg" name,
// the PDF deleted; returns the picture's path.
QString FirstPageInPlaceOf(const QString& pdf);

// The preview rule of the print choice and of the form's invoice list: a PDF
// is kept under the path ending in "pdf", and of an OFD pair only the
// picture after the first ".ofd," is asked for, whatever its kind.
Download PreviewDownloadOf(const QString& imgPath, const QString& localJpg);
// The picture that ships beside the program for a failed download.
QString FailedDownloadPicture();
// The picture to show once a preview download ended with the result: the
// failure picture after a failure, a PDF's first page in place of the PDF,
// else the file itself.
QString PreviewPictureOf(const QString& localPath, int result);
// Every page of the downloaded PDF rendered beside it, page 1 under the
// ".jpg" name and page p under "<name>_副<p - 1>.jpg", the PDF deleted; the
// pictures in page order.
QStringList PagesInPlaceOf(const QString& pdf);

// Downloads the remote name (unscrambled) into the local path and, unless it
// was asked to stop meanwhile, posts the message to the window with the
// serial (wParam) and the download's result (lParam). It never waits for the
// window.
void DownloadAndReport(const std::stop_token& stop, QObject* window, unsigned message, quint64 serial,
                       const Download& download);

// The preview downloads of one window: each start supersedes the download
// before it, whose report is dropped, and every download reports by posting
// the message (wParam its serial, lParam the download's result) to the
// window. No download outlives the object: the destructor asks them to stop
// reporting and waits for them.
class PreviewWorkers {
public:
    PreviewWorkers(QObject* window, unsigned message);
    ~PreviewWorkers();
    PreviewWorkers(const PreviewWorkers&) = delete;
    PreviewWorkers& operator=(const PreviewWorkers&) = delete;

    // The picture's download, by the rule, into a preview file of the
    // temporary folder named by the current time (a ".jpg" name, which the
    // rule may turn into ".pdf"); the local path. The pause after it keeps
    // the next preview file's name apart.
    using Rule = Download (*)(const QString& imgPath, const QString& localJpg);
    QString StartPreview(const QString& imgPath, Rule rule);
    // Whether the serial is that of the newest download; older reports are
    // to be ignored.
    bool IsCurrent(quint64 serial) const { return serial == m_nSerial; }
    // The running download's report is dropped from now on, as if a newer
    // download had started.
    void Supersede() { ++m_nSerial; }
    // Workers whose threads have not been joined yet: finished ones are
    // joined when the next download starts, so one per selection does not
    // pile up while the window lives.
    std::size_t WorkerCount() const { return m_workers.size(); }
    // Downloads that have not yet posted their report.
    std::size_t RunningCount() const;

private:
    // Downloads the remote name (unscrambled) into the local path on a
    // worker of its own; the serial its report will carry.
    quint64 Start(const Download& download);

    QObject* m_pWindow;
    unsigned m_nMessage;
    quint64 m_nSerial = 0;
    struct Worker {
        std::shared_ptr<std::atomic_bool> finished;
        std::jthread thread;
    };
    std::vector<Worker> m_workers;
};

}  // namespace RemotePicture
