/*
 * Extends the sweep-book report module with linked data sets for an object's installations and
 * with functions that a report template calls by name. The master row drives the appliances and
 * flues, and the current appliance row in turn drives its measurements and tasks, so moving one
 * cursor changes what the dependent sets show. Calculated columns are filled row by row, for
 * appliances and measurements through one emission calculator that works on value structures kept
 * in the module. Template calls arrive in ExecuteUserFunction and either switch a filter together
 * with its data source, look up a date, or gather text lines in m_ziv until a write is asked for.
 */
#include "reports/modules/DatenFRObjektPreisKehrbuchAnlage.h"

#include "appliances/emission/TCAEmission.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/prices/Leistungsfilter.h"
#include "interfaces/UnitZIV.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace {

// The constructor turns each name into a calculated float field of TAFeuer. The text column
// Nutzung is added separately because it is no number.
const char* const kFeuerRechenfelder[] = {
    "hAN",       "Heizwert", "hSN",    "nkmin",         "mtat",           "Grenzwerttyp",
    "PB",        "mN",       "CO2max", "Faktor_kWh_CO", "Faktor_kWh_NOx", "COGrenz",
    "RussGrenz", "NOxGrenz", "O2Bezug"};

// Same role for TAMessung. Several names also occur in the appliance list, such as hAN or
// Heizwert, but they are separate fields on a separate data set.
const char* const kMessungRechenfelder[] = {"hS",
                                            "O2",
                                            "CO2",
                                            "CalcVerlust",
                                            "hA",
                                            "COVerd",
                                            "COmg",
                                            "COunverd",
                                            "COBezug",
                                            "COGrenz",
                                            "COGrenzMg",
                                            "COBezugMg",
                                            "hAN",
                                            "NOUnverd",
                                            "NOVerd",
                                            "NOBezug",
                                            "NOxGrenz",
                                            "RussGrenz",
                                            "NOxmg",
                                            "PNtat",
                                            "Differenz",
                                            "Lambda",
                                            "Wirkungsgrad",
                                            "Grenzwerttyp",
                                            "O2Bez",
                                            "TL_COmg",
                                            "TL_NOxmg",
                                            "Faktor_kWh_NOx",
                                            "Faktor_kWh_CO",
                                            "Heizwert",
                                            "NOxGrenzMg",
                                            "NOxBezugMg",
                                            "StaubGrenz"};

// The person, address and town of a party (prefix "Partei") or of its customer (prefix "Kunde").
QString personSpalten(const char* p, const char* a, const char* o, const char* prefix)
{
    // The four arguments fill %1 to %4 in one pass: person alias, address alias, town alias,
    // column prefix. With "P", "A", "O", "Partei" the second column becomes P.NAME1 AS
    // ParteiNAME1; an empty prefix gives the plain name NAME1. The aliases must exist in the FROM
    // clause of the statement the text is put into.
    return QStringLiteral(
               "%1.VORNAME AS %4VORNAME, %1.NAME1 AS %4NAME1, %1.NAME2 AS %4NAME2, %1.NAME3 AS %4NAME3, "
               "%1.ANREDE AS %4ANREDE, %1.TITEL AS %4TITEL, U_STR2NAME(%1.TITEL, %1.VORNAME, %1.NAME1) AS "
               "%4TITELNAME, %1.TEL1 AS %4TEL1, %1.TEL2 AS %4TEL2, %1.FAX AS %4FAX, %1.EMAIL AS %4EMAIL, "
               "U_STR2ADRESSE(%2.STRASSE, %1.HNR, %1.HNRTXT) AS %4ADRESSE, %2.STRASSE AS %4STRASSE, "
               "%1.HNR AS %4HNR, %1.HNRTXT AS %4HNRTXT, %3.PLZ AS %4PLZ, %3.ORT AS %4ORT")
        .arg(QLatin1String(p), QLatin1String(a), QLatin1String(o), QLatin1String(prefix));
}

// The switchable conditions of the appliances and flues. A filter enables every condition it holds when
// it applies, so a condition that is off is one the filter does not hold.
const char* const kZumFang = "(F.Rauchfang=:FangNr)";
// The parameter is filled from the linked data source, so this condition may only be on while
// SRLeistung is the source; :FangNr above likewise needs SRFang, whose statement supplies the
// alias FANGNR. F and R are the table aliases of the TAFeuer and TAFang statements.
const char* const kZurLeistungFeuer = "(F.Bezeichnung=:Feuerstaette)";
const char* const kZurLeistungFang = "(R.Bezeichnung=:Rauchfang)";

