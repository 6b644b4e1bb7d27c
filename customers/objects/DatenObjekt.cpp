/*
 * Drives the work on properties: a browse list of the active ones, the full record of the current
 * one and the customer billed for it. The data sets form a chain: the list row gives NUMMER and
 * JAHR to TAObjekt, whose KUNDE selects the row of TAKunde. Changes run the other way: posting a
 * new property first creates its customer, posting a new number renumbers a customer of the same
 * number, and the list row is then updated in memory. The working year decides which view is read
 * and whether a change is accepted.
 */
#include "customers/objects/DatenObjekt.h"

#include "components/controls/ZPDBComponent.h"
#include "customers/persons/DatenKunde.h"
#include "customers/persons/INotizModule.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/NummerVorschlag.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/BusinessCodes.h"
#include "foundation/texts/DocumentTexts.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The browse list: one row per active property with its occupant, its customer's payment kind and the
// route; deactivated properties have a window of their own.
const QString kMasterSelect = QStringLiteral(
    "SELECT O.ID, O.NUMMER, O.OBJEKTTYP, O.KUNDE, K.ZAHLUNGSART, R.KURZBEZEICHNUNG AS ROUTEKURZ, R.ROUTENNAME, "
    "O.FIRMA, O.MITARBEITER, O.SUCHCODE, O.BEWOHNER AS PID, O.HK, O.PAUSCHALBETRAG, O.PREISKLASSE, O.MODUS, "
    "O.ALIQUOT, O.ABRECHNEN, O.ANREDE, U_STR2NAME(O.TITEL, O.VORNAME, O.NAME1) AS TITELNAME, "
    "U_STR2SUCHNAME(O.TITEL, O.VORNAME, O.NAME1) AS SUCHNAME, O.TITEL, O.NAME1, O.NAME2, O.NAME3, O.TEL1, O.TEL2, "
    "O.TEL3, O.SMSINDEX, O.FAX, O.EMAIL, O.EMAIL2, O.EMAILPERMISSION, U_STR2ADRESSE(O.STRASSE, O.HNR, O.HNRTXT) "
    "AS ADRESSE, O.STRASSE, O.HNR, O.HNRTXT, O.PLZ, O.ORT, O.ADRESSEID AS AID, O.ROUTE, O.BEARBEITUNG, O.KEHRBUCH, "
    "O.SAMMELNR, O.KEHRKUNDE, O.BEWOHNER, O.BESITZER, K.PERSON AS RECHNUNGSEMPFAENGER, O.QUITTIERUNG, "
    "O.JAHRESABSCHLUSS, O.KEHRKARTE, O.DRUCKTERMINE, O.DRUCKKEHRTERMINE, O.GEBIET, O.SUBDIR, O.SUBDIRCREATED, "
    "(SELECT MAX(N.TYP) FROM NOTIZ N WHERE N.OBJEKT = O.NUMMER AND N.QUITTIERT = 'N' AND (N.WARNDATUM IS NULL "
    "OR N.WARNDATUM <= 'NOW' OR N.TYP = 200005)) AS NOTIZTYP "
    "FROM KEHROBJEKTE O LEFT JOIN KUNDE K ON K.NUMMER = O.KUNDE LEFT JOIN ROUTE R ON R.ID = O.ROUTE "
    "WHERE O.AKTIVIERT = 'J'");

// Both parameters come from the current list row through MSObjekt; JAHR is a calculated field
// there, filled with the working year. The blank after JAHRESOBJEKTE matters, because
// TAObjektBeforeOpen looks for the view name together with it when it switches to the archive
// view.
const QString kObjektSelect = QStringLiteral("SELECT * FROM JAHRESOBJEKTE O WHERE O.NUMMER = :NUMMER AND O.JAHR = :JAHR");

// The parameters of OBJEKT_INS2 in their order; a new property has no year-row key, measurement, fire
// inspection or gas meters yet and the inspection interval 10.
const char* const kInsertParams[] = {
    "ID", "NULL", "JAHR", "NUMMER", "KUNDE", "FIRMA", "PID", "BESITZER", "PREISKLASSE", "AKTIVIERT", "ABRECHNEN",
    "PERADRESSE", "ALIQUOT", "QUITTIERUNG", "JAHRESABSCHLUSS", "KEHRKARTE", "KEHRKUNDE", "DRUCKTERMINE",
    "DRUCKKEHRTERMINE", "PAUSCHALBETRAG", "OBJGEB", "MODUS", "MITARBEITER", "MITARBEITER2", "MITARBEITER3", "ROUTE",
    "ROUTE2", "ROUTE3", "KEHRBUCH", "WEGZEIT", "SUCHCODE", "BAUJAHR", "GEOHOEHE", "OBJEKTTYP", "FREITEXT", "TEXT",
    "VEREINBARUNG", "GEMEINDENR", "AUFNAHME", "FEUERBESCHAU", "NULL", "HK", "SAMMELNR", "VONZEIT", "BISZEIT",
    "WUNSCHTAG", "OBJEKTART", "INTERNEBEZEICHNUNG", "KENNFARBE", "NULL", "NULL", "10", "NULL", "NULL", "NULL",
    "KEHRPLANANKUNDE", "TERMINANMERKUNG", "KEHRPLANTEXT", "SELEKTION", "@B", "@Z", "@FREI"};

// The arguments go to OBJEKT_UPD by position, so an entry moved or left out shifts each value
// behind it into the wrong parameter. OLD_NUMMER stands beside NUMMER so that the procedure gets
// the number before and after the edit and a property can be renumbered.
const char* const kUpdateParams[] = {
    "ID", "JAHR", "OLD_NUMMER", "NUMMER", "PID", "KUNDE", "PREISKLASSE", "BEARBEITUNG", "ALIQUOT", "FIRMA", "MODUS",
    "KEHRBUCH", "WEGZEIT", "PAUSCHALBETRAG", "ABRECHNEN", "SUCHCODE", "FREITEXT", "BAUJAHR", "GEOHOEHE", "OBJEKTTYP",
    "BESITZER", "OBJGEB", "KEHRKARTE", "TEXT", "AUFNAHME", "JAHRESABSCHLUSS", "QUITTIERUNG", "GEMEINDENR",
    "DRUCKTERMINE", "FEUERBESCHAU", "VEREINBARUNG", "DRUCKKEHRTERMINE", "HK", "AKTIVIERT", "SAMMELNR", "KEHRKUNDE",
    "VONZEIT", "BISZEIT", "OBJEKTART", "PERADRESSE", "INTERNEBEZEICHNUNG", "STRINGFELD", "ROUTE", "ROUTE2", "ROUTE3",
    "MITARBEITER", "MITARBEITER2", "MITARBEITER3", "KENNFARBE", "FBJAHR", "FBART", "FBINTERVALL", "GWZ1", "GWZ2",
    "GWZ3", "SELEKTION", "@B", "@Z", "@FREI", "KEHRPLANANKUNDE", "TERMINANMERKUNG", "KEHRPLANTEXT", "WUNSCHTAG",
    "MITARBEITERNOTIZ", "BESTELLDATUM", "BESTELLUNG1", "BESTELLUNG2", "BESTELLUNG3", "BESTELLUNG4"};

// "EXECUTE PROCEDURE name(:A, NULL, ...)"; "@B" stands for B01 to B15, "@Z" for Z01 to Z15, "@FREI" for
// FREI1 to FREI15.
template <size_t N> QString objProcedureCall(const char* name, const char* const (&params)[N])
{
    QStringList args;
    for (const char* p : params) {
        const QString param = QString::fromLatin1(p);
        // mid(1) drops the marker and the number is padded to two digits, so "@B" gives :B01, :B02
        // and so on up to :B15.
        if (param == QLatin1String("@B") || param == QLatin1String("@Z")) {
            for (int i = 1; i <= 15; ++i) args << QStringLiteral(":%1%2").arg(param.mid(1)).arg(i, 2, 10, QLatin1Char('0'));
        } else if (param == QLatin1String("@FREI")) {
            // These names have no leading zero: :FREI1 up to :FREI15, as the columns are called.
            for (int i = 1; i <= 15; ++i) args << QStringLiteral(":FREI%1").arg(i);
        } else if (param == QLatin1String("NULL") || param.at(0).isDigit()) {
            // NULL and entries that begin with a digit go into the statement as they stand: "10"
            // stays 10, while "HK" becomes :HK in the branch below. Reading the first character
            // needs lists without empty entries.
            args << param;
        } else {
            args << u':' + param;
        }
    }
    return QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(QString::fromLatin1(name), args.join(QStringLiteral(", ")));
}

// The join to KUNDE is an inner one, so a customer whose person is missing gives no row, while
// address, town and mandate may be absent. K.PERSON is read as PID, the name under which the
// insert and update statements of TAKunde send it back.
const QString kKundeColumns = QStringLiteral(
    "SELECT K.ID, K.PERSON AS PID, K.NUMMER, K.ZAHLUNGSART, K.RECHTEXT, K.UIDNR, K.VERRECHNUNGSART, "
    "K.AUFTRAGSREFERENZ, P.ANREDE, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME1, P.NAME2, "
    "P.NAME3, P.TEL1, P.TEL2, P.TEL3, P.FAX, P.EMAIL, P.EMAIL2, P.VORNAME, P.TITEL, P.EMAILPERMISSION, "
    "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, A.STRASSE, P.HNR, P.HNRTXT, ORT.PLZ, ORT.ORT, "
    "ORT.VORWAHL, P.BLZ, P.KTONR, K.DETAILLIERT, K.FORMULARART, K.AKONTO, K.BANK, K.MAHNTYP, K.SUCHCODE, "
    "K.STEUERNR, K.SKONTO, K.RABATT, K.MAHNSPESEN, K.DRUCKRECHNUNG, K.ERECHNUNG, SM.IBAN, SM.BIC "
    "FROM PERSON P JOIN KUNDE K ON K.PERSON = P.ID AND K.NUMMER = :KUNDE LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT ON ORT.ID = A.ORT LEFT JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID");

