/*
 * Imports a delimited text file into the table behind TAMaster by a field mapping, and keeps that
 * mapping as a schema record in TEXTE. LoadSchemaForFile or SetMapping fills m_mapping first;
 * ImportFile then stores it and passes the decoded text to ImportText, which calls ImportRecord
 * for each record. ImportRecord finds or appends the target record by its key and fills the mapped
 * fields. A record that fails is cancelled and counted, the run goes on, and one report is shown
 * at the end.
 */
#include "interfaces/DatenCSVImportBasis.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ReportOptionStream.h"
#include "interfaces/CSVImportSchema.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

namespace {

constexpr int kFailedKeysShown = 5;

// True while a record is open for change, new or existing; null counts as no. ImportRecord asks
// before cancelling, because a record can fail before Edit or Append was reached.
bool csvEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The ".schema" file of an import file: its folder, its name up to the first "." and ".schema".
QString schemaFileOf(const QString& FileName)
{
    const QFileInfo info(FileName);
    QString bare = info.fileName();
    // The cut is at the first dot, so "preise.alt.csv" and "preise.csv" share "preise.schema" in
    // the same folder.
    const qsizetype dot = bare.indexOf(u'.');
    if (dot >= 0) bare.truncate(dot);
    return info.dir().filePath(bare + QStringLiteral(".schema"));
}

// The clerk knows the file's columns, not the table's fields: a value read from a column is named by
// that column; a constant of the schema by its field.
ECSVImportZeile refusedValue(const TZPReportOptionStream& Stream, const QString& Line, const QString& Reason)
{
    const QString spalte = csvschema::LineValue(Line).trimmed();
    // Column name and reason go in with a single arg call. In chained calls a "%3" inside the
    // column name would be replaced by the reason.
    if (!spalte.isEmpty() && !csvschema::IsConstant(spalte))
        return ECSVImportZeile(QStringLiteral("Zeile %1, Spalte „%2“: %3")
                                   .arg(Stream.RecordLine())
                                   .arg(spalte, Reason));
    return ECSVImportZeile(QStringLiteral("Zeile %1, Feld %2: %3")
                               .arg(Stream.RecordLine())
                               .arg(csvschema::LineName(Line), Reason));
}

} // namespace

QString CSVImportTitle(const QString& FileName)
{
    // The folder is left out, so a file of the same name finds its stored schema again from
    // wherever it is read.
    return QFileInfo(FileName).fileName();
}

TDMCSVImportBasis::TDMCSVImportBasis(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMCSVImportBasis"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TASchema = new TZPDataSet(this);
    TASchema->setObjectName(QStringLiteral("TASchema"));
    TASchema->SetInsertSQL(QStringLiteral(
        "INSERT INTO TEXTE (ID, TITEL, KATEGORIE, INHALT) VALUES (:ID, :TITEL, :KATEGORIE, :INHALT)"));
    TASchema->SetUpdateSQL(QStringLiteral(
        "UPDATE TEXTE SET TITEL = :TITEL, KATEGORIE = :KATEGORIE, INHALT = :INHALT WHERE ID = :OLD_ID"));
    TASchema->SetDeleteSQL(QStringLiteral("DELETE FROM TEXTE WHERE ID = :OLD_ID"));
    TASchema->SetRefreshSQL(QStringLiteral("SELECT ID, TITEL, KATEGORIE, INHALT FROM TEXTE WHERE ID = :ID"));
    TASchema->KeyFromGenerator();
    // Its select names the descendant's class: opened when a file is chosen.
    TASchema->SetTag(1);
    BindErrorEvents(TASchema);
    SRSchema = new TZPDataSource(this);
    SRSchema->setObjectName(QStringLiteral("SRSchema"));
    SRSchema->SetDataSet(TASchema);
    SetTransaction(Trans);
}

TDMCSVImportBasis::~TDMCSVImportBasis() = default;

QString TDMCSVImportBasis::SchemaKategorie() const
{
    // metaObject() is virtual and yields the class of the actual object, so each import class
    // keeps schemas of its own. Renaming such a class cuts it off from the schemas already stored
    // under the old name.
    return QString::fromLatin1(metaObject()->className()).toUpper();
}

void TDMCSVImportBasis::ApplyTransaction(TZPTransaction* Transaction)
{
    // Master and schema are put on the same transaction, so a stored schema and the imported
    // records are committed or rolled back together.
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TASchema->SetTransaction(Transaction);
}

void TDMCSVImportBasis::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

