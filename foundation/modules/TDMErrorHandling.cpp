/*
 * Turns Firebird errors into German texts for the user and collects log lines about them until the
 * handler is destroyed. HandleError notes the sender and its SQL, then meets AnalyseError in
 * AnalyseErrorIn, which cuts the constraint name out of the server text, looks up its tables and
 * stores message and SQL code. The getters and GetConstraintNumber answer from this stored state,
 * so a caller must ask them before the next error is analysed. RefusalReason and ErrorTextForClerk
 * work from the error object alone and leave that state untouched.
 */
#include "foundation/modules/TDMErrorHandling.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/modules/TDMBasis.h"
#include "platform/data/DataTypes.h"
#include "platform/data/GermanFormat.h"
#include "platform/firebird/FbError.h"

#include <QDateTime>
#include <QDir>

namespace {

// The local static is created on first use, so SetLogFolderFunction may run before a handler
// exists and regardless of the order in which static objects are initialised.
std::function<QString()>& logFolderFunction()
{
    static std::function<QString()> folder;
    return folder;
}

const QString kPrefix = QStringLiteral("RVCONSTR_");

// A text such as unique index "ADR_X" gives ADR_X. Without a quote the result is empty; without a
// closing quote it is the rest of the text.
QString textBetweenFirstQuotes(const QString& text)
{
    const int first = text.indexOf(QLatin1Char('"'));
    if (first < 0) return {};
    const int second = text.indexOf(QLatin1Char('"'), first + 1);
    return second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
}

} // namespace

QString ErrorMessageForSQLCode(int SQLCode, const QString& ServerMessage)
{
    switch (SQLCode) {
    // -913 and -901 share the lock text. ErrorTextForClerk passes -913 itself for a lock conflict,
    // so this case must keep that meaning.
    case -913:
    case -901:
        return QStringLiteral(
            "Der Datensatz ist gerade gesperrt, da er von einem anderen Anwender bearbeitet wird");
    case -902:
        return QStringLiteral("Interner Datenbankfehler");
    case -836:
        // The fixed text only says that a database exception was raised, so the server's message
        // follows on a new line to tell which one.
        return QStringLiteral("Fehler durch Ruvexa-Exception\r\n") + ServerMessage;
    case -803:
        return QStringLiteral("Der Datensatz ist bereits angelegt");
    case -802:
        return QStringLiteral("Arithmetischer Überlauf oder zu langer String");
    case -625:
        return QStringLiteral("Unerlaubter Wert");
    case -551:
        return QStringLiteral("Der User hat keine Berechtigung diese Aktion auszuführen");
    case -530:
        return QStringLiteral("Key-Violation: Ein Referenzdatensatz ist nicht vorhanden");
    case -303:
        return QStringLiteral("Zu langer String");
    case -297:
        return QStringLiteral("Der Datensatz enthält einen unerlaubten Wert");
    case -104:
        return QStringLiteral("Die UDF-Library ist veraltet");
    default:
        return ServerMessage;
    }
}

namespace {

// The number after the constraint-name prefix, -1 without one.
int constraintNumber(const QString& Name)
{
    static const QLatin1String prefix("RVCONSTR_");
    if (!Name.startsWith(prefix, Qt::CaseInsensitive)) return -1;
    bool ok = false;
    // The whole rest must be a number: RVCONSTR_510 gives 510, while RVCONSTR_L05 and RVCONSTR_12A
    // fail in toInt and give -1.
    const int number = Name.mid(prefix.size()).toInt(&ok);
    return ok ? number : -1;
}

} // namespace

QString RefusalReason(const fb::Error& E)
{
    // The exception's own text goes before the SQL code, because it is more specific than a
    // translation chosen by code.
    const QString eigenerText = E.exceptionMessage().trimmed();
    if (!eigenerText.isEmpty()) return eigenerText;
    switch (E.sqlCode()) {
    case -836:
        return DatabaseExceptionText(E.message());
    case -530:
        // A constraint name without the prefix arrives as -1 here and in the unique case, so both
        // text functions must accept -1.
        return ReferenceErrorText(constraintNumber(E.constraintName()));
    case -803:
        return UniqueErrorText(constraintNumber(E.constraintName()));
    default:
        // Without a server text the translation is empty for a code it does not know.
        return ErrorMessageForSQLCode(E.sqlCode(), QString());
    }
}

