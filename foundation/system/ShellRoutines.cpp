/*
 * The routines that open documents and start programs turn the platform's ShellStatus into true,
 * or into a German message and false. Messages pass through showMessage, which prefers the
 * function held in g_message and otherwise falls back to the log or a box. Mails take another
 * path: BuildMailtoUrl encodes all parts into one address, which is handed to the desktop as a
 * URL. A failed download is raised as an exception instead.
 */
#include "foundation/system/ShellRoutines.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/shell/Shell.h"
#include "platform/shell/UrlDownload.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

namespace {

ShellMessageFunction g_message;

void showMessage(const QString& text, bool isError = false)
{
    if (g_message) {
        g_message(text, isError);
        return;
    }
    // A message box needs a QApplication; a console program, or one without any application
    // object, gets the text as a warning in the log, where isError makes no difference.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    if (isError)
        QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle(), text);
    else
        QMessageBox::information(QApplication::activeWindow(), ApplicationTitle(), text);
}

QString joinPath(const QString& folder, const QString& file)
{
    // An empty folder must not add a slash, or the bare name "a" would become "/a" in the root
    // folder.
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder + file;
    return folder + u'/' + file;
}

QString openFailureText(ShellStatus status)
{
    switch (status) {
    case ShellStatus::FileNotFound:
    case ShellStatus::PathNotFound:
        return QStringLiteral("Die Datei wurde im angegebenen Pfad nicht gefunden");
    case ShellStatus::AccessDenied:
        return QStringLiteral("Die Datei wird gerade verwendet und kann daher nicht angezeigt werden");
    case ShellStatus::NoAssociation:
        return QStringLiteral("Der Datei ist keine Anwendung zugeordnet");
    default:
        return QStringLiteral("Die Datei kann nicht geöffnet werden");
    }
}

// RFC 6068: every character outside the unreserved set percent-encoded, line breaks as CR LF.
QByteArray mailPart(const QString& text)
{
    QString normal = text;
    // All line ends are first brought to LF and only then to CR LF. Without the first step the CR
    // of an existing CR LF would turn into a second LF, and one line break would arrive as two.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    normal.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return QUrl::toPercentEncoding(normal);
}

// Takes ";" and "," as separators and joins with ",": "x; ;y" gives "x,y", because blank entries
// are dropped after trimming. The "@" stays readable, while other reserved characters within an
// address are encoded, so they cannot end the address part of the URL.
QByteArray addressList(const QString& addresses)
{
    QStringList parts;
    for (QString a : addresses.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!(a = a.trimmed()).isEmpty()) parts << a;
    QByteArray out;
    for (const QString& a : parts)
        out += (out.isEmpty() ? "" : ",") + QUrl::toPercentEncoding(a, "@");
    return out;
}

} // namespace

void SetShellMessageFunction(ShellMessageFunction function)
{
    g_message = std::move(function);
}

void ShowShellMessage(const QString& text, bool isError)
{
    showMessage(text, isError);
}

bool IsProcessRunning(const QString& programFileName)
{
    return Shell::isProcessRunning(programFileName);
}

bool ShellOpenFile(const QString& file, const QStringList& arguments)
{
    const ShellStatus status = Shell::open(file, arguments);
    if (status == ShellStatus::Ok) return true;
    showMessage(openFailureText(status) + u'\n' + file);
    return false;
}

bool ShellOpenFile(const QString& file, const QString& parameter)
{
    return ShellOpenFile(file, parameter.isEmpty() ? QStringList() : QStringList{parameter});
}

// The folder serves twice, as the front part of the program path and as the working folder of the
// started program.
bool RunAsAdmin(const QString& folder, const QString& file, const QStringList& arguments)
{
    const QString program = joinPath(folder, file);
    const ShellStatus status = Shell::open(program, arguments, folder);
    if (status == ShellStatus::Ok) return true;
    showMessage(openFailureText(status) + u'\n' + program);
    return false;
}

