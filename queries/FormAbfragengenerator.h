#pragma once

#include "shell/windows/FormBasisMain.h"

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDMAbfragengenerator;
class TZPBitBtn;

// "Abfragengenerator": opens query workbooks and runs their evaluations into the workbook's sheets.
class TFOAbfragengenerator : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOAbfragengenerator(QWidget* owner = nullptr,
                                  const QString& name = QStringLiteral("FOAbfragengenerator"));
    ~TFOAbfragengenerator() override;

    // The open dialog (title, filter, default extension, initial folder); tests answer it.
    using TOpenDialogFunction = std::function<QString(const QString& Title, const QString& Filter,
                                                      const QString& DefaultExt, const QString& Folder)>;
    static TOpenDialogFunction OpenDialog;

    void InitControls() override;
    void DataModuleChanged() override;

    void TBLadenClick();
    // Opens the file into the list; "Auswertung starten" shows when that worked.
    void LoadFile(const QString& FileName);
    void BtnExecuteClick();
    void BtnCancelClick();
    void Progress(const QString& Name, int Row, int Count);
    // The open dialog's folder: the one kept with the window's placement, else "Excel" under the data
    // path (created).
    QString StartFolder();
    // The folder kept with the placement ("OpenDialog.InitialDir"): the folder of the workbook opened
    // last.
    QString StoredFolder() const;
    void SetStoredFolder(const QString& Folder);

    TDMAbfragengenerator* Module() const { return m_module; }
    QListWidget* LBTables() const { return m_lbTables; }
    QPushButton* BtnExecute() const { return m_btnExecute; }
    QPushButton* BtnCancel() const { return m_btnCancel; }
    QLabel* LblTabName() const { return m_lblTabName; }
    QProgressBar* ProgBar() const { return m_progBar; }

private:
    TDMAbfragengenerator* m_module = nullptr;
    TZPBitBtn* m_tbLaden = nullptr;
    QObject* m_openDialog = nullptr;
    QListWidget* m_lbTables = nullptr;
    QPushButton* m_btnExecute = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_lblTabName = nullptr;
    QProgressBar* m_progBar = nullptr;
};
