#pragma once

#include "AddUserResult.h"
#include "CHttpsCommon.h"

#include <ApprovalRecords.h>
#include <FieldRecords.h>
#include <GuardedValue.h>
#include <InvoiceInfo.h>
#include <OrgRecords.h>
#include <ReimburseBillInfo.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>

class CJsonParser;

// The fifteen texts that a save of parts of a form sends; the callers fill
// only the values they change and leave the others empty.
struct SubsidyUpdate {
    QString billInfo;  // JSON text: the summary, or only its "subsidy"
    QString totalAcount;
    QString totalAcountCn;
    QString invId;
    QString allopatry;  // JSON text: the travel lines of invoice invId
    QString invInfo;    // JSON text: the edited fields of invoice invId
    QString subsidy;    // the trip reason
    QString openingBank;
    QString accountNo;
    QString payee;
    QString otherInfo;
    QString invoiceType;
    QString trueAmount;
    QString cause;
    QString costtype;
};

// An invoice field key to a sort direction, as CAppUtility::SortInvoices takes it.
using InvoiceSortMap = QMap<QString, int>;

// The filter of one page of the invoice ledger. Apart from the company every
// value is sent as the caller wrote it; an empty text filters nothing.
struct InvoiceLedgerFilter {
    int orgId = 0;
    QString year;
    QString month;
    QString day;
    QString name;  // who entered the invoices
    QString billingDate;
    QString invoiceType;
    QString inputType;
    QString collectionType;
    QString invoiceCode;
    QString invoiceNumber;
    QString amountTax;     // lower bound of the amount
    QString endamountTax;  // upper bound of the amount
    QString salesName;
    QString purchaserName;
    QString commodityName;
    QString buySale;
    QString fieldKey;  // a custom query field and its value
    QString fieldValue;
    QString page;
    QString length;
    QString veragainState;
    QString inputTime;
    QString orderBy;
    QString sortType;
};

// The client of the hosted service: one method per service call over one
// request transport. Every request has its own connection; the object may be
// used from any thread.
class CServiceClient {
public:
    CServiceClient();
    ~CServiceClient();
    CServiceClient(const CServiceClient&) = delete;
    CServiceClient& operator=(const CServiceClient&) = delete;

    // Posts the form body (sent as code page 936 bytes) and returns the reply
    // as code page 936 text. Never fails on its own: a missing network, an
    // address that does not split and a broken transfer come back as small
    // JSON replies with the code -100 or -101; an address that is neither
    // http nor https gives the empty text. With decode set the reply is
    // taken as coded (base64 with "*" and "-"), otherwise as UTF-8 text.
    QByteArray PostRequest(const QString& address, const QString& body, int receiveTimeoutMs, bool decode);

    // The value coding of request bodies: decimal text or UTF-8, then base64
    // with "+" sent as "*" and "/" as "-".
    static QByteArray IntToText(int32_t value);
    static QByteArray ToUtf8(const QString& text);
    static QString MakeUrlSafe(const QByteArray& base64);

    // Sign-in and account calls. Each returns the reply's code, or -1 when
    // the reply does not parse; the message is stored whatever the code.
    int Login(const QString& mobile, const QString& password, UserInfo& user, int platform, QString& message);
    int Logout(int uid);  // 1 signed out, 0 refused, -1 unreadable reply
    int ChangePwd(const QString& mobile, const QString& password, const QString& newpass, QString& message);
    int Register(const QString& mobile, const QString& password, const QString& email, QString& message);
    // The code goes out as typed, leading zeros kept.
    int ForgetPass(const QString& code, const QString& mobile, const QString& password, const QString& sid,
                   QString& message);
    int GetMobileCode(const QString& mobile, const QString& tmpl, QString& sessionId, QString& message);
    int CheckCode(const QString& mobile, const QString& code, const QString& sid, QString& orgName, QString& name,
                  QString& email, QString& message);
    int UpdateOneInfo(const QString& uid, const QString& openingBank, const QString& accountNo, const QString& payee,
                      const QString& email, QString& message);
    int UpdateMobile(int uid, const QString& oldMobile, const QString& mobile, const QString& code, const QString& sid,
                     QString& message);
    int AdminRegister(const QString& orgName, const QString& dutyNo, const QString& address, const QString& orgMobile,
                      const QString& openingBank, const QString& accountNo, const QString& email,
                      const QString& userPhone, const QString& mobileCode, const QString& sessionId,
                      const QString& userName, const QString& passwd, QString& message);
    int GetAdminMobileCode(const QString& userPhone, QString& sessionId, QString& message);

