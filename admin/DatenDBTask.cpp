/*
 * Runs database maintenance by name on a connection of its own. RunTasks connects, hands each name
 * to RunTask and commits or rolls back after it; RunTask chooses between a numbered correction, a
 * field migration, the blob rewrite and a plain SQL section from the table below. The task methods
 * start the transaction but do not commit it, so a marker that WriteMarker stores in OPTIONS
 * stands or falls with the data it describes. Migrations move values between columns and the text
 * list in STRINGFELD, row by row through TAFeuer or TAFang.
 */
#include "admin/DatenDBTask.h"

#include "admin/DBTaskMigrations.h"
#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/Transaction.h"

#include <stdexcept>

namespace {

// The SQL sections of the plain tasks and of the numbered corrections, end marker ";". A statement of
// several lines keeps its line breaks.
const char* const kTaskSections[] = {
    "[RefreshIndizes]",
    "EXECUTE PROCEDURE REFRESH_INDIZES;",
    "[RefreshTerminstatus]",
    "EXECUTE PROCEDURE Refresh_Terminstatus(NULL);",
    "[CHECK_GUTHABEN]",
    "EXECUTE PROCEDURE CheckGuthaben;",
    "[Refresh_Objektstatus]",
    "EXECUTE PROCEDURE Refresh_Objektstatus(NULL);",
    "[Refresh_Leistungsroute]",
    "EXECUTE PROCEDURE REFRESH_LEISTUNGROUTE(:JAHR);",
    "[Reset_Mahnstufe]",
    "UPDATE Kunde SET Mahntyp=0 where Mahntyp=2;",
    "[Korr_Rauchfangzuordnung]",
    "UPDATE Feuerstaette F SET Rauchfang=NULL",
    "WHERE Not exists (Select * FROM Rauchfang R WHERE F.Rauchfang=R.Bezeichnung AND F.Objekt=R.Objekt)",
    "AND F.Rauchfang IS NOT NULL;",
    "[Refresh_Terminzuordnung]",
    "EXECUTE PROCEDURE REFRESH_TERMINZUORDNUNG(:JAHR);",
    "[KORR_FalscheRoute]",
    "UPDATE Objekt SET Route=100",
    "WHERE Route IS NULL;",
    "[KORR_Bauart]",
    "UPDATE Feuerstaette SET W_BAUART='EO' WHERE W_Bauart='EF';",
    "[DBKorrektur_1]",
    "UPDATE Tarif SET VonRechts='N' WHERE VonRechts<>'N' ;",
    "[DBKorrektur_2]",
    "UPDATE OR INSERT INTO ARCHIVDB (ID, SERVER, PFAD, DATUM, ISDB)",
    "VALUES (0, :SERVER, :PFAD, 'now', 'J')",
    "MATCHING (ID);",
};

// Numbers run from 1 to count, padded with zeros to width: prefix "B" with 15 and 2 gives B01 to
// B15, prefix "FREI" with 20 and 1 gives FREI1 to FREI20. The width is a minimum and does not cut
// longer numbers.
QString columnList(const QString& prefix, int count, int width)
{
    QStringList names;
    for (int i = 1; i <= count; ++i) names << prefix + QString::number(i).rightJustified(width, u'0');
    return names.join(QStringLiteral(", "));
}

// NULL and the empty string count as the same here, while TMoveWhen::NotNull tells them apart.
bool isEmptyValue(const data::Field& f)
{
    return f.IsNull() || f.AsString().isEmpty();
}

bool moveApplies(const data::Field& source, TMoveWhen when)
{
    switch (when) {
    case TMoveWhen::Always: return true;
    case TMoveWhen::NotNull: return !source.IsNull();
    case TMoveWhen::NotEmpty: return !isEmptyValue(source);
    // Only an exact "J" or "N" is moved; another text, a lower-case "j" included, stays in its
    // source column.
    case TMoveWhen::JaNein: {
        const QString v = source.AsString();
        return v == QLatin1String("J") || v == QLatin1String("N");
    }
    }
    return false;
}

} // namespace