// Call this while the data set is closed and apply the filter afterwards, as both filter functions
// do; it only changes what the filter holds.
void schalteBedingung(TZPFilter* Filter, const char* Name, const char* Text, bool An)
{
    if (An)
        Filter->SetCondition(QString::fromLatin1(Name), QString::fromLatin1(Text), true);
    else
        Filter->RemoveCondition(QString::fromLatin1(Name));
}

// One statement serves flues and appliances: :OBJEKT and :ID come from the current row of
// whichever source is linked. The left join keeps tasks whose type has no row in TERMINTYPEN;
// their TARIF is then null.
QString aufgabenSQL()
{
    return QStringLiteral("SELECT T.*, TT.TARIF FROM VWP_OBJEKTEVIDENZEN(:OBJEKT, 0, 1, 1) T "
                          "LEFT JOIN TERMINTYPEN TT ON TT.ID = T.TERMINTYP WHERE T.REFERENZID=:ID");
}

// A null master leaves the data set unlinked, which suits a statement without parameters such as
// the address book's.
TZPDataSet* alDataSet(QObject* owner, const char* name, const QString& sql, TZPDataSource* master)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    if (master) ds->SetDataSource(master);
    return ds;
}

TZPDataSource* alSource(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetDataSet(ds);
    return s;
}

// The active flag is set last, after the filter knows its data set. The two task filters start
// inactive, the others created here start active.
TZPFilter* alFilter(QObject* owner, const char* name, TZPDataSet* ds, bool active)
{
    auto* f = new TZPFilter(owner);
    f->setObjectName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    f->SetActive(active);
    return f;
}

// A diameter as its number text ("20", "12,5").
QString durchmesser(const data::Field* f)
{
    return f->AsString();
}

} // namespace