    // Users, companies and departments. Lists marked "appended" are not
    // emptied first; the others are emptied before the request.
    int GetUsers(const QString& orgId, int page, int length, const QString& userRole, const QString& name,
                 QList<UserInfo>& users);  // appended; -1 without request for no orgId or page/length below 1
    int GetUserInfo(int uid, UserInfo& user);  // quota pairs appended
    int UpdateUser(UserInfo user, UserInfo& updatedUser, const QList<int>& addOrgIds, const QList<int>& delOrgIds,
                   QString& message);
    // One list of company ids per user; -1 without request for no users or
    // too few id lists. The result is appended to.
    int AddUser(QList<UserInfo> users, const QList<QList<int>>& addOrgIds, AddUserResult& result, QString& message);
    int DeleteUser(int uid);
    int GetQuotakey(int orgId, QStringList& feeNames, QString& message);
    QList<DepartmentInfo> GetDepartments(int orgId);  // empty on any failure
    int QueryDepartments(int orgId, QList<DepartmentInfo>& departments);
    int GetOrganizations(int orgId, QList<OrgInfo>& companies);
    int GetUsersAll(int orgId, QList<UserInfo>& users);
    // uid → the companies in that user's charge; merged into, so a second
    // call lists the same companies again.
    int GetOrgFinance(QMap<int, QList<int>>& orgFinance, QString& message);

    // Companies and the company's invoice settings.
    QList<OrgInfo> SelOrgSetups(int orgId, int uid);  // empty on any failure
    int SaveOrgSetups(OrgInfo& org, int uid, QString& message);  // org.orgId receives the new id
    int UpdOrgSetups(OrgInfo org, int uid, QString& message);
    int DelOrgSetups(int uid, int orgId, int setId, QString& message);
    int SelInvoiceSetups(int orgId);  // fills the settings members of g_AppConfig
    int UpdVerInvoiceSetups(int setId, int uid, int disHead, int openOrgBlacklist, int openGoodsBlacklist,
                            int redChapterDetection, int repeatEntry, int openCheckLaw, const QString& checkCrossYear,
                            int falsePrint, int remarksCheck, int addrAndBankCheck, int saleInv, int crossOrg,
                            int personalTitleCheck, int nameTitleCheck, QString& message);
    int UpdInputInvoiceSetups(int setId, int uid, int openVersuccessClear, int openVererrorAgain, int payeeSwitch,
                              int subsidyTicket, int returnVoucher, QString& message);
    int UpdOrgBlacklist(int setId, int uid, QStringList names, QString& message);
    int UpdGoodsBlacklist(int setId, int uid, QStringList names, QString& message);
    int UpdFeeTypelist(int setId, int uid, const QString& feeTypelist, QString& message);
    int UpdateFeeType(int uid, const QString& oldName, const QString& newName);
    int AddBlacklistModel(int uploadType, const QString& blackOrgName, QString& message);
    int SetPushDate(int setId, int uid, int openPush, const QString& pushLink, int imgPush, QString& message);

    // Form templates, custom fields and the common tables.
    int GetBillTemplate(QList<BillTemplate>& templates, QString& message);  // emptied even when the call fails
    int UpdateBillTemplate(const QString& name, int reimbursementType, int id, int hasCode, int payeeSwitch,
                           int subsidyTicket, int approvalSignature, QString& message);  // id -1: a new template
    int DelBillTemplate(int id, QString& message);
    int UpdateExtendColumn(int setId, const QString& extendColumn, QString& message);
    int SetMome(int setId, int openMome, const QString& mome, QString& message);
    int GetMomeNum(int setId, QString& key);
    int GetDeduct(QString& message);  // appends to g_AppConfig.DeductRules
    int GetTaxRate(QList<TaxRateItem>& taxRates, QString& message);  // also fills g_AppConfig.TaxFields
    int SaveScanInfo(const QString& orgId, const QString& scanModel, const QString& scanSerial);