QString TDMCSVImportBasis::DecodeFileText(const QByteArray& Bytes)
{
    // UTF-8 is tried first because it can be told by its form: a lone Windows-1252 "ü" (byte FC)
    // is invalid in it and sets the error flag. The whole file is then decoded again as
    // Windows-1252, not just the offending part.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(Bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in place would become part of the first column's name.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    return CodePage::fromWindows1252(Bytes);
}

bool TDMCSVImportBasis::LoadSchemaForFile(const QString& FileName, const QStringList& Columns)
{
    // The kind is the class name, fixed in the program: no outside text reaches the statement.
    TASchema->Close();
    TASchema->SetSelectSQL(QStringLiteral("SELECT ID, TITEL, KATEGORIE, INHALT FROM TEXTE WHERE Kategorie = '%1'")
                               .arg(SchemaKategorie()));
    TASchema->Open();
    // A mapping of the previous file must not win over this file's schema.
    m_mapping.clear();
    QFile schemaFile(schemaFileOf(FileName));
    if (schemaFile.exists() && schemaFile.open(QIODevice::ReadOnly))
        m_mapping = csvschema::SplitLines(DecodeFileText(schemaFile.readAll()));
    // False means that no schema is stored under this title, not that the mapping is empty: lines
    // from the ".schema" file are already in m_mapping and stay there. Locate also moves TASchema
    // to the record that LoadSchema reads.
    if (!TASchema->Locate(QStringLiteral("TITEL"), CSVImportTitle(FileName))) return false;
    return LoadSchema(Columns);
}

bool TDMCSVImportBasis::LoadSchema(const QStringList& Columns)
{
    // Eof and Bof together mean an empty result, with no current record to read from.
    if (!TASchema->Active() || (TASchema->Eof() && TASchema->Bof())) return false;
    const QStringList lines = csvschema::SplitLines(TASchema->FieldByName(QStringLiteral("INHALT"))->AsString());
    // All lines are checked before one is taken over, so a schema with an unknown column leaves
    // m_mapping as it was. Options, empty values and values containing a quote name no column and
    // are passed over.
    for (const QString& line : lines) {
        if (csvschema::IsOptionLine(line)) continue;
        const QString value = csvschema::LineValue(line).trimmed();
        if (value.isEmpty() || value.contains(u'"') || value.contains(u'\'')) continue;
        bool found = false;
        for (const QString& c : Columns) found = found || c.compare(value, Qt::CaseInsensitive) == 0;
        if (!found) {
            MessageDlg(QStringLiteral("Schema passt nicht zur Datei!"), TMsgDlgType::Warning, mbOK);
            return false;
        }
    }
    // Lines already present win: with "NAME=Kunde" from the ".schema" file, a stored "name=Firma"
    // is skipped. Options follow the same rule.
    for (const QString& line : lines)
        if (csvschema::IndexOfName(m_mapping, csvschema::LineName(line)) < 0) m_mapping << line;
    return true;
}

void TDMCSVImportBasis::SetMapping(const QStringList& Lines)
{
    m_mapping.clear();
    // A field without a value is dropped here, so ImportRecord does not touch it. If the line
    // stayed, EvaluateLine would return null and the field would be cleared in each imported
    // record.
    for (const QString& line : Lines)
        if (!csvschema::LineValue(line).trimmed().isEmpty()) m_mapping << line;
}

void TDMCSVImportBasis::SaveSchema(const QString& FileName)
{
    const QString title = CSVImportTitle(FileName);
    if (!TASchema->Active()) {
        TASchema->SetSelectSQL(QStringLiteral("SELECT ID, TITEL, KATEGORIE, INHALT FROM TEXTE WHERE Kategorie = '%1'")
                                   .arg(SchemaKategorie()));
        TASchema->Open();
    }
    // An existing schema of this title is overwritten, so saving again adds no second record. The
    // search sees only this class's kind, because the select is limited to it.
    if (TASchema->Locate(QStringLiteral("TITEL"), title))
        TASchema->Edit();
    else
        TASchema->Append();
    TASchema->FieldByName(QStringLiteral("KATEGORIE"))->SetAsString(SchemaKategorie());
    // One mapping line per text line, the form that SplitLines takes apart again in LoadSchema.
    TASchema->FieldByName(QStringLiteral("INHALT"))->SetAsString(m_mapping.join(QStringLiteral("\r\n")));
    TASchema->FieldByName(QStringLiteral("TITEL"))->SetAsString(title);
    TASchema->Post();
    SetModified(true);
}

QStringList TDMCSVImportBasis::ImportFields()
{
    // The order of the names matters to a mapping built from them: unless a key field is named,
    // ImportRecord takes the first mapped line as the key.
    if (!TAMaster->Active()) TAMaster->Open();
    QStringList names;
    for (const data::Field* f : TAMaster->Fields())
        if (f->Visible()) names << f->FieldName();
    return names;
}