// The order of the steps matters: a data source has to exist before the data sets that take it as
// master, so SRFeuer precedes the measurements and both task sets follow SRFang and SRFeuer. In
// the appliance statement the left joins keep appliances without a party or without a task of type
// 3; their party and inspection columns are then null.
TDMFRObjektPreisKehrbuchAnlage::TDMFRObjektPreisKehrbuchAnlage(QObject* owner)
    : TDMFRObjektPreisKehrbuch(owner)
{
    setObjectName(QStringLiteral("DMFRObjektPreisKehrbuchAnlage"));

    // the appliance's own columns come last: the view and the table carry columns of the same names
    // (the stored inspection dates, the party), and a name means its first column
    TAFeuer = alDataSet(
        this, "TAFeuer",
        QStringLiteral(
            "SELECT EV.DATUMDURCHFUEHRUNG AS LETZTEPRUEFUNG, EV.NAECHSTESDATUM AS NAECHSTEPRUEFUNG, "
            "EV.FAELLIGBIS AS MESSUNGFAELLIG, EV.PERIODE AS PRUEFINTERVALL, F.ID, "
            "F.BEZEICHNUNG AS FEUERNR, F.VB_ANSCHLUSSHOEHE AS VB_ROHRWAAGRECHT, W.KUNDE, W.WGSNR, "
            "W.STIEGE, W.GESCHOSS, W.LFDNR AS PARTEINR, ") +
            personSpalten("P", "A", "O", "Partei") +
            QStringLiteral(
                ", P.ID AS P_ID, F.* "
                "FROM VW_FEUER F LEFT JOIN PARTEI W ON W.ID = F.PARTEIID LEFT JOIN PERSON P ON P.ID = "
                "W.PERSON LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT "
                "LEFT JOIN VWP_OBJEKTEVIDENZEN(F.OBJEKT, 0, 1, 1) EV ON EV.TERMINTYP = 3 AND "
                "EV.REFERENZID = F.ID "
                "WHERE F.Objekt=:Objekt ORDER BY F.SortFeuer"),
        SRMaster);
    SRFeuer = alSource(this, "SRFeuer", TAFeuer);
    FLTFeuer = alFilter(this, "FLTFeuer", TAFeuer, true);
    // FANGNR repeats BEZEICHNUNG under the name that the appliance condition kZumFang expects as
    // its parameter.
    TAFang = alDataSet(
        this, "TAFang",
        QStringLiteral("SELECT R.*, R.BEZEICHNUNG AS FANGNR FROM RAUCHFANG R WHERE R.Objekt=:Objekt "
                       "ORDER BY R.SortFang"),
        SRMaster);
    SRFang = alSource(this, "SRFang", TAFang);
    FLTFang = alFilter(this, "FLTFang", TAFang, true);
    // Carries two persons per row: the party's own under plain names and the customer's under the
    // prefix Kunde. The left joins keep parties that lack a person or a customer.
    TAPartei = alDataSet(
        this, "TAPartei",
        QStringLiteral(
            "SELECT W.ID, W.OBJEKT, W.WGSNR, W.PERSON AS PARTEIPERSON, W.SORTWGSNR, W.LFDNR, W.OBJEKTTYP, "
            "W.KUNDE AS PARTEIKUNDE, W.STIEGE, W.GESCHOSS, W.KEHRKARTE, P.VORNAME, P.NAME1, P.NAME2, "
            "P.NAME3, P.ANREDE, P.TITEL, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.TEL1, "
            "P.TEL2, P.FAX, P.EMAIL, P.ID AS P_ID, A.STRASSE, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) "
            "AS ADRESSE, ") +
            personSpalten("KP", "KA", "KO", "Kunde") +
            QStringLiteral(
                " FROM PARTEI W LEFT JOIN PERSON P ON P.ID = W.PERSON LEFT JOIN ADRESSE A ON A.ID = "
                "P.ADRESSE LEFT JOIN KUNDE K ON K.NUMMER = W.KUNDE LEFT JOIN PERSON KP ON KP.ID = "
                "K.PERSON LEFT JOIN ADRESSE KA ON KA.ID = KP.ADRESSE LEFT JOIN ORT KO ON KO.ID = KA.ORT "
                "WHERE W.Objekt=:Objekt"),
        SRMaster);
    SRPartei = alSource(this, "SRPartei", TAPartei);
    FLTPartei = alFilter(this, "FLTPartei", TAPartei, true);
    // The party statement has no ORDER BY of its own; its order fields come from applyParteiOrder,
    // which runs when option 167 is reported.
    ORDPartei = new TZPOrder(this);
    ORDPartei->setObjectName(QStringLiteral("ORDPartei"));
    ORDPartei->SetDataSet(TAPartei);
    ORDPartei->SetActive(true);
    // The alias M is needed by the party condition that SetListentyp adds to this data set's
    // filter.
    TAMangel = alDataSet(this, "TAMangel",
                         QStringLiteral("SELECT M.* FROM VWP_MAENGEL(:Objekt) M ORDER BY M.LFDNR, M.NUMMER"),
                         SRMaster);
    SRMangel = alSource(this, "SRMangel", TAMangel);
    FLTMangel = alFilter(this, "FLTMangel", TAMangel, true);

    // Builds the same six columns for each of three measuring devices, for example M2.NAME AS
    // M2NAME. The aliases in this loop must match the three MESSGERAET joins in the statement
    // below.
    QString messgeraete;
    for (const char* m : {"M1", "M2", "M3"})
        messgeraete +=
            QStringLiteral(", %1.ZWECK AS %1ZWECK, %1.NAME AS %1NAME, %1.PRUEFSTELLE AS %1PRUEFSTELLE, "
                           "%1.PRUEFDATUM AS %1PRUEFDATUM, %1.TYPE AS %1TYPE, %1.SERNO AS %1SERNO")
                .arg(QLatin1String(m));
    // Linked to the appliance row: :FeuerNr is that row's alias FEUERNR, and the newest
    // measurement comes first. The inner join to VW_FEUER supplies the appliance data and drops a
    // measurement whose appliance number is not found in the object; an absent inspector or device
    // only leaves null columns.
    TAMessung = alDataSet(
        this, "TAMessung",
        QStringLiteral(
            "SELECT E.*, F.ANLNR, F.HDBBETRIEB, F.NENNLEISTUNG_MAX, F.NENNBELASTUNG_MIN, "
            "F.NENNBELASTUNG_MAX, F.W_BAUJAHR, F.V_DUESENGROESSE, F.V_DURCHSATZ, F.STRAHLUNG, F.FAV, "
            "F.BRENNSTOFFART, F.BRENNSTOFFTYP, F.BRENNERTYP, F.CEZEICHEN, F.HERSTELLERNR, "
            "F.BRENNSTOFFKOEFFIZIENTEN, F.BRENNSTOFF, F.AGGREGATSZUSTAND, F.BESCHICKUNGSART, F.WARMWASSER, "
            "F.HEIZUNG, F.TYPBEZEICHNUNG, F.GERAETETYP, AB.BEZEICHNUNG AS PRUEFERNR, P.NAME1 AS "
            "PRUEFERNAME") +
            messgeraete +
            QStringLiteral(
                " FROM EMISSION E JOIN VW_FEUER F ON F.OBJEKT = E.OBJEKT AND F.BEZEICHNUNG = E.FEUERSTAETTE "
                "LEFT JOIN ADRESSBUCH AB ON AB.ID = E.PRUEFER LEFT JOIN PERSON P ON P.ID = AB.PERSON "
                "LEFT JOIN MESSGERAET M1 ON M1.ID = E.MESSGERAET1 LEFT JOIN MESSGERAET M2 ON M2.ID = "
                "E.MESSGERAET2 LEFT JOIN MESSGERAET M3 ON M3.ID = E.MESSGERAET3 "
                "WHERE E.Objekt=:Objekt AND E.Feuerstaette=:FeuerNr ORDER BY E.Datum DESC"),
        SRFeuer);
    SRMessung = alSource(this, "SRMessung", TAMessung);
    FLTMessung = alFilter(this, "FLTMessung", TAMessung, true);
    TANotiz = alDataSet(this, "TANotiz", QStringLiteral("SELECT N.* FROM NOTIZ N WHERE N.Objekt=:Objekt"),
                        SRMaster);
    SRNotiz = alSource(this, "SRNotiz", TANotiz);
    FLTNotiz = alFilter(this, "FLTNotiz", TANotiz, true);
    // The empty prefix yields plain column names such as NAME1 and ORT. Without a master and
    // without a WHERE clause the set lists the address book independently of the current object.
    TAAdrBuch =
        alDataSet(this, "TAAdrBuch",
                  QStringLiteral("SELECT AB.*, ") + personSpalten("P", "A", "O", "") +
                      QStringLiteral(" FROM ADRESSBUCH AB LEFT JOIN PERSON P ON P.ID = AB.PERSON LEFT JOIN "
                                     "ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID = A.ORT"),
                  nullptr);
    SRAdrBuch = alSource(this, "SRAdrBuch", TAAdrBuch);
    FLTAdrBuch = alFilter(this, "FLTAdrBuch", TAAdrBuch, true);
    TAFangAufgaben = alDataSet(this, "TAFangAufgaben", aufgabenSQL(), SRFang);
    SRFangAufgaben = alSource(this, "SRFangAufgaben", TAFangAufgaben);
    FLTFangAufgaben = alFilter(this, "FLTFangAufgaben", TAFangAufgaben, false);
    TAFeuerAufgaben = alDataSet(this, "TAFeuerAufgaben", aufgabenSQL(), SRFeuer);
    SRFeuerAufgaben = alSource(this, "SRFeuerAufgaben", TAFeuerAufgaben);
    FLTFeuerAufgaben = alFilter(this, "FLTFeuerAufgaben", TAFeuerAufgaben, false);
    // The task rows are read from a stored procedure joined to a table, so writing needs
    // statements of its own. Insert and update share one procedure call with twelve columns and
    // the constant 101; a new column has to be added at the right position in that call.
    for (TZPDataSet* ds : {TAFangAufgaben, TAFeuerAufgaben}) {
        const QString schreiben = QStringLiteral(
            "EXECUTE PROCEDURE InsUpd_Aufgabe(:ID, :TERMINID, :ERLEDIGTID, :OBJEKT, :PARTEIID, :PERIODE, "
            ":BEZEICHNUNG, :TERMINTYP, :REFERENZID, :REFERENZ, :DATUMDURCHFUEHRUNG, :FAELLIGBIS, 101)");
        ds->SetInsertSQL(schreiben);
        ds->SetUpdateSQL(schreiben);
        ds->SetDeleteSQL(QStringLiteral("DELETE FROM AUFGABEN WHERE ID=:OLD_ID"));
    }

    // The calculated fields are created before the handlers are attached, because the handlers
    // look them up by name; Nutzung and Format are fetched with FieldByName in this class.
    for (const char* name : kFeuerRechenfelder)
        TAFeuer->AddField<data::FloatField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAFeuer->AddField<data::StringField>(QStringLiteral("Nutzung"), data::FieldKind::Calculated)->SetSize(10);
    TAFang->AddField<data::StringField>(QStringLiteral("Format"), data::FieldKind::Calculated)->SetSize(40);
    for (const char* name : kMessungRechenfelder)
        TAMessung->AddField<data::FloatField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAFeuer->OnCalcFields = [this](data::DataSet& ds) { TAFeuerCalcFields(ds); };
    TAFang->OnCalcFields = [this](data::DataSet& ds) { TAFangCalcFields(ds); };
    TAMessung->OnCalcFields = [this](data::DataSet& ds) { TAMessungCalcFields(ds); };

    // The calculator is given both data sets, so it can only be created after them. The gas unit
    // is read once here and again whenever option 70 changes.
    m_emission = TCAEmission::CreateWithDataSets(this, GetConfiguredLand(), TAFeuer, TAMessung);
    m_kessel.GasEinheit = GetOptionInt(70);
    // A transaction set while the base constructor ran could not reach the data sets of this
    // class: virtual calls made there stop at the base version. It is therefore handed on here,
    // once they exist.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRObjektPreisKehrbuchAnlage::~TDMFRObjektPreisKehrbuchAnlage()
{
    // Deleted explicitly, so that the calculator is gone before the QObject base destructor frees
    // the module's children, among them the data sets it was given.
    delete m_emission;
    m_emission = nullptr;
}

void TDMFRObjektPreisKehrbuchAnlage::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektPreisKehrbuch::ApplyReadTransaction(Transaction);
    // TAFeuer stands for the whole group below: it is null until the constructor has started
    // building, and the constructor makes its own call only after all six sets exist.
    if (!TAFeuer) return;
    for (TZPDataSet* ds : {TAFeuer, TAFang, TAPartei, TAMangel, TAMessung, TANotiz})
        ds->SetTransaction(Transaction);
}

