/*
 * Surrounds each test with a private work folder that takes the place of the user's registry,
 * program folder and documents. SetUp redirects the registry roots, program path, shell and
 * options, which are shared by the whole process, so TearDown has to put them back before the next
 * test. A test typically stores a document with addDocument, has it handed out, changes the file
 * with edit and then compares the log files and the committed rows. The rows are written and read
 * outside the module's transaction, so a test sees only what has been committed.
 */
#pragma once

#include "documents/modules/tests/BlobStoreFixture.h"

#include "components/files/TZPFileLog.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

// Documents handed out for editing: the store's database, a configuration whose temporary folder
// ("prog/Temp/") holds the logs, a shell that only writes down what it was asked to open, and options
// 117 (word processor) "N" and 150 (watched folder) empty.
class WordDocumentTest : public BlobStoreTest
{
public:
    // Nothing is started, but success is reported, so the calling code carries on as if the
    // program had opened. Local files are noted as plain paths and can be compared directly with
    // the paths built below.
    class RecordingShell : public ShellBackend
    {
    public:
        QStringList opened;
        bool openUrl(const QUrl& url) override
        {
            opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            return true;
        }
        // Arguments and working folder are dropped; only the program is noted.
        bool startDetached(const QString& program, const QStringList&, const QString&) override
        {
            opened << program;
            return true;
        }
    };

    QTemporaryDir work;
    RecordingShell shell;

    void SetUp() override
    {
        BlobStoreTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, path("user").toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, path("machine").toStdString());
        // The folder must exist before Application.ini is written into it, as opening a file does
        // not create folders.
        QDir().mkpath(path("prog"));
        QDir().mkpath(path("docs"));
        // Paths worked out by an earlier test are dropped before the new program path is set.
        ClearApplicationPaths();
        SetProgramPath(path("prog"));
        QFile ini(path("prog/Application.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        ini.close();
        Shell::setBackend(&shell);
        SetOptionDirect(117, QStringLiteral("N"));
        SetOptionDirect(150, QString());
        execute("DELETE FROM BEFUND");
    }
    void TearDown() override
    {
        SetOptionDirect(117, QVariant());
        SetOptionDirect(150, QVariant());
        // The backend is a member of this fixture, so the pointer must be withdrawn before the
        // fixture is destroyed.
        Shell::setBackend(nullptr);
        SetProgramPath(QString());
        ClearApplicationPaths();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        // This still needs the database, so the base fixture is torn down last.
        execute("DELETE FROM BEFUND");
        BlobStoreTest::TearDown();
    }

    QString path(const QString& relative) const { return work.filePath(relative); }
    QString path(const char* relative) const { return path(QString::fromUtf8(relative)); }
    QString tempFolder() const { return path("prog/Temp") + u'/'; }
    QString logFile() const { return tempFolder() + QStringLiteral("FileChanges.txt"); }
    QString errFile() const { return tempFolder() + QStringLiteral("FileErrors.txt"); }
    QString docs() const { return path("docs") + u'/'; }

    // A missing file gives an empty list, just like an empty one. Skipping empty parts drops the
    // piece behind the final line break: "a\r\nb\r\n" gives two lines.
    static QStringList linesOf(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    static QByteArray contentOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // New content with a time well after the one logged when the file was handed out.
    static QDateTime edit(const QString& file, const QByteArray& content, int laterSeconds = 120)
    {
        const QDateTime logged = TZPFileLog::GetFileDateTime(file);
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        setTime(file, (logged.isValid() ? logged : QDateTime::currentDateTime()).addSecs(laterSeconds));
        return TZPFileLog::GetFileDateTime(file);
    }
    // ReadWrite allows the time to be set without truncating the content.
    static void setTime(const QString& file, const QDateTime& time)
    {
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(time, QFileDevice::FileModificationTime);
    }

    // A document row of the main store and, unless Form is 100 or the object "SB", its finding.
    void addDocument(int id, const QString& objekt, const QString& name, const QByteArray& content,
                     const QDateTime& datum, const QVariant& form = QVariant(),
                     const QDateTime& letzteAenderung = QDateTime(QDate(2020, 1, 1), QTime(8, 0)))
    {
        fb::Transaction tr(temp->db());
        tr.start();
        fb::FibQuery q;
        q.SetDatabase(&temp->db());
        q.SetTransaction(&tr);
        q.SetSQL(
            QStringLiteral("INSERT INTO DATEN (ID, OBJEKT, DATUM, NAME, DATA) VALUES (:ID, :OBJEKT, :DATUM, "
                           ":NAME, :DATA)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("OBJEKT")).SetAsString(objekt);
        q.ParamByName(QStringLiteral("DATUM")).SetAsDateTime(datum);
        q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        // SetValue passes the bytes on as they are, without a conversion to text.
        q.ParamByName(QStringLiteral("DATA")).SetValue(content);
        q.ExecQuery();
        if (objekt != QLatin1String("SB") && form != QVariant(100)) {
            q.SetSQL(QStringLiteral(
                "INSERT INTO BEFUND (ID, OBJEKT, NAME, LETZTEAENDERUNG, ARCHIVID, FORMULARTYP, "
                "SYNCSTATUS) VALUES (:ID, :OBJEKT, :NAME, :LA, NULL, :FORM, 0)"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            q.ParamByName(QStringLiteral("OBJEKT")).SetAsString(objekt);
            q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
            q.ParamByName(QStringLiteral("LA")).SetAsDateTime(letzteAenderung);
            q.ParamByName(QStringLiteral("FORM")).SetValue(form);
            q.ExecQuery();
        }
        tr.commit();
    }
    // A missing row and an empty document both give an empty array, so a test that must tell them
    // apart has to count rows.
    QByteArray storedData(int id)
    {
        const QVariantList rows = committed(QStringLiteral("SELECT DATA FROM DATEN WHERE ID = %1").arg(id));
        return rows.isEmpty() ? QByteArray() : rows.first().toByteArray();
    }
    QDateTime storedDatum(int id)
    {
        const QVariantList rows = committed(QStringLiteral("SELECT DATUM FROM DATEN WHERE ID = %1").arg(id));
        return rows.isEmpty() ? QDateTime() : rows.first().toDateTime();
    }
    // The column becomes part of the statement's text and cannot be a parameter, so it must be a
    // plain column name. A missing row gives an invalid value.
    QVariant findingColumn(int id, const char* column)
    {
        const QVariantList rows = committed(
            QStringLiteral("SELECT %1 FROM BEFUND WHERE ID = %2").arg(QString::fromLatin1(column)).arg(id));
        return rows.isEmpty() ? QVariant() : rows.first();
    }
};