int TDMCSVImportBasis::ImportFile(const QString& FileName, bool AddNew, bool UpdateExisting)
{
    QFile file(FileName);
    // The file is opened before the schema is saved, so an unreadable file stores nothing. The
    // result counts failed records, and 0 here means that none was tried.
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(FileName), TMsgDlgType::Error,
                   mbOK);
        return 0;
    }
    SaveSchema(FileName);
    return ImportText(DecodeFileText(file.readAll()), AddNew, UpdateExisting);
}

int TDMCSVImportBasis::ImportText(const QString& Text, bool AddNew, bool UpdateExisting)
{
    // Counters and lists start afresh, so the report covers this run alone.
    m_cancelled = false;
    m_failed = 0;
    m_failedKeys.clear();
    m_failedLines.clear();
    TZPReportOptionStream stream(Text);
    if (!TAMaster->Active()) TAMaster->Open();
    stream.First();
    int lastPercent = -1;
    while (!stream.Eof() && !m_cancelled) {
        // Position 512 of 2048 gives 25; an empty text counts as 100, which avoids dividing by
        // zero. The callback is called only when the whole percentage changes.
        const int percent = stream.Size() > 0 ? int(stream.Position() * 100 / stream.Size()) : 100;
        if (OnProgress && percent != lastPercent) {
            lastPercent = percent;
            // A refusal stops the run before the current record is touched. Records posted earlier
            // are not taken back here.
            if (!OnProgress(percent)) {
                m_cancelled = true;
                break;
            }
        }
        ImportRecord(stream, AddNew, UpdateExisting);
        stream.Next();
    }
    // The closing 100 is sent after a cancelled run too, and its answer is ignored.
    if (OnProgress) OnProgress(100);
    const QString report = FailureReport();
    if (!report.isEmpty()) MessageDlg(report, TMsgDlgType::Warning, mbOK);
    return m_failed;
}

QVariant TDMCSVImportBasis::EvaluateLine(TZPReportOptionStream& Stream, const QString& Line)
{
    // Three cases: "LAND=" gives null, "LAND='DE'" gives DE without looking at the record, and
    // "LAND=Staat" reads the column Staat. Only the last one passes through ConvertValue, with the
    // blanks around the cell removed.
    const QString value = csvschema::LineValue(Line);
    if (value.trimmed().isEmpty()) return QVariant();
    if (csvschema::IsConstant(value)) return csvschema::ConstantText(value);
    QVariant result;
    ConvertValue(csvschema::LineName(Line), Stream.GetFieldValue(value.trimmed()).trimmed(), result);
    return result;
}

QVariant TDMCSVImportBasis::evaluateOrRefuse(TZPReportOptionStream& Stream, const QString& Line)
{
    // A database error keeps its own message. Other exceptions are replaced by a general sentence
    // quoting the cell as it stands in the file, so the user can find it there.
    try {
        return EvaluateLine(Stream, Line);
    } catch (const data::EDatabaseError& e) {
        throw refusedValue(Stream, Line, e.message());
    } catch (const std::exception&) {
        throw refusedValue(Stream, Line,
                           QStringLiteral("„%1“ ist kein gültiger Wert.")
                               .arg(Stream.GetFieldValue(csvschema::LineValue(Line).trimmed()).trimmed()));
    }
}

QString TDMCSVImportBasis::ImportKeyField()
{
    // Empty means that no field is named: the first mapped line supplies the key and the table's
    // first field is searched.
    return {};
}

