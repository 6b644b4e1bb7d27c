/*
 * Runs a file of SQL statements against one database and transaction. ExecuteFile decodes the file
 * and feeds its lines to AddLine, which gathers them until the terminator closes a statement.
 * ExecuteStatement then reports leading comments and hands the text to runScriptCommand, which
 * carries out commands such as CONNECT or SET TERM, and plain SQL to runOnServer. These steps
 * share the terminator, the stop flag, the statement number and the prepared query. A database
 * error in a statement goes to reportError, which decides whether the run goes on.
 */
#include "foundation/data/ZPFIBScript.h"
#include "foundation/texts/TextHelpers.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/SqlQuote.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Where a "--" comment starts in the line, -1 when it has none. Quoted texts and "/* ... */" are
// skipped, so a marker inside them is no comment.
qsizetype lineCommentAt(const QString& line)
{
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype j = line.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the line. A doubled quote needs no case of its
            // own: 'it''s' reads as two quoted texts side by side.
            i = j < 0 ? n : j + 1;
        } else if (line.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype j = line.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (line.mid(i, 2) == QLatin1String("--")) {
            return i;
        } else {
            ++i;
        }
    }
    return -1;
}

// Whether the statement gathered so far, with the new line, stops inside a quoted text (one that goes on
// in the next line): a terminator at the end of such a line belongs to the text. Comments are skipped,
// and a quoted text ends by the rule the statements use.
bool endsInsideLiteral(const QStringList& statement, const QString& line)
{
    // The whole statement is scanned again for each line, because a quote opened several lines
    // earlier decides how this one ends.
    const QString text = statement.isEmpty() ? line : statement.join(QLatin1Char('\n')) + u'\n' + line;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = fb::sql::QuotedEnd(text, i);
            // The text is unclosed when nothing follows the opening quote or the last character
            // taken is no quote: for 'abc at the end of the text, that character is c.
            if (end - 1 == i || text.at(end - 1) != c) return true;
            i = end;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0) return false;
            i = j + 2;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0) return false;
            i = j + 1;
        } else {
            ++i;
        }
    }
    return false;
}

// The code of a line for the terminator test: without a "--" comment, and with the part from the
// first "/*" to the first "*/" taken out.
QString lineCode(const QString& line)
{
    // The line comment goes first, so a block marker behind it no longer counts. COMMIT; followed
    // by a remark of either kind gives COMMIT; and passes the terminator test in AddLine.
    const qsizetype lc = lineCommentAt(line);
    const QString s = lc < 0 ? line : line.left(lc);
    const qsizetype open = s.indexOf(QLatin1String("/*"));
    const qsizetype close = s.indexOf(QLatin1String("*/"));
    const QString before = open < 0 ? s : s.left(open);
    const QString after = close < 0 ? QString() : s.mid(close + 2);
    return TrimRight(before + after);
}

// Script files are UTF-8; older ones written on Windows are Windows-1252.
QString decodeScript(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // One invalid sequence is enough to read the whole file as Windows-1252, for instance an
    // umlaut stored as the single byte E4 in front of a plain letter.
    if (!utf8.hasError()) return text;
    return CodePage::fromWindows1252(data);
}

// Runs of separators give no empty words, so the word positions tested in runScriptCommand do not
// depend on spacing.
QStringList splitWords(const QString& text, const QString& separators)
{
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (separators.contains(c)) {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words << word;
    return words;
}

// Words of a script command where a quoted text is one word without its quotes, so that paths with
// blanks and passwords in single quotes arrive whole.
QStringList commandWords(const QString& text)
{
    QStringList words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n) break;
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString word;
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        word += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                word += text.at(j++);
            }
            // An empty quoted text still adds a word: CONNECT reads its values by position, and an
            // empty user name must keep its place.
            words << word;
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < n && !text.at(j).isSpace())
                ++j;
            words << text.mid(i, j - i);
            i = j;
        }
    }
    return words;
}

