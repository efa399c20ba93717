#pragma once

#include <QList>
#include <QString>

// The records of the configuration object's local settings and of the
// organisation's invoice settings. Plain value types: copies share nothing.

// The login key that the service gave one mobile number.
struct LoginKey {
    QString Mobile;
    QString Key;
};

// The remembered sign-in data.
struct LoginInfo {
    QString UserName;
    QString PassWord;
    int SaveUserName = 0;
    int SavePassWord = 0;
    int LoginState = 0;
    QList<LoginKey> LoginKeys;
};

struct ScanPara {
    int ShowScanUI = 0;
    int ImageFormat = 0;
    int ScannerFileType = 0;
    int Bright = 0;
    int Contrast = 0;
    int Resolution = 0;
    int FilterColor = 0;
    int Rotate = 0;
    int ImageInvert = 0;
    int TwoSidedScan = 0;
    int ManuscriptSize = 0;
    int AutoRotate = 0;
    int AutoScanImageRec = 0;
    int FilterBlankPage = 0;
    QString ImagePath;
};

// The organisation's invoice checks; each integer is the service's key of the
// same name. UserHeadCheck1/2 spell out its `userHeadCheck`.
struct InvoiceSetupInfo {
    int disHead = 0;
    int openOrgBlacklist = 0;
    int openGoodsBlacklist = 0;
    int redChapterDetection = 0;
    int repeatEntry = 0;
    int openCheckLaw = 0;
    int CrossYearCheckOn = 0;  // 1 when checkCrossYear is not empty
    QString checkCrossYear;
    int falsePrint = 0;
    int remarksCheck = 0;
    int addrAndBankCheck = 0;
    int saleInv = 0;
    int crossOrg = 0;
    int UserHeadCheck1 = 0;
    int UserHeadCheck2 = 0;
    int setId = 0;
};

struct PushSetupInfo {
    int openPush = 0;
    int imgPush = 0;
    QString pushLink;
};

struct CustomFieldSetupInfo {
    int openMome = 0;  // non-zero: custom fields are on
    QString mome;      // JSON object text: custom-field key → caption
};