TDMDBTask::TDMDBTask(QObject* owner) : TDMDBTaskBase(owner)
{
    setObjectName(QStringLiteral("DMDBTask"));
    m_workingYear = ReadOptionInt(1);
    m_blobData = GetProgramSettingStr(QStringLiteral("BLOBDATA"));

    SPSql = new fb::FibQuery(this);
    SPSql->setObjectName(QStringLiteral("SPSql"));
    SPSql->SetDatabase(&DB());
    SPSql->SetTransaction(&Transaction());
    SPSql->SetAutoStartTransaction(true);

    StrList = new TZPStringContainer(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    QStringList lines;
    for (const char* line : kTaskSections) lines << QString::fromUtf8(line);
    StrList->SetStrings(lines);

    // The select and the update are both built from this list, so a column added here is read and
    // also written back. The names must stay separated by ", " because the split below depends on
    // it.
    const QString feuerColumns = QStringLiteral("OBJEKT, BEZEICHNUNG, ANLAGENSTATUS, ") + columnList(QStringLiteral("FREI"), 20, 1) +
                                 QStringLiteral(", ") + columnList(QStringLiteral("B"), 15, 2) + QStringLiteral(", ") +
                                 columnList(QStringLiteral("Z"), 15, 2) + QStringLiteral(", ") +
                                 columnList(QStringLiteral("BEZ"), 3, 1) + QStringLiteral(", STRINGFELD, WASSERGEHALT");
    QStringList feuerSet;
    // mid(2) drops OBJEKT and BEZEICHNUNG, the key that the WHERE clause uses, so the SET list
    // starts with ANLAGENSTATUS=:ANLAGENSTATUS.
    for (const QString& c : feuerColumns.split(QStringLiteral(", ")).mid(2)) feuerSet << c + QStringLiteral("=:") + c;
    TAFeuer = new fb::FibDataSet(this);
    TAFeuer->setObjectName(QStringLiteral("TAFeuer"));
    TAFeuer->SetDatabase(&DB());
    TAFeuer->SetTransaction(&Transaction());
    // Has to stay on one line, as does the select of TAFang: RunMigration takes the text before
    // the first line break as the base and puts its condition after it.
    TAFeuer->SetSelectSQL(QStringLiteral("SELECT ") + feuerColumns + QStringLiteral(" FROM FEUERSTAETTE"));
    TAFeuer->SetUpdateSQL(QStringLiteral("UPDATE FEUERSTAETTE SET ") + feuerSet.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE OBJEKT=:OLD_OBJEKT AND BEZEICHNUNG=:OLD_BEZEICHNUNG"));

    TAOption = new fb::FibDataSet(this);
    TAOption->setObjectName(QStringLiteral("TAOption"));
    TAOption->SetDatabase(&DB());
    TAOption->SetTransaction(&Transaction());
    // WriteMarker can only find rows that this select returns. A marker name must therefore start
    // with KORRFELD or be DBKORREKTUR; another name would not be located and would be inserted
    // again on each run.
    TAOption->SetSelectSQL(QStringLiteral("SELECT NAME, WERT FROM OPTIONS\nWHERE Name STARTING WITH 'KORRFELD'\n"
                                          "OR Name='DBKORREKTUR'"));
    TAOption->SetInsertSQL(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, :WERT)"));
    TAOption->SetUpdateSQL(QStringLiteral("UPDATE OPTIONS SET NAME=:NAME, WERT=:WERT WHERE NAME=:OLD_NAME"));

    TAFang = new fb::FibDataSet(this);
    TAFang->setObjectName(QStringLiteral("TAFang"));
    TAFang->SetDatabase(&DB());
    TAFang->SetTransaction(&Transaction());
    TAFang->SetSelectSQL(
        QStringLiteral("SELECT OBJEKT, BEZEICHNUNG, LageKehrtuer, LagePutztuer, STRINGFELD FROM RAUCHFANG"));
    TAFang->SetUpdateSQL(QStringLiteral("UPDATE RAUCHFANG SET LAGEKEHRTUER=:LAGEKEHRTUER, LAGEPUTZTUER=:LAGEPUTZTUER, "
                                        "STRINGFELD=:STRINGFELD WHERE OBJEKT=:OLD_OBJEKT AND BEZEICHNUNG=:OLD_BEZEICHNUNG"));
}

// Left to Qt's parent ownership, these objects would be deleted only in the QObject destructor,
// after the TDMDBTaskBase part is already gone.
TDMDBTask::~TDMDBTask()
{
    // The statements go before the connection they were prepared on.
    delete TAFang;
    delete TAOption;
    delete TAFeuer;
    delete SPSql;
}

QString TDMDBTask::SectionText(const QString& Name) const
{
    return StrList->GetSection(Name);
}

void TDMDBTask::ensureTransaction()
{
    // Joins a transaction that is already running, so that the data changes and the marker of one
    // task end up in the same commit.
    if (!Transaction().isActive()) Transaction().start();
}

void TDMDBTask::RunTasks(const QStringList& Names)
{
    if (!Connect()) return;
    for (const QString& name : Names) {
        try {
            RunTask(name);
            // A task may end without having started a transaction, as RewriteBlobs does without a
            // writer. A commit that fails is handled like a failed task.
            if (Transaction().isActive()) Transaction().commit();
        } catch (...) {
            // The task is abandoned as a whole, so that the next one neither commits its rows nor
            // inherits its locks; the missing marker queues it again at the next start.
            try {
                // An exception can leave any of these open in the middle of its work, so they are
                // all closed before the rollback ends the transaction they ran in.
                SPSql->Close();
                TAFeuer->Close();
                TAFang->Close();
                TAOption->Close();
                if (Transaction().isActive()) Transaction().rollback();
            } catch (...) {
                // a connection that broke down fails the next tasks too, each on its own
            }
        }
    }
    try {
        Disconnect();
    } catch (...) {
        // the module's destructor tries again
    }
}

void TDMDBTask::RunTask(const QString& Name)
{
    // The order of the tests decides: a name known as a migration does not reach an SQL section of
    // the same name, and a name that nothing else claims ends in RunSQLTask, which raises when it
    // finds no section. This test is case-sensitive, and only this branch writes the DBKORREKTUR
    // marker.
    if (Name.contains(QLatin1String("DBKorrektur"))) {
        RunDBKorrektur(Name);
    } else if (const TMigration* migration = FindFieldMigration(Name)) {
        RunMigration(*migration);
    } else if (Name == QLatin1String("Rewrite_Blobs")) {
        RewriteBlobs();
    } else {
        RunSQLTask(Name);
    }
}

void TDMDBTask::RunSQLTask(const QString& Name)
{
    const QString text = SectionText(Name);
    // Raised so that RunTasks abandons the task instead of sending an empty statement to the
    // server.
    if (text.trimmed().isEmpty()) throw std::runtime_error("Kein SQL-Abschnitt für diese Aufgabe");
    SPSql->Close();
    SPSql->SetSQL(text);
    // Only some sections use :JAHR, such as Refresh_Leistungsroute; for the others FindParam gives
    // null and nothing is set.
    if (fb::SqlVar* p = SPSql->FindParam(QStringLiteral("JAHR"))) p->SetAsInteger(m_workingYear);
    ensureTransaction();
    SPSql->ExecQuery();
    SPSql->Close();
}

void TDMDBTask::RunDBKorrektur(const QString& Name)
{
    QString server, port, path;
    // "*" is the program ini without a findings database of its own: the documents stay in the main
    // database, and no file named "*" may become the current store.
    if (m_blobData.trimmed() != QLatin1String("*")) SplitDatabaseName(m_blobData, server, port, path);
    // Firebird writes a port behind the host with a slash: server "localhost" and port "3051"
    // become "localhost/3051".
    if (!port.isEmpty()) server += u'/' + port;
    const QString text = SectionText(Name);
    if (text.trimmed().isEmpty()) throw std::runtime_error("Kein SQL-Abschnitt für diese Korrektur");
    SPSql->Close();
    SPSql->SetSQL(text);
    if (fb::SqlVar* p = SPSql->FindParam(QStringLiteral("JAHR"))) p->SetAsInteger(m_workingYear);
    // SERVER and PFAD occur in the section of DBKorrektur_2, which stores them as the row with ID
    // 0 in ARCHIVDB; DBKorrektur_1 has no parameters.
    if (fb::SqlVar* p = SPSql->FindParam(QStringLiteral("SERVER"))) p->SetAsString(server);
    if (fb::SqlVar* p = SPSql->FindParam(QStringLiteral("PFAD"))) p->SetAsString(path);
    ensureTransaction();
    SPSql->ExecQuery();
    SPSql->Close();
    // The marker is the text after the first underscore, "2" for DBKorrektur_2. Each correction
    // overwrites it, so it names the last one run and not the highest: the list has to hold the
    // corrections in ascending order.
    const qsizetype underscore = Name.indexOf(u'_');
    if (underscore >= 0) WriteMarker(QStringLiteral("DBKORREKTUR"), Name.mid(underscore + 1));
}

void TDMDBTask::WriteMarker(const QString& Name, const QString& Value)
{
    // Runs in the transaction of the calling task and leaves the commit to RunTasks.
    ensureTransaction();
    TAOption->Open();
    if (TAOption->Locate(QStringLiteral("NAME"), Name))
        TAOption->Edit();
    else
        TAOption->Append();
    TAOption->FieldByName(QStringLiteral("NAME"))->SetAsString(Name);
    TAOption->FieldByName(QStringLiteral("WERT"))->SetAsString(Value);
    TAOption->Post();
    TAOption->Close();
}

// Steps work on the row and the entry list as the steps before them left both, so their order
// within a migration matters. Only a changed entry is reported back, because changed columns are
// written by the caller's Post anyway.
bool TDMDBTask::applyStep(data::DataSet& Row, const TMoveStep& Step, TStringFields& Entries)
{
    // The result is dereferenced unchecked, so each column named by a step has to be in the select
    // list of its data set.
    auto field = [&Row](const QString& name) -> data::Field& { return *Row.FieldByName(name); };
    switch (Step.Kind) {
    case TMoveKind::MoveToColumn: {
        data::Field& source = field(Step.Source);
        if (!moveApplies(source, Step.When)) return false;
        // The target is overwritten whatever it holds, and the source is cleared only after its
        // value has been copied. When the condition does not hold, both stay as they are.
        field(Step.Target).SetValue(source.Value());
        source.Clear();
        return false;
    }
    case TMoveKind::MoveToEntry: {
        data::Field& source = field(Step.Source);
        if (!moveApplies(source, Step.When)) return false;
        // Entries hold text, so the column value is converted before it is stored under the target
        // name.
        Entries.SetValue(Step.Target, TStringFields::ValueText(source.Value()));
        source.Clear();
        return true;
    }
    case TMoveKind::CopyToColumn: {
        data::Field& source = field(Step.Source);
        if (moveApplies(source, Step.When)) field(Step.Target).SetValue(source.Value());
        return false;
    }
    case TMoveKind::ColumnFromEntry: {
        data::Field& target = field(Step.Target);
        // A column that already has a value wins over the entry. The entry itself stays in the
        // list, which is why this step does not report a change.
        if (!isEmptyValue(target)) return false;
        const QString text = Entries.GetValueText(Step.Source);
        // Without a text the column becomes NULL, even if it held an empty string before.
        if (text.isEmpty())
            target.Clear();
        else
            target.SetAsString(text);
        return false;
    }
    case TMoveKind::SetWhenColumn:
        // An empty Source makes the step unconditional; otherwise the column's whole text must
        // equal one of the Matches.
        if (Step.Source.isEmpty() || Step.Matches.contains(field(Step.Source).AsString()))
            field(Step.Target).SetAsString(Step.Value);
        return false;
    case TMoveKind::SetWhenEntry:
        if (Step.Matches.contains(Entries.GetValueText(Step.Source))) field(Step.Target).SetAsString(Step.Value);
        return false;
    }
    return false;
}

void TDMDBTask::RunMigration(const TMigration& Migration)
{
    fb::FibDataSet* rows = Migration.Table == TMigrationTable::Feuerstaette ? TAFeuer : TAFang;
    // Keeping only the first line also removes the condition that an earlier migration left behind
    // when it failed before restoring the select.
    const QString base = rows->SelectSQL().section(u'\n', 0, 0);
    rows->Close();
    rows->SetSelectSQL(base + u'\n' + Migration.Condition);
    ensureTransaction();
    rows->Open();
    const QString stringFeld = QStringLiteral("STRINGFELD");
    for (rows->First(); !rows->Eof(); rows->Next()) {
        rows->Edit();
        TStringFields entries;
        entries.SetText(rows->FieldByName(stringFeld)->AsString());
        bool entriesChanged = false;
        // applyStep stands on the left of the || on purpose: the other way round, the first
        // changed entry would short-circuit the expression and the remaining steps would not run.
        for (const TMoveStep& step : Migration.Steps)
            entriesChanged = applyStep(*rows, step, entries) || entriesChanged;
        // STRINGFELD is rebuilt only after a change, so rows whose entries were not touched keep
        // their text exactly as stored.
        if (entriesChanged) rows->FieldByName(stringFeld)->SetAsString(entries.GetText());
        rows->Post();
    }
    rows->Close();
    rows->SetSelectSQL(base);
    // Written even when no row met the condition, since the migration is then done as well.
    WriteMarker(Migration.Marker, Migration.MarkerValue);
}

void TDMDBTask::RewriteBlobs()
{
    std::unique_ptr<IWriteBlob> writer = CreateWriteBlob();
    // Without a writer there is nothing to do, and the task counts as successful.
    if (!writer) return;
    ensureTransaction();
    // Works through this module's connection and transaction, so RunTasks commits the rewritten
    // blobs or rolls them back.
    writer->WriteBackAll(DB(), Transaction(), true);
}
