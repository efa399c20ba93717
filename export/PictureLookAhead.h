#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <map>

// The invoice pictures an export fetches one after another, fetched a few
// invoices ahead on worker threads, so that the waits on the service overlap
// the export's pauses and page building instead of adding to them. Each
// download goes into a file of its own in a folder of the job kept for them;
// the export takes it under its own name only when it would have fetched the
// picture itself, so that the names it makes and the files it sees are those
// of a fetch made at that moment. Downloads still running when the
// look-ahead goes are waited for and their files removed.
class PictureLookAhead {
public:
    // The service's name of each invoice's picture, in the order the export
    // takes them; an empty name is never fetched. At most `depth` pictures
    // after the one being taken are fetched ahead; without a folder none is.
    PictureLookAhead(QString folder, QStringList remoteNames, int depth = 3);
    ~PictureLookAhead();
    PictureLookAhead(const PictureLookAhead&) = delete;
    PictureLookAhead& operator=(const PictureLookAhead&) = delete;

    // Picture `index` at the target, with the result that
    // g_ServiceClient.DownloadImg(target, name, true) gives; fetched now when
    // it was not fetched ahead into a file of the target's kind.
    int Take(int index, const QString& target);

private:
    struct Download {
        QString file;
        std::future<int> result;
    };

    void StartUpTo(int end);
    int DownloadNow(int index, const QString& target) const;
    static void Discard(Download& download);

    QString m_folder;
    QStringList m_names;
    int m_depth;
    int m_next = 0;  // the first picture not yet started
    std::map<int, Download> m_downloads;
};