void TDMFRObjektPreisKehrbuchAnlage::ReportOptionChanged(int Nummer, const QVariant& Value)
{
    // For option 70 the value is read back through GetOptionInt, whereas option 167 works on the
    // value passed in. A changed gas unit takes effect the next time rows are calculated; nothing
    // is recalculated here.
    TDMFRObjektPreisKehrbuch::ReportOptionChanged(Nummer, Value);
    if (Nummer == 70) m_kessel.GasEinheit = GetOptionInt(70);
    if (Nummer == 167) applyParteiOrder(Value);
}

void TDMFRObjektPreisKehrbuchAnlage::applyParteiOrder(const QVariant& Value)
{
    // The old fields are cleared and the new ones added inside one update bracket, so the order is
    // rebuilt as a unit. EndUpdate must be reached on each path, which is why the switch has no
    // early return.
    ORDPartei->BeginUpdate();
    ORDPartei->ClearOrder();
    bool ok = false;
    // Null counts as 0 and sorts by LFDNR. Text is trimmed and parsed: " 2 " gives 2 and sorts by
    // staircase, floor and WGSNR, while "abc" or an empty text fails to parse, becomes -1 and
    // leaves the order without fields.
    const int wert = Value.isNull() ? 0 : Value.toString().trimmed().toInt(&ok);
    const int art = Value.isNull() ? 0 : (ok ? wert : -1);
    const auto felder = [this](std::initializer_list<const char*> namen) {
        for (const char* name : namen)
            ORDPartei->AddOrderField(QString::fromLatin1(name));
    };
    switch (art) {
    case 0:
        felder({"LFDNR"});
        break;
    case 1:
        felder({"WGSNR"});
        break;
    case 2:
        felder({"STIEGE", "GESCHOSS", "WGSNR"});
        break;
    case 3:
        // The alias is needed because the customer's person, joined as KP, has a NAME1 too.
        felder({"P.NAME1"});
        break;
    default:
        break;
    }
    ORDPartei->EndUpdate();
}

