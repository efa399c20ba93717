#pragma once

#include <QDialog>
#include <QString>

class CImageButtonOneEx;
class QCheckBox;
class QLabel;
class QPushButton;

// Asks what to do when an export would write a file whose name already
// exists: replace it, skip the new file, or write it under another name (the
// caller works out that name first). A check box applies the choice to all
// later conflicts; "取 消" stops the whole export.
//
// The caller sets the file name, the folder and the new path, runs exec() and
// on IDOK reads the choice and apply-to-all; any other result means stop.
// Export workers go through AskUser, which runs the dialog on the user-
// interface thread.
class CDlgCopyFile : public QDialog {
    Q_OBJECT
public:
    enum Choice { Replace = 0, Skip = 1, Rename = 2 };

    explicit CDlgCopyFile(QWidget* parent = nullptr);

    int exec() override;
    void reject() override;

    // Runs the dialog on the user-interface thread from any thread and waits
    // for the answer; on IDOK choice and applyToAll hold the user's answer.
    static int AskUser(const QString& fileName, const QString& folder, const QString& newPath, int& choice,
                       bool& applyToAll);

    int m_nChoice = Skip;
    QString m_strFileName;  // the conflicting file's name
    QString m_strFolder;    // the target folder, ending in a separator
    QString m_strNewPath;   // the full path of the new file under Rename
    bool m_bApplyToAll = false;

private:
    void OnInitDialog();
    void LayoutControls();
    void FillChoiceButtons();
    void SetTextFonts();
    void OnChoice(Choice choice);

    QLabel* m_staticExists;
    QLabel* m_staticPick;
    CImageButtonOneEx* m_btnReplace;
    CImageButtonOneEx* m_btnSkip;
    CImageButtonOneEx* m_btnRename;
    QCheckBox* m_checkApplyToAll;
    QPushButton* m_btnSkipDefault;
    QPushButton* m_btnCancel;
    int m_nFontBase = 0;  // the client height that the font heights follow
};