    // Export templates and the versioned field dictionaries. Template kinds:
    // "0" all, "1" column templates, "2" file-naming templates.
    int DelTemplate(const QString& uid, const QString& orgId, const QString& id, QString& message);
    int UpdateExpTemplate(const QString& uid, const QString& orgId, const QString& id, const QString& isWhat,
                          const QString& name, const QString& invTypeList, const QString& templateText,
                          int isByGoodsExport, const QString& exportRules, QString& message);
    int GetTemplate(const QString& orgId, const QString& isWhat, QList<ExportTemplate>& columnTemplates,
                    QList<ExportTemplate>& namingTemplates, QString& message);  // both appended
    int GetInvoiceField(const QString& version, QList<InvoiceTypeFields>& types, QString& serviceVersion);
    int GetAnnexField(const QString& version, QList<InvoiceTypeFields>& types, QString& serviceVersion);
    int GetTitle(const QString& version, QList<TitleFieldInfo>& columns, QString& serviceVersion);


    // Calls of the application shell; none sends keys. GetCustomQuery
    // rebuilds g_AppConfig.CustomQueryFields, emptying it first; the others
    // change their out-values only as each describes.
    int GetCustomQuery(QString& message);
    // On code 0: each switch 1 or 0.
    int ApprovalStatus(int32_t& approvalProcess, int32_t& treasurerBillAutoAdopt, QString& message);
    // Whatever the code: whether approvals wait for the signed-in approver.
    int RedSpot(bool& waiting, QString& message);
    // Only on code 0 with "成功": whether forms wait for review.
    int HasWait(bool& waiting, QString& message);

    // Invoice queries. Lists are emptied only when a reply fills them.
    int InvoiceDetail(int invId, InvoiceInfo& invoice, QString& message);
    int GetInvoices(const InvoiceLedgerFilter& filter, QList<InvoiceInfo>& invoices, int& total, int& totalPage,
                    int& page);
    // The same with the reply's message.
    int GetInvoices(const InvoiceLedgerFilter& filter, QList<InvoiceInfo>& invoices, int& total, int& totalPage,
                    int& page, QString& message);
    int GetPur(int orgId, int uid, int setId, const QString& examineState, const QString& collectionType, int page,
               int length, QList<InvoiceInfo>& invoices, int& total, int& totalPage, QString& message);
    int GetInvoicePurById(const QString& ids, QList<InvoiceInfo>& invoices, QString& message);
    int GetAnnex(int uid, QList<InvoiceInfo>& annexes, QString& message);
    // A copy of the list in which every attachment record stands right behind
    // the first invoice that lists it in its annexid.
    static QList<InvoiceInfo> OrderInvoicesWithAnnexes(QList<InvoiceInfo> invoices);
    // The displayable fields of an invoice object from its "val", in the order
    // of the configured field list of its invoice type.
    static QList<FieldItem> ParseInvoiceFields(const Json::Value& invoice);

    // Scan-and-compare review of a form's paper invoices. GetInvoiceScan
    // clears allBatchesArrived when a batch number has no row yet, and hands
    // back only rows that are not repeats.
    int GetInvoiceScan(int bid, QList<ScanCheckRow>& rows, int& allBatchesArrived, const QStringList& batchNos);
    int UpdateInvoiceScan(const ScanCheckRow& row, QString& message);
    int DeleteScan(const QString& scanIds, QString& message, const QString& bid);

