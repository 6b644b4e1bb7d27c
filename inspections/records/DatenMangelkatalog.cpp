/*
 * Maintains the defect catalogues and their entries, with the defect groups and one type of input
 * rows beside them, on a transaction of its own. The catalogue row that is current in TAKatalog
 * drives TAMaster through SRKatalog: it decides which entries are listed and where a new one
 * belongs. One column list feeds the entry statements and, through the select, the exported
 * control file. Handlers set in the constructor carry the search text, the remembered title and
 * the default values, while the ID of the active catalogue is searched once and then kept in
 * m_aktivKatalog.
 */
#include "inspections/records/DatenMangelkatalog.h"

#include "components/files/ZPAsciiWriter.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QWidget>
#include <memory>

namespace {

constexpr int kOptWinwordFeldTrennzeichen = 118;
constexpr int kOptWinwordSatzTrennzeichen = 119;

// True only for an open dataset with a row in edit or insert state. Null and closed datasets give
// false, so callers can test before Post or Edit without further checks.
bool katalogEditing(const data::DataSet* ds)
{
    return ds && ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Puts the prefix before each column name: "M." would give "M.ID, M.NUMMER, ..., M.LASTCHANGEID".
// LASTCHANGEID comes last, and the constructor appends its parameter in the same place.
QString katalogSpaltenListe(const QString& prefix)
{
    QStringList teile;
    for (const QString& s : MangelSteuerdateiSpalten())
        teile << prefix + s;
    teile << prefix + QStringLiteral("LASTCHANGEID");
    return teile.join(QStringLiteral(", "));
}

} // namespace

const QStringList& MangelSteuerdateiSpalten()
{
    // Changing this list changes the select, insert, update and refresh of the entries together.
    // Each name must therefore be a column of MANGELINHALT, and the position decides where it
    // appears in the select.
    static const QStringList spalten{
        QStringLiteral("ID"),         QStringLiteral("NUMMER"),       QStringLiteral("GRUPPE"),
        QStringLiteral("FRIST"),      QStringLiteral("TITEL"),        QStringLiteral("INHALT"),
        QStringLiteral("VORSCHLAG"),  QStringLiteral("GESETZ"),       QStringLiteral("FEUERBESCHAU"),
        QStringLiteral("SORTNR"),     QStringLiteral("KATALOGID"),    QStringLiteral("MOBILE"),
        QStringLiteral("KATEGORIE"),  QStringLiteral("BEFUND"),       QStringLiteral("HINWEIS"),
        QStringLiteral("ZUORDNUNG"),  QStringLiteral("TEXTCHKLISTE"), QStringLiteral("FILTERCHKLISTE"),
        QStringLiteral("SORTIERUNG"), QStringLiteral("AKTIV")};
    return spalten;
}

TDMMangelkatalog::TDMMangelkatalog(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMMangelkatalog"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TAKatalog = new TZPDataSet(this);
    TAKatalog->setObjectName(QStringLiteral("TAKatalog"));
    // The descending order also matters to FindAktivKatalog, which walks the rows in this order
    // and keeps the last match.
    TAKatalog->SetSelectSQL(QStringLiteral(
        "SELECT ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG FROM MANGELKATALOG ORDER BY ID DESC"));
    TAKatalog->SetUpdateSQL(
        QStringLiteral("UPDATE MANGELKATALOG SET BEZEICHNUNG = :BEZEICHNUNG, DATUM = :DATUM, "
                       "AKTIV = :AKTIV, INVERWENDUNG = :INVERWENDUNG WHERE ID = :OLD_ID"));
    TAKatalog->SetDeleteSQL(QStringLiteral("DELETE FROM MANGELKATALOG WHERE ID = :OLD_ID"));
    BindErrorEvents(TAKatalog);
    BindStateChange(TAKatalog);
    SRKatalog = new TZPDataSource(this);
    SRKatalog->setObjectName(QStringLiteral("SRKatalog"));
    SRKatalog->SetDataSet(TAKatalog);

    // The columns in the order of the control file, which writes them as listed.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT %1 FROM MANGELINHALT WHERE KatalogID=:ID ORDER BY Nummer")
                               .arg(katalogSpaltenListe(QString())));
    // Both lists are built from the same columns: NUMMER gives ":NUMMER" for the insert and
    // "NUMMER = :NUMMER" for the update. The insert matches columns and values by position, so
    // params must keep the order of katalogSpaltenListe. ID is left out of the assignments because
    // it is the key the update searches by.
    QStringList params;
    QStringList sets;
    for (const QString& s : MangelSteuerdateiSpalten()) {
        params << u':' + s;
        if (s != u"ID") sets << s + QStringLiteral(" = :") + s;
    }
    params << QStringLiteral(":LASTCHANGEID");
    sets << QStringLiteral("LASTCHANGEID = :LASTCHANGEID");
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO MANGELINHALT (%1) VALUES (%2)")
                               .arg(katalogSpaltenListe(QString()), params.join(QStringLiteral(", "))));
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE MANGELINHALT SET %1 WHERE ID = :OLD_ID").arg(sets.join(QStringLiteral(", "))));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM MANGELINHALT WHERE ID = :OLD_ID"));
    TAMaster->SetRefreshSQL(
        QStringLiteral("SELECT %1 FROM MANGELINHALT WHERE ID = :ID").arg(katalogSpaltenListe(QString())));
    TAMaster->KeyFromGenerator();
    // Supplies the :ID of the select from the current catalogue row, so moving in the catalogue
    // list changes the entries shown.
    TAMaster->SetDataSource(SRKatalog);
    TAMaster->OnNewRecord = [this](data::DataSet& ds) { TAMasterNewRecord(ds); };
    // An entry belongs to a catalogue: one made without any would be stored where no list finds it.
    TAMaster->BeforeInsert = [this, base = TAMaster->BeforeInsert](data::DataSet& ds) {
        // The earlier handler was captured when this one was assigned and has to be called here,
        // or the assignment would silently replace it.
        if (base) base(ds);
        if (!HatKatalog()) throw ERVDataSetError(KeinMangelkatalogText());
    };
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        // Only the INHALT text is searched. m_suche is already in lower case, so lowering the
        // field alone makes the comparison ignore case.
        accept = ds.FieldByName(QStringLiteral("INHALT"))->AsString().toLower().contains(m_suche);
    };
    // The title as it was before the current change, for the checklist text that follows it.
    auto merkeTitel = [this](data::DataSet& ds) {
        const data::Field* f = ds.FindField(QStringLiteral("TITEL"));
        // An empty list gives an empty title, so that no title of an earlier row is left over for
        // the next comparison.
        m_titel = f && !ds.IsEmpty() ? f->AsString() : QString();
    };
    TAMaster->AfterScroll = merkeTitel;
    // A cancel restores the fields without leaving the row; without this, m_titel would keep the
    // abandoned title.
    TAMaster->AfterCancel = merkeTitel;
    TAMaster->AfterOpen = [this, base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        // The field settings are made again after each opening, since they are attached to the
        // field objects of the opened dataset.
        bindEntryFields(ds);
    };
    BindErrorEvents(TAMaster);
    BindStateChange(TAMaster);

    TAMangelgruppe = new TZPDataSet(this);
    TAMangelgruppe->setObjectName(QStringLiteral("TAMangelgruppe"));
    TAMangelgruppe->SetSelectSQL(QStringLiteral("SELECT ID, BEZ FROM MANGELGRUPPE ORDER BY ID"));
    TAMangelgruppe->SetUpdateSQL(QStringLiteral("UPDATE MANGELGRUPPE SET BEZ = :BEZ WHERE ID = :OLD_ID"));
    BindErrorEvents(TAMangelgruppe);
    SRMangelgruppe = new TZPDataSource(this);
    SRMangelgruppe->setObjectName(QStringLiteral("SRMangelgruppe"));
    SRMangelgruppe->SetDataSet(TAMangelgruppe);

    TAEingabe = new TZPDataSet(this);
    TAEingabe->setObjectName(QStringLiteral("TAEingabe"));
    // The select, insert, update and refresh all fix TYP to 53, so rows of another type are
    // neither shown nor changed through this dataset.
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE TYP=53"));
    TAEingabe->SetInsertSQL(
        QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (:ID, :WERT, 53, :KENNUNG)"));
    TAEingabe->SetUpdateSQL(QStringLiteral(
        "UPDATE EINGABE SET WERT = :WERT, KENNUNG = :KENNUNG WHERE ID = :OLD_ID AND TYP = 53"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT * FROM Eingabe WHERE ID = :ID AND TYP = 53"));
    TAEingabe->KeyFromGenerator();
    BindErrorEvents(TAEingabe);
    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(QStringLiteral("SREingabe"));
    SREingabe->SetDataSet(TAEingabe);

    // Stands after the last dataset has been created, because ApplyTransaction passes over null
    // pointers without any message.
    SetTransaction(Trans);
}

TDMMangelkatalog::~TDMMangelkatalog() = default;

void TDMMangelkatalog::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAKatalog, TAMangelgruppe, TAEingabe})
        if (ds) ds->SetTransaction(Transaction);
}

