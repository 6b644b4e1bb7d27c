/*
 * Builds the filter dialog for special works and turns its controls into one filter value, which
 * the OK button passes to the OnApply callback. The controls themselves hold the state: GetFilter
 * reads them afresh on each call, and no second copy is kept. Part of the choice outlives the
 * dialog through the form storage, whose entries the constructor registers with defaults,
 * SaveWerte fills and RestoreWerte checks before using. SetDefaults ends with that restore, while
 * ResetNeu sets its fixed starting choice without touching the storage.
 */
#include "billing/windows/FormFilterSonderarbeit.h"

#include "components/controls/ZPFormStorage.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both the display format of the date boxes and the text form in the storage. Changing it would
// make dates already stored unreadable, and RestoreWerte would then fall back to its defaults.
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

// The stored number of a three-state box: 0 unticked, 1 ticked, 2 undecided. It is not Qt's own
// numbering, where undecided is 1 and ticked is 2, so a plain cast would swap the two.
int fsBoxWert(const QCheckBox* Box)
{
    switch (Box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return 2;
    }
}

// Reverse of fsBoxWert; a number other than 0 and 1 becomes undecided, the state that 2 stands
// for.
Qt::CheckState fsBoxZustand(int Wert)
{
    return Wert == 0 ? Qt::Unchecked : Wert == 1 ? Qt::Checked : Qt::PartiallyChecked;
}

// Gives an invalid date for empty or unreadable text, so callers test for that first.
QDate fsDatum(const QVariant& Wert)
{
    return QDate::fromString(Wert.toString(), kDatumFormat);
}

} // namespace

TFOFilterSonderarbeit::TFOFilterSonderarbeit(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowTitle(QStringLiteral("Filterassistent für Sonderarbeiten"));
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    FRTermintyp = new TFRTermintyp(this);
    FRTermintyp->setObjectName(QStringLiteral("FRTermintyp"));
    layout->addWidget(FRTermintyp, 1);

    auto* form = new QFormLayout;
    // Box and Edit are references to the member pointers, so one call creates a row and fills both
    // members.
    const auto datumZeile = [this, form](const QString& Text, QCheckBox*& Box, QDateEdit*& Edit,
                                         const char* BoxName, const char* EditName) {
        auto* zeile = new QHBoxLayout;
        Box = new QCheckBox(Text, this);
        Box->setObjectName(QString::fromLatin1(BoxName));
        Edit = new QDateEdit(this);
        Edit->setObjectName(QString::fromLatin1(EditName));
        Edit->setCalendarPopup(true);
        Edit->setDisplayFormat(kDatumFormat);
        Edit->setEnabled(false);
        zeile->addWidget(Box);
        zeile->addWidget(Edit, 1);
        form->addRow(zeile);
        // The clicked signal comes only from the user, not from setChecked; code that sets the
        // boxes has to call datumBoxClick itself, as ResetNeu does.
        connect(Box, &QCheckBox::clicked, this, [this] { datumBoxClick(); });
    };
    datumZeile(QStringLiteral("Von Datum"), CBVon, DTVon, "CBVon", "DTVon");
    datumZeile(QStringLiteral("Bis Datum"), CBBis, DTBis, "CBBis", "DTBis");
    auto* jahr = new QHBoxLayout;
    CBJahr = new QCheckBox(QStringLiteral("Nur aktuelles Jahr"), this);
    CBJahr->setObjectName(QStringLiteral("CBJahr"));
    SEJahr = new QSpinBox(this);
    SEJahr->setObjectName(QStringLiteral("SEJahr"));
    // The range must precede the value: a spin box starts with 0 to 99 and would cut a year such
    // as 2024 down to 99.
    SEJahr->setRange(1990, 2100);
    SEJahr->setValue(ProgramNow().date().year());
    jahr->addWidget(CBJahr);
    jahr->addWidget(SEJahr, 1);
    form->addRow(jahr);
    EDMitarbeiter = new QLineEdit(this);
    EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
    EDMitarbeiter->setMaxLength(1);
    form->addRow(QStringLiteral("Mitarbeiterkennung:"), EDMitarbeiter);
    EDBezeichnung = new QLineEdit(this);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    form->addRow(QStringLiteral("Bezeichnung:"), EDBezeichnung);
    CBVerrechnet = new QCheckBox(QStringLiteral("Bereits verrechnete Sonderarbeiten"), this);
    CBVerrechnet->setObjectName(QStringLiteral("CBVerrechnet"));
    CBVerrechnet->setTristate(true);
    CBVerrechnet->setCheckState(Qt::PartiallyChecked);
    form->addRow(QStringLiteral("Verrechnungsart:"), CBVerrechnet);
    CBObjekttyp = new QComboBox(this);
    CBObjekttyp->setObjectName(QStringLiteral("CBObjekttyp"));
    CBObjekttyp->setEditable(true);
    form->addRow(QStringLiteral("Objekttyp:"), CBObjekttyp);
    EDFBArt = new QLineEdit(this);
    EDFBArt->setObjectName(QStringLiteral("EDFBArt"));
    form->addRow(QStringLiteral("Feuerbeschau-Art:"), EDFBArt);
    CBAuftrag = new QCheckBox(QStringLiteral("Nur Sonderarbeiten mit Auftragsnummer"), this);
    CBAuftrag->setObjectName(QStringLiteral("CBAuftrag"));
    CBAuftrag->setTristate(true);
    CBAuftrag->setCheckState(Qt::PartiallyChecked);
    form->addRow(CBAuftrag);
    layout->addLayout(form);
    BTOk = new QPushButton(QStringLiteral("OK"), this);
    BTOk->setObjectName(QStringLiteral("BTOk"));
    layout->addWidget(BTOk, 0, Qt::AlignRight);
    connect(BTOk, &QPushButton::clicked, this, [this] {
        // OnApply runs inside this click, and an exception must not escape into Qt's event loop;
        // it is shown as a message instead.
        try {
            BTOkClick();
        } catch (const std::exception& e) {
            MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        }
    });

    // Defaults for the first use: filter index 1, types 2 and 4, and 2 for undecided. The empty
    // dates make RestoreWerte choose the last seven days.
    FormStorage()->AddStoredValue(QStringLiteral("Plantyp"), 1);
    FormStorage()->AddStoredValue(QStringLiteral("CheckedTerminTypen"), QStringLiteral("2;4"));
    FormStorage()->AddStoredValue(QStringLiteral("Verrechnet"), 2);
    FormStorage()->AddStoredValue(QStringLiteral("VonDatum"), QString());
    FormStorage()->AddStoredValue(QStringLiteral("BisDatum"), QString());
    FormStorage()->BeforeSavePlacement = [this] { SaveWerte(); };
    resize(420, 560);
}

