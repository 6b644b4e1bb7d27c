/*
 * Checks the German text that ConnectFailureText builds from a database error, the database's name
 * and the name of the configuration file. One test takes real errors from the engine by attaching
 * a missing, a truncated and a non-database file; the other composes errors from engine codes and
 * an errno value, so that a file in use or a refused login needs no real setup. The texts are
 * compared whole, line breaks included, so a change of wording has to be made here as well.
 */
#include "foundation/modules/TDMDBBasis.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

const QString kIni = QStringLiteral("Ruvexa.ini");
const QString kCheckIni =
    QStringLiteral("\r\rKontrollieren Sie die Einstellungen der Konfigurationsdatei (Ruvexa.ini)");

// The engine's own answer to an attachment of the file.
fb::Error attachFailure(const QString& file)
{
    fb::ConnectionParams p;
    p.database = file;
    fb::Database db(p);
    try {
        db.attach();
    } catch (const fb::Error& e) {
        return e;
    }
    // Reached when attach() did not throw: the test is marked as failed, and the substitute error
    // still gives the caller something to compare.
    ADD_FAILURE() << "the attachment of " << file.toStdString() << " succeeded";
    return fb::Error(QStringLiteral("none"));
}

fb::Error withCodes(QList<qint64> gds, int osError = 0)
{
    fb::Error::Details d;
    d.message = QStringLiteral("engine text");
    d.sqlCode = -902;
    d.gdsCodes = std::move(gds);
    d.osError = osError;
    return fb::Error(d);
}

TEST(ConnectFailureText, FilesTheEngineRefusesAreNamedWithTheirCause)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt.fdb"));
    EXPECT_EQ(ConnectFailureText(attachFailure(missing), missing, kIni),
              QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden.").arg(missing) + kCheckIni);

    // a database cut short, and a file that never was one
    fb::testing::TempDatabase temp;
    const QString whole = temp.path();
    // The database is detached before its file is copied, so the engine no longer holds it open.
    temp.db().detach();
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("kurz.fdb"));
    QFile target(cut);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(source.read(5000));
    // Closing writes the buffered bytes to disk before the engine opens the file.
    target.close();
    const QString text = dir.filePath(QStringLiteral("text.fdb"));
    QFile plain(text);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(20000, 'x'));
    plain.close();
    for (const QString& file : {cut, text})
        EXPECT_EQ(
            ConnectFailureText(attachFailure(file), file, kIni),
            QStringLiteral("Die Datei \"%1\" ist keine gültige Datenbank oder sie ist beschädigt.").arg(file))
            << file.toStdString();
}

TEST(ConnectFailureText, OnlyARefusedLoginBlamesUserAndPassword)
{
    const QString db = QStringLiteral("/daten/ruvexa.fdb");
    // The third and fourth cases carry the same two engine codes. What separates them is the errno
    // value and the database name: EACCES with a path reads as missing access, ENOENT with "*" as
    // no database configured.
    const struct
    {
        const char* name;
        fb::Error error;
        QString database;
        QString expected;
    } cases[] = {
        {"login", withCodes({335544472}), db, QStringLiteral("Username oder Paßwort falsch!") + kCheckIni},
        {"in use", withCodes({335544344, 335545107}), db,
         QStringLiteral(
             "Die Datenbank \"/daten/ruvexa.fdb\" wird gerade von einem anderen Programm verwendet.\r\r"
             "Beenden Sie das andere Programm und starten Sie Ruvexa erneut.")},
        {"no access", withCodes({335544344, 335544734}, EACCES), db,
         QStringLiteral("Auf die Datenbank \"/daten/ruvexa.fdb\" besteht keine Zugriffsberechtigung.")},
        {"no database named", withCodes({335544344, 335544734}, ENOENT), QStringLiteral("*"),
         QStringLiteral("In der Konfigurationsdatei (Ruvexa.ini) ist keine Datenbank angegeben.")},
        {"anything else", withCodes({335544721}), db,
         QStringLiteral(
             "Die Datenbank \"/daten/ruvexa.fdb\" kann nicht geöffnet werden:\r\rInterner Datenbankfehler")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectFailureText(c.error, c.database, kIni), c.expected) << c.name;
}

} // namespace
