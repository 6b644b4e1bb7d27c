/*
 * Walks through the changes recorded in MOBILECHANGES, shows the record each one refers to, and
 * acknowledges them or deletes that record. Each scroll of TAMaster runs LoadDetail, which closes
 * the detail sets and opens the one that fits TABID; closing the master closes them too. Stems
 * filters the master by the part of MSG before the colon. List and details work in Trans, the
 * lookup lists in ReadTrans. A deletion goes through the open detail set, so LoadDetail has to run
 * before it.
 */
#include "interfaces/review/DatenMobileChanges.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

namespace {

// The joins are left joins, so a change stays listed when its device, table name, property or
// person cannot be found; those columns are then null.
const QString kMasterSelect = QStringLiteral(
    "SELECT MC.ID, MC.REFERENZID, MC.OBJEKT, MC.TABID, MC.DATUM, MC.STATE, MC.MSG, MC.IDRANGE, "
    "MC.QUITTIERT, AN.NAME AS GERAET, LT.TABNAME, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME1, P.NAME2, P.NAME3, P.VORNAME, P.TITEL, "
    "P.ANREDE, P.TEL1, P.TEL2, P.TEL3, P.EMAIL, P.HNR, P.HNRTXT, A.STRASSE, "
    "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, ORT.PLZ, ORT.ORT, ORT.STAAT "
    "FROM MOBILECHANGES MC LEFT JOIN ANWENDER AN ON AN.IDRANGE = MC.IDRANGE "
    "LEFT JOIN LOG_TABLES LT ON LT.TABID = MC.TABID "
    "LEFT JOIN OBJEKT O ON O.NUMMER = MC.OBJEKT LEFT JOIN PERSON P ON P.ID = O.BEWOHNER "
    "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT "
    "ORDER BY MC.ID");

const QString kLeistungSelect = QStringLiteral(
    "SELECT K.KBID, K.PLANLEISTUNG, K.JAHR, K.AKTIVIERT, K.TARIF, K.STK, K.GM, K.ZUSCHLAG, K.GEBZUSCHLAG, "
    "K.PAUSCHALE, K.KEHRUNG, K.MITARBEITER, K.PLANTAG, K.KEHRTAG, K.VERSUCHE, K.KEHRINFO, K.ZUSATZINFO, "
    "K.ERSCHWERNIS, K.BRENNSTOFF, P.OBJEKT, P.KUNDE, P.PARTEIID, P.RAUCHFANG, P.FEUERSTAETTE, P.LFDNR, "
    "P.JAHRESMODUS, P.JAHRNEXT, P.KEHRUNGPLAN, P.EXTRA, P.BEZEICHNUNG, P.RECHNUNGSTEXT, P.TEXT "
    "FROM KEHRBUCH K JOIN PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG WHERE K.KBID = :KEY");

// Every parameter bears the name of a column of kLeistungSelect, while the procedure takes its
// arguments by position. A column removed from the select leaves its parameter without a value,
// and a changed order here puts values into the wrong arguments.
const QString kLeistungUpdate = QStringLiteral(
    "EXECUTE PROCEDURE UPDATE_LEISTUNG (:RAUCHFANG, :FEUERSTAETTE, :OBJEKT, :KUNDE, :PARTEIID, :AKTIVIERT, "
    ":JAHRESMODUS, :JAHRNEXT, :KEHRUNGPLAN, :KBID, :TARIF, :JAHR, :STK, :GM, :ZUSCHLAG, :GEBZUSCHLAG, "
    ":PAUSCHALE, :KEHRUNG, :KEHRINFO, :MITARBEITER, :PLANTAG, :KEHRTAG, :VERSUCHE, :LFDNR, :ERSCHWERNIS, "
    ":BRENNSTOFF, :TEXT, :RECHNUNGSTEXT, :BEZEICHNUNG, :EXTRA)");

// Columns of MANGEL itself only; TITEL, INHALT and the person's name in the select come from
// joined tables and are not written.
const QString kMangelColumns = QStringLiteral(
    "OBJEKT = :OBJEKT, DATENSATZ = :DATENSATZ, TABELLE = :TABELLE, LFDNR = :LFDNR, NUMMER = :NUMMER, "
    "MANGELID = :MANGELID, ERLEDIGTID = :ERLEDIGTID, PARTEIID = :PARTEIID, STATUS = :STATUS, "
    "ERFASSUNG = :ERFASSUNG, BEANSTANDUNG = :BEANSTANDUNG, LEBENSGEFAHR = :LEBENSGEFAHR, "
    "ERSTELLDATUM = :ERSTELLDATUM, WARNDATUM = :WARNDATUM, BEHEBUNGSDATUM = :BEHEBUNGSDATUM, TEXT = :TEXT, "
    "ZUSATZ = :ZUSATZ, LASTCHANGEID = :LASTCHANGEID");

TZPDataSet* detailSet(QObject* owner, const char* name, const QString& select, const QString& update,
                      const QString& remove)
{
    TZPDataSet* ds = NamedDataSet(owner, name, select);
    ds->SetUpdateSQL(update);
    ds->SetDeleteSQL(remove);
    // The list is the record of one change: what was written is what the page shows.
    ds->SetRefreshAfterPost(false);
    return ds;
}

// The appointment page shows appointments and tasks alike.
QString terminSelect(const char* table)
{
    // The table name is put in as text because SQL takes no parameter for it; the key stays a
    // parameter.
    return QStringLiteral("SELECT ID, OBJEKT, DATUM, MITARBEITER, BEZEICHNUNG, TEXT FROM %1 WHERE ID = :KEY")
        .arg(QString::fromLatin1(table));
}
QString terminUpdate(const char* table)
{
    return QStringLiteral("UPDATE %1 SET DATUM = :DATUM, MITARBEITER = :MITARBEITER, BEZEICHNUNG = "
                          ":BEZEICHNUNG, TEXT = :TEXT WHERE ID = :OLD_ID")
        .arg(QString::fromLatin1(table));
}

} // namespace