// A null data set counts as not being edited, so callers need no check of their own.
bool objEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

TZPDataSet* objDataSet(QObject* owner, const char* name, const QString& select)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    return ds;
}

TZPQuery* objQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

TZPDataSource* objSource(QObject* owner, const char* name, data::DataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

// A size is set only when a positive one is given; the integer and date fields pass none.
// Calculated fields have no column behind them, so each one made here needs a line in the
// OnCalcFields handler of its data set.
template <class F> F* objCalculated(TZPDataSet* ds, const char* name, int size = 0)
{
    F* f = ds->AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
    return f;
}

// The position plus one is the stored value of WUNSCHTAG, so Montag is 1 and Sonntag 7. Both text
// handlers of the field rely on this order.
const QStringList kWochentage = {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                 QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                                 QStringLiteral("Sonntag")};

// Replaces every occurrence of the view name (followed by a blank), without regard to case.
QString objSwapView(const QString& sql, const QString& from, const QString& to)
{
    QString result = sql;
    // The name is escaped to match literally. As the search text ends with a blank, "JAHRESOBJEKTE
    // " is not found inside "JAHRESOBJEKTE_ALT ", and a statement that already names the wanted
    // view passes unchanged.
    result.replace(QRegularExpression(QRegularExpression::escape(from), QRegularExpression::CaseInsensitiveOption), to);
    return result;
}

// The customer pick list names its columns as the clerk knows them; the keys it carries for the
// program stay out of sight.
void kundenlisteSpalten(data::DataSet& ds)
{
    // The column names are plain ASCII, but labels such as "Straße" are not, hence fromLatin1 for
    // the first part of a pair and fromUtf8 for the second.
    static const std::pair<const char*, const char*> titel[] = {{"NUMMER", "Kundennr."},
                                                                {"TITELNAME", "Name"},
                                                                {"NAME1", "Name 1"},
                                                                {"NAME2", "Name 2"},
                                                                {"VORNAME", "Vorname"},
                                                                {"TITEL", "Titel"},
                                                                {"STRASSE", "Straße"},
                                                                {"HNR", "Hausnr."},
                                                                {"HNRTXT", "Zusatz"},
                                                                {"PLZ", "PLZ"},
                                                                {"ORT", "Ort"},
                                                                {"ZAHLUNGSART", "Zahlungsart"},
                                                                {"RECHTEXT", "Rechnungstext"},
                                                                {"UIDNR", "UID-Nr."},
                                                                {"DETAILLIERT", "Detailliert"},
                                                                {"FORMULARART", "Formularart"},
                                                                {"AKONTO", "Akonto"},
                                                                {"BANK", "Bank"},
                                                                {"MAHNTYP", "Mahntyp"},
                                                                {"MAHNUNG", "Mahnstufe"},
                                                                {"SKONTO", "Skonto"},
                                                                {"RABATT", "Rabatt"},
                                                                {"MAHNSPESEN", "Mahnspesen"},
                                                                {"SUCHCODE", "Suchcode"},
                                                                {"VERRECHNUNGSART", "Verrechnungsart"},
                                                                {"AUFTRAGSREFERENZ", "Auftragsreferenz"},
                                                                {"EMAILSYNTAX", "E-Mail"},
                                                                {"STEUERNR", "Steuernr."},
                                                                {"ERECHNUNG", "E-Rechnung"},
                                                                {"DRUCKRECHNUNG", "Rechnung drucken"}};
    // A column that the select does not deliver is passed over, so the select can lose a column
    // without breaking the opening of the list.
    for (const auto& [name, label] : titel)
        if (data::Field* f = ds.FindField(QString::fromLatin1(name)))
            f->SetDisplayLabel(QString::fromUtf8(label));
    for (const char* name : {"ID", "PERSON", "MANDATID"})
        if (data::Field* f = ds.FindField(QString::fromLatin1(name))) f->SetVisible(false);
}

} // namespace

