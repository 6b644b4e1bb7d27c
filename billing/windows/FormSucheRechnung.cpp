/*
 * Narrows the person search to invoices by putting its own query, result field and conditions in
 * place of the inherited ones. The constructor adds the amount range and two switches, fixes the
 * hidden kind boxes on invoices and then applies the mode. ApplyMode lets the base set itself up
 * before it overwrites query and result. SetSearchConditions builds at most one text condition,
 * adds amount and switches, and finishes in TFOBasisFIBSuche rather than in its direct base.
 */
#include "billing/windows/FormSucheRechnung.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "platform/core/Currency.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The joins give one row for each pair of invoice and property, so an invoice covering two
// properties appears twice with the same RENR. The conditions in SetSearchConditions use the
// prefix RE, so that alias must stay.
const char* const kSrListe =
    "SELECT O.Nummer, O.Kehrbuch, O.Suchcode, RE.KundeStrasse Strasse, RE.KundePlz Plz, RE.KundeOrt Ort, "
    "u_Str2Adresse(RE.KundeStrasse, RE.KundeHNR, RE.KundeHNRTxt) Adresse, "
    "u_Str2SuchName(RE.KundeTitel, RE.KundeVorname, RE.KundeName1) SuchName, RE.KundeName1 Name1, "
    "RE.KundeName2 Name2, RE.ReNr, RE.Datum, RE.Rechnungsbetrag Betrag, RE.Jahr "
    "FROM VW_Rechnung RE JOIN Objektabrechnung OA ON OA.Rechnung=RE.ID JOIN Objekt O ON OA.Objekt=O.Nummer";

} // namespace

TFOSucheRechnung::TFOSucheRechnung(QWidget* owner) : TFOSucheRV(owner, QStringLiteral("FOSucheRechnung"))
{
    setWindowTitle(QStringLiteral("Rechnungssuche"));
    auto* felder = qobject_cast<QFormLayout*>(PAEdits->layout());
    auto* betrag = new QWidget(PAEdits);
    auto* reihe = new QHBoxLayout(betrag);
    reihe->setContentsMargins(0, 0, 0, 0);
    EDBetragVon = new QLineEdit(betrag);
    EDBetragVon->setObjectName(QStringLiteral("EDBetragVon"));
    EDBetragBis = new QLineEdit(betrag);
    EDBetragBis->setObjectName(QStringLiteral("EDBetragBis"));
    for (QLineEdit* e : {EDBetragVon, EDBetragBis})
        e->setToolTip(QStringLiteral("Rechnungsbetrag"));
    reihe->addWidget(EDBetragVon);
    reihe->addWidget(new QLabel(QStringLiteral("bis:"), betrag));
    reihe->addWidget(EDBetragBis);
    CBNurOffene = new QCheckBox(QStringLiteral("Nur offene "), PAEdits);
    CBNurOffene->setObjectName(QStringLiteral("CBNurOffene"));
    CBNurOffene->setToolTip(QStringLiteral("Nur offene Rechnungen berücksichtigen"));
    // On from the start, so a first search leaves out settled invoices until the user clears the
    // box. CBNurUebernommen starts unchecked.
    CBNurOffene->setChecked(true);
    CBNurUebernommen = new QCheckBox(QStringLiteral("Nur übernomm."), PAEdits);
    CBNurUebernommen->setObjectName(QStringLiteral("CBNurUebernommen"));
    CBNurUebernommen->setToolTip(QStringLiteral("Nur in übernommenen Rechnungen suchen"));
    // Without a form layout the inputs still exist, since SetSearchConditions reads them
    // unchecked; they only get no rows.
    if (felder) {
        felder->addRow(QStringLiteral("Von:"), betrag);
        auto* schalter = new QHBoxLayout;
        schalter->addWidget(CBNurOffene);
        schalter->addWidget(CBNurUebernommen);
        schalter->addStretch(1);
        felder->addRow(schalter);
    }
    // For good in the invoice mode: no kinds to choose, no telephone.
    CBRechnung->setChecked(true);
    CBObjekt->setChecked(false);
    CBKunde->setChecked(false);
    // Hidden, not deleted: ApplyMode still reads CBRechnung, and the base class keeps its pointers
    // to the boxes.
    for (QCheckBox* b : {CBObjekt, CBKunde, CBPartei, CBKontakt, CBRechnung})
        b->hide();
    // While the base constructor runs, a virtual call cannot reach this class's ApplyMode, so the
    // invoice list has to be set up here.
    ApplyMode();
    // The invoice first; the property number stands under the title of the property.
    QList<TZPGridColumn> spalten;
    for (const char* feld : {"RENR", "DATUM", "BETRAG", "NUMMER", "SUCHNAME", "ADRESSE", "PLZ", "ORT",
                             "KEHRBUCH", "NAME2", "SUCHCODE"}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(feld);
        if (c.FieldName == QLatin1String("NUMMER")) c.Title = QStringLiteral("OBJEKT");
        spalten << c;
    }
    Grid->SetColumns(spalten);
    // Not the layout of the person search, whose columns are others.
    Grid->SetLayoutSection(QStringLiteral("Rechnungssuche"));
    // Nor its kind boxes: restoring them would take this search out of its invoice mode, and storing
    // them would open the person search in invoice mode.
    FormStorage()->SetAppStoragePath(QStringLiteral("FOSucheRechnung\\"));
    FormStorage()->SetStoredProps({});
}

