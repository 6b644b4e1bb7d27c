/*
 * Builds a search over the view Buchungsjournal from typed inputs. The constructor lays out the
 * text, period and amount inputs, and AfterConstruction then creates the transaction and dataset
 * and hands the dataset to the base search. For a search, SetSearchConditions empties the shared
 * filter and order objects, fills them from the inputs and passes control to the base class. Wert
 * reads further columns from the row the dataset stands on, so it depends on that dataset still
 * being open.
 */
#include "billing/windows/FormSucheBuchung.h"

#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// An amount bound of the search: above 0 with "." as the decimal point, else no bound.
QString betragGrenze(const TZPFloatEdit* edit)
{
    // Written as !(x > 0), the test also turns away a value that is not a number. Zero therefore
    // means "no bound" here, and a range ending at 0 cannot be entered. QString::number ignores
    // the system locale: 12.5 becomes "12.50" on a German system too.
    if (edit->Empty() || edit->text().trimmed().isEmpty() || !(edit->Value() > 0)) return QString();
    return QString::number(edit->Value(), 'f', 2);
}

QString tagText(const TZPDateEdit* edit)
{
    // An empty text stands for an open end, as in betragGrenze, so a period may have only one of
    // its dates.
    const QDate tag = edit->Date();
    return tag.isValid() ? tag.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Two inputs side by side with the label of the second between them.
QWidget* bereich(QWidget* parent, QWidget* von, const QString& bis, QWidget* bisEdit)
{
    // The edits arrive as children of PAEdits and move into the row, which owns them from then on.
    // The stretch at the end keeps them at their own width on the left.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    von->setParent(row);
    bisEdit->setParent(row);
    layout->addWidget(von);
    layout->addWidget(new QLabel(bis, row));
    layout->addWidget(bisEdit);
    layout->addStretch(1);
    return row;
}

} // namespace

TFOSucheBuchung::TFOSucheBuchung(QWidget* owner) : TFOBasisFIBSuche(owner, QStringLiteral("FOSucheBuchung"))
{
    setWindowTitle(QStringLiteral("Suche nach Buchungszeile"));
    SetNumberCaption(QStringLiteral("KdNr:"));
    EDText = AddSearchEdit(QStringLiteral("EDText"), QStringLiteral("Text:"));
    EDText->setToolTip(QStringLiteral("Um nach Wortteilen zu suchen, geben Sie zuerst ein Leerzeichen ein."));
    // The cast gives null if the panel's layout is of another kind. The edits are then still
    // created, because SetSearchConditions reads them without a check, but they get no rows.
    auto* fields = qobject_cast<QFormLayout*>(PAEdits->layout());
    CBZeitraum = new QCheckBox(QStringLiteral("Nur folgenden Zeitaum durchsuchen:"), PAEdits);
    CBZeitraum->setObjectName(QStringLiteral("CBZeitraum"));
    EDVonDatum = new TZPDateEdit(PAEdits);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    EDBisDatum = new TZPDateEdit(PAEdits);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    EDVonBetrag = new TZPFloatEdit(PAEdits);
    EDVonBetrag->setObjectName(QStringLiteral("EDVonBetrag"));
    EDBisBetrag = new TZPFloatEdit(PAEdits);
    EDBisBetrag->setObjectName(QStringLiteral("EDBisBetrag"));
    for (TZPFloatEdit* edit : {EDVonBetrag, EDBisBetrag}) {
        // Two places, matching the two decimals that betragGrenze writes into the filter.
        edit->SetScale(2);
        edit->setMinimumWidth(100);
    }
    if (fields) {
        fields->addRow(CBZeitraum);
        fields->addRow(QStringLiteral("Datum:"),
                       bereich(PAEdits, EDVonDatum, QStringLiteral("bis"), EDBisDatum));
        fields->addRow(QStringLiteral("Betrag:"),
                       bereich(PAEdits, EDVonBetrag, QStringLiteral("bis:"), EDBisBetrag));
    }
    resize(900, 560);
}

TFOSucheBuchung::~TFOSucheBuchung() = default;

