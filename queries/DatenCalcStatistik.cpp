/*
 * Adds up the work of properties by employee, or by employee and date, in the memory table TASumme
 * and shows the sums in a chart window. AskParameters or SetParameters must come before AddObjekt,
 * because period, grouping and employee are applied while the sums are built. AddObjekt reads the
 * lines of one property, processLine spreads each line over the twelve months, and locateRow finds
 * or creates the row to add to. ShowChart then displays the result, and FilterMitarbeiter narrows
 * it without adding anything up again. Clear empties the sums but keeps the parameters.
 */
#include "queries/DatenCalcStatistik.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "queries/FormStatistikChart.h"
#include "queries/FormStatistikPrepare.h"
#include "shell/wizards/FrameMitarbeiter.h"

#include <QCheckBox>
#include <QDateEdit>

namespace {

constexpr int kOptionJahr = 1;

// The inner joins leave out planned services that have no activated line in the requested year.
// The alias ObjektMitarbeiter keeps the employee of the property apart from K.Mitarbeiter;
// processLine needs both.
const char* const kLeistungSQL =
    "SELECT K.KBID, P.Objekt, K.Tarif, K.Jahr, K.Stk, K.GM, K.Zuschlag, K.GebZuschlag, K.Pauschale,\n"
    "  K.Kehrung, P.KehrungPlan, K.Kehrtag, P.LfdNr, K.Erschwernis, K.Brennstoff, O.Preisklasse,\n"
    "  O.Wegzeit, O.Quittierung, O.Mitarbeiter AS ObjektMitarbeiter, P.Bezeichnung, K.Mitarbeiter,\n"
    "  T.Hauptzeit, T.Nebenzeit, T.Kategorie\n"
    "FROM Objekt O\n"
    "JOIN Planleistung P ON (P.Objekt=O.Nummer AND P.Geloescht='N')\n"
    "JOIN Kehrbuch K ON (K.Planleistung=P.ID AND K.Aktiviert='J' AND K.Jahr=:JAHR)\n"
    "JOIN Tarif T ON K.Tarif=T.TarifNr\n"
    "WHERE O.Nummer=:Nummer\n"
    "ORDER BY P.LfdNr, K.KBID";

const char* const kMitarbeiterSQL =
    "SELECT M.ID, M.Bezeichnung, M.Person, M.Aktiv FROM Mitarbeiter M ORDER BY M.Bezeichnung";

Currency currencyOf(data::Field* field)
{
    return field->IsNull() ? Currency() : Currency::fromDouble(field->AsFloat());
}

} // namespace

std::function<bool(TFOStatistikPrepare& Dialog)> TDMCalcStatistik::RunDialog = [](TFOStatistikPrepare& Dialog) {
    return Dialog.exec() == QDialog::Accepted;
};

TDMCalcStatistik::TDMCalcStatistik(QObject* owner, int Jahr) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMCalcStatistik"));
    // The year comes from the argument, else from the stored option, else from today's date; the
    // period starts out as that whole year.
    m_jahr = Jahr > 0 ? Jahr : ReadOptionInt(kOptionJahr);
    if (m_jahr <= 0) m_jahr = QDate::currentDate().year();
    m_von = QDate(m_jahr, 1, 1);
    m_bis = QDate(m_jahr, 12, 31);

    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TALeistung = new TZPDataSet(this);
    TALeistung->setObjectName(QStringLiteral("TALeistung"));
    TALeistung->SetSelectSQL(QString::fromLatin1(kLeistungSQL));
    TAMitarbeiter = new TZPDataSet(this);
    TAMitarbeiter->setObjectName(QStringLiteral("TAMitarbeiter"));
    TAMitarbeiter->SetSelectSQL(QString::fromLatin1(kMitarbeiterSQL));
    SetReadTransaction(Trans);

    TASumme = new TZPMemoryData(this);
    TASumme->setObjectName(QStringLiteral("TASumme"));
    data::FieldDefList& defs = TASumme->FieldDefs();
    defs.Add(QStringLiteral("Datum"), data::FieldType::Date);
    defs.Add(QStringLiteral("Mitarbeiter"), data::FieldType::String, 1);
    defs.Add(QStringLiteral("Objekte"), data::FieldType::Integer);
    for (const char* name : {"Stk", "GM", "HLZeit", "NLZeit", "WegZeit", "Gesamtzeit"})
        defs.Add(QString::fromLatin1(name), data::FieldType::Float);
    // The filter reads m_mitarbeiter at the time of each call, so a new choice needs no new filter
    // function.
    TASumme->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = m_mitarbeiter.isEmpty() ||
                 ds.FieldByName(QStringLiteral("Mitarbeiter"))->AsString() == m_mitarbeiter;
    };
    TASumme->CreateDataSet();

    m_chart = new TFOStatistikChart(this);
    m_prepare = new TFOStatistikPrepare(m_jahr);
    // The window flags are passed along because setParent without them resets them, and the dialog
    // would become an embedded part of the chart window.
    m_prepare->setParent(m_chart, m_prepare->windowFlags());
}