TDMMobileChanges::TDMMobileChanges(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMMobileChanges"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAMaster->SetSelectSQL(kMasterSelect);
    // Writes three columns back, all of MOBILECHANGES; the person and address of the joined select
    // are for display only.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE MOBILECHANGES SET STATE = :STATE, MSG = :MSG, QUITTIERT = :QUITTIERT WHERE ID = :OLD_ID"));
    TAMaster->SetRefreshAfterPost(false);
    TAMaster->AddField<data::StringField>(QStringLiteral("MsgStamm"), data::FieldKind::Calculated)
        ->SetSize(255);
    TAMaster->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "MsgStamm", MsgStamm(NamedText(ds, "MSG")));
    };
    // An empty Stems lets every row through; otherwise the stem of MSG must be in the list
    // exactly.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = Stems.isEmpty() || Stems.contains(MsgStamm(NamedText(ds, "MSG")));
    };
    TAMaster->SetFiltered(true);
    TAMaster->AfterScroll = [this](data::DataSet&) { LoadDetail(); };
    // Without a list no detail may stay open. The null test covers a set that has not been created
    // yet.
    TAMaster->AfterClose = [this](data::DataSet&) {
        for (TZPDataSet* ds :
             {TALeistung, TAFeuerstaette, TARauchfang, TAMangel, TAObjekt, TAPartei, TATermin, TAAufgabe})
            if (ds) ds->Close();
    };

    TALeistung = detailSet(this, "TALeistung", kLeistungSelect, kLeistungUpdate,
                           QStringLiteral("DELETE FROM KEHRBUCH WHERE KBID = :OLD_KBID"));
    // Read by ID, but updated and deleted by the OBJEKT and BEZEICHNUNG it was read with. Neither
    // of these is in the SET list, so only type and output can be changed here. TARauchfang below
    // follows the same pattern.
    TAFeuerstaette = detailSet(
        this, "TAFeuerstaette",
        QStringLiteral("SELECT ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG, NENNLEISTUNG_MAX FROM FEUERSTAETTE "
                       "WHERE ID = :KEY"),
        QStringLiteral("UPDATE FEUERSTAETTE SET TYPBEZEICHNUNG = :TYPBEZEICHNUNG, NENNLEISTUNG_MAX = "
                       ":NENNLEISTUNG_MAX WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG"),
        QStringLiteral(
            "DELETE FROM FEUERSTAETTE WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    TARauchfang = detailSet(
        this, "TARauchfang",
        QStringLiteral("SELECT ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG, DURCHMESSER1, DURCHMESSER2 FROM "
                       "RAUCHFANG WHERE ID = :KEY"),
        QStringLiteral("UPDATE RAUCHFANG SET TYPBEZEICHNUNG = :TYPBEZEICHNUNG, DURCHMESSER1 = :DURCHMESSER1, "
                       "DURCHMESSER2 = :DURCHMESSER2 WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = "
                       ":OLD_BEZEICHNUNG"),
        QStringLiteral(
            "DELETE FROM RAUCHFANG WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    TAMangel = detailSet(
        this, "TAMangel",
        QStringLiteral(
            "SELECT M.*, MI.TITEL, MI.INHALT, P.NAME1, P.VORNAME, "
            "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM MANGEL M "
            "LEFT JOIN MANGELINHALT MI ON MI.ID = M.MANGELID LEFT JOIN PARTEI PA ON PA.ID = M.PARTEIID "
            "LEFT JOIN PERSON P ON P.ID = PA.PERSON WHERE M.ID = :KEY"),
        QStringLiteral("UPDATE MANGEL SET ") + kMangelColumns + QStringLiteral(" WHERE ID = :OLD_ID"),
        QStringLiteral("DELETE FROM MANGEL WHERE ID = :OLD_ID"));
    TAObjekt = detailSet(
        this, "TAObjekt",
        QStringLiteral(
            "SELECT NUMMER, FREITEXT, VEREINBARUNG, VONZEIT, BISZEIT FROM OBJEKT WHERE NUMMER = :KEY"),
        QStringLiteral(
            "UPDATE OBJEKT SET FREITEXT = :FREITEXT, VEREINBARUNG = :VEREINBARUNG, VONZEIT = :VONZEIT, "
            "BISZEIT = :BISZEIT WHERE NUMMER = :OLD_NUMMER"),
        QStringLiteral("DELETE FROM OBJEKT WHERE NUMMER = :OLD_NUMMER"));
    // The procedure also takes the meter fields and the free text: they are handed on as read, so that
    // editing the party's name does not wipe them.
    TAPartei = detailSet(
        this, "TAPartei",
        QStringLiteral("SELECT PA.*, P.VORNAME, P.NAME1, P.TEL1 FROM PARTEI PA LEFT JOIN PERSON P ON P.ID = "
                       "PA.PERSON WHERE PA.ID = :KEY"),
        QStringLiteral(
            "EXECUTE PROCEDURE UPDATE_PARTEI (:ID, :OBJEKT, :KUNDE, :STIEGE, :GESCHOSS, :WGSNR, :LFDNR, "
            ":VORNAME, :NAME1, :KEHRKARTE, :OBJEKTTYP, :TEL1, :GWZ1, :GWZ2, :GWZ3, :FREITEXT)"),
        QStringLiteral("DELETE FROM PARTEI WHERE ID = :OLD_ID"));
    TATermin = detailSet(this, "TATermin", terminSelect("TERMIN"), terminUpdate("TERMIN"),
                         QStringLiteral("DELETE FROM TERMIN WHERE ID = :OLD_ID"));
    TAAufgabe = detailSet(this, "TAAufgabe", terminSelect("AUFGABEN"), terminUpdate("AUFGABEN"),
                          QStringLiteral("DELETE FROM AUFGABEN WHERE ID = :OLD_ID"));
    SRLeistung = NamedSource(this, "SRLeistung", TALeistung);
    SRFeuerstaette = NamedSource(this, "SRFeuerstaette", TAFeuerstaette);
    SRRauchfang = NamedSource(this, "SRRauchfang", TARauchfang);
    SRMangel = NamedSource(this, "SRMangel", TAMangel);
    SRObjekt = NamedSource(this, "SRObjekt", TAObjekt);
    SRPartei = NamedSource(this, "SRPartei", TAPartei);
    SRTermin = NamedSource(this, "SRTermin", TATermin);
    SRAufgabe = NamedSource(this, "SRAufgabe", TAAufgabe);

    // The tariff reaches VWP_AKTPREIS as an argument, so the join condition only asks whether a
    // price came back. A tariff without one stays in the list with null amounts.
    TATarif =
        NamedDataSet(this, "TATarif",
                     QStringLiteral("SELECT T.TARIFNR, T.NAME, T.BRENNSTOFF, T.JAHRESMODUS, AP.HAUPTBETRAG, "
                                    "AP.NEBENBETRAG, KN.UST_PROZ FROM TARIF T "
                                    "LEFT JOIN KONTONAME KN ON KN.ID = T.KONTONAME "
                                    "LEFT JOIN VWP_AKTPREIS(T.TARIFNR, NULL) AP ON AP.TARIF IS NOT NULL "
                                    "WHERE T.AKTIVIERT = 'J' ORDER BY T.TARIFNR"));
    TABrennstoff = NamedDataSet(this, "TABrennstoff",
                                QStringLiteral("SELECT KENNUNG, TEXT FROM BRENNSTOFF ORDER BY KENNUNG"));
    TAErschwernis = NamedDataSet(this, "TAErschwernis",
                                 QStringLiteral("SELECT KENNUNG, TEXT FROM ERSCHWERNIS ORDER BY KENNUNG"));

    for (TZPDataSet* ds : {TAMaster, TALeistung, TAFeuerstaette, TARauchfang, TAMangel, TAObjekt, TAPartei,
                           TATermin, TAAufgabe})
        BindErrorEvents(ds);
    // The main transaction first: the read transaction then takes only the lookups bound to it.
    SetTransaction(Trans);
    TAGeraet =
        NamedDataSet(this, "TAGeraet", QStringLiteral("SELECT IDRange, Name FROM Anwender WHERE Typ=5"));
    // Bound after SetTransaction(Trans), so that the lookups created before that call end up in
    // ReadTrans as well.
    for (TZPDataSet* ds : {TATarif, TABrennstoff, TAErschwernis, TAGeraet})
        ds->SetTransaction(ReadTrans);
    SetReadTransaction(ReadTrans);
}

// The handlers are taken off first. AfterScroll, AfterClose and the filter hold this, and a close
// of the master during the teardown by the base classes would otherwise run them on an object
// already half gone.
TDMMobileChanges::~TDMMobileChanges()
{
    TAMaster->AfterScroll = nullptr;
    TAMaster->AfterClose = nullptr;
    TAMaster->OnFilterRecord = nullptr;
    TAMaster->OnCalcFields = nullptr;
}

void TDMMobileChanges::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

QString TDMMobileChanges::MsgStamm(const QString& Msg)
{
    // "Rauchfang: neu" gives "Rauchfang". A message without a colon is its own stem, and one that
    // starts with a colon gives an empty stem.
    const qsizetype colon = Msg.indexOf(u':');
    return colon < 0 ? Msg : Msg.left(colon);
}

// Gives the table number that decides which detail is shown, or 0 when there is no current change
// or no detail for it. A number added here also needs its case in detailFor, otherwise the change
// opens nothing.
int TDMMobileChanges::DetailTabID() const
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return 0;
    const int tabId = NamedValue(TAMaster, "TABID").toInt();
    switch (tabId) {
    case 23:
    case 30:
    case 41:
    case 48:
    case 56:
    case 62:
    case 73:
    case 79:
        return tabId;
    // 300 does not settle the detail by itself, so the message text decides. "Rauchfang" is looked
    // for first and wins when both words occur; with neither there is no detail.
    case 300: {
        const QString msg = NamedText(TAMaster, "MSG");
        if (msg.contains(QStringLiteral("Rauchfang"))) return 62;
        if (msg.contains(QStringLiteral("Feuerstätte"))) return 23;
        return 0;
    }
    default:
        return 0;
    }
}

