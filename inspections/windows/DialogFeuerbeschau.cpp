/*
 * Collects the details of a new inspection in a dialog and hands them back as typed values once
 * Execute has returned true. SetModul ties the data sources to the module's data sets and comes
 * first, because the setters for employee, party and type search those lists. The setters write
 * into the edits, and the getters parse the edit text or look it up again on each call. A lookup
 * moves the current row of the module's own data set, so even a const getter has that side effect.
 * BtnSpeichernClick checks both date fields before the base class may go on.
 */
#include "inspections/windows/DialogFeuerbeschau.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "platform/data/DataSet.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// One pattern for writing and parsing, so text the dialog puts in itself can be read back: 5 March
// 2024 becomes 05.03.2024.
const QString kDlgFbDatum = QStringLiteral("dd.MM.yyyy");

// Gives an invalid QDate for empty or malformed text, so callers have to test isValid. Blanks
// around the date do no harm.
QDate DlgFbTag(const QLineEdit* Edit)
{
    return QDate::fromString(Edit->text().trimmed(), kDlgFbDatum);
}

// Hands the widget back with its own type, so that creating, naming and assigning fit into one
// expression.
template <class T> T* DlgFbName(T* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

TZPDataSource* DlgFbQuelle(QObject* Owner, const char* Name)
{
    return DlgFbName(new TZPDataSource(Owner), Name);
}
} // namespace

