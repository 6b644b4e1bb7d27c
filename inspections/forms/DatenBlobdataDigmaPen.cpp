/*
 * Lists digital-pen pages, narrows them by form and status, and writes back what became of a page.
 * OpenOpen and OpenRange choose the rows on the server through a condition text, and the record
 * filter then thins them out by the settings of SetFilter. As the list of form names starts empty,
 * no page shows until SetFilter has named some forms. MarkStored and MarkDeleted both change the
 * current row through editCurrent, so the cursor must stand on the page concerned.
 */
#include "inspections/forms/DatenBlobdataDigmaPen.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

namespace {

// A missing field and a NULL value both come back as an invalid variant, so callers need only one
// test.
QVariant named(data::DataSet& ds, const char* name)
{
    data::Field* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->Value() : QVariant();
}

} // namespace

TDMBlobdataDigmaPen::TDMBlobdataDigmaPen(QObject* owner) : TDMBasisBlobdata(owner)
{
    setObjectName(QStringLiteral("DMBlobdataDigmaPen"));
    TADaten->SetSelectSQL(QStringLiteral(
        "SELECT DATEN_EPEN_ID ID, DATEN_EPEN_PDF_ID PDFID, PAGE_ID, OBJEKT_NR, SEITE_DATUM, SEITE_NR, "
        "MERGE_HASH, XML DATA, PNG, OBJEKT, TERMINID, DATUM, STATUS, PDF FROM blob_sql_epen (:Condition, "
        ":ArchivID)"));
    // Reads a single page again by its PDF key. The column names match those of the select, so the
    // refreshed values land in the same fields.
    TADaten->SetRefreshSQL(QStringLiteral(
        "SELECT DATEN_EPEN_ID ID, DATEN_EPEN_PDF_ID PDFID, PAGE_ID, OBJEKT_NR, SEITE_DATUM, SEITE_NR, "
        "MERGE_HASH, XML DATA, PNG, OBJEKT, TERMINID, DATUM, STATUS, PDF FROM blob_get_epen (:PDFID, "
        ":ArchivID)"));
    TADaten->SetInsertSQL(QString());
    // Only the object, the record key and the status are written; the server puts in the time
    // itself through 'now'.
    TADaten->SetUpdateSQL(
        QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_EPEN (:PDFID, :OBJEKT,:TERMINID, :STATUS, 'now')"));
    TADaten->SetDeleteSQL(QString());
    TADaten->AfterOpen = [](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("SEITE_DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    };
    TADaten->AddField<data::StringField>(QStringLiteral("Formular"), data::FieldKind::Calculated)->SetSize(40);
    TADaten->AddField<data::StringField>(QStringLiteral("ObjNr"), data::FieldKind::Calculated)->SetSize(10);
    TADaten->OnCalcFields = [this](data::DataSet& ds) { TADatenCalcFields(ds); };
    TADaten->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TADatenFilterRecord(ds, accept); };
    TADaten->SetFiltered(true);
}

TDMBlobdataDigmaPen::~TDMBlobdataDigmaPen() = default;

QString TDMBlobdataDigmaPen::FormularOfMergeHash(const QString& MergeHash)
{
    // A key "PB2015_12_3" gives cut 6 and the name "PB2015". A key that starts with the underscore
    // gives cut 0 and so an empty name.
    const qsizetype cut = MergeHash.indexOf(u'_');
    return cut < 0 ? QString() : MergeHash.left(cut);
}

void TDMBlobdataDigmaPen::TADatenCalcFields(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("Formular"))
        ->SetAsString(FormularOfMergeHash(named(DataSet, "MERGE_HASH").toString()));
    // The object a page was confirmed for takes precedence; until there is one, the number written
    // on the page is shown.
    const QString objekt = named(DataSet, "OBJEKT").toString();
    DataSet.FieldByName(QStringLiteral("ObjNr"))
        ->SetAsString(objekt.isEmpty() ? named(DataSet, "OBJEKT_NR").toString() : objekt);
}

void TDMBlobdataDigmaPen::TADatenFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    const QVariant status = named(DataSet, "STATUS");
    const QString formular = FormularOfMergeHash(named(DataSet, "MERGE_HASH").toString());
    // A page without a status needs ShowTransferred, a status below 4 passes both switches, and 4
    // or more needs ShowConfirmed, which includes the discarded pages with status 5. The form name
    // must match in upper and lower case as well.
    Accept = (!status.isNull() || m_showTransferred) && (status.isNull() || status.toInt() < 4 || m_showConfirmed) &&
             m_formNames.contains(formular, Qt::CaseSensitive);
}