TDMObjekt::TDMObjekt(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMObjekt"));
    // Read once at construction; later changes of the year arrive through OptionChanged.
    m_arbeitsjahr = ReadOptionInt(1);
    m_vorbereitetesJahr = m_arbeitsjahr;

    // The list is never written: the property is written through TAObjekt, the list row only brought
    // up to date in memory. Its rows are read as the screen, a search, a count or a sort needs them, so
    // a list of a hundred thousand properties opens as fast as one of a hundred.
    TAMaster->SetSelectSQL(kMasterSelect);
    TAMaster->SetCachedUpdates(true);
    // SetKehrkundeFilter replaces this text and switches the filter on or off.
    TAMaster->SetFilter(QStringLiteral("KEHRKUNDE='J'"));
    // More than a display value: TAObjekt takes its :JAHR parameter from this field, so without it
    // the property record would not know the year to read.
    objCalculated<data::IntegerField>(TAMaster, "JAHR");
    for (const char* name : {"ANZTXT1", "ANZTXT2", "ANZTXT3"}) objCalculated<data::StringField>(TAMaster, name, 40);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAMaster->AfterScroll = [this](data::DataSet& ds) { TAMasterAfterScroll(ds); };
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        // The cast gives null when the column is missing or of another field class; the amount is
        // then left without the gross display instead of failing the opening.
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("PAUSCHALBETRAG")))) {
            f->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
            f->SetBrutto(true);
        }
        TAMasterAfterOpen(ds);
    };

    MSObjekt = objSource(this, "MSObjekt", TAMaster);
    TAObjekt = objDataSet(this, "TAObjekt", kObjektSelect);
    TAObjekt->SetDataSource(MSObjekt);
    TAObjekt->SetRefreshSQL(kObjektSelect);
    TAObjekt->SetInsertSQL(objProcedureCall("OBJEKT_INS2", kInsertParams));
    TAObjekt->SetUpdateSQL(objProcedureCall("OBJEKT_UPD", kUpdateParams));
    TAObjekt->SetDeleteSQL(QStringLiteral("DELETE FROM OBJEKT WHERE NUMMER = :OLD_NUMMER"));
    objCalculated<data::DateTimeField>(TAObjekt, "LETZTERTERMIN23");
    objCalculated<data::DateTimeField>(TAObjekt, "LETZTERTERMIN24");
    objCalculated<data::DateTimeField>(TAObjekt, "LETZTERTERMIN12345");
    objCalculated<data::DateTimeField>(TAObjekt, "LETZTERTERMINALLE");
    TAObjekt->AfterInsert = [this](data::DataSet& ds) { TAObjektAfterInsert(ds); };
    TAObjekt->OnPreparePost = [this](data::DataSet& ds) { TAObjektPreparePost(ds); };
    TAObjekt->BeforePost = [this](data::DataSet& ds) { TAObjektBeforePost(ds); };
    TAObjekt->AfterPost = [this](data::DataSet& ds) { TAObjektAfterPost(ds); };
    TAObjekt->BeforeOpen = [this](data::DataSet& ds) { TAObjektBeforeOpen(ds); };
    TAObjekt->OnCalcFields = [this](data::DataSet& ds) { TAObjektCalcFields(ds); };
    // The field handlers are bound first, so they are in place when TAMasterAfterOpen gets the
    // data set.
    TAObjekt->AfterOpen = [this](data::DataSet& ds) {
        bindObjektFields();
        TAMasterAfterOpen(ds);
    };
    BindErrorEvents(TAObjekt);
    BindStateChange(TAObjekt);
    SRObjekt = objSource(this, "SRObjekt", TAObjekt);

    // The customer hangs on the property record and not on the list row, so it follows the KUNDE
    // value of TAObjekt.
    MSKunde = objSource(this, "MSKunde", TAObjekt);
    TAKunde = objDataSet(this, "TAKunde", kKundeColumns);
    TAKunde->SetDataSource(MSKunde);
    TAKunde->SetRefreshAfterPost(false);
    TAKunde->SetInsertSQL(QStringLiteral(
        "INSERT INTO KUNDE (ID, PERSON, NUMMER, ZAHLUNGSART, RECHTEXT, UIDNR, DETAILLIERT, FORMULARART, AKONTO, BANK, "
        "MAHNTYP, SKONTO, RABATT, MAHNSPESEN, VERRECHNUNGSART, AUFTRAGSREFERENZ, SUCHCODE, STEUERNR, ERECHNUNG, "
        "DRUCKRECHNUNG) VALUES (:ID, :PID, :NUMMER, :ZAHLUNGSART, :RECHTEXT, :UIDNR, :DETAILLIERT, :FORMULARART, "
        ":AKONTO, :BANK, :MAHNTYP, :SKONTO, :RABATT, :MAHNSPESEN, :VERRECHNUNGSART, :AUFTRAGSREFERENZ, :SUCHCODE, "
        ":STEUERNR, :ERECHNUNG, :DRUCKRECHNUNG)"));
    // The row is found by the number it had before the edit, because NUMMER itself is among the
    // written columns. TAObjektBeforePost depends on this when it renumbers a customer together
    // with its property.
    TAKunde->SetUpdateSQL(QStringLiteral(
        "UPDATE KUNDE SET ID = :ID, PERSON = :PID, NUMMER = :NUMMER, ZAHLUNGSART = :ZAHLUNGSART, RECHTEXT = :RECHTEXT, "
        "UIDNR = :UIDNR, DETAILLIERT = :DETAILLIERT, FORMULARART = :FORMULARART, AKONTO = :AKONTO, BANK = :BANK, "
        "MAHNTYP = :MAHNTYP, SKONTO = :SKONTO, RABATT = :RABATT, MAHNSPESEN = :MAHNSPESEN, VERRECHNUNGSART = "
        ":VERRECHNUNGSART, AUFTRAGSREFERENZ = :AUFTRAGSREFERENZ, SUCHCODE = :SUCHCODE, STEUERNR = :STEUERNR, "
        "ERECHNUNG = :ERECHNUNG, DRUCKRECHNUNG = :DRUCKRECHNUNG WHERE NUMMER = :OLD_NUMMER"));
    TAKunde->SetDeleteSQL(QStringLiteral("DELETE FROM KUNDE WHERE NUMMER = :OLD_NUMMER"));
    TAKunde->AfterInsert = [this](data::DataSet& ds) { TAKundeAfterInsert(ds); };
    TAKunde->BeforePost = [this](data::DataSet& ds) { TAKundeBeforePost(ds); };
    TAKunde->AfterPost = [this](data::DataSet& ds) { TAKundeAfterPost(ds); };
    TAKunde->AfterOpen = [this](data::DataSet& ds) {
        // The payment on account is shown net, unlike the lump sum of the property. RABATT and
        // SKONTO are percentages kept in currency fields, so the currency sign is switched off and
        // " %" attached.
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("AKONTO")))) {
            f->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
            f->SetBrutto(false);
        }
        for (const char* name : {"RABATT", "SKONTO"})
            if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QString::fromLatin1(name)))) {
                f->SetCurrency(false);
                f->SetAttachString(QStringLiteral(" %"));
            }
    };
    BindErrorEvents(TAKunde);
    BindStateChange(TAKunde);

    // The pick lists show the columns in this order: who the customer is comes first, the keys and the
    // billing values (which a customer made here starts with) follow.
    TAKundenliste = objDataSet(
        this, "TAKundenliste",
        QStringLiteral("SELECT K.NUMMER, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME1, P.NAME2, "
                       "P.VORNAME, P.TITEL, A.STRASSE, P.HNR, P.HNRTXT, ORT.PLZ, ORT.ORT, K.ID, K.PERSON, "
                       "K.ZAHLUNGSART, K.RECHTEXT, K.UIDNR, K.DETAILLIERT, K.FORMULARART, K.AKONTO, K.BANK, "
                       "K.MAHNTYP, K.MAHNUNG, K.SKONTO, K.RABATT, K.MAHNSPESEN, K.SUCHCODE, K.VERRECHNUNGSART, "
                       "K.AUFTRAGSREFERENZ, K.EMAILSYNTAX, K.STEUERNR, K.ERECHNUNG, K.DRUCKRECHNUNG, K.MANDATID "
                       "FROM KUNDE K LEFT JOIN PERSON P ON P.ID = K.PERSON LEFT JOIN ADRESSE A ON A.ID = "
                       "P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT ORDER BY K.NUMMER"));
    TAKundenliste->SetInsertSQL(QStringLiteral("INSERT INTO KUNDE (ID, PERSON, NUMMER) VALUES (:ID, :PERSON, :NUMMER)"));
    BindGetID(TAKundenliste);
    TAKundenliste->SetTag(1);
    TAKundenliste->AfterOpen = [](data::DataSet& ds) { kundenlisteSpalten(ds); };

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (18, 23) ORDER BY WERT"));

    TAReferenzperson = objDataSet(
        this, "TAReferenzperson",
        QStringLiteral("SELECT P.ID, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.NAME3, U_STR2NAME(P.TITEL, "
                       "P.VORNAME, P.NAME1) AS TITELNAME, P.ADRESSE AS AID, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS "
                       "ADRESSE, A.STRASSE, P.HNR, P.HNRTXT, ORT.PLZ, ORT.ORT, ORT.STAAT, ORT.VORWAHL, P.TEL1, P.TEL2, "
                       "P.TEL3, P.FAX, P.WWW, P.EMAIL, P.EMAIL2, P.EMAILPERMISSION, P.SMSINDEX, P.BLZ, P.KTONR, P.IBAN "
                       "FROM PERSON P LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT "
                       "WHERE P.ID = :BEWOHNER"));
    // The parameter :BEWOHNER is filled from the list row. That is why the list select carries the
    // occupant twice, once as PID and once as BEWOHNER; dropping the second would leave this query
    // without its key.
    TAReferenzperson->SetDataSource(SRMaster);
    // TACalcTelFields reads VORWAHL, TEL1 to TEL3, EMAIL and EMAIL2, so a data set added to this
    // loop must deliver all of them.
    for (TZPDataSet* ds : {TAKunde, TAReferenzperson}) {
        for (const char* name : {"ANZTEL1", "ANZTEL2", "ANZTEL3"}) objCalculated<data::StringField>(ds, name, 101);
        objCalculated<data::StringField>(ds, "ANZEMAIL", 80);
        ds->OnCalcFields = [this](data::DataSet& d) { TACalcTelFields(d); };
    }
    TAMitarbeiter = objDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT M.ID, M.BEZEICHNUNG, M.PERSON, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.TEL1, P.TEL2, "
                       "P.EMAIL FROM MITARBEITER M JOIN PERSON P ON P.ID = M.PERSON WHERE M.AKTIV = 'J' ORDER BY "
                       "M.BEZEICHNUNG"));
    TAPreisKlasse = objDataSet(this, "TAPreisKlasse", QStringLiteral("SELECT * FROM PREISKLASSE ORDER BY ID"));
    TAFirma = objDataSet(
        this, "TAFirma",
        QStringLiteral("SELECT F.*, P.NAME1, P.NAME2, P.NAME3, A.STRASSE, P.HNR, P.HNRTXT, ORT.PLZ, ORT.ORT, BK.BLZ, "
                       "BK.KTONR, BK.IBAN FROM FIRMA F LEFT JOIN PERSON P ON P.ID = F.PERSON LEFT JOIN ADRESSE A ON "
                       "A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT LEFT JOIN BANKKONTO BK ON BK.ID = F.BANK "
                       "ORDER BY F.BEZEICHNUNG"));
    // GEMEINDENR joins number and name into one text: number 12 with the name Musterort gives "12
    // Musterort". COALESCE is needed because joining a text with null gives null, and a
    // municipality without a name would lose its number as well.
    TAGemeinde = objDataSet(this, "TAGemeinde",
                             QStringLiteral("SELECT G.NR, G.GEMEINDE, CAST(G.NR AS VARCHAR(12)) || ' ' || "
                                            "COALESCE(G.GEMEINDE, '') AS GEMEINDENR FROM GEMEINDE G ORDER BY G.NR"));
    TABearbStatus = objDataSet(this, "TABearbStatus",
                                QStringLiteral("SELECT ID, KURZ, BEZ, TYP FROM BEARBSTATUS ORDER BY ID"));
    TABankkonto = objDataSet(
        this, "TABankkonto",
        QStringLiteral("SELECT BK.*, B.BANKNAME FROM BANKKONTO BK LEFT JOIN BANK B ON B.BLZ = BK.BLZ WHERE "
                       "BK.AKTIV = 'J' ORDER BY BK.BLZ"));
    objCalculated<data::StringField>(TABankkonto, "STRBANKKONTO", 120);
    TABankkonto->OnCalcFields = [this](data::DataSet& ds) { TABankkontoCalcFields(ds); };
    MSSaldo = objSource(this, "MSSaldo", TAMaster);
    // KUNDE and SAMMELNR both come from the list row, so the balance belongs to that pair and is
    // reckoned up to the moment of the query.
    TASaldo = objDataSet(this, "TASaldo",
                          QStringLiteral("SELECT SALDO FROM GET_SALDO(:KUNDE, 'NOW', NULL, :SAMMELNR)"));
    TASaldo->SetDataSource(MSSaldo);
    // Opened by the windows that show them, not by the module's open walk.
    for (TZPDataSet* ds : {TAReferenzperson, TAMitarbeiter, TAPreisKlasse, TAFirma, TAGemeinde, TABearbStatus,
                           TABankkonto, TASaldo, TAKunde, TAObjekt})
        ds->SetTag(1);

    // Billing is switched off together with the active flag. The list selects only rows with
    // AKTIVIERT "J", so the property is missing from it at the next opening.
    SPDelObjekt = objQuery(this, "SPDelObjekt",
                            QStringLiteral("UPDATE OBJEKT SET ABRECHNEN = 'N', AKTIVIERT = 'N' WHERE NUMMER = :OBJEKT"));
    // A customer still billed for another property or an invoice stays.
    SPDelKunde = objQuery(this, "SPDelKunde",
                           QStringLiteral("DELETE FROM KUNDE WHERE NUMMER = :KUNDE AND NOT EXISTS (SELECT 1 FROM OBJEKT "
                                          "WHERE KUNDE = :KUNDE) AND NOT EXISTS (SELECT 1 FROM OBJEKT_JAHR WHERE KUNDE "
                                          "= :KUNDE) AND NOT EXISTS (SELECT 1 FROM RECHNUNG WHERE KUNDE = :KUNDE)"));
    // The smaller of the next numbers above the current one among properties and customers; a table
    // without a greater number does not count.
    SPGetNewNumber = objQuery(
        this, "SPGetNewNumber",
        QStringLiteral("SELECT MIN(NUMMER) AS NUMMER FROM OBJEKT WHERE NUMMER > :AKTUELLENUMMER UNION SELECT MIN(NUMMER) "
                       "FROM KUNDE WHERE NUMMER > :AKTUELLENUMMER ORDER BY 1 NULLS LAST"));
    // A property's number is its customer's as well: a proposal must be free in both tables.
    SPNummerVergeben = objQuery(
        this, "SPNummerVergeben",
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = :NUMMER) + (SELECT COUNT(*) FROM KUNDE "
            "WHERE NUMMER = :NUMMER) FROM RDB$DATABASE"));
    // The bound "_" keeps out the template number "_Vorlage", which could otherwise be taken for
    // the greatest one. UNION ALL delivers one row per table, with null where no number fits the
    // pattern.
    SPGetLastNumber = objQuery(
        this, "SPGetLastNumber",
        QStringLiteral("SELECT MAX(NUMMER) AS NUMMER FROM OBJEKT WHERE NUMMER LIKE :LASTNR AND NUMMER < '_' UNION ALL "
                       "SELECT MAX(NUMMER) FROM KUNDE WHERE NUMMER LIKE :LASTNR AND NUMMER < '_'"));
    // An invoice can cover several properties; MIN settles on one of them, the smallest number, so
    // the search has a single target.
    SPGetRechNr = objQuery(
        this, "SPGetRechNr",
        QStringLiteral("SELECT MIN(OA.OBJEKT) AS OBJEKT FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID "
                       "WHERE R.JAHR = :JAHR AND R.FIRMA = :FIRMA AND R.RECHNR = :RECHNR"));
    SPUpdateObjektJahr = objQuery(this, "SPUpdateObjektJahr",
                                   QStringLiteral("UPDATE OBJEKT_JAHR SET KEHRBUCHTEXT = :KEHRBUCHTEXT WHERE ID = :OJ_ID"));
    // The history procedure gets the employee's columns as arguments and is thereby tied to the
    // row; ON 1 = 1 only satisfies the join syntax. The name comes from the person the procedure
    // returns for :DATUM, which need not be the one entered for the employee today.
    SPGetMitarbeiterFuerTermin = objQuery(
        this, "SPGetMitarbeiterFuerTermin",
        QStringLiteral("SELECT M.BEZEICHNUNG, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS NAME FROM MITARBEITER M "
                       "JOIN VWP_PERSONHISTORY(M.PERSONHISTORYID, M.PERSON, :DATUM) H ON 1 = 1 LEFT JOIN PERSON P ON "
                       "P.ID = H.ID WHERE M.BEZEICHNUNG = :BEZEICHNUNG"));
    // Each parameter except ID is in the list that CreatePerson clears before filling. A column
    // added here needs an entry there too, or a value could stay from the previous run.
    SPCreatePerson->SetSQL(QStringLiteral(
        "INSERT INTO PERSON (ID, NAME1, NAME2, NAME3, ADRESSE, HNR, HNRTXT, TEL1, TEL2, EMAIL, BLZ, KTONR, FAX, TITEL, "
        "ANREDE, VORNAME, IBAN) VALUES (:ID, :NAME1, :NAME2, :NAME3, :AID, :HNR, :HNRTXT, :TEL1, :TEL2, :EMAIL, :BLZ, "
        ":KTONR, :FAX, :TITEL, :ANREDE, :VORNAME, :IBAN)"));

    // Carries values over into the next new property. NUMMER, KUNDE and PID are left out because
    // NewRecord takes them from the new list row.
    SHObjekt = new TZPRecordHolder(this);
    SHObjekt->setObjectName(QStringLiteral("SHObjekt"));
    SHObjekt->SetStoreManuell(true);
    SHObjekt->SetFieldNames({QStringLiteral("OBJEKTTYP"), QStringLiteral("PREISKLASSE"), QStringLiteral("ALIQUOT"),
                             QStringLiteral("JAHRESABSCHLUSS"), QStringLiteral("FIRMA"), QStringLiteral("GEMEINDENR"),
                             QStringLiteral("MODUS"), QStringLiteral("MITARBEITER"), QStringLiteral("BAUJAHR"),
                             QStringLiteral("GEOHOEHE"), QStringLiteral("WEGZEIT"), QStringLiteral("ABRECHNEN"),
                             QStringLiteral("KEHRKARTE"), QStringLiteral("HK"), QStringLiteral("KEHRBUCH"),
                             QStringLiteral("ROUTE"), QStringLiteral("QUITTIERUNG"), QStringLiteral("DRUCKTERMINE"),
                             QStringLiteral("DRUCKKEHRTERMINE"), QStringLiteral("TOURFOLGE"), QStringLiteral("KEHRGANG"),
                             QStringLiteral("TOUR1"), QStringLiteral("TOUR2"), QStringLiteral("TOUR3"),
                             QStringLiteral("TOUR4"), QStringLiteral("TOUR5"), QStringLiteral("TOUR6"),
                             QStringLiteral("SORT1"), QStringLiteral("SORT2"), QStringLiteral("SORT3"),
                             QStringLiteral("SORT4"), QStringLiteral("SORT5"), QStringLiteral("SORT6"),
                             QStringLiteral("WOCHE"), QStringLiteral("TAG")});
    // These entries bring their own value after the equals sign. For ALIQUOT, MODUS and ABRECHNEN,
    // TAObjektPreparePost falls back on the same values when the field is null at posting, so a
    // change belongs in both places.
    SHDefault = new TZPRecordHolder(this);
    SHDefault->setObjectName(QStringLiteral("SHDefault"));
    SHDefault->SetStoreManuell(true);
    SHDefault->SetFieldNames({QStringLiteral("ALIQUOT=N"), QStringLiteral("MODUS=6"), QStringLiteral("ABRECHNEN=J"),
                              QStringLiteral("KEHRKARTE=J"), QStringLiteral("QUITTIERUNG=N")});
    // TAKundeAfterInsert writes these values into a new customer; TAKundeAfterPost renews them
    // while StoreManuell is off.
    SHKunde = new TZPRecordHolder(this);
    SHKunde->setObjectName(QStringLiteral("SHKunde"));
    SHKunde->SetStoreManuell(true);
    SHKunde->SetFieldNames({QStringLiteral("ZAHLUNGSART"), QStringLiteral("RECHTEXT"), QStringLiteral("DETAILLIERT"),
                            QStringLiteral("FORMULARART"), QStringLiteral("BANK"), QStringLiteral("MAHNTYP"),
                            QStringLiteral("RABATT"), QStringLiteral("MAHNSPESEN"), QStringLiteral("DRUCKRECHNUNG")});

    TIMERRecords = new TZPTimer(this);
    TIMERRecords->setObjectName(QStringLiteral("TIMERRecords"));
    TIMERRecords->SetInterval(500);
    TIMERRecords->OnTimer = [this](QObject*) { TIMERRecordsTimer(); };

    TransObjStatus = new TZPTransaction(this);
    TransObjStatus->setObjectName(QStringLiteral("TransObjStatus"));
}