// Wires the data side once the window is built: transaction first, then the dataset that uses it,
// then the base search and the grid. Until this has run TAMaster is null, which is why Wert tests
// for it.
void TFOSucheBuchung::AfterConstruction()
{
    TFOBasisFIBSuche::AfterConstruction();
    // The search reads in a transaction of its own.
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetDatabase(&TDMDBConnect::Global()->DB());
    TAMaster->SetTransaction(Transaction);
    // The statement has neither WHERE nor ORDER BY; the conditions and sort fields gathered in
    // SetSearchConditions restrict and sort it. Buchungsart and the account columns without a grid
    // column are selected as well, so that Wert can deliver them.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT "
                                          "ID, Datum, Firma, Brutto, Buchungsart, Belegnr, Kunde,"
                                          "Lieferant, Text, Buchungstext, "
                                          "SollKto, SollNr, SollBez, "
                                          "HabenKto, HabenNr, HabenBez "
                                          "FROM Buchungsjournal"));
    SetDataSet(TAMaster);
    // ID is the search's result but has no grid column, so it must stay in the SELECT even though
    // nobody sees it.
    SetResultField(QStringLiteral("ID"));
    SetInfoField(QStringLiteral("DATUM"));
    QList<TZPGridColumn> columns;
    for (const auto& [field, title] :
         {std::pair{"DATUM", "Datum"}, std::pair{"FIRMA", "Firma"}, std::pair{"BELEGNR", "Beleg"},
          std::pair{"KUNDE", "Kunde"}, std::pair{"LIEFERANT", "Lieferant"}, std::pair{"TEXT", "Text"},
          std::pair{"BRUTTO", "Brutto"}, std::pair{"SOLLNR", "Soll"}, std::pair{"HABENNR", "Haben"},
          std::pair{"BUCHUNGSTEXT", "Buchungstext"}}) {
        TZPGridColumn c;
        c.FieldName = QLatin1String(field);
        c.Title = QLatin1String(title);
        columns << c;
    }
    Grid->SetColumns(columns);
}

void TFOSucheBuchung::SetSearchConditions()
{
    // Filter and order live on between searches. Without clearing both, the conditions of the last
    // search would still narrow this one.
    FLTFilter->SetActive(false);
    FLTFilter->ClearConditions();
    FLTOrder->ClearOrder();
    // Typed text goes only into the quoted patterns and bounds of the filter.
    if (!EDNr->text().trimmed().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("KUNDE"), EDNr->text(), QStringLiteral("DATUM"));
    // The text is trimmed and then given one leading space, the sign for a search within words
    // that the tooltip describes. "Miete" and " Miete" thus both search as " Miete". The customer
    // number above goes in as typed, so there the user's own leading space decides.
    if (!EDText->text().trimmed().isEmpty())
        AddLikeConditionOrderBy(QStringLiteral("u_StringCat(Lieferant,Text,Buchungstext)"),
                                u' ' + EDText->text().trimmed(), QStringLiteral("DATUM"));
    if (CBZeitraum->isChecked())
        FLTFilter->SetRangeCondition(QStringLiteral("DATUM"), tagText(EDVonDatum), tagText(EDBisDatum));
    FLTOrder->AddOrderField(QStringLiteral("DATUM"));
    const QString von = betragGrenze(EDVonBetrag);
    const QString bis = betragGrenze(EDBisBetrag);
    // With both bounds set the amount becomes a sort key after the date, so it only orders lines
    // of the same day. A single bound leaves the order by date alone.
    if (!von.isEmpty() && !bis.isEmpty()) FLTOrder->AddOrderField(QStringLiteral("Brutto"));
    FLTFilter->SetRangeCondition(QStringLiteral("Brutto"), von, bis);
    // Comes last, because the base works with the conditions and order fields collected above.
    TFOBasisFIBSuche::SetSearchConditions();
}

// Values and Fields run in parallel: the first value belongs to the first name, and each name ends
// in a semicolon. Number 4711 with text "Miete" appends 4711 and Miete to the one and
// "KUNDE;LIEFERANT;" to the other, so a new pair must be added to both in the same step.
void TFOSucheBuchung::GetLocateValues(QStringList& Values, QString& Fields)
{
    if (!EDNr->text().isEmpty()) {
        Values << EDNr->text();
        Fields += QStringLiteral("KUNDE;");
    }
    if (!EDText->text().isEmpty()) {
        Values << EDText->text().trimmed();
        Fields += QStringLiteral("LIEFERANT;");
    }
}

QVariant TFOSucheBuchung::Wert(const QString& Feld) const
{
    // An unknown field name gives the same invalid QVariant as a closed or empty result, so the
    // caller cannot tell these cases apart.
    if (!TAMaster || !TAMaster->Active() || TAMaster->IsEmpty()) return QVariant();
    const data::Field* field = TAMaster->FindField(Feld);
    return field ? field->Value() : QVariant();
}
