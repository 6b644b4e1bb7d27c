/*
 * Gives the program one place for modal dialogs and file choices. Two replaceable functions are
 * held for the whole process; while one is set, it answers instead of the real window.
 * AskReplacePair goes through RunDialog, so a set runner answers it too, whereas
 * RemoveUnusedOptionFrames asks through MessageDlg and ShowInFront waits in an event loop of its
 * own.
 */
#include "programs/berigo/BerigoDialogs.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "programs/berigo/FormReplace.h"
#include "reports/engine/TFRReportOptions.h"
#include "shell/options/FrameOption.h"

#include <QLineEdit>

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QWidget>

namespace berigo {
namespace {

// Built on first use, so it exists whenever a runner is set or asked for; the reference lets the
// setter replace it in place.
std::function<int(QDialog&)>& dialogRunner()
{
    static std::function<int(QDialog&)> runner;
    return runner;
}

TFileChooser& fileChooser()
{
    static TFileChooser chooser;
    return chooser;
}

} // namespace

int RunDialog(QDialog& Dialog)
{
    return dialogRunner() ? dialogRunner()(Dialog) : Dialog.exec();
}

void SetDialogRunner(std::function<int(QDialog&)> Runner)
{
    dialogRunner() = std::move(Runner);
}

QString ChooseFile(bool Save, const QString& Filter, const QString& Folder)
{
    if (fileChooser()) return fileChooser()(Save, Filter, Folder);
    return Save ? QFileDialog::getSaveFileName(nullptr, QString(), Folder, Filter)
                : QFileDialog::getOpenFileName(nullptr, QString(), Folder, Filter);
}

void SetFileChooser(TFileChooser Chooser)
{
    fileChooser() = std::move(Chooser);
}

QString ReplaceIgnoringCase(const QString& Text, const QString& Old, const QString& New)
{
    if (Text.isEmpty()) return Text;
    if (Old.isEmpty()) throw ERuVexaError(QStringLiteral("Der bisherige Text darf nicht leer sein."));
    QString result = Text;
    // The search goes on behind the inserted text, so a New that contains Old is not replaced
    // again: in "Name", "name" by "Name1" gives "Name1".
    return result.replace(Old, New, Qt::CaseInsensitive);
}

bool AskReplacePair(QString& Old, QString& New)
{
    TFOReplace dialog;
    dialog.EDOld()->setText(Old);
    dialog.EDNew()->setText(New);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    Old = dialog.EDOld()->text();
    New = dialog.EDNew()->text();
    return true;
}

void RemoveUnusedOptionFrames(TFRReportOptions* Frame, const std::function<bool(const QString& Needle)>& Used)
{
    if (!Frame) return;
    QString removed;
    // A list of its own, so deleting a frame does not disturb the loop. Name and caption must be
    // read before the delete.
    const QList<TFROption*> frames = Frame->OptionFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TFROption* option = *it;
        const QString needle = QStringLiteral("opt_") + option->OptionName();
        if (Used(needle)) continue;
        removed += needle + QStringLiteral(": ") + option->Caption() + QStringLiteral("\r\n");
        delete option;
    }
    if (removed.isEmpty()) return;
    if (MessageDlg(QStringLiteral("Folgende Optionen werden entfernt:\r\n\r\n") + removed,
                   TMsgDlgType::Confirmation, mbOK | mbCancel) == mrOk)
        Frame->StoreOptions();
}

void ShowInFront(QWidget* Window, const std::function<void()>& Show)
{
    if (!Window) return;
    // A window without a parent shown while the designer runs modally stays behind it and takes no
    // input: for its time it is the modal window itself.
    const Qt::WindowModality before = Window->windowModality();
    // Qt ignores a change of modality on a visible window, so it is hidden first. The filter is
    // installed later, so this hide does not end the wait.
    if (Window->isVisible()) Window->hide();
    Window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    struct HideWatch : QObject
    {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide) loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    Window->installEventFilter(&watch);
    Show();
    // If Show left the window hidden, no hide event would come to end the loop, so it is not
    // entered.
    if (Window->isVisible()) {
        Window->raise();
        Window->activateWindow();
        loop.exec();
    }
    Window->removeEventFilter(&watch);
    Window->setWindowModality(before);
}

} // namespace berigo