TDMObjekt::~TDMObjekt()
{
    // Done while this module's own members still exist, since the mandate module was created with
    // it as owner. The pointer is null when GetSepaMandat was never called, and deleting null does
    // nothing.
    delete m_sepaMandat;
    m_sepaMandat = nullptr;
}

void TDMObjekt::AfterConstruction()
{
    // Keeps a second call from adding the condition and the sort order to the note module again.
    if (Constructed()) return;
    TDMMasterPerson::AfterConstruction();
    // The notes of the property, newest first, follow the list.
    if (auto* notiz = NeighbourModule<INotizModule>(NotizModule()))
        notiz->AddSelectLines(QStringLiteral("WHERE Notiz.Objekt=:Nummer"), QStringLiteral("ORDER BY Erstelldatum DESC"));
}

// Runs after each opening, because the fields are found through the open data set and the handlers
// must sit on the field objects now in use. Each lookup is checked, so a view without one of these
// columns only goes without its handler.
void TDMObjekt::bindObjektFields()
{
    if (data::Field* f = TAObjekt->FindField(QStringLiteral("WUNSCHTAG"))) {
        f->OnGetText = &TDMObjekt::TAObjektWUNSCHTAGGetText;
        f->OnSetText = &TDMObjekt::TAObjektWUNSCHTAGSetText;
    }
    if (data::Field* f = TAObjekt->FindField(QStringLiteral("MODUS"))) f->OnValidate = &TDMObjekt::TAObjektMODUSValidate;
    if (auto* f = dynamic_cast<TZPCurrencyField*>(TAObjekt->FindField(QStringLiteral("PAUSCHALBETRAG")))) {
        f->OnGetUstProz = [this](double& v) { OnGetUstProz(v); };
        f->SetBrutto(true);
    }
    // Steiermark shows the object fee without its percent sign.
    if (auto* f = dynamic_cast<TZPCurrencyField*>(TAObjekt->FindField(QStringLiteral("OBJGEB")))) {
        f->SetCurrency(false);
        f->SetAttachString(ReadFederalState() == 7 ? QString() : QStringLiteral(" %"));
    }
}

// ---- transactions and locations

void TDMObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyTransaction(Transaction);
    // Comes after the base call so that the data sets named in ApplyReadTransaction end up on the
    // read transaction. Without a read transaction they keep what the base class gave them.
    if (TZPTransaction* read = ReadTransaction()) ApplyReadTransaction(read);
}