// Leading blanks and comment lines ("--") of a statement, which are no part of its first keyword.
QString skipLineComments(QString text)
{
    // Each round drops one comment line, since blanks and another comment may follow. A comment
    // without a line break after it leaves an empty text.
    for (;;) {
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (text.mid(i, 2) != QLatin1String("--")) return text.mid(i);
        const qsizetype e = text.indexOf(QLatin1Char('\n'), i);
        text = e < 0 ? QString() : text.mid(e + 1);
    }
}

const QString kWordSeparators = QStringLiteral("\t\n\r ");

} // namespace

TZPFIBScript::TZPFIBScript(QObject* owner) : QObject(owner) {}

TZPFIBScript::~TZPFIBScript()
{
    freeQuery();
}

void TZPFIBScript::SetDatabase(fb::Database* database)
{
    // The prepared statement was made for the old database and must go before the pointer changes;
    // runOnServer makes a new one when needed.
    freeQuery();
    m_database = database;
}

void TZPFIBScript::SetTransaction(fb::Transaction* transaction)
{
    freeQuery();
    m_transaction = transaction;
}

void TZPFIBScript::freeQuery()
{
    m_query.reset();
}

// Runs the completed statements in file order. Returns true or throws; a run in which reportError
// let an error pass still returns true.
bool TZPFIBScript::ExecuteFile(const QString& FileName)
{
    if (!m_database || !m_transaction)
        throw ERuVexaError(QStringLiteral("Dem SQL-Skript ist keine Datenbank oder Transaktion zugeordnet."));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die SQL-Datei \"%1\" kann nicht gelesen werden.").arg(FileName));
    // CR LF comes first in the pattern so that it counts as one line break and not as two.
    QStringList lines = decodeScript(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    file.close();
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();

    m_stop = false;
    m_statementNo = 1;
    try {
        QStringList statement;
        for (const QString& raw : std::as_const(lines)) {
            if (!AddLine(statement, TrimRight(raw))) continue;
            ExecuteStatement(statement);
            ++m_statementNo;
            statement.clear();
            if (m_stop) break;
        }
        // An unfinished last statement is not run; what came before it is kept.
        if (m_transaction->isActive()) m_transaction->commit();
    } catch (...) {
        // The rollback below undoes only the work since the last commit: COMMIT, CONNECT,
        // RECONNECT and CREATE DATABASE in the script commit on the way.
        freeQuery();
        try {
            if (m_transaction->isActive()) m_transaction->rollback();
        } catch (const fb::Error&) {
            // The error that ended the run is the one to report.
        }
        throw;
    }
    freeQuery();
    return true;
}

// Returns true when Line completes the statement gathered in Statement. A terminator at the end of
// the line is cut off; one followed by a comment stays in the text, and ExecuteStatement blanks it
// out later.
bool TZPFIBScript::AddLine(QStringList& Statement, const QString& Line) const
{
    if (Line.isEmpty()) {
        Statement << QString();
        return false;
    }
    if (endsInsideLiteral(Statement, Line)) {
        Statement << Line;
        return false;
    }
    const QString& d = m_delimiter;
    // A terminator inside a line comment ("-- bis hier;") ends nothing.
    const bool endsWithDelimiter = !d.isEmpty() && Line.endsWith(d) && lineCommentAt(Line) < 0;
    if (!endsWithDelimiter) {
        Statement << Line;
        const QString code = lineCode(Line);
        if (code.isEmpty()) return false;
        return !d.isEmpty() && code.endsWith(d);
    }
    if (Line != d) Statement << Line.left(Line.size() - d.size());
    const QString text = Statement.join(QLatin1Char('\n'));
    const qsizetype open = text.indexOf(QLatin1String("/*"));
    const qsizetype close = text.indexOf(QLatin1String("*/"));
    // AddLine runs outside the blocks that call reportError, so this error ends the run with a
    // rollback.
    if (open >= 0 && close >= 0 && close < open) throw ERuVexaError(QStringLiteral("Fehler in Kommentar"));
    // With the comment still open, the terminator just cut off belonged to the comment, and the
    // statement goes on.
    if (open >= 0 && close < 0) return false;
    return true;
}