// The base goes first, so that nothing it sets can replace the query and result field chosen here.
// The dataset is closed before its SELECT changes, as the rows of the old statement have other
// columns.
void TFOSucheRechnung::ApplyMode()
{
    if (!CBRechnung->isChecked()) CBRechnung->setChecked(true);
    TFOSucheRV::ApplyMode();
    TAMaster->Close();
    TAMaster->SetSelectSQL(QString::fromLatin1(kSrListe));
    SetResultField(QStringLiteral("RENR"));
}

QString TFOSucheRechnung::BetragText(const QString& Eingabe)
{
    // An amount of 1234.5 is formatted as "1234,50" and leaves as "1234.50". Grouping has to be
    // off, since a thousands mark would stay in the text and spoil the number for SQL. Zero is a
    // real bound here: it gives "0.00", which is not empty.
    Currency betrag;
    if (Eingabe.trimmed().isEmpty() || !Currency::tryParse(Eingabe.trimmed(), &betrag)) return {};
    return betrag.format(2, Currency::Symbol::None, Currency::Grouping::None).replace(u',', u'.');
}

void TFOSucheRechnung::SetSearchConditions()
{
    // The filter stays inactive while conditions are added and is left to the base call at the
    // end.
    FLTFilter->SetActive(false);
    if (!EDName1->text().isEmpty()) {
        // Name parts, first name and title are joined into one text, so a single input can match
        // any of them. The order uses the SELECT's alias NAME1.
        AddLikeConditionOrderBy(
            QStringLiteral(
                "u_StringCat(u_StringCat(RE.KundeName1,RE.KundeName2,RE.KundeName3), RE.KundeVorname, "
                "RE.KundeTitel)"),
            EDName1->text(), QStringLiteral("NAME1"));
    } else if (!EDStrasse->text().isEmpty()) {
        // Compares with the same composed address that the grid shows, but sorts by the plain
        // street and house number columns.
        AddLikeConditionOrderBy(QStringLiteral("u_Str2Adresse(RE.KundeStrasse, RE.KundeHNR, RE.KundeHNRTxt)"),
                                EDStrasse->text(), QStringLiteral("RE.KundeStrasse, RE.KundeHNR"));
    } else if (!EDPlz->text().isEmpty()) {
        AddLikeCondition(QStringLiteral("RE.KundePLZ"), EDPlz->text());
    } else if (!EDOrt->text().isEmpty()) {
        AddLikeCondition(QStringLiteral("RE.KundeOrt"), EDOrt->text());
    } else {
        // The base search may switch the filter on when it is done, so it is switched off again
        // before amount and switches are added.
        TFOSucheRV::SetSearchConditions();
        FLTFilter->SetActive(false);
    }
    const QString von = BetragText(EDBetragVon->text());
    const QString bis = BetragText(EDBetragBis->text());
    if (!von.isEmpty() || !bis.isEmpty()) {
        // One bound is enough for the condition, and the other end stays open. Only a full range
        // such as 100 to 200 also replaces the order chosen above with the amount.
        FLTFilter->SetRangeCondition(QStringLiteral("RE.Rechnungsbetrag"), von, bis);
        if (!von.isEmpty() && !bis.isEmpty()) {
            FLTOrder->ClearOrder();
            FLTOrder->AddOrderField(QStringLiteral("RE.Rechnungsbetrag"));
        }
    }
    if (CBNurUebernommen->isChecked()) FLTFilter->AddCondition(QStringLiteral("RE.Uebernommen='J'"));
    // A remainder of up to 5 cents counts as settled: 0.05 is left out, 0.06 is found.
    if (CBNurOffene->isChecked()) FLTFilter->AddCondition(QStringLiteral("(RE.Offen>0.05)"));
    // Skips TFOSucheRV's version on purpose: its conditions are either already in, from the last
    // branch above, or must not join the one text condition chosen.
    TFOBasisFIBSuche::SetSearchConditions();
}