TDMCalcStatistik::~TDMCalcStatistik()
{
    // The prepare dialog is a child widget of the chart and is deleted with it.
    delete m_chart;
}

void TDMCalcStatistik::Clear()
{
    m_mitarbeiterListe.clear();
    TASumme->EmptyTable();
}

// Both ends of the period are included, and an empty Mitarbeiter means all employees. Sums already
// in TASumme are not regrouped.
void TDMCalcStatistik::SetParameters(int ChartType, const QDate& Von, const QDate& Bis, bool NachKehrdatum,
                                     const QString& Mitarbeiter)
{
    SetChartType(ChartType);
    m_von = Von;
    m_bis = Bis;
    m_nachKehrdatum = NachKehrdatum;
    m_mitarbeiter = Mitarbeiter;
}

bool TDMCalcStatistik::AskParameters()
{
    try {
        if (!Trans->Active()) Trans->StartTransaction();
        if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
        m_prepare->FRMitarbeiter()->SRMitarbeiter()->SetDataSet(TAMitarbeiter);
    } catch (const std::exception&) {
        // Without the employee list the dialog still offers "Alle".
    }
    // A refused dialog leaves the former parameters and series untouched.
    if (!RunDialog || !RunDialog(*m_prepare)) return false;
    SetParameters(m_prepare->ChartTyp(), m_prepare->EDVon()->date(), m_prepare->EDBis()->date(),
                  m_prepare->CBKehrdatum()->isChecked(), m_prepare->FRMitarbeiter()->GetMitarbeiter());
    const QList<QCheckBox*> boxes = m_prepare->SeriesBoxes();
    // The position of a box is the number of its series, so the order of SeriesBoxes must match
    // that of the chart.
    for (int i = 0; i < boxes.size(); ++i) m_chart->SetSeriesVisible(i, boxes[i]->isChecked());
    return true;
}

void TDMCalcStatistik::SetChartType(int Type)
{
    m_chartType = Type == 0 ? 0 : 1;
    m_chart->SetChartType(m_chartType);
}

QDate TDMCalcStatistik::MonatsDatum(int Jahr, int Monat, bool NachKehrdatum, const QString& Kehrtag)
{
    if (!NachKehrdatum) return QDate(Jahr, Monat, 1);
    // With "1503++2206" month 1 gives 15 March, month 2 is empty and gives 1 January 1800, and
    // month 3 gives 22 June, each in Jahr. value() returns an empty string for a field beyond the
    // end, so a short Kehrtag needs no extra test.
    const QString field = Kehrtag.split(QLatin1Char('+')).value(Monat - 1).trimmed();
    bool okDay = false;
    bool okMonth = false;
    const int day = field.left(2).toInt(&okDay);
    const int month = field.mid(2, 2).toInt(&okMonth);
    const QDate date(Jahr, okMonth ? month : 0, okDay ? day : 0);
    // An empty field gives the old "no date"; so does a field that is no date, which would otherwise
    // end the whole statistics run with a conversion error.
    return date.isValid() ? date : QDate(1800, 1, 1);
}

// Kehrung holds one character per month; a missing character or an 'F' leaves the month out.
// Without actual dates the first of the month decides: a period from 15 March drops March, while
// one ending on 1 March includes it. With actual dates a month without a readable date counts as
// 1800 and so falls before any usual period.
bool TDMCalcStatistik::inPeriod(int Monat, const QString& Kehrung, const QString& Kehrtag) const
{
    if (Kehrung.size() < Monat || Kehrung.at(Monat - 1) == QLatin1Char('F')) return false;
    const QDate date = MonatsDatum(m_jahr, Monat, m_nachKehrdatum, Kehrtag);
    return date >= m_von && date <= m_bis;
}

// Leaves TASumme in edit or append state on the wanted row, so the caller must Post. For chart
// type 0 the employee alone identifies the row; otherwise the date must match too.
void TDMCalcStatistik::locateRow(const QString& Mitarbeiter, const QDate& Datum)
{
    for (TASumme->First(); !TASumme->Eof(); TASumme->Next()) {
        if (TASumme->FieldByName(QStringLiteral("Mitarbeiter"))->AsString() != Mitarbeiter) continue;
        if (m_chartType != 0 && TASumme->FieldByName(QStringLiteral("Datum"))->AsDateTime().date() != Datum) continue;
        TASumme->Edit();
        return;
    }
    TASumme->Append();
    TASumme->FieldByName(QStringLiteral("Mitarbeiter"))->SetAsString(Mitarbeiter);
    // For chart type 0 the row stands for the whole period and carries its first day.
    TASumme->FieldByName(QStringLiteral("Datum"))->SetAsVariant(m_chartType == 0 ? m_von : Datum);
    TASumme->FieldByName(QStringLiteral("Objekte"))->SetAsInteger(0);
    for (const char* name : {"Stk", "GM", "HLZeit", "NLZeit", "WegZeit", "Gesamtzeit"})
        TASumme->FieldByName(QString::fromLatin1(name))->SetAsFloat(0);
}