void TDMFRObjektPreisKehrbuchAnlage::ClearParams()
{
    TDMFRObjektPreisKehrbuch::ClearParams();
    // the object window's current service selection; none was made while its kind is empty
    const TLeistungsfilter& filter = Leistungsfilter();
    // Leaving here keeps whatever party conditions the filter already holds.
    if (filter.Art.isEmpty()) return;
    // Both conditions are removed first, so a change from a party to a customer selection does not
    // leave the two combined. A kind other than PARTEI or KUNDE therefore ends with neither
    // condition.
    FLTPartei->RemoveCondition(QStringLiteral("W.KUNDE"));
    FLTPartei->RemoveCondition(QStringLiteral("W.ID"));
    const QString art = filter.Art.trimmed().toUpper();
    if (art == u"PARTEI") FLTPartei->SetEqualCondition(QStringLiteral("W.ID"), filter.Wert);
    if (art == u"KUNDE") FLTPartei->SetEqualCondition(QStringLiteral("W.KUNDE"), filter.Wert);
    FLTPartei->SetActive(true);
}

void TDMFRObjektPreisKehrbuchAnlage::SetListentyp(int Listentyp)
{
    // The one name is used for adding and removing, so a later call with another list type finds
    // the condition again.
    const QString name = QStringLiteral("ParteiID");
    if (Listentyp == 1 || (Listentyp >= 2 && Listentyp <= 4)) {
        // :ParteiID comes from the master row. With party 7, types 1 to 4 show the defects of
        // party 7; with 0, types 2 to 4 also show defects that have no party, since f_Absolut(0)=0
        // holds, while type 1 leaves those out.
        FLTMangel->AddNamedCondition(name, Listentyp == 1
                                               ? QStringLiteral("(M.ParteiId=:ParteiID)")
                                               : QStringLiteral("(M.ParteiId=:ParteiID OR (M.ParteiID IS "
                                                                "NULL AND f_Absolut(:ParteiID)=0))"));
        FLTMangel->SetActive(true);
        // only a master statement that numbers its parties can be ordered by them
        if (TAMaster->SelectSQL().contains(QLatin1String("PARTEINR"), Qt::CaseInsensitive) &&
            ORDMaster->IndexOfOrderField(QStringLiteral("OB.PARTEINR")) < 0)
            ORDMaster->AddOrderField(QStringLiteral("OB.PARTEINR"));
    } else {
        // Other list types show the defects of all parties in the object and give up the party
        // order of the master.
        FLTMangel->RemoveCondition(name);
        ORDMaster->RemoveOrderField(QStringLiteral("OB.PARTEINR"));
    }
}