// Returns an empty value: no number is proposed for a new entry.
void TDMMangelkatalog::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMMangelkatalog::bindEntryFields(data::DataSet& DataSet)
{
    // Hidden fields are also left out of the control file, because WriteSteuerdatei exports
    // visible ones only.
    if (data::Field* f = DataSet.FindField(QStringLiteral("LASTCHANGEID"))) f->SetVisible(false);
    data::Field* titel = DataSet.FindField(QStringLiteral("TITEL"));
    if (!titel) return;
    // The checklist text keeps following the title as long as nobody wrote a text of its own.
    titel->OnChange = [this](data::Field& Sender) {
        data::Field* liste = TAMaster->FindField(QStringLiteral("TEXTCHKLISTE"));
        const QString neu = Sender.AsString();
        // With title and checklist text both "Riss", changing the title to "Riss im Rohr" changes
        // both. If the text reads "Rohr prüfen", it stays. The comparison needs the old title, so
        // m_titel may only be updated afterwards.
        if (liste && liste->AsString() == m_titel) liste->SetAsString(neu);
        m_titel = neu;
    };
}

bool TDMMangelkatalog::HatKatalog() const
{
    // The order matters: the ID is read only once the list is known to be open and to have a row.
    return TAKatalog->Active() && !TAKatalog->IsEmpty() &&
           !TAKatalog->FieldByName(QStringLiteral("ID"))->IsNull();
}

