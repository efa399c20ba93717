/*
 * Polls every 10 ms for a visible attachment editor and answers the first one found. It runs on a
 * timer because the code that opens the editor may not return until the editor closes, so create
 * the object before triggering that code and read its fields afterwards.
 */
#pragma once

#include <CDlgEditAnnex.h>
#include <CListCtrlCl.h>

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

// While it lives, the attachment editor that opens is answered: what it
// shows is noted, its first row checked, then "确 定" clicked.
class AnswerAnnexEditor {
public:
    AnswerAnnexEditor() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* editor = qobject_cast<CDlgEditAnnex*>(window);
                if (editor == nullptr || !editor->isVisible()) continue;
                // Stopped before the click, which may process events, so that the same editor is
                // not answered twice.
                m_timer.stop();
                title = editor->windowTitle();
                hasParent = editor->parent() != nullptr;
                mode = editor->m_nMode;
                bid = editor->m_nBid;
                for (const InvoiceInfo& row : editor->m_vecRows) rows.append(QString::number(row.id));
                // With no row in the editor nothing is bound, so a test needs at least one
                // attachment stored.
                editor->List().SetCheck(0, true);
                QTest::mouseClick(editor->findChild<QPushButton*>(QString::number(CDlgEditAnnex::IDC_BTN_OK)),
                                  Qt::LeftButton);
            }
        });
        m_timer.start(10);
    }

    QString title;
    bool hasParent = true;
    int mode = 0, bid = 0;
    QStringList rows;

private:
    QTimer m_timer;
};
