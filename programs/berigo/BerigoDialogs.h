#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;
class TFRReportOptions;

// The report generator's modal dialogs and file choices go through here, so that tests answer them.
namespace berigo {

// Shows a window of its own (a report's preview) from inside a modal window (the designer) in front of
// it: `show` shows it, and until it is hidden again it is the modal window, as a dialog of the designer
// would be; then it is as before. Returns once it is hidden.
void ShowInFront(QWidget* Window, const std::function<void()>& Show);

// Runs a modal dialog; its result (QDialog::Accepted or Rejected).
int RunDialog(QDialog& Dialog);
// Null restores exec().
void SetDialogRunner(std::function<int(QDialog& Dialog)> Runner);

// The chosen file name, empty when cancelled. Filter in Qt's form ("Text (*.txt);;Alle Dateien (*)").
using TFileChooser = std::function<QString(bool Save, const QString& Filter, const QString& Folder)>;
QString ChooseFile(bool Save, const QString& Filter, const QString& Folder);
void SetFileChooser(TFileChooser Chooser);

// Every occurrence of Old in Text by New, ignoring case. An empty Old cannot be replaced: it raises an
// error for any text that is not empty.
QString ReplaceIgnoringCase(const QString& Text, const QString& Old, const QString& New);

// "Texte ersetzten" with the remembered pair; with OK the typed pair is remembered and true returned.
bool AskReplacePair(QString& Old, QString& New);

// Goes through the option frames from the last to the first and frees, at once, each whose "opt_" name
// Used does not find; when any went, the list "opt_" + name + ": " + caption is shown for confirmation
// and with OK the frame stores its rows (the catalogue then rewrites the report's options). With Cancel
// nothing is stored; the frames come back when the frame loads the row again.
void RemoveUnusedOptionFrames(TFRReportOptions* Frame,
                              const std::function<bool(const QString& Needle)>& Used);

} // namespace berigo