// The data sources are created before the edits because the edits receive them as lookup source.
// The values set here are only starting values; SetModul, SetTyp and the other setters replace
// them.
TDLGFeuerbeschau::TDLGFeuerbeschau(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Neue Feuerbeschau"));
    SREingabe = DlgFbQuelle(this, "SREingabe");
    SRMitarbeiter = DlgFbQuelle(this, "SRMitarbeiter");
    SRPartei = DlgFbQuelle(this, "SRPartei");
    SRTermintypen = DlgFbQuelle(this, "SRTermintypen");
    QWidget* p = PAOben();

    CBUeberpr = DlgFbName(new QRadioButton(QStringLiteral("Überprüfung"), p), "CBUeberpr");
    CBFeuerbeschau = DlgFbName(new QRadioButton(QStringLiteral("Feuerbeschau"), p), "CBFeuerbeschau");
    CBFeuerbeschau->setChecked(true);
    // Makes the two types exclude each other. The status buttons further down need no group, since
    // Qt does this for radio buttons with the same parent and they have the group box to
    // themselves.
    auto* typen = new QButtonGroup(this);
    typen->addButton(CBUeberpr);
    typen->addButton(CBFeuerbeschau);
    // clicked comes from the user only; setChecked does not emit it. SetTyp therefore has to call
    // ApplyTypDefaults itself.
    connect(CBUeberpr, &QRadioButton::clicked, this, [this] { ApplyTypDefaults(); });
    connect(CBFeuerbeschau, &QRadioButton::clicked, this, [this] { ApplyTypDefaults(); });

    EDBezeichnung = DlgFbName(new TZPLookupEdit(p), "EDBezeichnung");
    EDBezeichnung->SetLookupField(QStringLiteral("WERT"));
    EDBezeichnung->SetColumnStrings({QStringLiteral("WERT;200")});
    EDBezeichnung->SetLookupSource(SREingabe);
    // A typed description becomes an entry of the descriptions list.
    EDBezeichnung->SetAutoInsert(true);
    // Works on the data set passed in rather than a captured one, so it still fits after SetModul
    // has bound another.
    EDBezeichnung->AfterInsert = [](data::DataSet& ds) { SetNamed(&ds, "TYP", 46); };
    EDBezeichnung->SetText(QStringLiteral("Feuerbeschau"));

    EDPeriode = DlgFbName(new QSpinBox(p), "EDPeriode");
    // The range also limits values set by code: a stored period of 12000 would show as 9999.
    EDPeriode->setRange(0, 9999);
    EDPeriode->setValue(120);
    EDDatum = DlgFbName(new QLineEdit(QDate::currentDate().toString(kDlgFbDatum), p), "EDDatum");
    EDDatum->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    EDDatum->setMaximumWidth(110);
    EDStartzeit = DlgFbName(new TZPTimeComboBox(p), "EDStartzeit");
    EDStartzeit->SetRangeFrom(6);
    EDStartzeit->SetRangeTo(20);
    EDZeit = DlgFbName(new QSpinBox(p), "EDZeit");
    // Starts at 0, so Dauer returns 0 and not Null when nothing is entered.
    EDZeit->setRange(0, 9999);

    EDMitarbeiter = DlgFbName(new TZPLookupEdit(p), "EDMitarbeiter");
    // Anzeige is the text the edit holds: SetMitarbeiter writes it and GetMitarbeiter searches for
    // it. The three have to name the same field.
    EDMitarbeiter->SetLookupField(QStringLiteral("Anzeige"));
    EDMitarbeiter->SetColumnStrings({QStringLiteral("BEZEICHNUNG;15"), QStringLiteral("NAME1;100")});
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);

    EDFrist = DlgFbName(new QLineEdit(p), "EDFrist");
    EDFrist->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    EDFrist->setMaximumWidth(110);
    EDFrist->setToolTip(QStringLiteral("Gemeinsame Mängelfrist für alle Mängel"));

    LBPartei = DlgFbName(new QLabel(QStringLiteral("Partei:"), p), "LBPartei");
    EDPartei = DlgFbName(new TZPLookupEdit(p), "EDPartei");
    EDPartei->SetLookupField(QStringLiteral("Anzeige"));
    EDPartei->SetLookupSource(SRPartei);
    // Visibility depends on the data set being open and on its current row, so both signals lead
    // to the same check.
    connect(SRPartei, &data::DataSource::dataChanged, this, [this] { ParteiChanged(); });
    connect(SRPartei, &data::DataSource::stateChanged, this, [this] { ParteiChanged(); });

    auto* status = DlgFbName(new QGroupBox(QStringLiteral("Mängel vorh."), p), "GBStatus");
    RBJa = DlgFbName(new QRadioButton(QStringLiteral("Ja"), status), "RBJa");
    RBNein = DlgFbName(new QRadioButton(QStringLiteral("Nein"), status), "RBNein");
    RBNZ = DlgFbName(new QRadioButton(QStringLiteral("Nicht zuhause"), status), "RBNZ");
    // One answer is preset, so an untouched dialog reports 104 from GetStatusID and "Nein" from
    // Maengel.
    RBNein->setChecked(true);
    auto* statusZeile = new QHBoxLayout(status);
    for (QRadioButton* rb : {RBJa, RBNein, RBNZ})
        statusZeile->addWidget(rb);

    m_raster = new QGridLayout(p);
    auto* typZeile = new QHBoxLayout;
    typZeile->addWidget(CBUeberpr);
    typZeile->addWidget(CBFeuerbeschau);
    typZeile->addStretch(1);
    m_raster->addLayout(typZeile, 0, 1);
    m_raster->addWidget(new QLabel(QStringLiteral("Bez.:"), p), 1, 0);
    m_raster->addWidget(EDBezeichnung, 1, 1);
    m_raster->addWidget(new QLabel(QStringLiteral("Periode (Monate):"), p), 2, 0);
    m_raster->addWidget(EDPeriode, 2, 1, Qt::AlignLeft);
    m_raster->addWidget(new QLabel(QStringLiteral("Durchgeführt am:"), p), 3, 0);
    m_raster->addWidget(EDDatum, 3, 1, Qt::AlignLeft);
    m_raster->addWidget(new QLabel(QStringLiteral("Beginn:"), p), 4, 0);
    auto* zeitZeile = new QHBoxLayout;
    zeitZeile->addWidget(EDStartzeit);
    zeitZeile->addWidget(new QLabel(QStringLiteral("Dauer [min]:"), p));
    zeitZeile->addWidget(EDZeit);
    zeitZeile->addStretch(1);
    m_raster->addLayout(zeitZeile, 4, 1);
    m_raster->addWidget(new QLabel(QStringLiteral("von"), p), 5, 0);
    m_raster->addWidget(EDMitarbeiter, 5, 1);
    m_raster->addWidget(new QLabel(QStringLiteral("Mängelfrist:"), p), 6, 0);
    m_raster->addWidget(EDFrist, 6, 1, Qt::AlignLeft);
    // Row 7 is shared: a descendant may put its own widgets into the same cells, provided it keeps
    // these two hidden.
    m_raster->addWidget(LBPartei, 7, 0);
    m_raster->addWidget(EDPartei, 7, 1);
    m_raster->addWidget(new QLabel(QStringLiteral("Status"), p), 8, 0);
    m_raster->addWidget(status, 8, 1);
    m_raster->setColumnStretch(1, 1);
    // Inside this constructor the call reaches this class's version even for a descendant, which
    // has to call its own override again.
    ParteiChanged();
    resize(430, 360);
}

// Lets go of the module's data sets while the widgets still exist. Qt deletes the child widgets
// later, in the base destructor, so a ParteiChanged set off by the unbinding still finds label and
// edit.
TDLGFeuerbeschau::~TDLGFeuerbeschau()
{
    for (TZPDataSource* s : {SREingabe, SRMitarbeiter, SRPartei, SRTermintypen})
        s->SetDataSet(nullptr);
}

