#pragma once

#include "StandInProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The local stand-in service for the tests of one executable. It starts on
// first use, on a free loopback port, and stops when the tests end.
class DevService {
public:
    static DevService& Instance();
    // The stand-in's script, relative to the source folder.
    static QString Script() { return QStringLiteral("devservice/server.py"); }

    // The service root, "http://127.0.0.1:<port>/" (ends in "/").
    QString RootUrl();
    // Forgets the log and the faults and reseeds the demo data.
    void Reset();
    // What the service received, oldest first; each entry's "receivedAt" is
    // the stand-in's steady clock in seconds when the request arrived.
    QJsonArray Log();
    // Fails the next call to the path: kind "code" (with code and message),
    // "http500", "notbase64" or "noreply"; or, kind "message", lets it answer
    // as usual but with the given code and message in place of its own. With
    // `after` the first that many calls pass and the one after them fails.
    void InjectFault(const QString& path, const QString& kind, int code = -1, const QString& msg = {},
                     int after = 0);
    // Answers the next call to the path with the value, coded as the service
    // codes its replies, in place of the handler's reply.
    void InjectReply(const QString& path, const QJsonValue& reply);
    // Replaces every incoming (purchase) invoice by `count` invoices of the
    // demo user (uid 1001) and the first company, numbered 1 to count; state 4
    // leaves them pending until the recognition clock passes their due time.
    void SeedPurchases(int count, int examineState = 2, const QStringList& numbers = {});
    // Replaces every ledger invoice by `count` invoices of the first company,
    // numbered 1 to count, that came into the ledger on 2024-04-01.
    void SeedLedger(int count);
    // Moves the recognition clock on, so that uploads waiting for recognition
    // come due without waiting.
    void AdvanceRecognitionClock(int seconds);
    // Replaces top-level members of the demo data until the next reset.
    void SetData(const QJsonObject& members);
    // Holds the next reply of the path back for the given time, then sends it;
    // the first `after` calls pass untouched.
    void InjectHold(const QString& path, int milliseconds, int after = 0);
    // The check codes "sent" by SMS since the last reset, oldest first: mobile,
    // tmpl, code and sid of each.
    QJsonArray SentSms();
    // Fixes the service clock at the time given in milliseconds since
    // 1970-01-01 UTC; the reset lets it run with the real time again.
    void SetClock(qint64 ms);
    // Keeps a file that /download/downloadImg serves by its name, scrambled
    // as stored pictures are when asked.
    void StoreFile(const QString& name, const QByteArray& bytes, bool scramble);
    // Every download of the stored name answers that many milliseconds late,
    // until the next reset.
    void DelayFile(const QString& name, int milliseconds);
    // Every download of the stored name waits until ReleaseFile (or the next
    // reset), so that a test knows the download is still running.
    void HoldFile(const QString& name);
    void ReleaseFile(const QString& name);

    void Stop();

private:
    DevService() = default;
    void Start();
    QByteArray Control(const QByteArray& method, const QString& name, const QByteArray& body = {});

    StandInProcess m_process;
};

// Stops the stand-ins when the tests end.
class DevServiceEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};
