/*
 * Lists orders with their work lines for a report and can bill the listed orders in one run. The
 * master statement borrows its object columns and joins from TDMFRObjekt, and TAArbeit follows the
 * current order through SRMaster. SetFilterModes narrows the rows by paid amount and status;
 * Verrechnen then walks what remains and lets the module from GetAuftrag, with the invoice writer
 * behind it, bill each order. Counters, sums and ErrorLog are fields that a run resets at its
 * start and zeigeErgebnis shows at its end. The report reads over ReadTrans, while billing works
 * over Trans.
 */
#include "reports/modules/DatenFRAuftrag.h"

#include "billing/core/DatenRechnungErstellen.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/prices/PriceWrappers.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/FbError.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/engine/DatenPreise.h"

#include <QCoreApplication>
#include <memory>

namespace {

// The object columns of the object lists under names that do not clash with the order's own.
QString objektSpalten()
{
    QString spalten = TDMFRObjekt::ObjektSpaltenSQL();
    // The comma and blank belong to the search text, so "OB.KUNDE, " is matched but a longer name
    // such as "OB.KUNDENR, " is not. For the same reason a column at the very end of the list
    // would keep its name.
    const std::pair<const char*, const char*> umbenannt[] = {
        {"OB.OBJEKT, ", "OB.OBJEKT AS OBJEKT, "},
        {"OB.KUNDE, ", "OB.KUNDE AS OBJEKTKUNDE, "},
        {"OB.PARTEIID, ", "OB.PARTEIID AS OBJEKTPARTEIID, "},
        {"O.FIRMA, ", "O.FIRMA AS OBJEKTFIRMA, "},
        {"O.ID, ", "O.ID AS OBJEKTID, "},
        {"OB.MITARBEITER, ", "OB.MITARBEITER AS OBJEKTMITARBEITER, "},
    };
    // A name that is not found passes without an error, so a changed spelling in ObjektSpaltenSQL
    // shows up only as a clash of column names.
    for (const auto& [alt, neu] : umbenannt)
        spalten.replace(QString::fromLatin1(alt), QString::fromLatin1(neu));
    return spalten;
}

// The aliases are fixed: A is the work line and AU the order, whose ISBRUTTO holds for all its
// lines. The minimum price is passed as 0.
const char* const kAuftragPreis =
    "f_GetNewPreis(A.Tariftyp, AU.IsBrutto, 1, A.HLPREIS, A.NLPreis, 0, A.STK, A.GM, A.Anzahl, A.Zuschlag)";

// ARBEIT supplies no minimum price and no second unit here, so constants keep those columns
// present. TAArbeitCalcFields therefore calculates with a minimum price of 0. :ID is the current
// order, taken from SRMaster.
const char* const kArbeit =
    "SELECT MP.ID, MP.AUFTRAGID AS MASTERID, MP.KONTONAME, MP.TARIF, MP.BEZEICHNUNG AS TARIFBEZ, "
    "MP.TARIFTYP, "
    "AU.ISBRUTTO, MP.DETAILTEXT, MP.RECHNUNGSTEXT, MP.HLPREIS, MP.NLPREIS, "
    "CAST(0.0 AS DOUBLE PRECISION) AS MINDESTPREIS, MP.ANZAHL, MP.ZUSCHLAG, MP.STK, MP.GM, MP.EINHEITHL, "
    "CAST(NULL AS VARCHAR(10)) AS EINHEITNL, MP.LFDNR, MP.EKPREIS, MP.EKNEBENPREIS, MP.EXTRA, "
    "KN.BEZEICHNUNG AS KONTOBEZEICHNUNG, KN.NUMMER AS KONTONR, KN.KONTOART, KN.UST_PROZ "
    "FROM ARBEIT MP JOIN AUFTRAG AU ON AU.ID = MP.AUFTRAGID LEFT JOIN KONTONAME KN ON KN.ID = MP.KONTONAME "
    "WHERE MP.AuftragID=:ID ORDER BY MP.LFDNR, MP.ID";

// Missing and NULL both give 0.0; in the row filter an order with a NULL BEZAHLT thus counts as
// unpaid, and a NULL STATUS as 0.
double auftragZahl(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Also accepts a null data set, which gives an amount of zero just as a missing or NULL column
// does.
Currency auftragBetrag(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
}

} // namespace

// Puts the statement together from the price expression, the renamed object columns and the shared
// joins. Invoice and completion are left joins, so open orders stay in the list. The object year
// is a left join too, but the closing condition on O.Jahr drops orders that found no such row. The
// text needs the parameters :JAHR and :LISTENTYP.
QString TDMFRAuftrag::MasterSQL()
{
    // Used in both sums. The VAT sum takes each line at its own account's rate: 50 at 20 percent
    // adds 10. In the net sum, "<> 140" also leaves out lines whose KONTONAME is NULL, because in
    // SQL such a comparison is not true.
    const QString preis = QString::fromLatin1(kAuftragPreis);
    return QStringLiteral("SELECT AU.ID, AU.FIRMA, AU.KUNDE, AU.PARTEIID, AU.TERMINID, AU.ERLEDIGTID, "
                          "AU.RECHNUNGID, AU.TEXT, "
                          "AU.FUSSTEXT, AU.BEITEXT, AU.SKONTO, AU.ERTRAGSGRUPPE, AU.AUFTRAGSNR, AU.BELEGNR, "
                          "AU.TERMINTYP, "
                          "AU.ISBRUTTO, AU.VONMONAT, AU.BISMONAT, AU.BEZAHLT, AU.KASSAKONTO, AU.STATUS, "
                          "AU.OBJEKT AS NUMMER, "
                          // the invoice writer bills a sweep order through the property of this row
                          "OB.BEWOHNER AS PID, "
                          "(SELECT SUM(") +
           preis +
           QStringLiteral(
               ") FROM ARBEIT A WHERE A.AUFTRAGID = AU.ID AND A.KONTONAME <> 140) AS AUFTRAGNETTO, "
               "(SELECT SUM(") +
           preis +
           QStringLiteral(
               " * KN.UST_PROZ / 100) FROM ARBEIT A JOIN KONTONAME KN ON KN.ID = A.KONTONAME "
               "WHERE A.AUFTRAGID = AU.ID) AS AUFTRAGUST, "
               "RE.RENR, RE.DATUM AS RECHNUNGSDATUM, RE.KUNDE AS RECHNUNGKUNDE, RE.RECHNUNGSBETRAG, "
               "RE.VONMONAT AS RECHVONMONAT, RE.BISMONAT AS RECHBISMONAT, RE.EXTRARECHNUNG, "
               "TE.DATUM AS DATUMDURCHFUEHRUNG, TE.MITARBEITER AS DURCHGEFUEHRTVON, TE.STATUSID, TE.ZEIT, "
               "TE.BEZEICHNUNG, TE.UNTERSCHRIFT, TE.UNTERSCHRIFT2, TE.UNTERSCHRIFT3, TE.BEMERKUNG, TE.UTEXT, "
               "TE.ZTEXT, ") +
           objektSpalten() +
           QStringLiteral(" FROM AUFTRAG AU "
                          "LEFT JOIN VW_OBJEKTJAHR O ON O.OBJEKT = AU.OBJEKT AND O.JAHR = AU.JAHR "
                          "LEFT JOIN VWP_PARTEIOBJEKT(:JAHR, O.OBJEKT, AU.PARTEIID, :LISTENTYP) OB "
                          "ON OB.OBJEKT = O.OBJEKT "
                          "LEFT JOIN TERMINERLEDIGT TE ON TE.ID = AU.ERLEDIGTID ") +
           TDMFRObjekt::ObjektJoinsSQL(QStringLiteral("LEFT JOIN"), false) +
           QStringLiteral(" LEFT JOIN RECHNUNG RE ON RE.ID = AU.RECHNUNGID WHERE (O.Jahr=:Jahr)");
}

TDMFRAuftrag::TDMFRAuftrag(QObject* owner) : TDMFRObjektPreis(owner)
{
    setObjectName(QStringLiteral("DMFRAuftrag"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TAMaster->SetSelectSQL(MasterSQL());
    SQLStrings->SetStrings({});
    TAMaster->AddField<TZPCurrencyField>(QStringLiteral("AuftragBrutto"), data::FieldKind::Calculated);
    TAMaster->AddField<data::StringField>(QStringLiteral("StrTermintyp"), data::FieldKind::Calculated)
        ->SetSize(60);
    // This handler calls the inherited calculation itself, so the fields of the base are still
    // filled.
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // The handler has no effect until SetFilterModes switches filtering on.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };

    TAArbeit = new TZPDataSet(this);
    TAArbeit->setObjectName(QStringLiteral("TAArbeit"));
    TAArbeit->SetSelectSQL(QString::fromLatin1(kArbeit));
    TAArbeit->SetDataSource(SRMaster);
    // TAArbeitCalcFields fetches both by FieldByName, so they have to be declared here under
    // exactly these names.
    for (const char* name : {"Netto", "Brutto"})
        TAArbeit->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAArbeit->OnCalcFields = [this](data::DataSet& ds) { TAArbeitCalcFields(ds); };
    SRArbeit = new TZPDataSource(this);
    SRArbeit->setObjectName(QStringLiteral("SRArbeit"));
    SRArbeit->SetDataSet(TAArbeit);
    FLTArbeit = new TZPFilter(this);
    FLTArbeit->setObjectName(QStringLiteral("FLTArbeit"));
    FLTArbeit->SetDataSet(TAArbeit);
    ORDArbeit = new TZPOrder(this);
    ORDArbeit->setObjectName(QStringLiteral("ORDArbeit"));
    ORDArbeit->SetDataSet(TAArbeit);

    // The invoice creation as billing registers it; without it the run bills no sweep order.
    m_rechnung = qobject_cast<TDMRechnungErstellen*>(
        CreateModuleOfClass(QStringLiteral("TDMRechnungErstellen"), this));
    // The cast gives null when nothing is registered or the module is of another class. Users of
    // m_rechnung have to allow for that; GetAuftrag passes the null on.
    if (m_rechnung) {
        m_rechnung->setObjectName(QStringLiteral("AUFTRAGRECHNUNG"));
        // the report engines publish the data sets of owned modules too: under a prefix of their own, so
        // that the invoice writer's "Master" does not hide the orders
        m_rechnung->setProperty("ReportPrefix", QStringLiteral("Rechnung"));
    }
    // TAArbeit did not exist yet when the base constructor ran, so an already set read transaction
    // is applied once more.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

// The order module goes first because it was given a pointer to the invoice writer and must not
// outlive it.
TDMFRAuftrag::~TDMFRAuftrag()
{
    delete m_auftrag;
    m_auftrag = nullptr;
    delete m_rechnung;
    m_rechnung = nullptr;
}

void TDMFRAuftrag::AfterConstruction()
{
    TDMFRObjektPreis::AfterConstruction();
    // Set after the inherited construction, so that writing goes over this module's own
    // transaction while the report's data sets go on reading over ReadTrans.
    SetTransaction(Trans);
    SetReadTransaction(ReadTrans);
    // the invoice writer reads what the run writes
    if (m_rechnung) m_rechnung->SetReadTransaction(Trans);
}

void TDMFRAuftrag::ZPSoruceMessage(TZPMessage& Mess)
{
    const QVariantList werte = Mess.Value.toList();
    // The message is taken over only if nobody has handled it, it is addressed to this module or
    // to no one, and it carries at least two values, the first being JAHR. All other messages take
    // the inherited path.
    const bool jahr = Mess.Msg == MSG_REPORT_SELECTION && !Mess.Handled &&
                      (!Mess.Target || Mess.Target == this) && werte.size() >= 2 &&
                      werte.at(0).toString().compare(QStringLiteral("JAHR"), Qt::CaseInsensitive) == 0;
    if (!jahr) {
        TDMFRObjektPreis::ZPSoruceMessage(Mess);
        return;
    }
    // the object lists' own condition on an unqualified JAHR would be ambiguous here
    TDMFR::ZPSoruceMessage(Mess);
    // The year is the second value of the message, which the size test above guarantees to exist.
    // AU is the order's alias in MasterSQL.
    FLTMaster->SetEqualCondition(QStringLiteral("AU.JAHR"), werte.at(1).toString());
}

void TDMFRAuftrag::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektPreis::ApplyReadTransaction(Transaction);
    if (TAArbeit) TAArbeit->SetTransaction(Transaction);
}

// The inherited order is cleared, not extended. Both changes sit between BeginUpdate and EndUpdate
// so that the cleared state in between is not taken for the final order. TE is the completion
// record in MasterSQL.
void TDMFRAuftrag::SetDefaultOrder()
{
    TDMFRObjektPreis::SetDefaultOrder();
    ORDMaster->BeginUpdate();
    ORDMaster->ClearOrder();
    ORDMaster->AddOrderField(QStringLiteral("TE.Mitarbeiter"), true);
    ORDMaster->AddOrderField(QStringLiteral("TE.Datum"), true);
    ORDMaster->EndUpdate();
}

void TDMFRAuftrag::AfterPrepareMaster()
{
    TDMFRObjektPreis::AfterPrepareMaster();
}

// Created at the first call and then kept, so a report that bills nothing does without the module.
// Later calls return the same instance, which this class deletes.
TDMAuftrag* TDMFRAuftrag::GetAuftrag()
{
    if (m_auftrag) return m_auftrag;
    m_auftrag = CreateDataModule<TDMAuftrag>(this);
    m_auftrag->setProperty("ReportPrefix", QStringLiteral("Auftrag"));
    m_auftrag->SetRechnungErstellen(m_rechnung);
    // The statement by ID is chosen before the module is linked to TAMaster, so that from then on
    // it picks the order of the current report row.
    m_auftrag->SelectByID();
    m_auftrag->MSMaster->SetDataSet(TAMaster);
    m_auftrag->SetTransaction(Trans);
    return m_auftrag;
}

// Zero or less switches a mode off. Bar 1 keeps paid orders and 2 unpaid ones; Verrechnet 1 keeps
// a status above 3 and 2 the rest. The modes are stored before filtering is switched on because
// TAMasterFilterRecord reads them.
void TDMFRAuftrag::SetFilterModes(int Bar, int Verrechnet)
{
    m_bar = Bar;
    m_verrechnet = Verrechnet;
    // switched off first, so that changed modes judge every row again
    TAMaster->SetFiltered(false);
    TAMaster->SetFiltered(Bar > 0 || Verrechnet > 0);
    if (TAMaster->Active()) {
        // The old position may be filtered out now, so the cursor goes to the first remaining row,
        // and an existing order module is told to show that order.
        TAMaster->First();
        if (m_auftrag) m_auftrag->ShowAuftrag(TAMaster->FieldByName(QStringLiteral("ID"))->Value());
    }
}

void TDMFRAuftrag::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    const double bezahlt = auftragZahl(DataSet, "BEZAHLT");
    const int status = int(auftragZahl(DataSet, "STATUS"));
    Accept = true;
    if (m_bar == 1) Accept = bezahlt > 0;
    if (m_bar == 2) Accept = bezahlt == 0;
    // Without this return the second test would overwrite a rejection by the first. With both
    // modes at 1, an unpaid order of status 5 would then be accepted.
    if (!Accept) return;
    if (m_verrechnet == 1) Accept = status > 3;
    if (m_verrechnet == 2) Accept = status <= 3;
}

void TDMFRAuftrag::TAArbeitCalcFields(data::DataSet& DataSet)
{
    const auto* hl = dynamic_cast<const TZPCurrencyField*>(DataSet.FindField(QStringLiteral("HLPREIS")));
    const data::Field* typ = DataSet.FindField(QStringLiteral("TARIFTYP"));
    const data::Field* isBrutto = DataSet.FindField(QStringLiteral("ISBRUTTO"));
    // The net amount uses the same price function as the offer lines, with the display mode of
    // HLPREIS as first argument. A missing type or gross flag column counts as 0.
    const double netto = CalcNewPreis(
        hl && hl->Brutto(), typ ? typ->AsInteger() : 0, isBrutto ? isBrutto->AsInteger() : 0, 1,
        auftragZahl(DataSet, "HLPREIS"), auftragZahl(DataSet, "NLPREIS"),
        auftragZahl(DataSet, "MINDESTPREIS"), auftragZahl(DataSet, "STK"), auftragZahl(DataSet, "GM"),
        auftragZahl(DataSet, "ANZAHL"), auftragZahl(DataSet, "ZUSCHLAG"));
    // At 13 percent a net 12.50 becomes 14.125 and is stored as 14.12. Without a rate the gross
    // amount is the net one rounded to cents; "Netto" itself is stored without rounding.
    const double ust = auftragZahl(DataSet, "UST_PROZ");
    // the gross amount of a line is a whole number of cents, halves to even
    const Currency brutto = Currency::fromDouble(netto * (ust / 100.0 + 1.0)).round(2);
    DataSet.FieldByName(QStringLiteral("Netto"))->SetValue(netto);
    DataSet.FieldByName(QStringLiteral("Brutto"))->SetValue(QVariant::fromValue(brutto));
}

// The inherited fields come first. The gross sum adds the two sub-selects of the master statement,
// with NULL counting as zero, so an order without lines shows 0.
void TDMFRAuftrag::TAMasterCalcFields(data::DataSet& DataSet)
{
    TDMFRObjektPreis::TAMasterCalcFields(DataSet);
    if (data::Field* brutto = DataSet.FindField(QStringLiteral("AuftragBrutto")))
        brutto->SetValue(QVariant::fromValue(auftragBetrag(&DataSet, "AUFTRAGNETTO") +
                                             auftragBetrag(&DataSet, "AUFTRAGUST")));
    data::Field* str = DataSet.FindField(QStringLiteral("StrTermintyp"));
    // Without the global defaults module there is no name to look up, and the field is left unset.
    if (str && TDMLoadDefault::Global())
        str->SetValue(TDMLoadDefault::Global()->GetTermintypName(
            DataSet.FieldByName(QStringLiteral("TERMINTYP"))->Value()));
}

// Copies the figures into a value of its own, so a later run does not change a result already
// handed out.
TAuftragVerrechnetErgebnis TDMFRAuftrag::Ergebnis() const
{
    TAuftragVerrechnetErgebnis e;
    e.Auftraege = AnzahlVerrechnet;
    e.Sonderarbeiten = AnzahlSonder;
    e.Fehler = AnzahlFehler;
    e.Auftragssumme = Auftragssumme;
    e.Rechnungssumme = Rechnungssumme;
    return e;
}

// Bills each order the filter lets through, from the first row on. With MitKehrung no invoice is
// written: the orders only get their status, and the billed count and invoice sum stay at zero.
// One failing order is logged and does not stop the others.
void TDMFRAuftrag::Verrechnen(int Rechnungskreis, bool MitKehrung, const QDate& Datum, const QDate& Faellig)
{
    AnzahlVerrechnet = AnzahlSonder = AnzahlFehler = 0;
    Auftragssumme = Rechnungssumme = Currency();
    ErrorLog.clear();
    SetBusy(this, true);
    // Clears the busy flag on every way out, including an exception from opening or saving. As it
    // lives until the method ends, the flag normally stays set while the result is shown.
    struct BusyEnde
    {
        TDMFRAuftrag* modul;
        ~BusyEnde() { TDMModuleVater::SetBusy(modul, false); }
    } ende{this};

    TDMAuftrag* auftrag = GetAuftrag();
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->First();
    // Ends at the last row or as soon as the busy flag is cleared, which can happen inside
    // processEvents.
    while (Busy() && !TAMaster->Eof()) {
        // "Abbruch" clears the running flag; the current order still runs to its end
        QCoreApplication::processEvents();
        try {
            auftrag->OpenAuftraege();
            // Added before billing is tried, so the order sum also contains orders that then fail.
            // The invoice sum below grows only after a successful creation.
            Auftragssumme += auftragBetrag(auftrag->TAMaster, "Brutto");
            if (MitKehrung) {
                auftrag->SetStatusMitKehrung();
            } else if (auftrag->CreateRechnungDirekt(Rechnungskreis, Datum.startOfDay(),
                                                     Faellig.startOfDay())) {
                // When the creation returns false without throwing, the order counts neither as
                // billed nor as an error.
                ++AnzahlVerrechnet;
                Rechnungssumme += auftragBetrag(auftrag->TAMaster, "RECHNUNGSBETRAG");
                const data::Field* typ = auftrag->TAMaster->FindField(QStringLiteral("TERMINTYP"));
                // Special work is a part of the billed orders, not an addition to them: billed
                // types 1, 3 and 4 give three orders, two of them special.
                if (typ && typ->AsInteger() > 1) ++AnzahlSonder;
            }
        } catch (const std::exception& e) {
            QString text = QString::fromUtf8(e.what());
            // For a database error the global handler's message replaces the raw text, if a
            // handler is set. Other exceptions keep their what() text.
            if (const auto* fbError = dynamic_cast<const fb::Error*>(&e)) {
                if (IErrorHandler* handler = GlobalErrorHandler()) {
                    handler->HandleError(*fbError, this);
                    text = handler->GetMessage();
                }
            }
            ++AnzahlFehler;
            ErrorLog << QStringLiteral("Objekt ") +
                            TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString() +
                            QStringLiteral(": ") + text;
        }
        // Stands outside the try block so that the run also moves on after a failed order;
        // otherwise it would meet the same row again without end.
        TAMaster->Next();
    }
    // Reached after a cancelled run too, so what was billed up to then is saved and reported.
    Save();
    zeigeErgebnis();
    // The list still holds the rows as read before billing, so it is fetched again to show the new
    // state.
    TAMaster->FullRefresh();
}

// Looks up the result window by its registered name, so this module needs only the interface. The
// message box steps in both when nothing is registered and when the creator returns null.
void TDMFRAuftrag::zeigeErgebnis()
{
    const TAuftragVerrechnetErgebnis e = Ergebnis();
    if (TAuftragVerrechnetCreator create =
            ClassRegistry<TAuftragVerrechnetCreator>::Find(QStringLiteral("TMSAuftragVerrechnet"))) {
        // Owns the window, which is destroyed as soon as Zeigen returns.
        std::unique_ptr<IAuftragVerrechnetAnzeige> fenster(create(nullptr));
        if (fenster) {
            fenster->Zeigen(e, ErrorLog);
            return;
        }
    }
    // without the result window the same figures go into a message box
    QString text = QStringLiteral("Anzahl verrechneter Aufträge: ") + QString::number(e.Auftraege) +
                   QStringLiteral("\nSonderarbeiten: ") + QString::number(e.Sonderarbeiten) +
                   QStringLiteral("\nAnzahl Fehler: ") + QString::number(e.Fehler) +
                   QStringLiteral("\nAuftragssumme: ") + e.Auftragssumme.round(2).format(2);
    // The box always shows the figures; the error lines are added, one per failed order, only if
    // there are some.
    if (!ErrorLog.isEmpty()) text += QStringLiteral("\n\n") + ErrorLog.join(u'\n');
    MessageDlg(text, TMsgDlgType::Information, mbOK);
}