// Null for 0 and for numbers without a set, which callers have to check.
TZPDataSet* TDMMobileChanges::detailFor(int TabID) const
{
    switch (TabID) {
    case 30:
        return TALeistung;
    case 23:
        return TAFeuerstaette;
    case 62:
        return TARauchfang;
    case 41:
        return TAMangel;
    case 48:
        return TAObjekt;
    case 56:
        return TAPartei;
    case 73:
        return TATermin;
    case 79:
        return TAAufgabe;
    default:
        return nullptr;
    }
}

TZPDataSet* TDMMobileChanges::DetailDataSet() const
{
    return detailFor(DetailTabID());
}

void TDMMobileChanges::LoadDetail()
{
    const int tabId = DetailTabID();
    TZPDataSet* target = detailFor(tabId);
    // All sets are closed even when none fits the change, so that no page keeps the record of the
    // change before.
    for (TZPDataSet* ds :
         {TALeistung, TAFeuerstaette, TARauchfang, TAMangel, TAObjekt, TAPartei, TATermin, TAAufgabe})
        ds->Close();
    if (!target) return;
    // TAObjekt is read by the property number, which the change carries in OBJEKT; the other sets
    // look REFERENZID up in their own key. TABID 41 with REFERENZID 15 thus reads the MANGEL row
    // with ID 15.
    const QVariant key = tabId == 48 ? NamedValue(TAMaster, "OBJEKT") : NamedValue(TAMaster, "REFERENZID");
    target->ParamByName(QStringLiteral("KEY")).SetValue(key);
    target->Open();
    // Only TALeistung comes with these lists; closing and opening reads them anew for each such
    // change.
    if (tabId == 30)
        for (TZPDataSet* lookup : {TATarif, TABrennstoff, TAErschwernis}) {
            lookup->Close();
            lookup->Open();
        }
}