// Null unbinds all four sources. Employees and descriptions are opened here if needed, the type
// list only in ApplyTypDefaults, and the parties are taken as they are. A call to SetTyp
// afterwards can replace the period read here with the default of the type.
void TDLGFeuerbeschau::SetModul(TDMBasisFeuerbeschau* Modul)
{
    SREingabe->SetDataSet(Modul ? Modul->TAEingabe : nullptr);
    SRMitarbeiter->SetDataSet(Modul ? Modul->TAMitarbeiter : nullptr);
    SRPartei->SetDataSet(Modul && Modul->Mangel() ? Modul->Mangel()->TAPartei : nullptr);
    SRTermintypen->SetDataSet(Modul ? Modul->TATermintypen : nullptr);
    if (Modul && Modul->TAMitarbeiter && !Modul->TAMitarbeiter->Active()) Modul->TAMitarbeiter->Open();
    if (Modul && Modul->TAEingabe && !Modul->TAEingabe->Active()) Modul->TAEingabe->Open();
    // The period of the task the current row belongs to, as it stands when the dialog is made.
    if (Modul && Modul->TAMaster->Active() && !Modul->TAMaster->IsEmpty()) {
        const QVariant periode = NamedValue(*Modul->TAMaster, "PERIODE");
        // A task without a period leaves the value already in the box.
        if (!periode.isNull()) EDPeriode->setValue(periode.toInt());
    }
    ParteiChanged();
}

// A row alone is not enough: a current row whose ID is Null counts as no party, and label and edit
// disappear together.
void TDLGFeuerbeschau::ParteiChanged()
{
    data::DataSet* ds = SRPartei->DataSet();
    const bool hatParteien = ds && ds->Active() && !ds->IsEmpty() && !NamedValue(*ds, "ID").isNull();
    LBPartei->setVisible(hatParteien);
    EDPartei->setVisible(hatParteien);
}

// A Null or unknown ID clears the edit, so no earlier party stays selected. The tests run from
// left to right, which keeps Locate away from a missing or closed data set.
void TDLGFeuerbeschau::SetPartei(const QVariant& ParteiID)
{
    data::DataSet* ds = SRPartei->DataSet();
    if (ParteiID.isNull() || !ds || !ds->Active() || !ds->Locate(QStringLiteral("ID"), ParteiID))
        EDPartei->SetText(QString());
    else
        EDPartei->SetText(NamedText(*ds, "Anzeige"));
    // Locate may have moved the current row, on which the visibility depends.
    ParteiChanged();
}

// Unlike SetPartei, an unknown or Null code leaves the text as it was.
void TDLGFeuerbeschau::SetMitarbeiter(const QVariant& Kennung)
{
    data::DataSet* ds = SRMitarbeiter->DataSet();
    if (ds && ds->Active() && !Kennung.isNull() && ds->Locate(QStringLiteral("BEZEICHNUNG"), Kennung))
        EDMitarbeiter->SetText(NamedText(*ds, "Anzeige"));
}

void TDLGFeuerbeschau::SetStartzeit(const QTime& Zeit)
{
    EDStartzeit->SetTime(Zeit);
}

// An invalid date gives an empty text, which BtnSpeichernClick then refuses.
void TDLGFeuerbeschau::SetDatum(const QDate& Datum)
{
    EDDatum->setText(Datum.toString(kDlgFbDatum));
}

// Every number other than 2 selects Feuerbeschau: after SetTyp(3), Termintyp returns 4.
void TDLGFeuerbeschau::SetTyp(int Typ)
{
    (Typ == 2 ? CBUeberpr : CBFeuerbeschau)->setChecked(true);
    ApplyTypDefaults();
}

// Overwrites the description, even one typed by the user, whenever the type is found. Without a
// type list or a matching row, both fields stay as they are.
void TDLGFeuerbeschau::ApplyTypDefaults()
{
    data::DataSet* ds = SRTermintypen->DataSet();
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    // The same numbers as in Termintyp and SetTyp; all three must change together.
    if (!ds->Locate(QStringLiteral("ID"), CBFeuerbeschau->isChecked() ? 4 : 2)) return;
    EDBezeichnung->SetText(NamedText(*ds, "DEFAULTTEXT"));
    const QVariant periode = NamedValue(*ds, "DEFAULTPERIODE");
    // A type without a default period keeps the present one, so description and period need not
    // come from the same source.
    if (!periode.isNull()) EDPeriode->setValue(periode.toInt());
}

