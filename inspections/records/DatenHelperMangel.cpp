/*
 * Turns the explorer's current selection and a chosen catalogue entry into one MANGEL row.
 * ReceiveAction takes the choice, and InsertFromExplorer looks the entry up in TAInhalt, fetches
 * the highest number in use, picks the record the defect hangs on and runs a single INSERT. The
 * three statements run in the transaction handed over by ApplyTransaction. Once the row is
 * written, the module is marked modified and two program messages tell the other modules.
 */
#include "inspections/records/DatenHelperMangel.h"

#include "appliances/data/AnlTreeData.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/Field.h"

namespace {

// Written to TABELLE beside DATENSATZ: the code says which kind of record the ID in DATENSATZ
// belongs to, so the two must change together.
constexpr int kTabelleObjekt = 100001;
constexpr int kTabellePartei = 100010;
constexpr int kTabelleFang = 100011;
constexpr int kTabelleFeuer = 100012;

// The explorer's record keeps 0 for a level the path does not reach.
bool hmGesetzt(const QVariant& v)
{
    return !v.isNull() && v.toString() != QLatin1String("0");
}

} // namespace

TDMHelperMangel::TDMHelperMangel(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMHelperMangel"));
    TAInhalt = NamedDataSet(this, "TAInhalt",
                            QStringLiteral("SELECT * FROM MANGELINHALT WHERE KatalogID=:ID AND Aktiv='J'"));
    BindErrorEvents(TAInhalt);
    SPInsertMangel = NamedQuery(
        this, "SPInsertMangel",
        QStringLiteral(
            "INSERT INTO MANGEL (ID, DATENSATZ, OBJEKT, ERSTELLDATUM, WARNDATUM, BEHEBUNGSDATUM, "
            "BEANSTANDUNG, TABELLE, ZUSATZ, NUMMER, TEXT, LEBENSGEFAHR, ERLEDIGTID, PARTEIID, LFDNR, "
            "MANGELID) VALUES (:ID, :DATENSATZ, :OBJEKT, :ERSTELLDATUM, :WARNDATUM, :BEHEBUNGSDATUM, "
            ":BEANSTANDUNG, :TABELLE, :ZUSATZ, :NUMMER, :TEXT, :LEBENSGEFAHR, :ERLEDIGTID, :PARTEIID, "
            ":LFDNR, :MANGELID)"));
    SPMaxLfdNr =
        NamedQuery(this, "SPMaxLfdNr",
                   QStringLiteral("SELECT MAX(LfdNr) FROM Mangel WHERE Objekt=:Objekt AND Status<7"));
}

TDMHelperMangel::~TDMHelperMangel() = default;

void TDMHelperMangel::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    TAInhalt->SetTransaction(Transaction);
    SPInsertMangel->SetTransaction(Transaction);
    SPMaxLfdNr->SetTransaction(Transaction);
}

void TDMHelperMangel::ReceiveAction(int Action, const QVariant& Value, QVariant& /*Result*/)
{
    // A value that is not a list gives an empty list here, and value(n) then yields null, on which
    // InsertFromExplorer returns at once.
    const QVariantList werte = Value.toList();
    if (Action == 72) {
        m_katalogID = werte.value(0);
        m_inhaltID = werte.value(1);
    } else if (Action == 71) {
        // Action 71 without a value takes the entry last remembered by action 72; if none was
        // offered, both members are still null and nothing is written.
        if (Value.isNull())
            InsertFromExplorer(m_katalogID, m_inhaltID);
        else
            InsertFromExplorer(werte.value(0), werte.value(1));
    }
}

void TDMHelperMangel::InsertFromExplorer(const QVariant& KatalogID, const QVariant& InhaltID)
{
    if (KatalogID.isNull() || InhaltID.isNull()) return;
    TAInhalt->Close();
    TAInhalt->ParamByName(QStringLiteral("ID")).SetValue(KatalogID);
    TAInhalt->Open();
    // Locate also leaves TAInhalt on the entry, and the NamedValue reads below take its text,
    // number and deadline from that row.
    if (!TAInhalt->Locate(QStringLiteral("ID"), InhaltID)) return;

    const TAnlTreeData& auswahl = CurrentAnlTreeData();
    SPMaxLfdNr->ParamByName(QStringLiteral("OBJEKT")).SetValue(auswahl.Objekt);
    SPMaxLfdNr->ExecQuery();
    const int hoechste = SPMaxLfdNr->Eof() ? 0 : SPMaxLfdNr->Fields(0).AsInteger();
    SPMaxLfdNr->Close();

    QVariant datensatz = auswahl.ObjektID;
    int tabelle = kTabelleObjekt;
    // The deepest level is tested first. With appliance 12 and party 3 selected, DATENSATZ becomes
    // 12 and TABELLE 100012, while PARTEIID further down still receives 3.
    if (hmGesetzt(auswahl.FeuerID)) {
        datensatz = auswahl.FeuerID;
        tabelle = kTabelleFeuer;
    } else if (hmGesetzt(auswahl.FangID)) {
        datensatz = auswahl.FangID;
        tabelle = kTabelleFang;
    } else if (hmGesetzt(auswahl.ParteiID)) {
        datensatz = auswahl.ParteiID;
        tabelle = kTabellePartei;
    }
    const QDateTime jetzt = ProgramNow();
    const int frist = NamedValue(TAInhalt, "FRIST").toInt();
    const int id = NewID();
    const auto param = [this](const char* name, const QVariant& value) {
        SPInsertMangel->ParamByName(QString::fromLatin1(name)).SetValue(value);
    };
    param("ID", id);
    param("OBJEKT", auswahl.Objekt);
    param("DATENSATZ", datensatz);
    param("TABELLE", tabelle);
    param("ERSTELLDATUM", jetzt);
    // A FRIST of 14 taken on the 3rd gives the 17th at 00:00; a missing FRIST counts as 0 and,
    // like a negative one, leaves the warning date null.
    param("WARNDATUM",
          frist < 1 ? QVariant() : QVariant(QDateTime(jetzt.date().addDays(frist), QTime(0, 0))));
    param("BEHEBUNGSDATUM", QVariant());
    param("BEANSTANDUNG", QStringLiteral("J"));
    param("ZUSATZ", NamedValue(TAInhalt, "VORSCHLAG").toString());
    param("NUMMER", NamedValue(TAInhalt, "NUMMER"));
    param("TEXT", NamedValue(TAInhalt, "INHALT"));
    param("LEBENSGEFAHR", QStringLiteral("N"));
    param("ERLEDIGTID", hmGesetzt(auswahl.ErledigtID) ? auswahl.ErledigtID : QVariant());
    param("PARTEIID", hmGesetzt(auswahl.ParteiID) ? auswahl.ParteiID : QVariant());
    param("LFDNR", hoechste + 1);
    param("MANGELID", NamedValue(TAInhalt, "ID"));
    SPInsertMangel->ExecQuery();
    SPInsertMangel->Close();
    SetModified(true);
    // TDMMangel reopens its list on the value 5, so this is sent after the INSERT; the second
    // message carries the new defect's ID.
    SendProgramMessage(MSG_MANGEL_CHANGED, 5, this);
    SendProgramMessage(MSG_MANGEL_REFRESH, id, this);
}