void TDMFRObjektPreisKehrbuchAnlage::TAFangCalcFields(data::DataSet& DataSet)
{
    // Null diameters count as 0, and the second one decides the form. 20 and 30 give "20 x 30", 20
    // and null give the diameter sign with "20", and two empty values give an empty text. The
    // numbers only choose the form; the printed text comes from the fields themselves.
    const data::Field* d1 = DataSet.FieldByName(QStringLiteral("DURCHMESSER1"));
    const data::Field* d2 = DataSet.FieldByName(QStringLiteral("DURCHMESSER2"));
    const double w1 = d1->IsNull() ? 0 : d1->AsFloat();
    const double w2 = d2->IsNull() ? 0 : d2->AsFloat();
    QString format;
    if (w2 != 0)
        format = durchmesser(d1) + QStringLiteral(" x ") + durchmesser(d2);
    else if (w1 != 0)
        format = QStringLiteral("\u00f8 ") + durchmesser(d1);
    DataSet.FieldByName(QStringLiteral("Format"))->SetValue(format);
}

void TDMFRObjektPreisKehrbuchAnlage::TAFeuerCalcFields(data::DataSet& DataSet)
{
    // m_messVoll and m_param are the same objects that TAMessungCalcFields passes, so this call
    // works on state shared with the measurements.
    m_emission->CalcApplianceFields(DataSet, m_kessel, m_messVoll, m_param);
    static const char* const nutzung[] = {"-", "FW", "HP", "GJ", "PW"};
    // FindField lets a statement without BETRIEB pass. A missing or null value becomes -1 and
    // gives an empty text, whereas 0 gives "-", 2 gives "HP" and anything above 4 is empty again.
    // The bounds check must follow the length of the table above.
    const data::Field* betrieb = DataSet.FindField(QStringLiteral("BETRIEB"));
    const int wert = betrieb && !betrieb->IsNull() ? betrieb->AsInteger() : -1;
    DataSet.FieldByName(QStringLiteral("Nutzung"))
        ->SetValue(wert >= 0 && wert <= 4 ? QString::fromLatin1(nutzung[wert]) : QString());
}

