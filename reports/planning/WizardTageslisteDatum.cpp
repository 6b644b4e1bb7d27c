/*
 * Builds the query of the days for the day lists and leaves the appointments to the base wizard.
 * DataModuleChanged connects the source and the filter to the module's TADatum, BuildFilter closes
 * that dataset, renews its conditions and switches its select text between two views, and
 * OpenSelection opens it before the base class opens its own part. The module's select must
 * contain the text pieces below word for word, apart from case, since the switch is a plain text
 * replacement.
 */
#include "reports/planning/WizardTageslisteDatum.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "reports/planning/DatenFRTagesliste.h"
#include "shell/wizards/FrameTermintyp.h"
#include "shell/wizards/FrameZeitraum.h"

namespace {

// Both column lists yield StatusID, Bemerkung and Unterschrift, so the dataset keeps the same
// field names whichever view it reads.
const QString kOffeneSpalten = QStringLiteral(
    "CAST(NULL AS INTEGER) StatusID, NULL Bemerkung, CAST(NULL AS VARCHAR(32000)) Unterschrift");
const QString kErledigteSpalten = QStringLiteral("TX.StatusID, TX.Bemerkung, CAST(SUBSTRING(TX.UNTERSCHRIFT "
                                                 "FROM 1 FOR 32000) AS VARCHAR(32000)) Unterschrift");
// Both views carry the alias TX, so conditions written with TX. fit either one. The alias also
// keeps the texts apart: "VW_Termin TX" does not occur inside "VW_TerminErledigt TX".
const QString kTermine = QStringLiteral("VW_Termin TX");
const QString kErledigte = QStringLiteral("VW_TerminErledigt TX");

bool erledigteQuelle(int ErledigtTyp)
{
    return ErledigtTyp == 1 || ErledigtTyp == 4 || ErledigtTyp == 5 || ErledigtTyp == 6;
}

// Text is taken by value, so the caller's string stays as it was. If Alt does not occur, the text
// comes back unchanged and without any notice.
QString ersetze(QString Text, const QString& Alt, const QString& Neu)
{
    return Text.replace(Alt, Neu, Qt::CaseInsensitive);
}

} // namespace

TWIZTageslisteDatum::TWIZTageslisteDatum(QWidget* owner, const QString& name) : TWIZTagesliste(owner, name)
{
    SRDatum = new TZPDataSource(this);
    SRDatum->setObjectName(QStringLiteral("SRDatum"));
    FLTDatum = new TZPFilter(this);
    FLTDatum->setObjectName(QStringLiteral("FLTDatum"));
}

TWIZTageslisteDatum::~TWIZTageslisteDatum() = default;

void TWIZTageslisteDatum::DataModuleChanged()
{
    TWIZTagesliste::DataModuleChanged();
    auto* module = dynamic_cast<TDMFRTagesliste*>(GetDataModule());
    // The days are looked up by object name among the module's children. If they are not found,
    // null is set on the source and the filter, and BuildFilter then returns at once.
    auto* tage = module ? module->findChild<TZPDataSet*>(QStringLiteral("TADatum")) : nullptr;
    SRDatum->SetDataSet(tage);
    FLTDatum->SetDataSet(tage);
}

// Works from either state and may be repeated: with type 4 "FROM VW_Termin TX" becomes "FROM
// VW_TerminErledigt TX", a second call with 4 finds nothing to replace, and type 2 turns it back.
QString TWIZTageslisteDatum::SwitchDoneView(const QString& Select, int ErledigtTyp)
{
    if (erledigteQuelle(ErledigtTyp))
        return ersetze(ersetze(Select, kTermine, kErledigte), kOffeneSpalten, kErledigteSpalten);
    return ersetze(ersetze(Select, kErledigte, kTermine), kErledigteSpalten, kOffeneSpalten);
}

void TWIZTageslisteDatum::BuildFilter()
{
    auto* tage = dynamic_cast<TZPDataSet*>(SRDatum->DataSet());
    // Without the days nothing below runs, neither SetSelectionValues nor the firm condition.
    if (!tage) return;
    tage->Close();
    FLTDatum->BeginUpdate();
    FLTDatum->ClearConditions();
    const QString mitarbeiter = EDGeselle->Text().trimmed();
    if (!mitarbeiter.isEmpty()) FLTDatum->SetEqualCondition(QStringLiteral("TX.Mitarbeiter"), mitarbeiter);
    const QDate von = FRZeitraum->GetVonDatum();
    const QDate bis = FRZeitraum->BisTag();
    // The end is exclusive on the following day, so times within the last day still count:
    // 01.03.2026 to 31.03.2026 gives >='01.03.2026' AND <'01.04.2026'. If either date is invalid,
    // the period sets no condition.
    if (von.isValid() && bis.isValid())
        FLTDatum->AddNamedCondition(
            QStringLiteral("TX.Datum"),
            QStringLiteral("(TX.Datum>='") + von.toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral("' AND TX.Datum<'") + bis.addDays(1).toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral("')"));
    const QString typen = FRTermintypTag->GetTermintypenIn();
    // The list must bring its own parentheses, as in "(1,2)"; the one added here closes the outer
    // pair.
    if (!typen.isEmpty()) FLTDatum->AddCondition(QStringLiteral("(TX.Termintyp IN ") + typen + u')');
    const int erledigt = FRTermintypTag->GetTerminFilter();
    // Starts from the current select text, which may still read the done view from an earlier run.
    tage->SetSelectSQL(SwitchDoneView(tage->SelectSQL(), erledigt));
    // States 0 and 1 need no condition of their own; they differ only in the view chosen above.
    // The status numbers do not rise with the states: 5 takes 103 and 6 takes 102.
    switch (erledigt) {
    case 2:
        FLTDatum->AddNamedCondition(QStringLiteral("GEPLANT"), QStringLiteral("(TX.ErledigtID IS NULL)"));
        break;
    case 3:
        FLTDatum->AddNamedCondition(QStringLiteral("GEPLANT"),
                                    QStringLiteral("(TX.ErledigtID IS NULL OR TX.StatusID=103)"));
        break;
    case 4:
        FLTDatum->SetEqualCondition(QStringLiteral("TX.StatusID"), QStringLiteral("101"));
        break;
    case 5:
        FLTDatum->SetEqualCondition(QStringLiteral("TX.StatusID"), QStringLiteral("103"));
        break;
    case 6:
        FLTDatum->SetEqualCondition(QStringLiteral("TX.StatusID"), QStringLiteral("102"));
        break;
    default:
        break;
    }
    FLTDatum->EndUpdate();
    FLTDatum->SetActive(true);

    SetSelectionValues();
    const QString firma = EDFirma->Text().trimmed();
    // The firm narrows the master dataset through OB; the day query gets no condition for it.
    if (!firma.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("OB.Firma"), firma);
}

void TWIZTageslisteDatum::OpenSelection()
{
    // The days must be open first, since the appointments are listed under them.
    if (auto* tage = dynamic_cast<TZPDataSet*>(SRDatum->DataSet()); tage && !tage->Active()) tage->Open();
    TWIZTagesliste::OpenSelection();
}