void TDMCSVImportBasis::ImportRecord(TZPReportOptionStream& Stream, bool AddNew, bool UpdateExisting)
{
    // Without a mapping the record is passed over and not counted as failed.
    if (m_mapping.isEmpty()) return;
    QString key;
    try {
        // A line with more or fewer fields than the header was cut or joined: its values would land in
        // the wrong fields.
        if (Stream.RecordFieldCount() != Stream.FieldNames().size())
            throw ECSVImportZeile(QStringLiteral("Zeile %1: %2 statt %3 Felder, die Zeile ist beschädigt.")
                                      .arg(Stream.RecordLine())
                                      .arg(Stream.RecordFieldCount())
                                      .arg(Stream.FieldNames().size()));
        // The key is the first line's value: the target's first field (the mapping follows the
        // target's field order), unless the descendant names the field it matches records by.
        const QString keyName = ImportKeyField();
        // With "@UST=20", "NUMMER=Art" and "NAME=Bez" the search stops at 1 when no key field is
        // named, and at 2 when it is NAME.
        int first = 0;
        while (first < m_mapping.size() &&
               (csvschema::IsOptionLine(m_mapping[first]) ||
                (!keyName.isEmpty() &&
                 csvschema::LineName(m_mapping[first]).compare(keyName, Qt::CaseInsensitive) != 0)))
            ++first;
        if (first >= m_mapping.size() && keyName.isEmpty()) return;
        // A named key field that is missing from the mapping gives a null key. Such a record is
        // never looked up: it is appended if AddNew is set, otherwise skipped.
        const QVariant keyValue =
            first < m_mapping.size() ? evaluateOrRefuse(Stream, m_mapping[first]) : QVariant();
        key = keyValue.toString();
        const data::Field* keyField =
            keyName.isEmpty() ? TAMaster->Fields().front() : TAMaster->FieldByName(keyName);
        // A string field cuts a longer text: the record would be matched to or stored under another key.
        if ((keyField->DataType() == data::FieldType::String || keyField->DataType() == data::FieldType::FixedChar) && keyField->Size() > 0 && key.size() > keyField->Size())
            throw std::length_error("key longer than its field");
        // A descendant's own key is always looked up: a known record is never added a second time.
        if (UpdateExisting || !AddNew || !keyName.isEmpty()) {
            // Locate moves the master to the record found, which Edit then opens. A known record
            // that may not be updated, or an unknown one that may not be added, is left out
            // silently and does not count as a failure.
            if (!keyValue.isNull() && TAMaster->Locate(keyField->FieldName(), keyValue)) {
                if (!UpdateExisting && !keyName.isEmpty()) return;
                TAMaster->Edit();
            } else if (AddNew) {
                TAMaster->Append();
            } else {
                return;
            }
        } else {
            // Reached only when adding without updating and without a named key: no search is made
            // for an existing record.
            TAMaster->Append();
        }
        for (const QString& line : m_mapping) {
            if (csvschema::IsOptionLine(line)) continue;
            // Mapped names that the table lacks are skipped. The key's own line is handled here
            // like the others, which is how a new record gets its key.
            data::Field* field = TAMaster->FindField(csvschema::LineName(line));
            if (!field) continue;
            // A value the field refuses would leave the record half from the file, half as before.
            const QVariant value = evaluateOrRefuse(Stream, line);
            try {
                // Text goes through the field's string conversion, while a typed value produced by
                // ConvertValue is handed over as it is.
                if (value.isNull())
                    field->Clear();
                else if (value.typeId() == QMetaType::QString)
                    field->SetAsString(value.toString());
                else
                    field->SetValue(value);
            } catch (const data::EDatabaseError& e) {
                throw refusedValue(Stream, line, e.message());
            }
        }
        // Posting comes after the last field, so a record is stored with all its mapped values or
        // not at all.
        TAMaster->Post();
    } catch (const std::exception& e) {
        try {
            if (csvEditing(TAMaster)) TAMaster->Cancel();
        } catch (const std::exception&) {
            // The record's own failure is the one reported.
        }
        // The key is still empty if its own value was refused. That refusal carries its line
        // number, and RecordFailed then reports the line instead of the key.
        RecordFailed(key, e);
    }
}

void TDMCSVImportBasis::ConvertValue(const QString&, const QString& CsvValue, QVariant& Value)
{
    // By default the cell's text is taken unchanged, whatever the field.
    Value = CsvValue;
}

void TDMCSVImportBasis::RecordFailed(const QString& Key, const std::exception& E)
{
    ++m_failed;
    // Failures that name their line go into one list, the others are noted by key. Each list stops
    // at five while the count goes on: 8 line errors and 4 others give 5 messages, 4 keys and a
    // total of 12.
    if (const auto* zeile = dynamic_cast<const ECSVImportZeile*>(&E)) {
        if (m_failedLines.size() < kFailedKeysShown) m_failedLines << zeile->message();
        return;
    }
    if (m_failedKeys.size() < kFailedKeysShown) m_failedKeys << Key;
}

QString TDMCSVImportBasis::FailedLinesReport() const
{
    if (m_failedLines.isEmpty()) return {};
    // The text begins with a line break because it is appended to the report's first part.
    return QStringLiteral("\r\nFehler in der Datei:\r\n") + m_failedLines.join(QStringLiteral("\r\n"));
}

QString TDMCSVImportBasis::FailureReport() const
{
    // An empty report tells ImportText to show no dialog.
    if (m_failed == 0) return {};
    QString report = QStringLiteral("%1 Datensätze konnten nicht gespeichert werden und wurden übersprungen.")
                         .arg(m_failed);
    if (!m_failedKeys.isEmpty())
        report += QStringLiteral("\r\nDie ersten: ") + m_failedKeys.join(QStringLiteral(", "));
    return report + FailedLinesReport();
}