void TDMObjekt::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyReadTransaction(Transaction);
    // TAObjekt and TAKunde are not in this list because they write to the database; putting them
    // on the read transaction would separate their changes from the saving. The pointers are
    // tested so that the call also works before the data sets are made.
    for (TZPDataSet* ds : {TAMaster, TAMitarbeiter, TAPreisKlasse, TAFirma, TAGemeinde, TABankkonto})
        if (ds) ds->SetTransaction(Transaction);
    if (SPGetRechNr) SPGetRechNr->SetTransaction(Transaction);
}

void TDMObjekt::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    TDMMasterPerson::GetDataSetLocation(DataSet, WindowKind, PageName);
    // Stands after the base call, so for this data set its answer replaces the one the base class
    // chose.
    if (DataSet == TAReferenzperson) {
        WindowKind = QStringLiteral("objekt");
        PageName = QStringLiteral("TABObjekt");
    }
}

data::DataSet* TDMObjekt::GetFirmaDataSet()
{
    return TAFirma;
}

// The module is made at the first request and kept until the destructor. The cast also covers a
// null result: no transaction is set then, null is returned and the next call tries again.
TDMModuleVater* TDMObjekt::GetSepaMandat()
{
    if (!m_sepaMandat) {
        m_sepaMandat = CreateModuleOfClass(QStringLiteral("TDMSepaMandat"), this);
        if (auto* fib = qobject_cast<TDMFIBVater*>(m_sepaMandat)) fib->SetTransaction(Transaction());
    }
    return m_sepaMandat;
}

// ---- options and messages

void TDMObjekt::OptionChanged(int Number, const QVariant& Value)
{
    TDMMasterPerson::OptionChanged(Number, Value);
    // A bad option value leaves the module as it was.
    try {
        if (Number == 1) {
            // A value that is no whole number leaves the year unchanged; blanks around the digits
            // are allowed.
            bool ok = false;
            const int jahr = Value.toString().trimmed().toInt(&ok);
            if (ok) m_arbeitsjahr = jahr;
        } else if (Number >= 10 && Number <= 12) {
            // The three options choose the content of ANZTXT1 to ANZTXT3: option 11 with the value
            // 8 lands in m_anzeige[1] and shows GEBIET in ANZTXT2. Text that is no number becomes
            // 0, which shows SAMMELNR.
            m_anzeige[Number - 10] = Value.toString().trimmed().toInt();
        } else if (Number == 164) {
            QString order;
            // An empty value and a text that is no number both count as 0 and sort by NUMMER. A
            // number outside 0 to 3 hands over an empty order clause.
            switch (Value.toString().trimmed().isEmpty() ? 0 : Value.toString().trimmed().toInt()) {
            case 0: order = QStringLiteral("NUMMER"); break;
            case 1: order = QStringLiteral("KEHRBUCH, NUMMER"); break;
            case 2: order = QStringLiteral("KUNDE, NUMMER"); break;
            case 3: order = QStringLiteral("PLZ, STRASSE, HNR, HNRTXT"); break;
            default: break;
            }
            // The state is read before the order changes, so that an open list is open afterwards
            // and a closed one stays closed.
            const bool offen = TAMaster->Active();
            TAMaster->SetOrderClause(order);
            if (offen) TAMaster->Open();
        }
    } catch (const std::exception&) {
    }
}

// Sends number and name as one text, for example "1042 Muster" for property 1042. A closed list or
// a blank name sends nothing, so no caption with a bare number appears.
void TDMObjekt::sendCaption(const QString& NameField)
{
    const QString name = TAMaster->Active() ? NamedText(TAMaster, NameField.toLatin1().constData()) : QString();
    if (name.trimmed().isEmpty()) return;
    SendProgramMessage(MSG_CAPTION, NamedText(TAMaster, "NUMMER") + u' ' + name, this);
}

// The base class gets each message first. Answers travel in the message itself: for
// MSG_GET_OBJEKT_NUMMER the number goes into Value and Result becomes 1, while a closed or empty
// list leaves both as they were, so the sender must look at Result.
void TDMObjekt::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMMasterPerson::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_MODIFIED:
        if (Mess.Value.toInt() == 1) sendCaption(QStringLiteral("SUCHNAME"));
        break;
    case MSG_LOCATE: {
        // The value is a pair: what to search by and what to search for. OBJEKT, KUNDENR and
        // RECHNUNG are recognised in upper and lower case; any other key is taken as the name of a
        // list column.
        const QVariantList args = Mess.Value.toList();
        if (args.size() < 2 || !TAMaster->Active()) break;
        const QString key = args.at(0).toString().toUpper();
        if (key == QLatin1String("OBJEKT")) {
            TAMaster->Locate(QStringLiteral("NUMMER"), args.at(1));
        } else if (key == QLatin1String("KUNDENR")) {
            TAMaster->Locate(QStringLiteral("KUNDE"), args.at(1));
        } else if (key == QLatin1String("RECHNUNG")) {
            // An invoice is named by three parts in this order: year, firm and invoice number. A
            // shorter list is ignored.
            const QVariantList r = args.at(1).toList();
            if (r.size() < 3) break;
            SPGetRechNr->Close();
            SPGetRechNr->ParamByName(QStringLiteral("JAHR")).SetValue(r.at(0));
            SPGetRechNr->ParamByName(QStringLiteral("FIRMA")).SetValue(r.at(1));
            SPGetRechNr->ParamByName(QStringLiteral("RECHNR")).SetValue(r.at(2));
            SPGetRechNr->ExecQuery();
            // The query uses MIN, which returns a row with null even when no invoice matches. So
            // Eof alone does not tell a miss; the null test below leaves the list where it stands.
            const QVariant nummer = SPGetRechNr->Eof() ? QVariant() : SPGetRechNr->FieldByName(QStringLiteral("OBJEKT")).Value();
            SPGetRechNr->Close();
            if (!nummer.isNull()) TAMaster->Locate(QStringLiteral("NUMMER"), nummer);
        } else {
            TAMaster->Locate(args.at(0).toString(), args.at(1));
        }
        break;
    }
    case MSG_OPTION_CHANGED: {
        TOptionPayload option;
        // JAHR is calculated for each list row from the working year. The list has to be refreshed
        // for the rows, and through them TAObjekt, to get the new year.
        if (ReadOptionPayload(Mess.Value, option) && option.Number == 1 && TAMaster->Active()) TAMaster->Refresh();
        break;
    }
    case MSG_OBJEKT_NAVIGATE:
        if (!TAMaster->Active()) break;
        if (Mess.Value.toInt() == 1) TAMaster->Next();
        else if (Mess.Value.toInt() == 2) TAMaster->Prior();
        break;
    case MSG_GET_OBJEKT_NUMMER:
        if (TAMaster->Active() && !TAMaster->IsEmpty()) {
            Mess.Value = NamedValue(TAMaster, "NUMMER");
            Mess.Result = 1;
        }
        break;
    case MSG_ANLAGE_AFTER_POST:
        if (TAObjekt->Active()) {
            // Stored before the refresh, which reads the record from the database again.
            TAObjekt->Post();
            TAObjekt->Refresh();
        }
        break;
    default:
        break;
    }
}

// ---- numbers and new records

void TDMObjekt::GetNewNummer(QVariant& Nummer)
{
    const QString aktuell = TAMaster->Active() && !TAMaster->IsEmpty() ? NamedText(TAMaster, "NUMMER") : QString();
    // Option 26 chooses between two ways. Without "J" the proposal continues from the current
    // number, with SPNummerVergeben there to test that it is free among properties and customers;
    // with "J" it continues from the greatest number that begins with the same text.
    if (ReadOptionText(26).trimmed() != QLatin1String("J")) {
        Nummer = ProposeNummerNach(*SPGetNewNumber, *SPNummerVergeben, aktuell);
        return;
    }
    // Counts the characters before the first digit: "A120" gives 1 and the pattern "A%", "120"
    // gives 0 and the pattern "%", which fits any number. A number without digits serves whole as
    // the beginning, and an empty list also ends at "%".
    qsizetype digit = 0;
    while (digit < aktuell.size() && !aktuell.at(digit).isDigit()) ++digit;
    SPGetLastNumber->Close();
    SPGetLastNumber->ParamByName(QStringLiteral("LASTNR")).SetValue(aktuell.left(digit) + u'%');
    SPGetLastNumber->ExecQuery();
    QString best;
    bool found = false;
    while (!SPGetLastNumber->Eof()) {
        const QVariant v = SPGetLastNumber->Fields(0).Value();
        // The best numbers of the two tables are compared by GetNummerZahl and not as text, since
        // as text "A9" stands above "A10". A table without a match delivers null and is passed
        // over.
        if (!v.isNull() && (!found || GetNummerZahl(v.toString()) > GetNummerZahl(best))) {
            best = v.toString();
            found = true;
        }
        SPGetLastNumber->Next();
    }
    SPGetLastNumber->Close();
    // When neither table has a number with this beginning, the current number is the starting
    // point.
    Nummer = ProposeNummer(found ? best : aktuell, QString());
}

void TDMObjekt::CreatePerson(QVariant& Key)
{
    CreatePerson(false, Key);
}

