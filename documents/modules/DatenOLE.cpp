/*
 * Ties the data set TAMaster to table OLE and couples posting a record with storing its file. The
 * constructor sets the statements and hooks. A caller then hands over a file with SetCurrentFile,
 * and the next post passes it to StoreFile before the row itself is written. File name and record
 * ID are kept as a pair, and that pair decides whether a post stores anything.
 */
#include "documents/modules/DatenOLE.h"

#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/modules/ModuleRegistry.h"

#include <QFileInfo>

namespace {

// The list follows the object window's row only once the user stopped moving through the objects.
constexpr int kMasterScrollWait = 300;

} // namespace

TDMOLE::TDMOLE(QObject* owner) : TDMBlobBasis(owner)
{
    setObjectName(QStringLiteral("DMOLE"));
    // A form type 5 finds its name under Typwert 1800005; the left join keeps records whose type
    // has no entry there. FormularArt comes from the join, so the insert and update statements
    // leave it out.
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT OLE.*, F.Name FormularArt FROM OLE LEFT JOIN Fixwerte F ON OLE.Formulartyp+1800000=F.Typwert "
        "WHERE OLE.Objekt=:Nummer ORDER BY OLE.Datum DESC, OLE.ID DESC"));
    TAMaster->SetRefreshSQL(QStringLiteral(
        "SELECT OLE.*, F.Name FormularArt FROM OLE LEFT JOIN Fixwerte F ON OLE.Formulartyp+1800000=F.Typwert "
        "WHERE OLE.ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO OLE (ID, OBJEKT, NAME, DATEINAME, DATUM, TYP, FORMULARTYP, REFERENZID, ARCHIVID) VALUES "
        "(:ID, :OBJEKT, :NAME, :DATEINAME, :DATUM, :TYP, :FORMULARTYP, :REFERENZID, :ARCHIVID)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE OLE SET OBJEKT = :OBJEKT, NAME = :NAME, DATEINAME = :DATEINAME, DATUM = :DATUM, TYP = :TYP, "
        "FORMULARTYP = :FORMULARTYP, REFERENZID = :REFERENZID, ARCHIVID = :ARCHIVID WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM OLE WHERE ID = :OLD_ID"));
    TAMaster->SetMasterScrollDelay(kMasterScrollWait);
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    // Assigning AfterOpen replaces the inherited handler, so it is captured here and called at the
    // end.
    auto inheritedAfterOpen = TAMaster->AfterOpen;
    TAMaster->AfterOpen = [inheritedAfterOpen](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM")))) {
            datum->SetWithTime(true);
            datum->SetDisplayFormat(QStringLiteral("dd.mm.yyyy hh:mm"));
        }
        if (inheritedAfterOpen) inheritedAfterOpen(ds);
    };
}

TDMOLE::~TDMOLE() = default;

void TDMOLE::SetCurrentFile(const QString& FileName, int ForID)
{
    m_currentFile = FileName;
    m_currentFileID = ForID;
}

bool TDMOLE::IsPdf() const
{
    return QFileInfo(m_currentFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

void TDMOLE::TAMasterBeforePost(data::DataSet& DataSet)
{
    const int id = NamedValue(DataSet, "ID").toInt();
    // Only a file that belongs to this record is stored: a renamed record must not take the file of
    // the object shown before it.
    const bool ownFile =
        DataSet.State() == data::DataSetState::Insert ? m_currentFileID == 0 : m_currentFileID == id;
    // With a file fetched for record 12, posting an edit of record 15 stores nothing.
    if (m_currentFile.isEmpty() || !ownFile) return;
    GetBlobdata()->StoreFile(id, NamedText(DataSet, "OBJEKT"), nullptr, m_currentFile);
    // From here on the file of an inserted record counts as its own, so a later edit stores it
    // again.
    m_currentFileID = id;
    // Set before the post, so the name is written with the same statement as the row.
    SetNamed(DataSet, "DATEINAME", GetBlobdata()->GetCurrentFileName());
}

void RegisterTDMOLE()
{
    RegisterModuleClass(QStringLiteral("TDMOLE"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMOLE>(owner); });
}