QString KeinMangelkatalogText()
{
    return QStringLiteral("Es ist noch kein Mängelkatalog angelegt.\r\nLegen Sie ihn mit \"Importieren\" an, "
                          "dann können Mängel erfasst werden.");
}

void TDMMangelkatalog::TAMasterNewRecord(data::DataSet& DataSet)
{
    // The entry takes the ID of the catalogue shown, which is what the select filters by;
    // otherwise it would be missing from the list after the next opening.
    if (TAKatalog->Active() && !TAKatalog->IsEmpty())
        DataSet.FieldByName(QStringLiteral("KATALOGID"))
            ->SetValue(TAKatalog->FieldByName(QStringLiteral("ID"))->Value());
    DataSet.FieldByName(QStringLiteral("GRUPPE"))->SetValue(0);
    for (const char* jn : {"FEUERBESCHAU", "BEFUND", "HINWEIS", "MOBILE"})
        DataSet.FieldByName(QString::fromLatin1(jn))->SetAsString(QStringLiteral("N"));
    DataSet.FieldByName(QStringLiteral("AKTIV"))->SetAsString(QStringLiteral("J"));
}

void TDMMangelkatalog::SetSuche(const QString& Text)
{
    m_suche = Text.toLower();
    // Off first: switching an active filter on again is no change, and the new text must apply.
    TAMaster->SetFiltered(false);
    // An empty search text leaves the filter off, so the full list is back.
    TAMaster->SetFiltered(!m_suche.isEmpty());
}