QString ErrorTextForClerk(const std::exception& E)
{
    // The casts go from the program's own errors to the engine's; what() is reached only when none
    // of the three types fits.
    if (const auto* own = dynamic_cast<const ERuVexaError*>(&E)) return own->message();
    if (const auto* dataSet = dynamic_cast<const data::EDatabaseError*>(&E)) return dataSet->message();
    if (const auto* engine = dynamic_cast<const fb::Error*>(&E)) {
        const QString eigenerText = engine->exceptionMessage().trimmed();
        if (!eigenerText.isEmpty()) return eigenerText;
        // A deadlock or update conflict comes with several SQL codes; the engine's status codes say it.
        if (engine->isLockConflict()) return ErrorMessageForSQLCode(-913, engine->message());
        return ErrorMessageForSQLCode(engine->sqlCode(), engine->message());
    }
    return QString::fromUtf8(E.what());
}

TDMErrorHandling::TDMErrorHandling(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMErrorHandling"));
    // The joins find the referenced table through the index that has the same name as the
    // constraint. As they are left joins, a constraint that is no foreign key still returns its
    // own table, with PRIM_Table Null.
    SPTableForConstraint = new TZPQuery(this);
    SPTableForConstraint->setObjectName(QStringLiteral("SPTableForConstraint"));
    SPTableForConstraint->SetSQL(
        QStringLiteral("SELECT RC.RDB$CONSTRAINT_NAME FOREIGN_CONST, RC.rdb$relation_name FOREIGN_Table, "
                       "RC1.rdb$constraint_name PRIM_CONST, RC1.rdb$relation_name PRIM_Table "
                       "FROM RDB$RELATION_CONSTRAINTS RC "
                       "LEFT JOIN RDB$INDICES RI ON RC.RDB$CONSTRAINT_NAME=RI.rdb$INDEX_NAME "
                       "LEFT JOIN RDB$RELATION_CONSTRAINTS RC1 ON RI.rdb$foreign_key=RC1.rdb$constraint_name "
                       "WHERE RC.RDB$CONSTRAINT_NAME=:CONSTR"));
    ErrorLog = new TZPErrorLog(this);
    ErrorLog->setObjectName(QStringLiteral("ErrorLog"));
    SPCheckGen = new TZPQuery(this);
    SPCheckGen->setObjectName(QStringLiteral("SPCheckGen"));
    SPCheckGen->SetSQL(QStringLiteral("EXECUTE PROCEDURE CHECKGENERATOR"));
    SPCheckGen->SetAutoCommit(true);

    ErrorLog->Clear();
    SetGlobalErrorHandler(this);
    m_sqlCode = 0;
}

TDMErrorHandling::~TDMErrorHandling()
{
    if (ErrorLog->GetCount() > 0) {
        try {
            ErrorLog->AppendToFile(LogFileName(),
                                   QString(69, QLatin1Char('=')) + QStringLiteral("\r\nLogeintrag vom ") +
                                       data::DateToStr(QDate::currentDate()) + QLatin1Char(':'));
        } catch (const std::exception&) {
            // The log is the last thing the program writes; there is no one left to tell.
        }
    }
    // A handler registered after this one stays in place; only the own registration is removed, so
    // that no pointer to a destroyed object remains.
    if (GlobalErrorHandler() == this) SetGlobalErrorHandler(nullptr);
}

