// The pictures of the selected cards: one download at a time per pane, the
// newest winning, and both pictures panned and zoomed together.
#include "CDlgExpenseManageScanCheck.h"

#include "CListViewEX.h"

#include <CPageBillInputShowImage.h>
#include <ImageMoveInfo.h>
#include <RemotePicture.h>

#include <algorithm>

// The selected id is looked up again in the current data instead of being trusted to exist: rows
// may have changed since the card was drawn, and an id no longer found empties the picture.
void CDlgExpenseManageScanCheck::OnCardSelected(const ListViewExItem& item, bool paper) {
    if (paper) {
        const auto row = std::find_if(m_vecScanRows.cbegin(), m_vecScanRows.cend(),
                                      [&](const ScanCheckRow& candidate) { return candidate.scanId == item.value; });
        if (row != m_vecScanRows.cend()) StartPicture(true, row->imgPath, row->angle);
        else ClearPicture(true);
    } else {
        const auto& invoices = m_billInfo.invoices;
        const auto invoice = std::find_if(invoices.cbegin(), invoices.cend(),
                                          [&](const InvoiceInfo& candidate) { return candidate.id == item.value; });
        if (invoice != invoices.cend()) StartPicture(false, invoice->imgPath, invoice->angle);
        else ClearPicture(false);
    }
    // The card at the same place in the other pane follows; its own report
    // comes with flag 0 and goes no further.
    if (item.flag == 1) (paper ? m_pViewOnline : m_pViewPaper)->HotTrackAt(item.pt.x(), item.pt.y());
}

// The angle is stored with the request because OnPictureReady gets only a serial and a result. The
// file name returned here is likewise kept until then, when the result decides which picture is
// shown.
void CDlgExpenseManageScanCheck::StartPicture(bool paper, const QString& imgPath, int angle) {
    if (paper) {
        m_strPaperImageName = imgPath;
        m_nPaperAngle = angle;
        m_strPaperImageFile = m_pPaperPreviewThread->StartPreview(imgPath, RemotePicture::PreviewDownloadOf);
    } else {
        m_strOnlineImageName = imgPath;
        m_nOnlineAngle = angle;
        m_strOnlineImageFile = m_pOnlinePreviewThread->StartPreview(imgPath, RemotePicture::PreviewDownloadOf);
    }
}

// The running download is superseded before the page is emptied. Otherwise its late result would
// still count as current and put the old picture back.
void CDlgExpenseManageScanCheck::ClearPicture(bool paper) {
    (paper ? m_pPaperPreviewThread : m_pOnlinePreviewThread)->Supersede();
    (paper ? m_pagePaperImage : m_pageOnlineImage)->SetImage(QString(), 0, QPoint(0, 0), 1.0);
}

// When card B is selected while the picture of card A is loading, A's result arrives with an old
// serial and is dropped here. The stored file and angle already belong to B, so using them for A
// would mix two pictures.
void CDlgExpenseManageScanCheck::OnPictureReady(bool paper, quint64 serial, int result) {
    if (!(paper ? m_pPaperPreviewThread : m_pOnlinePreviewThread)->IsCurrent(serial)) return;
    m_nDownloadResult = result;
    QString& file = paper ? m_strPaperImageFile : m_strOnlineImageFile;
    file = RemotePicture::PreviewPictureOf(file, result);
    if (paper) {
        m_pagePaperImage->SetImage(file, m_nPaperAngle, QPoint(0, 0), 1.0);
        return;
    }
    // The online picture lines up with the paper picture beside it.
    QPoint offset;
    // The start values equal the neutral view given to SetImage. SetView has to come after
    // SetImage, which would otherwise put the picture back to offset 0, 0 and zoom 1.0.
    double zoom = 1.0;
    m_pagePaperImage->GetView(offset, zoom);
    m_pageOnlineImage->SetImage(file, m_nOnlineAngle, QPoint(0, 0), 1.0);
    m_pageOnlineImage->SetView(offset.x(), offset.y(), zoom);
}

// The pointer must refer to an ImageMoveInfo, since the cast cannot check it. Both pages get the
// same offset and zoom, including the one the user moved: an offset of 30, -10 at zoom 1.5 applies
// to both.
void CDlgExpenseManageScanCheck::OnImageMoved(const void* info) {
    const auto* moved = static_cast<const ImageMoveInfo*>(info);
    if (moved == nullptr) return;
    for (CPageBillInputShowImage* page : {m_pageOnlineImage, m_pagePaperImage})
        page->SetView(moved->ptOffset.x(), moved->ptOffset.y(), moved->dZoom);
}