// Makes the person for a new property and returns its new ID in Key. The address always comes from
// the current property, with or without Copy. A copy takes name, house number, telephone, fax and
// e-mail from the open record, but BLZ, KTONR and IBAN stay null, so bank details do not pass to
// another person. With only the list open, Copy adds just HNR and HNRTXT.
void TDMObjekt::CreatePerson(bool Copy, QVariant& Key)
{
    Key = NewID();
    // A query keeps its parameter values between runs, so they are cleared first; otherwise a
    // person made without Copy could get the telephone number of the one before.
    for (const char* name : {"NAME1", "NAME2", "NAME3", "AID", "HNR", "HNRTXT", "TEL1", "TEL2", "EMAIL", "BLZ", "KTONR",
                             "FAX", "TITEL", "ANREDE", "VORNAME", "IBAN"})
        SPCreatePerson->ParamByName(QString::fromLatin1(name)).SetValue(QVariant());
    SPCreatePerson->ParamByName(QStringLiteral("ID")).SetValue(Key);
    // Without Copy the person is stored with an empty text as NAME1, not with null.
    SPCreatePerson->ParamByName(QStringLiteral("NAME1")).SetValue(QString());
    if (TAObjekt->Active()) {
        SPCreatePerson->ParamByName(QStringLiteral("AID")).SetValue(NamedValue(TAObjekt, "AID"));
        if (Copy)
            for (const char* name : {"VORNAME", "NAME1", "NAME2", "NAME3", "ANREDE", "TITEL", "HNR", "HNRTXT", "TEL1",
                                     "TEL2", "FAX", "EMAIL"})
                SPCreatePerson->ParamByName(QString::fromLatin1(name)).SetValue(NamedValue(TAObjekt, name));
    } else {
        SPCreatePerson->ParamByName(QStringLiteral("AID")).SetValue(TAMaster->Active() ? NamedValue(TAMaster, "AID") : QVariant());
        if (Copy && TAMaster->Active())
            for (const char* name : {"HNR", "HNRTXT"})
                SPCreatePerson->ParamByName(QString::fromLatin1(name)).SetValue(NamedValue(TAMaster, name));
    }
    SPCreatePerson->ExecQuery();
}

// The order counts: the old values are kept first, then the base class does its part, and the new
// property takes NUMMER, KUNDE and PID from the list row. It is posted at once, so the customer is
// created here too and not only when the clerk saves.
void TDMObjekt::NewRecord()
{
    // TAObjekt shows the previous property only until the insert, so its values must be taken now.
    // TAObjektAfterInsert then writes them into the new row.
    if (SHObjekt->StoreManuell() && TAObjekt->Active() && !TAObjekt->IsEmpty()) SHObjekt->StoreFromDataSet(TAObjekt);
    TDMMasterPerson::NewRecord();
    if (!TAObjekt->Active()) TAObjekt->Open();
    TAObjekt->Insert();
    SetNamed(TAObjekt, "NUMMER", NamedValue(TAMaster, "NUMMER"));
    // Holds only until the post below: TAObjektPreparePost creates a customer under the property's
    // number and puts that number here.
    SetNamed(TAObjekt, "KUNDE", NamedValue(TAMaster, "KUNDE"));
    SetNamed(TAObjekt, "PID", NamedValue(TAMaster, "PID"));
    TAObjekt->Post();
}

void TDMObjekt::TAObjektAfterInsert(data::DataSet& DataSet)
{
    // Later assignments win: the kept values come first, then the defaults, then the fixed values.
    // ABRECHNEN therefore starts as "J" even when the property before it had "N".
    SHObjekt->RestoreToDataSet(&DataSet);
    SHDefault->RestoreToDataSet(&DataSet);
    SetNamed(&DataSet, "ID", NewID());
    SetNamed(&DataSet, "KEHRPLANANKUNDE", QStringLiteral("N"));
    SetNamed(&DataSet, "ABRECHNEN", QStringLiteral("J"));
    SetNamed(&DataSet, "PERADRESSE", QStringLiteral("N"));
    SetNamed(&DataSet, "KEHRKUNDE", QStringLiteral("J"));
    SetNamed(&DataSet, "AKTIVIERT", QStringLiteral("J"));
    // Filled only when the holders left the field null, from the row on which the open pick list
    // stands. A closed or empty pick list leaves it null.
    if (NamedIsNull(&DataSet, "MITARBEITER") && TAMitarbeiter->Active() && !TAMitarbeiter->IsEmpty())
        SetNamed(&DataSet, "MITARBEITER", NamedValue(TAMitarbeiter, "BEZEICHNUNG"));
    if (NamedIsNull(&DataSet, "PREISKLASSE") && TAPreisKlasse->Active() && !TAPreisKlasse->IsEmpty())
        SetNamed(&DataSet, "PREISKLASSE", NamedValue(TAPreisKlasse, "ID"));
    SetNamed(&DataSet, "JAHR", m_arbeitsjahr);
}

void TDMObjekt::TAObjektPreparePost(data::DataSet& DataSet)
{
    // The last archived year is itself closed: with years archived up to 2020, the working year
    // 2020 is refused and 2021 accepted. TAObjektBeforeOpen draws the same line for the view. The
    // edit is discarded with a message and no exception is thrown here.
    if (m_arbeitsjahr <= GetArchivedUntilYear()) {
        MessageDlg(QStringLiteral("Dieses Bearbeitungsjahr ist bereits archiviert.\n\rÄnderungen sind nicht mehr möglich"),
                   TMsgDlgType::Warning, mbOK);
        DataSet.Cancel();
        return;
    }
    // The number is the customer's too and is printed on every invoice: one with "?" is never stored.
    if (NummerHatFragezeichen(NamedText(&DataSet, "NUMMER")))
        throw ERVFieldError(FragezeichenText(QStringLiteral("Objektnummer")));
    // Only a new property gets a customer, and under its own number. When that fails, CreateKunde
    // throws and this handler ends, so the property does not point to a customer that was not
    // stored.
    if (DataSet.State() == data::DataSetState::Insert) {
        if (CreateKunde(NamedValue(&DataSet, "PID"), NamedText(&DataSet, "NUMMER")))
            SetNamed(&DataSet, "KUNDE", NamedValue(&DataSet, "NUMMER"));
    }
    if (data::Field* f = DataSet.FindField(QStringLiteral("BEARBEITUNG"))) {
        // Stamped at most once a day: a property already stamped today keeps that time, one last
        // stamped on another day or never gets the present moment.
        if (f->IsNull() || f->AsDateTime().date() != QDate::currentDate()) f->SetValue(QDateTime::currentDateTime());
    }
    // Key 10 is treated as no occupant, as the message tells the clerk.
    if (NamedValue(&DataSet, "PID").toInt() == 10) throw ERVFieldError(QStringLiteral("Kein Bewohner angegeben!"));
    if (NamedIsNull(&DataSet, "ALIQUOT")) SetNamed(&DataSet, "ALIQUOT", QStringLiteral("N"));
    if (NamedIsNull(&DataSet, "MODUS")) SetNamed(&DataSet, "MODUS", 6);
    if (NamedIsNull(&DataSet, "ABRECHNEN")) SetNamed(&DataSet, "ABRECHNEN", QStringLiteral("J"));
    if (NamedIsNull(&DataSet, "PREISKLASSE") && TAPreisKlasse->Active() && !TAPreisKlasse->IsEmpty())
        SetNamed(&DataSet, "PREISKLASSE", NamedValue(TAPreisKlasse, "ID"));
}

void TDMObjekt::TAObjektBeforePost(data::DataSet& DataSet)
{
    if (DataSet.State() == data::DataSetState::Edit) {
        const data::Field* nummer = DataSet.FieldByName(QStringLiteral("NUMMER"));
        const QString alt = nummer->OldValue().toString();
        const QString neu = nummer->AsString();
        if (alt != neu) {
            // Tells PostEdits that the list row may still show the old number.
            m_nummernGeaendert = true;
            // TAKunde may well be closed here, for GetKundenRabatt leaves it so after reading
            // another customer.
            if (!TAKunde->Active()) TAKunde->Open();
            // The customer is renumbered only when it bears the property's old number. If property
            // 100 with customer 100 becomes 105, both become 105; property 100 billed to customer
            // 80 leaves customer 80 alone.
            if (!TAKunde->IsEmpty() && NamedText(TAKunde, "NUMMER") == alt) {
                try {
                    TAKunde->Edit();
                    SetNamed(TAKunde, "NUMMER", neu);
                    TAKunde->Post();
                    SetNamed(&DataSet, "KUNDE", neu);
                } catch (const std::exception&) {
                    // The property keeps its customer; the renumbering of the property itself goes on.
                    if (objEditing(TAKunde)) TAKunde->Cancel();
                }
            }
        }
    }
    // Applies to new and edited rows alike, so a stored property has "0" here where nothing was
    // entered.
    if (NamedIsNull(&DataSet, "SAMMELNR")) SetNamed(&DataSet, "SAMMELNR", QStringLiteral("0"));
}

void TDMObjekt::TAObjektAfterPost(data::DataSet& DataSet)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // The list may stand on another property by now. The row is touched only if it carries the new
    // or the old number; the old one is needed because after a renumbering the list still shows
    // it.
    if (NamedText(TAMaster, "NUMMER") != NamedText(&DataSet, "NUMMER") &&
        NamedText(TAMaster, "NUMMER") != DataSet.FieldByName(QStringLiteral("NUMMER"))->OldValue().toString())
        return;
    TAMaster->Edit();
    // The firm too: offers and orders of the property take it from the list row.
    for (const char* name : {"TITELNAME", "SUCHNAME", "SAMMELNR", "PID", "BESITZER", "NAME1", "NAME2",
                             "NAME3", "PLZ", "ORT", "FIRMA"})
        SetNamed(TAMaster, name, NamedValue(&DataSet, name));
    // PID is already set in the loop, but TAReferenzperson reads BEWOHNER, so both must change
    // together. ADRESSE gets a line of its own because the property view calls the value
    // SUCHADRESSE.
    SetNamed(TAMaster, "BEWOHNER", NamedValue(&DataSet, "PID"));
    SetNamed(TAMaster, "ADRESSE", NamedValue(&DataSet, "SUCHADRESSE"));
    TAMaster->Post();
}

