#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QSplitter;
class TDMDatenbankabfrage;
class TZPAsciiWriter;
class TZPBitBtn;
class TZPDBGrid;
class TZPDataSource;
class TZPMemo;

namespace data {
class Field;
}

// "Datenbankabfrage": any statement the user types runs against the main database, a SELECT into the
// grid, everything else in the module's own transaction until "Speichern" commits or "Tabellen neu
// öffnen" rolls back. Running what the user types is the window's job, so the text goes to the server
// as it stands. The factory opens a new window for every request.
class TFODatenbankabfrage : public TFOBasisMain
{
    Q_OBJECT
    // The split of the window, kept per user under "FODatenbankabfrage\".
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE SetMemoHeight)
    Q_PROPERTY(int PanelWidth READ PanelWidth WRITE SetPanelWidth)

public:
    explicit TFODatenbankabfrage(QWidget* owner = nullptr,
                                 const QString& name = QStringLiteral("FODatenbankabfrage"));
    ~TFODatenbankabfrage() override;

    // The save dialog of the ASCII export (title, default extension, filter, folder); tests answer it.
    using TFileDialogFunction = std::function<QString(const QString& Title, const QString& DefaultExt,
                                                      const QString& Filter, const QString& Folder)>;
    static TFileDialogFunction SaveDialog;

    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    void SaveChanges() override;
    void CancelChanges() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // Runs the memo's statement; errors are shown and leave the history alone.
    void Execute();
    void HistoryBack();
    void HistoryNext();
    // "Wert ändern": the chosen field of the current row gets the text of EDBlob.
    void BtnEditClick();
    // Makes the grid column's field the chosen one and shows its value.
    void ChooseColumn(int Column);
    void BtnSuchenClick();
    void BtnAsciiClick();
    void BtnPoolClick();

    TDMDatenbankabfrage* Module() const { return m_module; }
    TZPMemo* EDMemo() const { return m_edMemo; }
    QPlainTextEdit* EDBlob() const { return m_edBlob; }
    TZPDBGrid* DBGrid() const { return m_grid; }
    const QStringList& History() const { return m_history; }
    int HistoryPos() const { return m_historyPos; }
    data::Field* ChosenField() const { return m_chosenField; }
    TZPBitBtn* Button(const QString& Name) const;

    // The statement memo's height and the value memo's width in pixels; a stored size is applied once
    // the window has its stored placement.
    int MemoHeight() const;
    void SetMemoHeight(int Height);
    int PanelWidth() const;
    void SetPanelWidth(int Width);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void FormStorageAfterRestorePlacement() override;

private:
    void showChosenValue();
    void forgetChosenField();
    void addToHistory(const QString& Text);
    void applySplit();

    TDMDatenbankabfrage* m_module = nullptr;
    TZPMemo* m_edMemo = nullptr;
    QPlainTextEdit* m_edBlob = nullptr;
    TZPDBGrid* m_grid = nullptr;
    QSplitter* m_splitter = nullptr;
    QSplitter* m_lower = nullptr;
    int m_memoHeight = 0;
    int m_panelWidth = 0;
    TZPDataSource* m_srField = nullptr;
    TZPAsciiWriter* m_asciiWriter = nullptr;
    QStringList m_history;
    int m_historyPos = -1;
    data::Field* m_chosenField = nullptr;
};