bool RunAsAdminAndWait(const QString& folder, const QString& file, const QStringList& arguments)
{
    const QString program = joinPath(folder, file);
    int exitCode = -1;
    const ShellStatus status = Shell::runAndWait(program, arguments, folder, exitCode);
    // A program that ran but ended with another code gives false without a message; only a failed
    // start is shown. A caller cannot tell the two apart by the result.
    if (status == ShellStatus::Ok) return exitCode == 0;
    QString text;
    switch (status) {
    case ShellStatus::FileNotFound:
    case ShellStatus::PathNotFound:
        text = QStringLiteral("Datei oder Pfad nicht gefunden");
        break;
    case ShellStatus::AccessDenied:
        text = QStringLiteral("Zugriff verweigert");
        break;
    // NoAssociation, which openFailureText words separately, falls under the unknown error here.
    default:
        text = QStringLiteral("Unbekannter Fehler");
    }
    showMessage(text + u'\n' + program);
    return false;
}

// Cuts at the closing quote or, without a leading quote, at the first blank: "gbak -b x" gives
// "gbak" and "-b x". The outputs must be other objects than commandLine, since parameters is
// cleared before the text is read and program is written before the rest is cut out.
void SplitCommandLine(const QString& commandLine, QString& program, QString& parameters)
{
    parameters.clear();
    if (commandLine.startsWith(u'"')) {
        const int close = commandLine.indexOf(u'"', 1);
        // Without a closing quote the whole text is the program and the parameters stay empty.
        if (close < 0) {
            program = commandLine;
            return;
        }
        program = commandLine.left(close + 1);
        parameters = commandLine.mid(close + 2); // behind the one character after the quote
        return;
    }
    const int blank = commandLine.indexOf(u' ');
    if (blank < 0) {
        program = commandLine;
        return;
    }
    program = commandLine.left(blank);
    parameters = commandLine.mid(blank + 1);
}

void ShowFileInExplorer(const QString& fileName)
{
    Shell::showInFileManager(fileName); // as the explorer start: no message when it fails
}

void ShowFolderInExplorer(const QString& folder)
{
    Shell::openFolder(folder);
}

void DownloadFile(const QString& url, const QString& fileName)
{
    // The override cursor belongs to QGuiApplication, so a console program must leave it alone.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = downloadUrlToFile(QUrl(url), fileName, &error);
    // Restored before the error is raised; otherwise a failed download would leave the busy cursor
    // standing.
    if (gui) QGuiApplication::restoreOverrideCursor();
    if (!ok) throw ERuVexaError(error);
}

// The blind copy appears only when it is not blank, while subject and body are always written,
// even empty: recipient "x", subject "A b" and no body give "mailto:x?subject=A%20b&body=".
QByteArray BuildMailtoUrl(const QString& recipient, const QString& blindCopy, const QString& subject,
                          const QString& body)
{
    QByteArray url = "mailto:" + addressList(recipient);
    QList<QByteArray> fields;
    if (!blindCopy.trimmed().isEmpty()) fields << "bcc=" + addressList(blindCopy);
    fields << "subject=" + mailPart(subject) << "body=" + mailPart(body);
    return url + '?' + fields.join('&');
}

bool SendOutlookMail(const QString& recipient, const QString& subject, const QString& body)
{
    // The address is already percent-encoded, hence fromEncoded. A failure is only returned, not
    // shown, so the caller has to tell the user; SendOutlookMailBcc shows it itself.
    return Shell::backend().openUrl(QUrl::fromEncoded(BuildMailtoUrl(recipient, QString(), subject, body)));
}

bool SendOutlookMailBcc(const QString& recipient, const QString& blindCopy, const QString& subject,
                        const QString& body)
{
    if (Shell::backend().openUrl(QUrl::fromEncoded(BuildMailtoUrl(recipient, blindCopy, subject, body))))
        return true;
    showMessage(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden."), true);
    return false;
}