void TDMMangelkatalog::ImportKatalog(QWidget* Owner)
{
    std::unique_ptr<QWidget> wizard(CreateWindowOfClass(QStringLiteral("TFOCSVImportMangel"), Owner));
    // Without a wizard nothing has been imported, and the lists stay as they are.
    if (!wizard) return;
    if (auto* dialog = qobject_cast<QDialog*>(wizard.get())) {
        dialog->exec();
    } else {
        // A window that is no dialog has no exec, so a local event loop holds this method until
        // the window is closed or hidden. The catalogues may only be read again after that.
        wizard->setWindowModality(Qt::ApplicationModal);
        // The unique_ptr owns the window, and the loop still asks for its visibility after
        // closing; deletion on close would break both.
        wizard->setAttribute(Qt::WA_DeleteOnClose, false);
        wizard->show();
        while (wizard->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Closing and opening runs the select again, which brings in catalogues added during the
    // import.
    TAKatalog->Close();
    TAKatalog->Open();
    // The entries follow the catalogue shown; on a new installation they had none to follow until now.
    if (!TAMaster->Active()) TAMaster->Open();
}

int TDMMangelkatalog::FindAktivKatalog()
{
    if (!TAKatalog->Active()) TAKatalog->Open();
    // The walk moves the current catalogue, so the user's position is remembered and restored
    // afterwards.
    const auto mark = TAKatalog->GetBookmark();
    // Not a locate: the list keeps its own order and the last match counts.
    TAKatalog->DisableControls();
    try {
        for (TAKatalog->First(); !TAKatalog->Eof(); TAKatalog->Next()) {
            // Both flags must be "J". If catalogues 9, 5 and 3 all qualify, they are visited in
            // that order and 3 remains.
            if (TAKatalog->FieldByName(QStringLiteral("AKTIV"))->AsString() == u"J" &&
                TAKatalog->FieldByName(QStringLiteral("INVERWENDUNG"))->AsString() == u"J")
                m_aktivKatalog = TAKatalog->FieldByName(QStringLiteral("ID"))->AsInteger();
        }
        if (TAKatalog->BookmarkValid(mark)) TAKatalog->GotoBookmark(mark);
    } catch (...) {
        // The controls have to be released on this path too, or the lists bound to the dataset
        // would stay frozen.
        TAKatalog->EnableControls();
        throw;
    }
    TAKatalog->EnableControls();
    return m_aktivKatalog;
}

bool TDMMangelkatalog::IstAktivKatalog()
{
    if (!TAKatalog->Active() || TAKatalog->IsEmpty()) return false;
    // Zero means not yet searched; a later call compares with the ID already found and does not
    // walk the list again.
    if (m_aktivKatalog == 0) FindAktivKatalog();
    return m_aktivKatalog > 0 && TAKatalog->FieldByName(QStringLiteral("ID"))->AsInteger() == m_aktivKatalog;
}

// Reassigns the current entry to the active catalogue. Nothing happens when there is no such
// catalogue or no entry.
void TDMMangelkatalog::MoveToAktivKatalog()
{
    if (m_aktivKatalog == 0) FindAktivKatalog();
    if (m_aktivKatalog <= 0 || !TAMaster->Active() || TAMaster->IsEmpty()) return;
    // A row already being edited keeps its pending changes, and they are posted together with the
    // new catalogue.
    if (!katalogEditing(TAMaster)) TAMaster->Edit();
    TAMaster->FieldByName(QStringLiteral("KATALOGID"))->SetValue(m_aktivKatalog);
    TAMaster->Post();
    // Reading the list again removes the entry from view when the catalogue shown is not the
    // active one.
    TAMaster->Close();
    TAMaster->Open();
}

void TDMMangelkatalog::PostEdits()
{
    TDMVaterMaster::PostEdits();
    if (katalogEditing(TAKatalog)) TAKatalog->Post();
    if (katalogEditing(TAMangelgruppe)) TAMangelgruppe->Post();
}

void TDMMangelkatalog::Save()
{
    // Pending edits are posted first so that they belong to what is saved.
    PostEdits();
    TDMVaterMaster::Save();
}

void TDMMangelkatalog::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    // TAKatalog stands first in the list below because TAMaster takes its parameter from the
    // catalogue row. Lists that are still open are not touched.
    if (Mess.Msg != MSG_AFTER_SAVE) return;
    // A save or an undo ended the transaction: the lists come back from the database.
    for (TZPDataSet* ds : {TAKatalog, TAMaster, TAMangelgruppe})
        if (!ds->Active()) ds->Open();
}

void TDMMangelkatalog::WriteSteuerdatei(const QString& FileName)
{
    TZPAsciiWriter writer;
    // A source of its own, living only for this call, lets the writer read TAMaster without
    // involving the sources the windows use.
    TZPDataSource quelle;
    quelle.SetDataSet(TAMaster);
    writer.SetDataSource(&quelle);
    writer.SetFilename(FileName);
    writer.SetTrennFeld(GetOptionStr(kOptWinwordFeldTrennzeichen));
    writer.SetTrennSatz(GetOptionStr(kOptWinwordSatzTrennzeichen));
    writer.SetTextmarker(true);
    writer.SetOnlyVisible(true);
    writer.SetRemoveLF(true);
    // Word's mail merge names its fields after the columns, not after the grid's titles.
    writer.OnWriteFieldName = [](data::Field* field, QString& result, bool&) { result = field->FieldName(); };
    // The export runs through the entries; position and controls are restored so that the user's
    // list does not move.
    const auto mark = TAMaster->GetBookmark();
    TAMaster->DisableControls();
    try {
        writer.Execute();
        if (TAMaster->BookmarkValid(mark)) TAMaster->GotoBookmark(mark);
    } catch (...) {
        TAMaster->EnableControls();
        throw;
    }
    TAMaster->EnableControls();
    // Reached only when Execute went through: an exception leaves the method before anything is
    // saved under FileName here.
    writer.SaveToFile();
}