    // Verification by key fields or typed values, cleared check warnings and
    // automatic association, for incoming invoices and form invoices.
    int VerInvoicePur(int uid, int invId, int invoiceType, int collectionType, InvoiceKeyFields keyFields, int orgId,
                      QString& message);
    int VerInvoiceReimb(int uid, int invId, const QString& invoiceCode, const QString& invoiceNumber,
                        const QString& billingDate, const QString& totalAmount, const QString& checkCode,
                        int collectionType, int invoiceType, const QString& trueAmount, const QString& cause, int bid,
                        QString& message);
    int OtherInvoicePur(int uid, int invId, int invoiceType, int collectionType, const QString& billingDate,
                        const QString& amountTax, const QString& val, int orgId, QString& message);
    int OtherInvoiceReimb(int bid, int uid, int invId, int invoiceType, int collectionType, const QString& billingDate,
                          const QString& amountTax, const QString& val, const QString& trueAmount,
                          const QString& cause, QString& message);
    int IgnorePurWarning(int uid, int invId, const QString& warnFlag, QList<CheckItem>& checks, QString& message);
    int IgnoreReimWarning(int uid, int invId, const QString& warnFlag, QList<CheckItem>& checks, QString& message);
    int AutobindPur(int uid, QString& dataOrMessage);
    int AutobindReim(int bid, QString& message);

    // Commands on incoming invoices; ids travel joined with ",".
    int PutIn(const QString& invIds, int orgId, QString& message);
    int DeletePur(const QString& invIds, QString& message);
    int UpdateOrgId(const QString& purIds, int orgId, QString& message);
    int PurDataPush(const QString& invoiceIds, int isAsync, QString& message);
    int PushDataProcess(int& notOverNum, QList<int>& overIdList, QString& message);
    // kind 1 incoming invoice, 2 ledger invoice, 3 form invoice. Answers
    // kCustomFieldsChanged when the organisation's custom fields changed since
    // the caller loaded them.
    static constexpr int kCustomFieldsChanged = -20021;
    int UpdateMome(int invId, const QString& mome, int kind, QString& message);
    // inputType "1" incoming invoice, "2" ledger invoice, "0" form invoice.
    int ChangeAngle(const QString& invId, const QString& angle, const QString& inputType);

    // Commands on ledger invoices; the ids travel joined with ",". Deletes
    // need the code and session that CheckMobileCode accepted.
    int VerInvoicesMgt(const QList<int>& invIds, int orgId, QString& message);
    int InvoicePushData(const QList<int>& invIds, int isAsync, QString& message);
    int GetMobile(int orgId, QString& phone, QString& message);
    int GetInvMobileCode(int uid, const QString& phone, QString& session, QString& message);
    // The seconds are the reply's "data" whatever its code.
    int CheckMobileCode(const QString& session, const QString& mobileCode, int& seconds, QString& message);
    int DeleteInvoices(int uid, const QList<int>& invIds, const QString& mobileCode, const QString& session,
                       QString& message);
    int DelInvByTimenode(int uid, int orgId, const QString& year, const QString& month, const QString& day,
                         const QString& mobileCode, const QString& session, QString& message);
    // The rows go by label; they are replaced only on code 0.
    int GetInvToReimbill(int invId, int& bid, QString& billName, QString& userName, QMap<QString, QString>& rows,
                         QString& message);

    // Uploads of invoice pictures, scanned pages and attachments, each file
    // as a scrambled copy. They make no network check: without a network the
    // transfer fails and the result is -1. Attachment uploads hand back the
    // message only for a failure, the scanned page never.
    int InputInvoicePur(const QString& filePath, const QString& origFileName, int uid, int collectionType,
                        const QString& inputTime, int orgId, QString& message);
    int InputInvoiceReimb(const QString& filePath, const QString& origFileName, int uid, int collectionType, int bid,
                          const QString& inputTime, QString& message);
    int AddAnnex(int uid, int invId, const QStringList& files, const QString& origFileNames, QString& message);
    int UploadPurAnnex(int uid, int invId, int orgId, const QStringList& files, const QString& origFileNames,
                       QString& message);
    int UploadReimAnnex(int uid, int bid, const QStringList& files, const QString& origFileNames, QString& message);
    int InputInvoiceScan(const QString& filePath, int uid, int bid, const QString& batchNo);

