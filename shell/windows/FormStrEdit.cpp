/*
 * Carries the tool bar, the backup and the apply cycle for windows that edit a caller's string
 * list. Each show calls the virtual ShowList, which copies the list as backup and, in descendants,
 * fills the controls. Applying runs ReadInput, replaces the list, shows it again and calls
 * OnExecute; an exception on the way leads to ShowInputError and the backup. Descendants that
 * override ShowList must call the base, or the backup goes stale.
 */
#include "shell/windows/FormStrEdit.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "shell/windows/FormBasis.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>

TFOStrEdit::TFOStrEdit(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Closing must not delete the window, since it is hidden and shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_tbExecute = ThemeGlyphButton("TBExecute", "Filter anwenden", "view-filter", toolBar);
    m_tbClear = ThemeGlyphButton("TBClear", "Alle Filter löschen", "edit-clear", toolBar);
    m_tbClose = ThemeGlyphButton("TBClose", "Fenster schließen", "window-close", toolBar);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(m_tbExecute);
    bar->addWidget(m_tbClear);
    bar->addStretch(1);
    bar->addWidget(m_tbClose);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(m_client, 1);

    connect(m_tbExecute, &QAbstractButton::clicked, this, [this] { TBExecuteClick(); });
    connect(m_tbClear, &QAbstractButton::clicked, this, [this] { TBClearClick(); });
    connect(m_tbClose, &QAbstractButton::clicked, this, [this] { TBCloseClick(); });
}

void TFOStrEdit::SetList(QStringList* List)
{
    // Only the pointer is kept, so the list must outlive its use here; the controls follow at the
    // next ShowList.
    m_list = List;
}

void TFOStrEdit::ShowList()
{
    m_backup = m_list ? *m_list : QStringList();
}

void TFOStrEdit::ReadInput(QStringList& /*List*/) {}

void TFOStrEdit::ShowInputError(const QString& /*Error*/)
{
    MessageDlg(QStringLiteral("Eingabe ungültig"), TMsgDlgType::Error, mbOK);
}

void TFOStrEdit::ReplaceList(const QStringList& Lines)
{
    if (!m_list) return;
    *m_list = Lines;
    // The list already holds the new lines when the callback runs, so an exception from it needs
    // the restore in TBExecuteClick.
    if (OnListChange) OnListChange();
}

void TFOStrEdit::TBExecuteClick()
{
    QString error;
    try {
        // Reading into a fresh list leaves the bound one untouched when ReadInput throws.
        QStringList lines;
        ReadInput(lines);
        ReplaceList(lines);
        // This also makes the applied lines the new backup: shown with A and applied with B, a
        // refused C then falls back to B.
        ShowList();
        if (OnExecute) OnExecute();
        return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    ShowInputError(error);
    // Whatever the owner made of the failed list is undone with the list of the last show.
    try {
        // Restoring calls OnListChange again, which may throw as well. No ShowList follows, so the
        // controls keep what they show.
        ReplaceList(m_backup);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

void TFOStrEdit::TBClearClick()
{
    ReplaceList(m_backup);
}

void TFOStrEdit::TBCloseClick()
{
    hide();
}

void TFOStrEdit::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Reloading on each show discards input that was typed but not applied.
    ShowList();
}

void TFOStrEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc counts only without modifiers, F9 with any; neither key is passed on to the base.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        TBCloseClick();
        return;
    }
    if (event->key() == Qt::Key_F9) {
        TBExecuteClick();
        return;
    }
    TFOVater::keyPressEvent(event);
}