void TDMObjekt::TAObjektBeforeOpen(data::DataSet&)
{
    // Every open checks the view, also the first: a module made in an archived year reads the archive.
    const bool offen = m_arbeitsjahr > GetArchivedUntilYear();
    const QString from = offen ? QStringLiteral("JAHRESOBJEKTE_ALT ") : QStringLiteral("JAHRESOBJEKTE ");
    const QString to = offen ? QStringLiteral("JAHRESOBJEKTE ") : QStringLiteral("JAHRESOBJEKTE_ALT ");
    const QString select = objSwapView(TAObjekt->SelectSQL(), from, to);
    // The select is assigned only when it really changes, so an opening within the same kind of
    // year leaves the statement alone.
    if (select != TAObjekt->SelectSQL()) TAObjekt->SetSelectSQL(select);
    TAObjekt->SetRefreshSQL(objSwapView(TAObjekt->RefreshSQL(), from, to));
    m_vorbereitetesJahr = m_arbeitsjahr;
}

// Null counts as no date, so the other value wins; with two nulls the result is null. For equal
// dates the first argument is returned.
QVariant TDMObjekt::SpaeteresDatum(const QVariant& A, const QVariant& B)
{
    if (A.isNull() || !A.isValid()) return B;
    if (B.isNull() || !B.isValid()) return A;
    return A.toDateTime() >= B.toDateTime() ? A : B;
}

// Builds the combined dates from the single ones, the wider from the narrower. With 1 March in
// LETZTERTERMIN2, 5 April in LETZTERTERMIN3 and none in 1, 4 and 5, the field for 2 and 3 gives 5
// April, the one for 2 and 4 gives 1 March, and the one for 1 to 5 gives 5 April.
void TDMObjekt::TAObjektCalcFields(data::DataSet& DataSet)
{
    const QVariant t1 = NamedValue(&DataSet, "LETZTERTERMIN1");
    const QVariant t23 = SpaeteresDatum(NamedValue(&DataSet, "LETZTERTERMIN2"), NamedValue(&DataSet, "LETZTERTERMIN3"));
    const QVariant t24 = SpaeteresDatum(NamedValue(&DataSet, "LETZTERTERMIN2"), NamedValue(&DataSet, "LETZTERTERMIN4"));
    const QVariant t12345 =
        SpaeteresDatum(SpaeteresDatum(t23, t24), SpaeteresDatum(t1, NamedValue(&DataSet, "LETZTERTERMIN5")));
    SetNamed(&DataSet, "LETZTERTERMIN23", t23);
    SetNamed(&DataSet, "LETZTERTERMIN24", t24);
    SetNamed(&DataSet, "LETZTERTERMIN12345", t12345);
    SetNamed(&DataSet, "LETZTERTERMINALLE", SpaeteresDatum(t12345, NamedValue(&DataSet, "LETZTERTERMIN7")));
}

// Null passes, because TAObjektPreparePost replaces it by 6 before the record is stored. A mode
// added to the program must be added here, or the field rejects it.
void TDMObjekt::TAObjektMODUSValidate(data::Field& Sender)
{
    if (Sender.IsNull()) return;
    switch (Sender.AsInteger()) {
    case 1: case 2: case 3: case 4: case 6: case 8: case 12:
        return;
    default:
        throw ERVFieldError(QStringLiteral("Unbekannter Abrechnungsmodus"));
    }
}

// Null and numbers outside 1 to 7 show as empty text, which also keeps the list access within its
// bounds: 3 reads position 2, "Mittwoch".
void TDMObjekt::TAObjektWUNSCHTAGGetText(data::Field& Sender, QString& Text, bool)
{
    const int tag = Sender.IsNull() ? 0 : Sender.AsInteger();
    Text = tag >= 1 && tag <= 7 ? kWochentage.at(tag - 1) : QString();
}

// The reverse of the display: "Freitag" is found at position 4 and stored as 5. Case counts, and a
// text that is no weekday, the empty one included, clears the field.
void TDMObjekt::TAObjektWUNSCHTAGSetText(data::Field& Sender, const QString& Text)
{
    const int index = kWochentage.indexOf(Text.trimmed());
    if (index < 0) Sender.Clear();
    else Sender.SetValue(index + 1);
}

// ---- list

QString TDMObjekt::Anzeigetext(int Einstellung, const data::DataSet& Liste)
{
    const data::DataSet* l = &Liste;
    // The values are the settings of options 10 to 12, kept in m_anzeige. An unknown setting gives
    // an empty column instead of an error, as this runs for each calculated row.
    switch (Einstellung) {
    case 0: return NamedText(l, "SAMMELNR");
    case 1: {
        const data::Field* f = l->FindField(QStringLiteral("PAUSCHALBETRAG"));
        if (!f || f->IsNull()) return {};
        // Padded on the left to 15 characters, so that amounts of different length end at the same
        // place in a text column.
        return data::FloatToStrCurrency(f->AsFloat(), 2).rightJustified(15);
    }
    case 2: return NamedText(l, "MODUS");
    case 3: {
        QString text = NamedText(l, "ABRECHNEN");
        const QString art = NamedText(l, "ZAHLUNGSART").trimmed();
        // Payment kinds other than 1 and 2 add nothing: ABRECHNEN "J" with kind 1 gives "J /
        // Einzug", with kind 3 just "J".
        if (art == QLatin1String("1")) text += QStringLiteral(" / Einzug");
        else if (art == QLatin1String("2")) text += QStringLiteral(" / Bar");
        return text;
    }
    case 4: return NamedText(l, "QUITTIERUNG");
    case 5: return NamedText(l, "ALIQUOT") + QStringLiteral("   ") + NamedText(l, "JAHRESABSCHLUSS");
    case 6: return NamedText(l, "PREISKLASSE");
    case 7: return NamedText(l, "FIRMA");
    case 8: return NamedText(l, "GEBIET");
    case 9: return NamedText(l, "KEHRBUCH");
    default: return {};
    }
}

void TDMObjekt::TAMasterCalcFields(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "JAHR", m_arbeitsjahr);
    SetNamed(&DataSet, "ANZTXT1", Anzeigetext(m_anzeige[0], DataSet));
    SetNamed(&DataSet, "ANZTXT2", Anzeigetext(m_anzeige[1], DataSet));
    SetNamed(&DataSet, "ANZTXT3", Anzeigetext(m_anzeige[2], DataSet));
}

// The area code belongs to the town and not to the person, so the same VORWAHL goes into the
// display of all three telephone numbers.
void TDMObjekt::TACalcTelFields(data::DataSet& DataSet)
{
    const QString vorwahl = NamedText(&DataSet, "VORWAHL");
    SetNamed(&DataSet, "ANZTEL1", PhoneDisplay(vorwahl, NamedText(&DataSet, "TEL1")));
    SetNamed(&DataSet, "ANZTEL2", PhoneDisplay(vorwahl, NamedText(&DataSet, "TEL2")));
    SetNamed(&DataSet, "ANZTEL3", PhoneDisplay(vorwahl, NamedText(&DataSet, "TEL3")));
    SetNamed(&DataSet, "ANZEMAIL", EmailDisplay(NamedText(&DataSet, "EMAIL"), NamedText(&DataSet, "EMAIL2")));
}

void TDMObjekt::TAMasterAfterScroll(data::DataSet&)
{
    AutoSave();
    TIMERRecords->StartOnce();
}

void TDMObjekt::TIMERRecordsTimer()
{
    TIMERRecords->Stop();
}

// Art 2 lifts the filter and shows both kinds, 1 shows the rows with KEHRKUNDE "J", and any other
// value those with "N". The text is replaced before the filter is switched on.
void TDMObjekt::SetKehrkundeFilter(int Art)
{
    if (Art == 2) {
        TAMaster->SetFiltered(false);
        return;
    }
    TAMaster->SetFilter(Art == 1 ? QStringLiteral("KEHRKUNDE='J'") : QStringLiteral("KEHRKUNDE='N'"));
    TAMaster->SetFiltered(true);
}

// Writes the customer number into the property record and the list row. The second is needed
// because TAObjektAfterPost does not copy KUNDE. Posting also stores whatever else was being
// edited in the property; a closed or empty data set is skipped.
void TDMObjekt::SetObjektKunde(const QString& Kundennummer)
{
    for (TZPDataSet* ds : {TAObjekt, TAMaster}) {
        if (!ds->Active() || ds->IsEmpty()) continue;
        if (!objEditing(ds)) ds->Edit();
        SetNamed(ds, "KUNDE", Kundennummer);
        ds->Post();
    }
}

// Opens the status table on first use. An unknown status makes the lookup deliver something other
// than a text, which is turned into an empty string.
QString TDMObjekt::GetBearbStatusBez(const QVariant& StatusID)
{
    if (!TABearbStatus->Active()) TABearbStatus->Open();
    const QVariant bez = TABearbStatus->Lookup(QStringLiteral("ID"), StatusID, QStringLiteral("BEZ"));
    return bez.typeId() == QMetaType::QString ? bez.toString() : QString();
}