QString TDMErrorHandling::LogFileName()
{
    QString folder;
    if (const auto& function = logFolderFunction()) {
        try {
            folder = function();
        } catch (const std::exception&) {
            folder.clear();
        }
    }
    const QString name = QStringLiteral("Ruvexa.log");
    // The bare name is a relative path, so the log then lands in the current working directory.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

void TDMErrorHandling::SetLogFolderFunction(std::function<QString()> folder)
{
    logFolderFunction() = std::move(folder);
}

void TDMErrorHandling::addLog(const QString& line)
{
    ErrorLog->Add(line);
}

void TDMErrorHandling::HandleError(const fb::Error& E, QObject* Sender)
{
    m_ownerName = Sender && Sender->parent() ? Sender->parent()->objectName() : QString();
    // qobject_cast gives null for a null Sender, so a missing sender ends in the last branch and
    // clears the SQL of the previous error.
    if (auto* query = qobject_cast<fb::FibQuery*>(Sender))
        m_sqlText = query->SQL();
    else if (auto* dataSet = qobject_cast<fb::FibDataSet*>(Sender))
        m_sqlText = dataSet->SelectSQL();
    else
        m_sqlText.clear();
    addLog(m_ownerName + QStringLiteral(": ") + m_sqlText);
    AnalyseErrorIn(E, Transaction());
}

void TDMErrorHandling::AnalyseError(const fb::Error& E)
{
    AnalyseErrorIn(E, Transaction());
}

void TDMErrorHandling::AnalyseErrorIn(const fb::Error& E, fb::Transaction* Transaction)
{
    const QString& serverMessage = E.message();
    const int prefixPos = serverMessage.indexOf(QLatin1String("RVCONSTR"));
    if (prefixPos >= 0) {
        // The name ends at its closing quote; the server names check constraints without quotes
        // ("violates CHECK constraint RVCONSTR_510 on view or table ..."), so a blank ends it as well.
        int end = prefixPos;
        while (end < serverMessage.size() && serverMessage.at(end) != QLatin1Char('"') &&
               !serverMessage.at(end).isSpace())
            ++end;
        m_constraintName = serverMessage.mid(prefixPos, end - prefixPos);
        // Both tables are emptied before the lookup, so a constraint that returns no row does not
        // show the tables of an earlier error.
        m_tableName.clear();
        m_primaryTableName.clear();
        if (!Transaction) Transaction = this->Transaction();
        // Without any transaction (before the connection module handed one over) the tables stay
        // unknown; the constraint number does not need them.
        if (Transaction) {
            // The query is moved to the given transaction and its database on each call, as
            // successive errors may come from different transactions.
            SPTableForConstraint->SetDatabase(&Transaction->database());
            SPTableForConstraint->SetTransaction(Transaction);
            SPTableForConstraint->ParamByName(QStringLiteral("CONSTR")).SetAsString(m_constraintName);
            SPTableForConstraint->ExecQuery();
            if (!SPTableForConstraint->Eof()) {
                m_tableName =
                    SPTableForConstraint->FieldByName(QStringLiteral("FOREIGN_TABLE")).AsString().trimmed();
                m_primaryTableName =
                    SPTableForConstraint->FieldByName(QStringLiteral("PRIM_TABLE")).AsString().trimmed();
            }
            SPTableForConstraint->Close();
        }
    } else if (serverMessage.contains(QLatin1String("unique index"))) {
        // The message of a unique index names the index in quotes. It is stored as the constraint
        // name, which is how GetConstraintNumber recognises the address index.
        m_constraintName = textBetweenFirstQuotes(serverMessage);
        m_tableName.clear();
    } else {
        m_constraintName.clear();
        m_tableName.clear();
        m_primaryTableName.clear();
    }
    m_sqlCode = E.sqlCode();
    m_message = ErrorMessageForSQLCode(m_sqlCode, serverMessage);
    addLog(data::DateTimeToStr(QDateTime::currentDateTime()) + QLatin1Char(';') + m_message +
           QLatin1Char(';') + m_constraintName + QLatin1Char(';') + m_tableName);
}

void TDMErrorHandling::SetError(const QString& Table, const QString& Message)
{
    m_tableName = Table;
    m_message = Message;
    // The two semicolons leave the constraint column empty, so the table stays in the fourth
    // column as in the lines of AnalyseErrorIn. Constraint name and SQL code keep the values of
    // the last analysed error.
    addLog(data::DateTimeToStr(QDateTime::currentDateTime()) + QLatin1Char(';') + Message +
           QStringLiteral(";;") + Table);
}

int TDMErrorHandling::GetConstraintNumber()
{
    // This test must come before the digits are read: the letter after the prefix would otherwise
    // give -1 without running the procedure.
    if (m_constraintName.compare(QLatin1String("RVCONSTR_L05"), Qt::CaseInsensitive) == 0) {
        SPCheckGen->ExecQuery();
        SPCheckGen->Close();
        return -1;
    }
    const int pos = m_constraintName.indexOf(kPrefix);
    if (pos >= 0) {
        // At most ten characters after the prefix are looked at, and the leading ASCII digits
        // count: RVCONSTR_510 gives 510 and RVCONSTR_12A gives 12. Ten digits can exceed an int,
        // as 9999999999 does; toInt then fails and the result is -1.
        const QString digits = m_constraintName.mid(pos + kPrefix.size(), 10).trimmed();
        int count = 0;
        while (count < digits.size() && digits.at(count).isDigit() && digits.at(count).unicode() < 128)
            ++count;
        if (count == 0) return -1;
        bool ok = false;
        const int number = digits.left(count).toInt(&ok);
        return ok ? number : -1;
    }
    return m_constraintName.contains(QLatin1String("ADRSTRASSE")) ? 500 : -1;
}