// Returns true when the statement went to runOnServer, even if its error was let pass, and false
// for empty or skipped text and for commands carried out here.
bool TZPFIBScript::ExecuteStatement(const QStringList& Statement)
{
    const QString text = Statement.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty()) return false;
    if (OnNewStatement) OnNewStatement(this, m_statementNo, Statement);

    QStringList comments;
    QString rest = text;
    // Block comments in front are peeled off one by one until the keyword comes first: two
    // comments before SELECT give two entries and a rest starting with SELECT.
    for (;;) {
        qsizetype i = 0;
        while (i < rest.size() && kWordSeparators.contains(rest.at(i)))
            ++i;
        rest = rest.mid(i);
        if (!rest.startsWith(QLatin1String("/*"))) break;
        const qsizetype end = rest.indexOf(QLatin1String("*/"), 2);
        if (end < 0) {
            comments << rest.mid(2);
            rest.clear();
            break;
        }
        comments << rest.mid(2, end - 2);
        rest = rest.mid(end + 2);
    }
    if (OnComment && !comments.join(QLatin1Char('\n')).trimmed().isEmpty())
        OnComment(this, m_statementNo, comments);

    rest = skipLineComments(rest);
    // With SkipStatements set, the two events above have fired, but nothing runs, not even a
    // script command.
    if (SkipStatements || rest.trimmed().isEmpty()) return false;

    // The result is 1 for a command run on the server, 0 for one carried out here and -1 for plain
    // SQL, which goes on below.
    const int command = runScriptCommand(Statement, rest, splitWords(rest, kWordSeparators));
    if (command >= 0) return command == 1;

    // The terminator that ended the statement in front of a trailing comment is no part of the SQL.
    QStringList sent = Statement;
    const QString& d = m_delimiter;
    for (qsizetype i = sent.size() - 1; i >= 0 && !d.isEmpty(); --i) {
        QString& line = sent[i];
        if (line.trimmed().isEmpty()) continue;
        const qsizetype lc = lineCommentAt(line);
        const QString code = lc < 0 ? line : line.left(lc);
        qsizetype at = -1;
        const QString t = TrimRight(code);
        // The length check passes over a line that ends with the terminator itself, because
        // AddLine has already cut one there.
        if (t.endsWith(d) && t.size() < line.size()) {
            at = t.size() - d.size();
        } else if (const qsizetype open = code.indexOf(QLatin1String("/*")); open >= 0) {
            const QString b = TrimRight(code.left(open));
            if (b.endsWith(d)) at = b.size() - d.size();
        }
        // Blanks of the same length take its place, so the text behind keeps its column: in DELETE
        // FROM T; with a remark behind it, position 13 becomes a blank.
        if (at >= 0) line.replace(at, d.size(), QString(d.size(), QLatin1Char(' ')));
        break;
    }
    runOnServer(Statement, sent.join(QLatin1Char('\n')), false);
    return true;
}

int TZPFIBScript::runScriptCommand(const QStringList& statement, const QString& text,
                                   const QStringList& words)
{
    const QString w1 = words.value(0).toUpper();
    const QString w2 = words.value(1).toUpper();
    if (w1 == QLatin1String("SET") && w2 == QLatin1String("TERM") && words.size() >= 3) {
        // With ; in force, SET TERM ^ ; arrives here without its last character and makes ^ the
        // terminator; SET TERM ; ^ turns it back.
        m_delimiter = words.at(2);
        return 0;
    }
    if (w1 == QLatin1String("SET") && w2 == QLatin1String("SQL") &&
        words.value(2).toUpper() == QLatin1String("DIALECT")) {
        bool ok = false;
        const int dialect = words.value(3).toInt(&ok);
        // A dialect that is no number changes nothing. A valid one is stored in the connection
        // parameters, which a later CONNECT or CREATE DATABASE takes over.
        if (ok) {
            fb::ConnectionParams p = m_database->params();
            p.dialect = dialect;
            m_database->setParams(p);
        }
        return 0;
    }
    if (w1 == QLatin1String("DESCRIBE")) {
        runOnServer(statement, text, true);
        return 1;
    }
    if (w1 == QLatin1String("COMMIT")) {
        commitAndRestart(statement);
        return 0;
    }
    const bool createDatabase =
        w1 == QLatin1String("CREATE") && (w2 == QLatin1String("DATABASE") || w2 == QLatin1String("SCHEMA"));
    if (w1 != QLatin1String("CONNECT") && w1 != QLatin1String("RECONNECT") &&
        w1 != QLatin1String("TERMINATE") && !createDatabase)
        return -1;
    try {
        connectionCommand(w1, text, createDatabase);
    } catch (const fb::Error& e) {
        if (!reportError(statement, e.sqlCode(), e.message())) throw;
    }
    return 0;
}

