#pragma once

#include "shell/windows/FormVater.h"

#include <QStringList>
#include <functional>

class TZPBitBtn;

// The base of the small dialogs that edit a list of text lines owned by their caller (filter, SQL and
// parameter editors). It stays on top of the other windows, is shown without waiting and only hides
// when closed. Applying reads the input into a new list, gives it to the caller and shows it again;
// when any of that fails the list goes back to the backup taken at the last show.
class TFOStrEdit : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOStrEdit(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOStrEdit"));

    // Binds the edited list (not owned).
    void SetList(QStringList* List);
    QStringList* List() const { return m_list; }
    const QStringList& Backup() const { return m_backup; }

    // Fills the controls from the edited list; the base takes the backup.
    virtual void ShowList();
    // Builds the new list from the controls; nothing in the base.
    virtual void ReadInput(QStringList& List);
    // The base shows "Eingabe ungültig".
    virtual void ShowInputError(const QString& Error);

    // "Filter anwenden" (F9), "Alle Filter löschen", "Fenster schließen" (Esc).
    void TBExecuteClick();
    void TBClearClick();
    void TBCloseClick();

    TZPBitBtn* TBExecute() const { return m_tbExecute; }
    TZPBitBtn* TBClear() const { return m_tbClear; }
    TZPBitBtn* TBClose() const { return m_tbClose; }
    // Where descendants put their controls, below the tool bar.
    QWidget* Client() const { return m_client; }

    // Called after a successful apply.
    std::function<void()> OnExecute;
    // Called whenever the edited list was replaced, so that its owner rebuilds what depends on it.
    std::function<void()> OnListChange;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QStringList& BackupList() { return m_backup; }

private:
    void ReplaceList(const QStringList& Lines);

    QStringList* m_list = nullptr;
    QStringList m_backup;
    TZPBitBtn* m_tbExecute = nullptr;
    TZPBitBtn* m_tbClear = nullptr;
    TZPBitBtn* m_tbClose = nullptr;
    QWidget* m_client = nullptr;
};