TFOFilterSonderarbeit::~TFOFilterSonderarbeit() = default;

void TFOFilterSonderarbeit::datumBoxClick()
{
    DTVon->setEnabled(CBVon->isChecked());
    DTBis->setEnabled(CBBis->isChecked());
    // Only both limits together release the year box; a single limit leaves it as it is.
    if (CBVon->isChecked() && CBBis->isChecked()) CBJahr->setChecked(false);
}

// Year and dates are copied even while their boxes are unticked; NurJahr, VonAktiv and BisAktiv
// tell whether they are meant to count.
TSonderarbeitFilter TFOFilterSonderarbeit::GetFilter()
{
    TSonderarbeitFilter f;
    f.Plantyp = FRTermintyp->GetTerminFilterIndex();
    f.NurJahr = CBJahr->isChecked();
    f.Jahr = SEJahr->value();
    f.VonAktiv = CBVon->isChecked();
    f.Von = DTVon->date();
    f.BisAktiv = CBBis->isChecked();
    f.Bis = DTBis->date();
    f.Mitarbeiter = EDMitarbeiter->text();
    f.Bezeichnung = EDBezeichnung->text();
    f.TermintypenIn = FRTermintyp->GetTermintypenIn();
    f.Verrechnet = CBVerrechnet->checkState();
    f.StatusID = FRTermintyp->GetStatus();
    f.StatusNicht = FRTermintyp->StatusNicht();
    f.FBArt = EDFBArt->text();
    f.Objekttyp = CBObjekttyp->currentText();
    f.MitAuftrag = CBAuftrag->checkState();
    return f;
}