void TZPFIBScript::connectionCommand(const QString& w1, const QString& text, bool createDatabase)
{
    if (w1 == QLatin1String("CONNECT")) {
        // The values are taken by position: CONNECT 'a.fdb' USER 'u' PASSWORD 'p' has them at
        // words 1, 3 and 5. A missing one becomes an empty text, while the role and dialect stay
        // as they were.
        const QStringList args = commandWords(text);
        closeConnection();
        fb::ConnectionParams p = m_database->params();
        p.database = args.value(1);
        p.user = args.value(3);
        p.password = args.value(5);
        m_database->setParams(p);
        m_database->attach();
    } else if (w1 == QLatin1String("RECONNECT")) {
        closeConnection();
        m_database->attach();
    } else if (w1 == QLatin1String("TERMINATE")) {
        if (m_transaction->isActive()) m_transaction->commit();
        // ExecuteFile checks this flag after the statement and leaves its loop.
        m_stop = true;
    } else if (createDatabase) {
        const QStringList args = commandWords(text);
        closeConnection();
        fb::ConnectionParams p = m_database->params();
        // Unlike with CONNECT, a user, password or role not named below keeps its present value.
        p.database = args.value(2);
        int pageSize = 8192;
        QString charset = QStringLiteral("NONE");
        for (qsizetype i = 3; i < args.size(); ++i) {
            const QString key = args.at(i).toUpper();
            // Moves i to the value of the option, stepping over an = that stands alone: for
            // PAGE_SIZE = 4096, i advances by two and the loop continues behind 4096.
            auto next = [&]() {
                if (i + 1 < args.size() && args.at(i + 1) == QLatin1String("=")) ++i;
                if (++i >= args.size())
                    throw fb::Error(QStringLiteral("CREATE DATABASE: Zu \"%1\" fehlt der Wert.").arg(key));
                return args.at(i);
            };
            if (key == QLatin1String("USER")) {
                p.user = next();
            } else if (key == QLatin1String("PASSWORD")) {
                p.password = next();
            } else if (key == QLatin1String("ROLE")) {
                p.role = next();
            } else if (key == QLatin1String("PAGE_SIZE") || key == QLatin1String("PAGESIZE")) {
                pageSize = next().toInt();
            } else if (key == QLatin1String("LENGTH")) {
                next(); // the engine grows the file itself
                if (i + 1 < args.size() && args.at(i + 1).toUpper().startsWith(QLatin1String("PAGE"))) ++i;
            } else if (key == QLatin1String("DEFAULT") &&
                       args.value(i + 1).toUpper() == QLatin1String("CHARACTER") &&
                       args.value(i + 2).toUpper() == QLatin1String("SET")) {
                // i now stands on SET, so next() delivers the character set name; a COLLATION and
                // its name are then stepped over as a pair.
                i += 2;
                charset = next().toUpper();
                if (args.value(i + 1).toUpper() == QLatin1String("COLLATION")) i += 2;
            } else if (key == QLatin1String("SET") && args.value(i + 1).toUpper() == QLatin1String("NAMES")) {
                // The connection always talks Unicode with the server; the name is only skipped.
                ++i;
                next();
            } else {
                throw fb::Error(QStringLiteral("CREATE DATABASE: Unbekannte Angabe \"%1\".").arg(args.at(i)));
            }
        }
        m_database->setParams(p);
        m_database->create(pageSize, charset);
    }
}