// Answers from the loaded customer when it is the one asked for. Otherwise TAKunde is borrowed for
// the query and left closed, so code that needs it afterwards has to open it again. An unknown
// customer has a discount of 0.
double TDMObjekt::GetKundenRabatt(const QString& Kundennummer)
{
    if (TAKunde->Active() && !TAKunde->IsEmpty() && NamedText(TAKunde, "NUMMER") == Kundennummer)
        return NamedValue(TAKunde, "RABATT").toDouble();
    TAKunde->Close();
    // Detached from the property record, for as long as the link exists :KUNDE is filled from
    // there and not with the number asked for. The link is restored on success and on failure
    // alike; otherwise TAKunde would stop following the property.
    TAKunde->SetDataSource(nullptr);
    double rabatt = 0;
    try {
        TAKunde->ParamByName(QStringLiteral("KUNDE")).SetValue(Kundennummer);
        TAKunde->Open();
        rabatt = TAKunde->IsEmpty() ? 0.0 : NamedValue(TAKunde, "RABATT").toDouble();
    } catch (...) {
        TAKunde->Close();
        TAKunde->SetDataSource(MSKunde);
        throw;
    }
    TAKunde->Close();
    TAKunde->SetDataSource(MSKunde);
    return rabatt;
}

void TDMObjekt::TABankkontoCalcFields(data::DataSet& DataSet)
{
    // Gives one line per account for selection, for example "12000 - 4711  /  Musterbank".
    SetNamed(&DataSet, "STRBANKKONTO",
             NamedText(&DataSet, "BLZ") + QStringLiteral(" - ") + NamedText(&DataSet, "KTONR") + QStringLiteral("  /  ") +
                 NamedText(&DataSet, "BANKNAME"));
}

// ---- customer

bool TDMObjekt::CreateKunde(const QVariant& PersonID, const QString& Kundennummer)
{
    try {
        // Pending changes of the person are stored first, because the new customer row refers to
        // that person by its key.
        if (PersonModule()) PersonModule()->PostEdits();
        QVariant person = PersonID;
        // Null and 0 both mean that no person was given; the current row of the person module is
        // used then.
        if (person.toInt() == 0 && PersonModule() && PersonModule()->TAMaster->Active())
            person = PersonModule()->TAMaster->FieldByName(QStringLiteral("ID"))->Value();
        if (!TAKunde->Active()) TAKunde->Open();
        TAKunde->Insert();
        SetNamed(TAKunde, "PID", person);
        SetNamed(TAKunde, "NUMMER", Kundennummer);
        SetNamed(TAKunde, "ERECHNUNG", QStringLiteral("N"));
        TAKunde->Post();
    } catch (const std::exception& e) {
        // The half-made customer is dropped and TAKunde read anew, so that the property is not
        // left with an insert still open. The function returns true or throws; it has no false
        // result.
        if (objEditing(TAKunde)) TAKunde->Cancel();
        try {
            TAKunde->Close();
            TAKunde->Open();
        } catch (const std::exception&) {
            // The customer error below says what went wrong.
        }
        throw ERVDataSetError(QString::fromUtf8(e.what()), 22);
    }
    return true;
}

// The kept billing values are in the row before NeuerKunde gets it together with a new ID. The
// number and the person follow in CreateKunde.
void TDMObjekt::TAKundeAfterInsert(data::DataSet& DataSet)
{
    SHKunde->RestoreToDataSet(&DataSet);
    TDMKunde::NeuerKunde(DataSet, NewID());
}

// The insert is remembered in a member because the data set is no longer in insert state when
// TAKundeAfterPost runs. The comparisons with old values below concern existing customers only,
// hence the early return.
void TDMObjekt::TAKundeBeforePost(data::DataSet& DataSet)
{
    m_kundeEingefuegt = DataSet.State() == data::DataSetState::Insert;
    if (m_kundeEingefuegt) return;
    const data::Field* nummer = DataSet.FieldByName(QStringLiteral("NUMMER"));
    if (nummer->OldValue().toString() != nummer->AsString()) m_nummernGeaendert = true;
    const data::Field* art = DataSet.FieldByName(QStringLiteral("ZAHLUNGSART"));
    // The reminder type follows the payment kind: a change to "1", which the list shows as
    // "Einzug", sets "3", and a change to any other kind sets "0". It is set only when the kind
    // changes, so a type entered by hand survives other edits.
    if (art->OldValue().toString() != art->AsString())
        SetNamed(&DataSet, "MAHNTYP", art->AsString().trimmed() == QLatin1String("1") ? QStringLiteral("3") : QStringLiteral("0"));
}

void TDMObjekt::TAKundeAfterPost(data::DataSet& DataSet)
{
    // The pick list does not know the new customer yet; closed here, it is read again at the next
    // opening.
    if (m_kundeEingefuegt) TAKundenliste->Close();
    // Without a customer template the flag is off, and each saved customer then becomes the model
    // for the next new one.
    if (!SHKunde->StoreManuell()) SHKunde->StoreFromDataSet(&DataSet);
}

// ---- saving, cancelling, deleting

void TDMObjekt::PostEdits()
{
    // Brings number and customer of the list row into line after a renumbering. All the conditions
    // must hold, for without both rows there is nothing to compare; the flag stays set until then.
    if (m_nummernGeaendert && TAMaster->Active() && !TAMaster->IsEmpty() && TAObjekt->Active() && !TAObjekt->IsEmpty()) {
        // The loaded customer's number counts before the property's KUNDE, as it is the one that
        // may have been changed directly.
        const QString kunde = TAKunde->Active() && !TAKunde->IsEmpty() ? NamedText(TAKunde, "NUMMER") : NamedText(TAObjekt, "KUNDE");
        const QString nummer = NamedText(TAObjekt, "NUMMER");
        if (NamedText(TAMaster, "KUNDE") != kunde || NamedText(TAMaster, "NUMMER") != nummer) {
            TAMaster->Edit();
            SetNamed(TAMaster, "KUNDE", kunde);
            SetNamed(TAMaster, "NUMMER", nummer);
            TAMaster->Post();
        }
        m_nummernGeaendert = false;
    }
    // The customer is posted before the property, whose KUNDE names it. The base class follows
    // last with the edits it manages.
    if (objEditing(TAKunde)) TAKunde->Post();
    if (objEditing(TAObjekt)) TAObjekt->Post();
    TDMMasterPerson::PostEdits();
}

// Only data sets in edit or insert state are cancelled, so closed or merely browsed ones are not
// touched.
void TDMObjekt::CancelEdits()
{
    for (TZPDataSet* ds : {TAKunde, TAEingabe, TAObjekt})
        if (objEditing(ds)) ds->Cancel();
}

// Decides what happens when the database refuses a delete: a property is deactivated, a customer
// gives an error, and the rest is left to the base class.
void TDMObjekt::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    if (&DataSet == TAObjekt) {
        // Invoices or signed appointments keep the property: it is deactivated instead. The list row goes
        // in DeleteRecord, outside the data set's own delete.
        SPDelObjekt->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedText(TAObjekt, "NUMMER"));
        SPDelObjekt->ExecQuery();
        // Lets DeleteRecord tell this abort from any other. Abort ends the data set's own delete,
        // so the row is not taken for deleted.
        m_deaktiviert = true;
        Action = data::DataAction::Abort;
        return;
    }
    if (&DataSet == TAKunde) throw ERVDeleteError(QStringLiteral("Der Kunde kann nicht gelöscht werden"));
    TDMMasterPerson::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

// Three outcomes: without a property record only the base class deletes; a successful delete also
// removes the customer when nothing else needs it; a refused delete ends in deactivation. In each
// of them the base class call deals with the list row.
void TDMObjekt::DeleteRecord()
{
    // The record can be closed while only the list is in use, yet the delete goes through it.
    if (!TAObjekt->Active()) TAObjekt->Open();
    if (TAObjekt->IsEmpty()) {
        TDMMasterPerson::DeleteRecord();
        return;
    }
    // Read now, because the row and with it the customer number are gone after the delete.
    const QString kunde = NamedText(TAObjekt, "KUNDE");
    m_deaktiviert = false;
    try {
        TAObjekt->Delete();
    } catch (const data::EAbort&) {
        // An abort without the flag was not caused by the deactivation, so it is passed on and
        // nothing is removed from the list. The flag is cleared again so that it cannot explain a
        // later abort.
        if (!m_deaktiviert) throw;
        m_deaktiviert = false;
        TDMMasterPerson::DeleteRecord();
        // The deactivation ran through a query of its own, which no data set reports as an edit,
        // so the module is marked as changed by hand.
        SetModified(true);
        MessageDlg(QStringLiteral("Objekt kann nicht gelöscht werden.  \r\n(Rechnung oder unterschriebener Termin "
                                  "vorhanden).\r\n\r\nDas Objekt wird deaktiviert und kann über \"Extras/Deaktivierte "
                                  "Objekte\" wiederhergestellt werden!"),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    try {
        // The statement itself checks for other properties, year rows and invoices, so normally a
        // customer still in use is just not matched. Failing to remove it does not undo the
        // deletion of the property.
        SPDelKunde->ParamByName(QStringLiteral("KUNDE")).SetValue(kunde);
        SPDelKunde->ExecQuery();
    } catch (const std::exception&) {
        // The customer still has other properties or invoices: it stays.
    }
    TDMMasterPerson::DeleteRecord();
}

// Needs no TDMObjekt; it only hands the names of the two tasks to RunDatabaseTasks.
void StartObjektTasks()
{
    RunDatabaseTasks({QStringLiteral("Refresh_Objektstatus"), QStringLiteral("Rewrite_Blobs")});
}