    // The service's clock: its time text (milliseconds since 1970-01-01 UTC)
    // and the process clock halfway through the request, both set only on
    // success. The reply's code, or -1 when it does not parse.
    int GetTime(QString& timeText, int64_t& midClock);

    // Uploads with the text fields (each coded like a request value, sent in
    // list order) to the service path as a multipart post: one file as the
    // part "file", or a list of files as the part "files". Each file travels
    // as a scrambled copy made in the private temporary folder and named
    // "<name>_Mi<extension>" on the wire. Returns the reply body as it came,
    // up to a first zero byte; empty when nothing could be sent or the
    // transfer failed.
    using UploadTexts = QList<std::pair<QByteArray, QString>>;
    QByteArray UploadOneFile(const QString& path, const UploadTexts& fields, const QString& file);
    QByteArray UploadFiles(const QString& path, const UploadTexts& fields, const QStringList& files);

    // File downloads. DownloadImg fetches a stored file by its remote name,
    // unscrambles it on request and re-saves bitmaps, PNG and little-endian
    // TIFF files in the format the target's extension names: 0 when the
    // service answered 200 (the target then holds the file, unless the body
    // was empty), else -1 (the target stays as it was for any other status,
    // and is deleted when the transfer broke).
    int DownloadImg(const QString& target, const QString& remoteName, bool unscramble);
    // The templates are written to the target only for status 200. -1 when
    // the address does not split, else 0; DownloadBlacklistModel also gives
    // -1, with its message, when the connection fails.
    int DownloadInvoiceTemplate(const QString& target);
    int DownloadBlacklistModel(const QString& target, int kind, QString& message);  // kind 1 companies, 2 goods
    int PushDemoDownload(const QString& target);
    int DownloadExcelTemplateDynamic(const QString& target, int platform, int setId);

    // The update service.
    static QString GetClientVersion();
    // The version reply ("V2.0.5.3_1#25"); empty when no answer came; "Http
    // Connection error!" when the request could not even be set up.
    QString QueryUpdateVersion(const QString& version);
    // A header line naming the versions, then the release notes, in lines
    // ended by carriage return and line feed.
    QString GetUpdateText();
    static void FormatUpdateText(const QString& text, QString& formatted);
    // Writes the installer to the target, stopping after the piece being
    // written once m_bCancelDownload is set. True only when the whole
    // installer arrived: status 200, not cancelled, the announced length
    // received and written.
    bool DownloadSetup(const QString& target);
    // Whether the offered dotted version is newer than the current one,
    // compared number by number (2.0.10.0 is older than 2.1.0.0); a missing,
    // empty or non-digit number reads as 0.
    static bool IsNewerVersion(const QString& offered, const QString& current);

    // The multipart upload; stateless, shared by all upload workers.
    CHttpsCommon m_HttpsCommon;
    // Form queries. The invoice lists hand back attachments (type 101) behind
    // the invoice that lists them; a form's own list and "shown" leave out
    // the attachments that are bound to an invoice.
    int GetReimByBid(int bid, ReimburseBillInfo& form, QList<InvoiceInfo>& invoices, const InvoiceSortMap& sort);
    // The same with the reply's message; an unreadable reply leaves it as it was.
    int GetReimByBid(int bid, ReimburseBillInfo& form, QList<InvoiceInfo>& invoices, const InvoiceSortMap& sort,
                     QString& message);
    // filter: 0 all, 1 failed checks, 2 verified, 3 manual review, 4 suspected;
    // invoices of examine state 4 pass every filter. On a failure "shown" is
    // rebuilt from "all" as the caller gave it.
    int GetReim(int bid, int filter, QList<InvoiceInfo>& shown, QList<InvoiceInfo>& all, QString& msg,
                const InvoiceSortMap& sort);
    int GetMyBill(int uid, const QString& year, const QString& month, QList<ReimburseBillInfo>& forms);  // appended
    int GetMyBillByBillName(int uid, const QString& billName, QList<BillGroup>& groups, QString& msg);  // appended
    // The form's invoices are appended to form.invoices.
    int GetReimByUser(int uid, int setId, ReimburseBillInfo& form);