void TZPFIBScript::runOnServer(const QStringList& statement, const QString& sql, bool describe)
{
    try {
        // After CONNECT or RECONNECT no transaction is active, since closeConnection has committed
        // it, so the next statement starts one.
        if (m_database->isAttached() && !m_transaction->isActive()) m_transaction->start();
        QString text = sql;
        if (describe) {
            // The engine keeps descriptions in system tables that only COMMENT ON may change.
            static const QStringList kinds = {QStringLiteral("TABLE"), QStringLiteral("VIEW"),
                                              QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER"),
                                              QStringLiteral("DOMAIN")};
            // DESCRIBE TABLE kunden 'Stammdaten' becomes COMMENT ON TABLE KUNDEN IS 'Stammdaten'.
            // Without a quoted text the description is empty.
            const QStringList words = splitWords(sql, kWordSeparators);
            const QString kind = words.value(1).toUpper();
            QString name = words.value(2);
            if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
            name = name.toUpper();
            if (!kinds.contains(kind))
                throw fb::Error(
                    QStringLiteral("DESCRIBE: Der Objekttyp \"%1\" wird nicht unterstützt.").arg(kind));
            static const QRegularExpression ident(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
            if (!ident.match(name).hasMatch())
                throw fb::Error(QStringLiteral("DESCRIBE: Ungültiger Objektname \"%1\".").arg(name));
            const qsizetype first = sql.indexOf(QLatin1Char('\''));
            const qsizetype last = sql.lastIndexOf(QLatin1Char('\''));
            QString description =
                first >= 0 && last > first ? sql.mid(first + 1, last - first - 1) : QString();
            description.replace(QLatin1Char('\''), QLatin1String("''"));
            text = QStringLiteral("COMMENT ON %1 %2 IS '%3'").arg(kind, name, description);
        } else if (!m_paramCheck && !fb::parseParams(sql).positions.isEmpty()) {
            throw fb::Error(
                QStringLiteral("Die Anweisung enthält Parameter, die ein SQL-Skript nicht belegen kann."));
        }
        if (!m_query) m_query = std::make_unique<fb::Statement>(*m_database, *m_transaction);
        m_query->prepare(text);
        // Fires after a successful prepare, so not for SQL rejected there; the handler gets the
        // lines of the script, not the text sent.
        if (OnExecuteStatement) OnExecuteStatement(this, m_statementNo, statement);
        m_query->execute();
        m_query->close();
    } catch (const fb::Error& e) {
        if (!reportError(statement, e.sqlCode(), e.message())) throw;
    }
}

// Starts from m_failOnError and lets the handler overrule it; true means go on. Callers ask inside
// a catch block and raise the current error again on false.
bool TZPFIBScript::reportError(const QStringList& statement, int sqlCode, const QString& message)
{
    bool canContinue = !m_failOnError;
    if (OnStatementError) OnStatementError(this, m_statementNo, statement, sqlCode, message, canContinue);
    return canContinue;
}

void TZPFIBScript::commitAndRestart(const QStringList& statement)
{
    // After a "DATENBANK" directive the connection stays closed until the next CONNECT or RECONNECT.
    try {
        if (m_transaction->isActive()) m_transaction->commit();
        if (m_database->isAttached()) m_transaction->start();
    } catch (const fb::Error& e) {
        if (!reportError(statement, e.sqlCode(), e.message())) throw;
        // A transaction still active after the failed commit is rolled back, so that a new one can
        // start for the statements that follow.
        if (m_transaction->isActive()) m_transaction->rollback();
        if (m_database->isAttached()) m_transaction->start();
    }
}

void TZPFIBScript::closeConnection()
{
    // The order matters: the query depends on the connection, and the transaction has to end
    // before the database is detached.
    freeQuery();
    // The work of the script so far is kept, as the update runner's transaction commits when it ends.
    if (m_transaction->isActive()) m_transaction->commit();
    if (m_database->isAttached()) m_database->detach();
}
