#pragma once

#include <QString>

#include <cstdint>

// The utility object: a little process-wide state (update download, screen
// scale, the invoice sort in progress, approval switches, the service clock)
// and stateless operations on folders, files, times, texts and code pages.
// It has no lock: members are plain values written by the user-interface
// thread, readers on workers see whatever was last stored.
class CAppUtility {
public:
    CAppUtility() = default;
    CAppUtility(const CAppUtility&) = delete;
    CAppUtility& operator=(const CAppUtility&) = delete;

    // The screen scale factor (vertical dots per inch over 96); values below
    // 1.0 and NaN are ignored.
    double GetScale() const { return m_dScale; }
    void SetScale(double scale);

    QString m_strDownloadFolder;
    QString m_strUpdateVersion;
    QString m_strUpdateSizeMB;
    double m_dScale = 1.0;
    QString m_strSortKey;
    int32_t m_nSortOrder = 0;  // 0 descending, otherwise ascending
    int32_t m_nIsApprovedBy = 0;
    int32_t m_nApprovalProcess = 0;
    int32_t m_nTreasurerBillAutoAdopt = 0;
    int64_t m_llServiceTimeMs = 0;  // 0: not fetched yet
    int32_t m_nClockAtFetch = 0;
};

extern CAppUtility g_AppUtility;
