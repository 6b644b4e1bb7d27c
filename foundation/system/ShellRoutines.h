#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starting programs, opening documents, the file manager, downloads and mails. Every start passes its
// arguments as a vector to the program: no text of a user or a record ever reaches a command line.
// The routines show their German message (an information box, OK) and return false; they never raise,
// except DownloadFile.

// Where the messages go; tests and programs without windows put in their own. Null restores the box.
using ShellMessageFunction = std::function<void(const QString& text, bool isError)>;
void SetShellMessageFunction(ShellMessageFunction function);
// Shows a text where the messages go (for other helpers that warn the same way).
void ShowShellMessage(const QString& text, bool isError = false);

bool IsProcessRunning(const QString& programFileName);

// Opens the file with its program (an executable starts with the arguments). On failure shows the
// message of the failure followed by a line break and the file name.
bool ShellOpenFile(const QString& file, const QStringList& arguments = {});
// The parameter text of the Windows call is handed over as one argument (none when empty).
bool ShellOpenFile(const QString& file, const QString& parameter);
// Starts folder + file with the folder as working folder. Linux has no elevation for a start of a
// desktop program: it is a normal start.
bool RunAsAdmin(const QString& folder, const QString& file, const QStringList& arguments = {});
// As RunAsAdmin, waiting for the end; true when the program ended with exit code 0.
bool RunAsAdminAndWait(const QString& folder, const QString& file, const QStringList& arguments = {});

// Splits a command line into program and parameters as text (quotes of a quoted program are kept).
void SplitCommandLine(const QString& commandLine, QString& program, QString& parameters);

// The file manager with the folder of the file; the folder itself.
void ShowFileInExplorer(const QString& fileName);
void ShowFolderInExplorer(const QString& folder);

// Fetches the URL into the file with the busy cursor; raises ERuVexaError when it fails (no file is
// left then).
void DownloadFile(const QString& url, const QString& fileName);

// Hands a mail to the desktop's mail program for the user to send (a "mailto:" address). False when
// no mail program takes it.
bool SendOutlookMail(const QString& recipient, const QString& subject, const QString& body);
// As SendOutlookMail with blind copies (several separated by ";" or ","); the recipient may be empty.
// A failure is shown as an error box.
bool SendOutlookMailBcc(const QString& recipient, const QString& blindCopy, const QString& subject,
                        const QString& body);
// The "mailto:" address the two routines hand over.
QByteArray BuildMailtoUrl(const QString& recipient, const QString& blindCopy, const QString& subject,
                          const QString& body);