void TFOFilterSonderarbeit::SetObjekttypen(const QStringList& Typen)
{
    // clear() also empties the edit field, so the text is kept and put back at the end. As the box
    // is editable, a text missing from the new list survives too.
    const QString aktuell = CBObjekttyp->currentText();
    CBObjekttyp->clear();
    CBObjekttyp->addItem(QString());
    CBObjekttyp->addItems(Typen);
    CBObjekttyp->setCurrentText(aktuell);
}

// The restore comes last so that stored ticks are applied over these settings. Its result is not
// needed, since a failed restore sets its own fallback.
void TFOFilterSonderarbeit::SetDefaults()
{
    FRTermintyp->SetTermintypEnabled(1, false);
    FRTermintyp->SetTermintypChecked(3, false);
    RestoreWerte();
}

void TFOFilterSonderarbeit::ResetNeu()
{
    CBVon->setChecked(false);
    CBBis->setChecked(false);
    // Disables both date fields, as setChecked does not trigger the click handler.
    datumBoxClick();
    CBVerrechnet->setCheckState(Qt::PartiallyChecked);
    FRTermintyp->SetTerminFilterIndex(0);
    FRTermintyp->UncheckAllTermintypen();
    FRTermintyp->SetTermintypChecked(2, true);
    FRTermintyp->SetTermintypChecked(4, true);
}

// The dates are stored whether or not their boxes are ticked, but the ticks themselves are not,
// nor are the year and the text fields.
void TFOFilterSonderarbeit::SaveWerte()
{
    TZPFormStorage* storage = FormStorage();
    storage->SetStoredValue(QStringLiteral("Plantyp"), FRTermintyp->GetTerminFilterIndex());
    storage->SetStoredValue(QStringLiteral("CheckedTerminTypen"), FRTermintyp->GetCheckedTermintypen());
    storage->SetStoredValue(QStringLiteral("Verrechnet"), fsBoxWert(CBVerrechnet));
    storage->SetStoredValue(QStringLiteral("VonDatum"), DTVon->date().toString(kDatumFormat));
    storage->SetStoredValue(QStringLiteral("BisDatum"), DTBis->date().toString(kDatumFormat));
}

bool TFOFilterSonderarbeit::RestoreWerte()
{
    const TZPFormStorage* storage = FormStorage();
    bool ok = false;
    const int plantyp = storage->StoredValue(QStringLiteral("Plantyp")).toInt(&ok);
    const QVariant verrechnet = storage->StoredValue(QStringLiteral("Verrechnet"));
    const QString von = storage->StoredValue(QStringLiteral("VonDatum")).toString();
    const QString bis = storage->StoredValue(QStringLiteral("BisDatum")).toString();
    // An empty date is acceptable and gets its default further down; only text that does not parse
    // counts as an error.
    const bool datenOk =
        (von.isEmpty() || fsDatum(von).isValid()) && (bis.isEmpty() || fsDatum(bis).isValid());
    // Everything is checked before a control changes, so bad values never leave a half-restored
    // dialog. The fallback leaves the type ticks and the billed state alone.
    if (!ok || plantyp < 0 || plantyp > 6 || !datenOk) {
        const QDate heute = ProgramNow().date();
        FRTermintyp->SetTerminFilterIndex(1);
        DTVon->setDate(heute.addDays(-7));
        DTBis->setDate(heute);
        return false;
    }
    FRTermintyp->SetTerminFilterIndex(plantyp);
    FRTermintyp->SetCheckedTermintypen(storage->StoredValue(QStringLiteral("CheckedTerminTypen")).toString());
    // Must follow the stored list, which may contain type 1; SetDefaults has disabled that type,
    // so the user could not untick it.
    FRTermintyp->SetTermintypChecked(1, false);
    CBVerrechnet->setCheckState(fsBoxZustand(verrechnet.toInt()));
    const QDate heute = ProgramNow().date();
    // Each limit defaults on its own: with nothing stored, on the 15th the range runs from the 8th
    // to the 15th.
    DTVon->setDate(von.isEmpty() ? heute.addDays(-7) : fsDatum(von));
    DTBis->setDate(bis.isEmpty() ? heute : fsDatum(bis));
    return true;
}

// Without a receiver the click does nothing. The dialog is not closed here, so the filter can be
// changed and applied again.
void TFOFilterSonderarbeit::BTOkClick()
{
    if (OnApply) OnApply(GetFilter());
}