    // Form commands. JSON texts ("billInfo", "allopatry", "invInfo") are sent
    // as the caller built them.
    int GetBarcode(int orgId, QString& barcode, QString& message);  // the barcode whenever the reply has "data"
    int CreatedBill(int uid, const QString& userName, int orgId, const QString& department, int subId,
                    const QString& subName, const QString& billName, int reimbursementType, const QString& year,
                    const QString& month, int& bid, const QString& barcode, int billTypeId, QString& message);
    int JumpBill(int bid, int uid, const QString& userName, const QString& department, int orgId,
                 const QString& billName, int reimbursementType, const QString& invIds, const QString& year,
                 const QString& month, int delflag, const QString& barcode, int billTypeId, QString& message);
    int GetFeeType(int setId, QStringList& feeTypes, QString& message);  // appended
    int UpdateSubsidy(int bid, const SubsidyUpdate& values);  // the code only
    int UpdateReimb(int reimbId, const QString& trueAmount, const QString& cause, const QString& costtype,
                    QString& message);
    int DeleteReim(const QString& invIds, QString& message);
    int SubmitBill(int bid, int invSum, const QString& billInfo, const QString& totalAcount,
                   const QString& totalAcountCn, const QString& subsidy, const QString& openingBank,
                   const QString& accountNo, const QString& payee, const QString& otherInfo, QString& message);
    int RollbackReimb(int bid, QString& message);
    int DeleteBill(int bid, QString& message);

    // Attachment records. The two look-ups empty both name lists after every
    // readable reply and fill them in parallel: the remote picture names and
    // the names to save them under; with "original" set, the names of the
    // files as uploaded. SelPurAnnex mode 1 looks the records up by id.
    int SelReimAnnex(const QString& annexIds, QStringList& imgPaths, QStringList& fileNames, QString& message,
                     int original);
    int SelPurAnnex(const QString& ids, QStringList& imgPaths, QStringList& fileNames, QString& message,
                    int original, int mode);
    int UpdatePurAnnex(const QString& invId, const QString& annexIds, QString& message);
    int UpdReimAnnex(const QString& invId, const QString& annexIds, QString& message);
    int DeletePurAnnex(const QString& annexId, QString& message);
    int DeleteReimAnnex(const QString& annexId, QString& message);
    int DeleteInvAnnex(int invId, const QString& annexId, QString& message);

    // The finance review of forms.
    int DoPass(int bid, int operatorId, const QString& operatorName, int examineType, QString& message);
    int DoReject(int bid, const QString& invoInfo, const QString& errorInfo, int operatorId,
                 const QString& operatorName, int examineType, QString& message);
    int DeApprove(int bid, int operatorId, const QString& operatorName, QString& message);
    int UpdateBillVoucherNo(int bid, const QString& voucherNo, QString& message);
    int Creatpdf(int bid, QString& pdfPath, QString& message);  // pdfPath set on code 0
    // The job key is emptied first and set on code 0 when isAsync is not 0.
    int PushDate(int bid, int isAsync, QString& jobKey, QString& message);
    int ReimbillPushProcess(const QString& jobKey, bool& done, QString& message);  // done false unless code 0

    // Approval. The four queries read "data" whatever the code; no call
    // empties its list.
    int GetApprovalTimeNode(QList<ApprovalTimeNode>& months, const QString& billName, QString& message);
    int GetMyApprovalData(const QString& billSubMonth, const QString& billName, const QString& reimUserName,
                          int approvalStatus, const QString& subTime, int length, int& page, int& total,
                          int& totalPage, QList<ApprovalBillRow>& rows, QString& message);
    int GetInvoiceStatus(int bid, int& status, QString& message);  // 1 waiting for me, 2 passed by me
    int ApprovalDetailInfo(int bid, QList<InvoiceEvent>& events, QString& message);
    int Agree(int bid, const QString& comment, QString& message);
    int Refuse(int bid, const QString& reason, QString& message);
    int SetLeaderIdAndlevel(const QList<int>& userIds, int newUid, int oldUid, int leaderId, int level,
                            QString& message);
    // For the organisation settings of g_AppConfig.
    int StartApproval(int status, int treasurerBillAutoAdopt, QString& message);
    int UsersPool(QList<std::shared_ptr<CTreeUserData>>& users, QString& message);  // appended on code 0