void TDMBlobdataDigmaPen::openCondition(const QString& Condition)
{
    // The parameters take effect only on opening, so the list is closed first. The archive is
    // passed as null.
    TADaten->Close();
    TADaten->ParamByName(QStringLiteral("CONDITION")).SetValue(Condition);
    TADaten->ParamByName(QStringLiteral("ARCHIVID")).SetValue(QVariant());
    TADaten->Open();
}

void TDMBlobdataDigmaPen::OpenOpen()
{
    // DE is not an alias of the select above; the condition is handed over as text and has its
    // meaning inside blob_sql_epen.
    openCondition(QStringLiteral("WHERE (DE.Objekt IS NULL) and (STATUS IS NULL OR STATUS<4)"));
}

void TDMBlobdataDigmaPen::OpenRange(const QDate& Von, const QDate& Bis)
{
    // Dates, not typed text, go into the condition, so it can only ever hold two date literals. A page
    // carries the time it was written: the last day counts up to its end, not to its first moment.
    const QString fmt = QStringLiteral("dd.MM.yyyy");
    // A Bis of 31 March becomes "before 1 April", so a page written on the evening of the 31st is
    // still included.
    openCondition(QStringLiteral("WHERE (DE.SEITE_DATUM>='") + Von.toString(fmt) +
                  QStringLiteral("' AND DE.SEITE_DATUM<'") + Bis.addDays(1).toString(fmt) + QStringLiteral("')"));
}

void TDMBlobdataDigmaPen::SetFilter(const QStringList& FormNames, bool ShowTransferred, bool ShowConfirmed)
{
    m_formNames = FormNames;
    m_showTransferred = ShowTransferred;
    m_showConfirmed = ShowConfirmed;
    // Reopening runs the last condition again, as its parameters are unchanged. A closed list just
    // keeps the settings for its next open.
    if (TADaten->Active()) {
        TADaten->Close();
        TADaten->Open();
    }
}

// Runs Change between Edit and Post on the current page. It starts the transaction if needed but
// does not commit here.
void TDMBlobdataDigmaPen::editCurrent(const std::function<void()>& Change)
{
    TZPTransaction* trans = TDMFIBVater::Transaction();
    if (trans && !trans->Active()) trans->StartTransaction();
    TADaten->Edit();
    try {
        Change();
        TADaten->Post();
    } catch (...) {
        // A failed Change or Post can leave the row in edit state, which would block later work on
        // the list. The exception goes on to the caller after the cancel.
        if (TADaten->State() != data::DataSetState::Browse) TADaten->Cancel();
        throw;
    }
}

void TDMBlobdataDigmaPen::MarkStored(const TDigiRec& Rec)
{
    // All three values go out in one Post, so the page does not get its status without the object
    // and record it was stored for.
    editCurrent([&] {
        TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(Rec.Nummer);
        TADaten->FieldByName(QStringLiteral("TERMINID"))->SetValue(Rec.ID);
        TADaten->FieldByName(QStringLiteral("STATUS"))->SetAsInteger(Rec.Status);
    });
}

void TDMBlobdataDigmaPen::MarkDeleted()
{
    // Object and record key keep their values. Status 5 also takes the page out of what OpenOpen
    // selects.
    editCurrent([&] { TADaten->FieldByName(QStringLiteral("STATUS"))->SetAsInteger(5); });
}