void TDMMobileChanges::SetStems(const QStringList& List)
{
    Stems = List;
    if (!TAMaster->Active()) return;
    // Assigning Stems alone does not touch the rows already shown; switching the filter off and on
    // has them judged anew. A closed list needs no such step, it just keeps the stems.
    TAMaster->SetFiltered(false);
    TAMaster->SetFiltered(true);
}

void TDMMobileChanges::Acknowledge(bool All, bool DeleteForReal)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    if (!All) {
        acknowledgeCurrent(DeleteForReal);
        TAMaster->Next();
        return;
    }
    // Goes through the list from its first row, whatever row was current, as far as the filter
    // lets rows through, and leaves it at the end.
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
        acknowledgeCurrent(DeleteForReal);
}

void TDMMobileChanges::acknowledgeCurrent(bool DeleteForReal)
{
    // Only state 4 leads to a deletion; for other states DeleteForReal has no effect and the
    // change is just acknowledged. With STATE 4 and TABID 41, for example, the MANGEL row goes.
    const bool deleting = DeleteForReal && NamedValue(TAMaster, "STATE").toInt() == 4;
    // The acknowledgement is posted before the deletion: deleting a property takes its reported changes
    // with it, and a change row that is gone could not be posted any more. Both wait for the same save.
    TAMaster->Edit();
    SetNamed(TAMaster, "QUITTIERT", QStringLiteral("J"));
    TAMaster->Post();
    if (!deleting) return;
    // The detail follows every scroll; read it again all the same, since an edit of the page may have
    // left it elsewhere.
    LoadDetail();
    TZPDataSet* ds = DetailDataSet();
    // Skipped when no detail fits the change or its record is not found any more; the
    // acknowledgement posted above stands either way.
    if (ds && ds->Active() && !ds->IsEmpty()) ds->Delete();
}