// Part of the name in any letter case is enough, so a text may fit several employees; the row
// Locate stops at decides.
QVariant TDLGFeuerbeschau::GetMitarbeiter() const
{
    const QString text = EDMitarbeiter->Text().trimmed();
    data::DataSet* ds = SRMitarbeiter->DataSet();
    if (text.isEmpty() || !ds || !ds->Active()) return {};
    if (!ds->Locate(QStringLiteral("Anzeige"), text, data::loCaseInsensitive | data::loPartialKey)) return {};
    return NamedValue(*ds, "BEZEICHNUNG");
}

// Without search options, in contrast to GetMitarbeiter: a shortened party name gives Null.
QVariant TDLGFeuerbeschau::GetParteiID() const
{
    const QString text = EDPartei->Text().trimmed();
    data::DataSet* ds = SRPartei->DataSet();
    if (text.isEmpty() || !ds || !ds->Active() || !ds->Locate(QStringLiteral("Anzeige"), text)) return {};
    return NamedValue(*ds, "ID");
}

// Startzeit falls back to midnight, so only a bad date can make the result invalid.
QDateTime TDLGFeuerbeschau::GetDatumZeit() const
{
    return QDateTime(Datum(), Startzeit());
}

int TDLGFeuerbeschau::GetStatusID() const
{
    if (RBJa->isChecked()) return 106;
    if (RBNein->isChecked()) return 104;
    if (RBNZ->isChecked()) return 103;
    return 0;
}

int TDLGFeuerbeschau::Termintyp() const
{
    return CBUeberpr->isChecked() ? 2 : 4;
}

// Blanks alone count as empty and give Null.
QVariant TDLGFeuerbeschau::Bezeichnung() const
{
    const QString text = EDBezeichnung->Text().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant TDLGFeuerbeschau::Periode() const
{
    return EDPeriode->value();
}

QDate TDLGFeuerbeschau::Datum() const
{
    return DlgFbTag(EDDatum);
}

// Without a usable time the start is 00:00, which callers cannot tell from a real midnight.
QTime TDLGFeuerbeschau::Startzeit() const
{
    const QTime t = EDStartzeit->GetTime();
    return t.isValid() ? t : QTime(0, 0);
}

QVariant TDLGFeuerbeschau::Dauer() const
{
    return EDZeit->value();
}

// The deadline carries the time 00:00: 31.12.2024 becomes 31 December 2024, 00:00. Empty and
// malformed text both give Null here; BtnSpeichernClick stops the malformed one beforehand.
QVariant TDLGFeuerbeschau::Maengelfrist() const
{
    const QDate frist = DlgFbTag(EDFrist);
    return frist.isValid() ? QVariant(QDateTime(frist, QTime(0, 0))) : QVariant();
}

// Returns the caption itself, so changing a button's label also changes the value callers get.
QString TDLGFeuerbeschau::Maengel() const
{
    for (const QRadioButton* rb : {RBJa, RBNein, RBNZ})
        if (rb->isChecked()) return rb->text();
    return {};
}

void TDLGFeuerbeschau::BtnSpeichernClick()
{
    // A wrong date would record the inspection on no day at all.
    if (!Datum().isValid()) {
        MessageDlg(QStringLiteral("Bitte ein gültiges Datum (TT.MM.JJJJ) angeben."), TMsgDlgType::Error,
                   mbOK);
        EDDatum->setFocus();
        return;
    }
    // The deadline is optional: empty passes, but text that is no date is refused, as it would
    // otherwise be dropped as Null.
    if (!EDFrist->text().trimmed().isEmpty() && !DlgFbTag(EDFrist).isValid()) {
        MessageDlg(QStringLiteral("Bitte eine gültige Mängelfrist (TT.MM.JJJJ) angeben."), TMsgDlgType::Error,
                   mbOK);
        EDFrist->setFocus();
        return;
    }
    // Reached only when both dates hold. The early returns skip the base class, so the user can
    // correct the entry.
    TDLGBasis::BtnSpeichernClick();
}

// Clearing the modal result first keeps the answer of an earlier run from counting when the same
// dialog is shown again. The entries remain in the widgets, so the caller reads them after the
// return.
bool TDLGFeuerbeschau::Execute()
{
    setWindowModality(Qt::ApplicationModal);
    SetModalResult(0);
    CenterOnScreen(this);
    return ShowAndWait() == mrOk;
}

// The same class is registered twice because the callers need different pointers: one factory
// returns the dialog interface, the other a plain QWidget.
void RegisterTDLGFeuerbeschau()
{
    RegisterDLGFeuerbeschau(
        [](QWidget* parent) -> IDLGFeuerbeschau* { return TFOVater::CreateForm<TDLGFeuerbeschau>(parent); });
    RegisterWindowClass(QStringLiteral("TDLGFeuerbeschau"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGFeuerbeschau>(owner);
    });
}