    // Time trees: company id to its month nodes, in the reply's order.
    int GetSysTimeNode(int orgId, QMap<int, QList<TimeNode>>& tree);  // added to
    int GetBillTimeNode(int orgId, QMap<int, QList<TimeNode>>& tree, QString& message);  // emptied first
    // Light entries: bid, billName, the form kind, orgId and state only.
    int GetBillTimeNodeDetail(int orgId, const QString& year, const QString& month,
                              QList<ReimburseBillInfo>& forms);  // appended
    // Company id to groups labelled year "-" month; added to.
    int GetBillByBillName(int orgId, const QString& billName, QMap<int, QList<BillGroup>>& groups, QString& message);
    // The months joined with "#"; the state map is emptied first.
    int GetTimeNode(int uid, QString& months, QMap<QString, int>& monthStates);

    // The password reset's session id; while it is not empty every request
    // carries it as a cookie.
    GuardedValue<QByteArray> m_strSessionId;
    // Set when the update dialog ends without OK; the installer download stops.
    std::atomic<bool> m_bCancelDownload{false};

private:
    // The body of a call without keys.
    static constexpr char kBareTail[] = "mome=''&format=json";

    static QString CodeValue(const QString& text);
    static QString CodeValue(int32_t value);
    // The format with each "%s" replaced by the next coded value.
    static QString FillBody(const char* format, std::initializer_list<QString> codedValues);
    // Posts to the service root followed by the path; false when the reply
    // does not parse.
    bool PostCall(const char* path, const QString& body, CJsonParser& reply);
    // The same for a call that hands out a message: a reply that cannot be
    // read (an error page, a body that is not base64, nothing) leaves the
    // transport-failure text in it, so that no caller shows an empty message.
    bool PostCall(const char* path, const QString& body, CJsonParser& reply, QString& message);
    // Stores the reply's message for the caller and returns its code.
    static int ResultOf(const CJsonParser& reply, QString& message);
    // PostCall and ResultOf: -1 when the reply does not parse.
    int PostForResult(const char* path, const QString& body, QString& message);
    // The code alone, for calls that hand out no message.
    static int CodeOf(const CJsonParser& reply);
    // Code 0 with the message exactly "成功".
    static bool IsSuccess(const CJsonParser& reply);
    int IgnoreWarning(const char* path, int uid, int invId, const QString& warnFlag, QList<CheckItem>& checks,
                      QString& message);
    QByteArray Upload(const QString& path, const UploadTexts& fields, const QStringList& files, bool asFileList);
    // Sends an upload and parses its reply; false when no readable reply came.
    bool PostUpload(const char* path, const UploadTexts& fields, const QStringList& files, bool asFileList,
                    CJsonParser& reply);
    bool PostUpload(const char* path, const UploadTexts& fields, const QStringList& files, bool asFileList,
                    CJsonParser& reply, QString& message);
    static bool NoteUnreadableReply(bool parsed, QString& message);
    int UploadAnnexes(const char* path, const UploadTexts& fields, const QStringList& files, QString& message);
    // A reply body coded as base64 with "*" and "-", as UTF-8 text.
    static QString DecodeReply(QByteArray coded);
    // The headers of an ordinary request, with the current token and session id.
    QList<QByteArray> ServiceRequestHeaders() const;
    enum class TemplateResult { NoAddress, NoConnection, Done };
    TemplateResult DownloadTemplate(const char* path, bool post, const QString& body, const char* userAgent,
                                    const QString& target) const;
};

extern CServiceClient g_ServiceClient;

// Set by the first reply of the run that carries a forced sign-out code; no
// further notice is shown in the run.
extern std::atomic<bool> g_LogoutNoticeShown;