void TDMCalcStatistik::processLine()
{
    const QString kehrung = TALeistung->FieldByName(QStringLiteral("KEHRUNG"))->AsString();
    const QString kehrtag = TALeistung->FieldByName(QStringLiteral("KEHRTAG"))->AsString();
    // Padding to twelve characters gives every month a character. With "AB" January goes to A,
    // February to B, and the blanks from March on fall back to the employee of the property;
    // unpadded, those months would yield an empty code and miss the fallback.
    const QString mitarbeiter =
        TALeistung->FieldByName(QStringLiteral("MITARBEITER"))->AsString().leftJustified(12, QLatin1Char(' '));
    const QString objektMitarbeiter = TALeistung->FieldByName(QStringLiteral("OBJEKTMITARBEITER"))->AsString();
    const Currency stk = currencyOf(TALeistung->FieldByName(QStringLiteral("STK")));
    const Currency gm = currencyOf(TALeistung->FieldByName(QStringLiteral("GM")));
    const Currency hauptzeit = currencyOf(TALeistung->FieldByName(QStringLiteral("HAUPTZEIT")));
    const Currency nebenzeit = currencyOf(TALeistung->FieldByName(QStringLiteral("NEBENZEIT")));
    const Currency wegzeit = Currency::fromDouble(m_wegzeit);

    for (int monat = 1; monat <= 12; ++monat) {
        if (!inPeriod(monat, kehrung, kehrtag)) continue;
        QString code = mitarbeiter.mid(monat - 1, 1);
        if (code == QLatin1String(" ")) code = objektMitarbeiter;
        // Tested after the fallback, so months that take the property's employee are filtered by
        // that code as well.
        if (!m_mitarbeiter.isEmpty() && code != m_mitarbeiter) continue;
        locateRow(code, MonatsDatum(m_jahr, monat, m_nachKehrdatum, kehrtag));
        if (!m_mitarbeiterListe.contains(code)) {
            m_mitarbeiterListe << code;
            m_mitarbeiterListe.sort();
        }
        // Counts the property once per month and not once per line: three lines in May add 1, 0
        // and 0 to Objekte. The flag belongs to the month, so if two employees share it, the one
        // whose line comes first gets the count.
        const int neu = m_monatNeu[monat - 1] ? 1 : 0;
        // Each addition goes through Currency, so that the total does not gather the rounding
        // errors of a double sum.
        auto add = [this](const char* name, Currency value) {
            data::Field* f = TASumme->FieldByName(QString::fromLatin1(name));
            f->SetAsFloat((Currency::fromDouble(f->AsFloat()) + value).toDouble());
        };
        data::Field* objekte = TASumme->FieldByName(QStringLiteral("Objekte"));
        objekte->SetAsInteger(objekte->AsInteger() + neu);
        add("Stk", stk);
        add("GM", gm);
        // With Stk 2, GM 3, Hauptzeit 5 and Nebenzeit 1, nl is 3 and hl is 2 * (5 + 3) = 16; the
        // secondary time is thus already part of HLZeit.
        const Currency nl = nebenzeit * gm;
        const Currency hl = stk * (hauptzeit + nl);
        add("HLZeit", hl);
        add("NLZeit", nl);
        add("Gesamtzeit", hl + wegzeit * neu);
        add("WegZeit", wegzeit * neu);
        // Cleared only here, so a line skipped by period or employee does not use up the month's
        // count.
        m_monatNeu[monat - 1] = false;
        TASumme->Post();
    }
}

// Meant for one call per property between two calls of Clear; a second call with the same number
// adds its lines again.
void TDMCalcStatistik::AddObjekt(const QString& Nummer)
{
    // Every property starts with twelve uncounted months.
    m_monatNeu.fill(true);
    if (!Trans->Active()) Trans->StartTransaction();
    TALeistung->Close();
    TALeistung->ParamByName(QStringLiteral("JAHR")).SetAsInteger(m_jahr);
    TALeistung->ParamByName(QStringLiteral("Nummer")).SetAsString(Nummer);
    TALeistung->Open();
    for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) processLine();
    TALeistung->Close();
}

void TDMCalcStatistik::ShowChart()
{
    m_chart->Refresh();
    QStringList liste = m_mitarbeiterListe;
    // The entry goes into a copy, so m_mitarbeiterListe keeps only real codes. FilterMitarbeiter
    // recognises this exact text, so both places must change together.
    liste << QStringLiteral("(alle)");
    m_chart->SetMitarbeiterListe(liste);
    m_chart->show();
}

void TDMCalcStatistik::FilterMitarbeiter(const QString& Code)
{
    m_mitarbeiter = Code == QLatin1String("(alle)") ? QString() : Code;
    // Switching the filter off and on again makes the table apply the new code even if it was
    // already filtered. The hidden rows keep their sums, but a later AddObjekt also adds only for
    // the chosen employee.
    TASumme->SetFiltered(false);
    if (!m_mitarbeiter.isEmpty()) TASumme->SetFiltered(true);
    m_chart->Refresh();
}