void TDMFRObjektPreisKehrbuchAnlage::TAMessungCalcFields(data::DataSet& DataSet)
{
    // the calculator keeps the reference-oxygen flag between rows; every measurement starts without it
    m_messVoll.O2BezugGesetzt = false;
    m_emission->CalcFields(DataSet, m_kessel, m_messVoll, m_messTeil, m_param);
}

void TDMFRObjektPreisKehrbuchAnlage::RegisterUserFunctions()
{
    // The base functions are registered as well, matching ExecuteUserFunction, which passes
    // unknown names to the base.
    TDMFRObjektPreisKehrbuch::RegisterUserFunctions();
    AddUserFunction(QStringLiteral("function UF_LetzteMessung: Variant"),
                    QStringLiteral("Ermittelt das Datum der letzten Messung"));
    AddUserFunction(
        QStringLiteral("procedure UF_FilterFang(ObjLeist: Integer)"),
        QStringLiteral("Setzt die Filterung der Rauchfänge auf das Objekt (0) oder die Leistung (1)"));
    AddUserFunction(
        QStringLiteral("procedure UF_ExportZIV(ObjLeist: Integer)"),
        QStringLiteral("Setzt die Filterung der Rauchfänge auf das Objekt (0) oder die Leistung (1)"));
}

bool TDMFRObjektPreisKehrbuchAnlage::ExecuteUserFunction(const QString& Name, QVariantList& Params,
                                                         QVariant& Val)
{
    // Names are compared without regard to case. A true result means the call was handled here; of
    // these functions only UF_LetzteMessung sets Val.
    const auto ist = [&Name](const char* name) {
        return Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (ist("UF_FilterFeuerstaette")) {
        filterFeuerstaette(GetParamStr(Params, 0, false));
        return true;
    }
    if (ist("UF_FilterFang")) {
        filterFang(GetParamStr(Params, 0, false));
        return true;
    }
    if (ist("UF_LetzteMessung")) {
        Val = letzteMessung();
        return true;
    }
    if (ist("UF_ExportZIV")) {
        exportZIV(GetParamStr(Params, 0, true), GetParamStr(Params, 1, true), GetParamStr(Params, 2, true));
        return true;
    }
    return TDMFRObjektPreisKehrbuch::ExecuteUserFunction(Name, Params, Val);
}

void TDMFRObjektPreisKehrbuchAnlage::filterFeuerstaette(const QString& Modus)
{
    // Closed first, because the conditions and the master source change together and must fit each
    // other before the next open. Each mode sets both conditions explicitly, so nothing of the
    // previous mode remains. The statement keeps its :Objekt parameter in each mode, so all three
    // sources have to supply that column.
    TAFeuer->Close();
    const auto schalte = [this](bool fang, bool leistung, TZPDataSource* quelle) {
        schalteBedingung(FLTFeuer, "ZUM_FANG", kZumFang, fang);
        schalteBedingung(FLTFeuer, "ZUR_LEISTUNG", kZurLeistungFeuer, leistung);
        TAFeuer->SetDataSource(quelle);
    };
    // "2" lists the appliances on the current flue, "1" those named by the current service line,
    // "0" those of the object. The comparison is exact; another text keeps the present filter and
    // source, and the data set is merely reopened.
    if (Modus == u"2")
        schalte(true, false, SRFang);
    else if (Modus == u"1")
        schalte(false, true, SRLeistung);
    else if (Modus == u"0")
        schalte(false, false, SRMaster);
    FLTFeuer->Apply();
    TAFeuer->Open();
}

void TDMFRObjektPreisKehrbuchAnlage::filterFang(const QString& Modus)
{
    TAFang->Close();
    // Condition and source switch as a pair: "1" narrows to the flue of the current service line,
    // "0" returns to the object's flues. Appliances in mode "2" hang on SRFang and so follow the
    // rows selected here.
    if (Modus == u"1" || Modus == u"0") {
        schalteBedingung(FLTFang, "ZUR_LEISTUNG", kZurLeistungFang, Modus == u"1");
        TAFang->SetDataSource(Modus == u"1" ? SRLeistung : SRMaster);
    }
    FLTFang->Apply();
    TAFang->Open();
}

QVariant TDMFRObjektPreisKehrbuchAnlage::letzteMessung()
{
    // Works on the rows TAFeuer currently shows, so after UF_FilterFeuerstaette the result covers
    // just the filtered appliances.
    if (!TAFeuer->Active()) TAFeuer->Open();
    // The loop moves the cursor of a data set the template may be printing from; the row's ID is
    // kept to return to it. With no rows it is null and the return is skipped.
    const QVariant lesezeichen = TAFeuer->FieldByName(QStringLiteral("ID"))->Value();
    QDate letzte;
    for (TAFeuer->First(); !TAFeuer->Eof(); TAFeuer->Next()) {
        // The date comes from the appliance's task row, not from the measurement data set; null
        // dates are passed over and the latest one wins.
        const data::Field* f = TAFeuer->FieldByName(QStringLiteral("LETZTEPRUEFUNG"));
        if (!f->IsNull() && (!letzte.isValid() || f->AsDateTime().date() > letzte))
            letzte = f->AsDateTime().date();
    }
    if (!lesezeichen.isNull()) TAFeuer->Locate(QStringLiteral("ID"), lesezeichen, {});
    // day numbers up to 10 (the first days of 1900) are placeholders, no real inspection
    if (!letzte.isValid() || QDate(1899, 12, 30).daysTo(letzte) <= 10) return QVariant();
    // The placeholder test looks at the latest date only, so one real inspection outweighs any
    // placeholders. Counted from 30 December 1899, 9 January 1900 is day 10 and gives no value,
    // while 10 January is day 11 and would be returned, at midnight.
    return QDateTime(letzte, QTime(0, 0));
}

void TDMFRObjektPreisKehrbuchAnlage::exportZIV(const QString& P0, const QString& P1, const QString& P2)
{
    // The first argument is either a command or an appliance entry. CLEAR empties the list but
    // keeps it, so a WRITE straight after it produces an empty file instead of returning early.
    if (P0.compare(QStringLiteral("CLEAR"), Qt::CaseInsensitive) == 0) {
        if (m_ziv) m_ziv->clear();
        return;
    }
    if (P0.compare(QStringLiteral("WRITE"), Qt::CaseInsensitive) == 0) {
        // a "WRITE" before any appliance has nothing to write: it is no appliance named "WRITE"
        if (!m_ziv) return;
        // QSaveFile writes to a temporary file and replaces the target on commit. If it cannot be
        // opened, nothing is written and no error is raised. The lines stay in m_ziv afterwards,
        // so a second WRITE repeats them unless CLEAR came between.
        QSaveFile datei(GetProgramSettingStr(QStringLiteral("ZIVEXPORT")));
        if (datei.open(QIODevice::WriteOnly)) {
            // The file is Latin-1 with explicit CR LF line ends, which binary mode leaves as they
            // are. Characters outside Latin-1 are replaced by the encoder.
            auto encoder = QStringEncoder(QStringConverter::Latin1);
            QByteArray inhalt;
            for (const QString& zeile : *m_ziv)
                inhalt += encoder(zeile + QStringLiteral("\r\n"));
            // The result needs no test here: QSaveFile remembers a write error and commit() then
            // returns false.
            datei.write(inhalt);
            // a failed write keeps the previous file whole; the template goes on either way
            if (!datei.commit()) datei.cancelWriting();
        }
        return;
    }
    // Gives an empty text when the master is closed or lacks the column, so an entry can still be
    // added with blank address parts.
    const auto master = [this](const char* name) {
        const data::Field* f = TAMaster->Active() ? TAMaster->FindField(QString::fromLatin1(name)) : nullptr;
        return f ? f->AsString() : QString();
    };
    // The first appliance creates the list, which is what lets WRITE and ZIVLines tell "none yet"
    // from "emptied". The call below takes the lines gathered so far and its result replaces them.
    // A non-empty third argument stands in for the master's NAME1.
    if (!m_ziv) m_ziv = std::make_unique<QStringList>();
    *m_ziv = TZPZIVStream::AddZIVAnlageLines(*m_ziv, master("OBJEKT"), P0, P1, master("ORT"), master("PLZ"),
                                             master("ADRESSE"), P2.isEmpty() ? master("NAME1") : P2);
}
