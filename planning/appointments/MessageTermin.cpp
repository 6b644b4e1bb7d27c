/*
 * Edits one appointment, whose day is typed without a year, and reports by the modal result what
 * should happen to it. The setters fill the controls before Execute, and the getters turn their
 * content back into dates and times afterwards. GetTerminDatum is the centre: it gets the year
 * from GetTerminJahr, and both GetTerminDatumZeit and the check in done rely on it. Times cross
 * the interface as numbers in the form HHMM, with null for no time. The start time is also
 * remembered across dialogs for as long as the program runs.
 */
#include "planning/appointments/MessageTermin.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/appointments/TerminDialogTeile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The start time the last appointment dialog showed; the next one starts with it.
QTime& gemerkteStartzeit()
{
    // Shared by all dialogs of the process. It starts as a null time, which is not valid, so the
    // first dialog gets no preset.
    static QTime zeit;
    return zeit;
}

// Takes the time as one number: 930 is 9:30. Null, 0, negative numbers and impossible times such
// as 1275 (minute 75) or 2400 (hour 24) empty the box.
void zeitSetzen(TZPTimeComboBox* Box, const QVariant& HHMM)
{
    const int hhmm = HHMM.isNull() ? 0 : HHMM.toInt();
    if (hhmm <= 0 || hhmm % 100 > 59 || hhmm / 100 > 23)
        Box->SetText(QString());
    else
        Box->SetTimeHHMM(hhmm);
}

// Counterpart of zeitSetzen: 0 becomes null, so midnight cannot be told from an empty box.
QVariant zeitWert(const TZPTimeComboBox* Box)
{
    const int hhmm = Box->GetTimeHHMM();
    return hhmm > 0 ? QVariant(hhmm) : QVariant();
}

} // namespace

TMSTermin::TMSTermin(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSTermin"));
    setWindowTitle(QStringLiteral("Neuer Termin"));
    EDDatum = new TZPMaskEdit(this);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->SetEditMask(QStringLiteral("!90/90/;0;_"));
    EDDatum->setFixedWidth(60);
    SRMitarbeiter = new TZPDataSource(this);
    SRMitarbeiter->setObjectName(QStringLiteral("SRMitarbeiter"));
    EDMitarbeiter = MitarbeiterLookup(this, "EDMitarbeiter", "SUCHNAME");
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);
    EDMitarbeiter->setFixedWidth(60);
    METext = new TZPMemo(this);
    METext->setObjectName(QStringLiteral("METext"));
    METext->setFixedHeight(60);
    EDVonZeit = new TZPTimeComboBox(this);
    EDVonZeit->setObjectName(QStringLiteral("EDVonZeit"));
    EDBisZeit = new TZPTimeComboBox(this);
    EDBisZeit->setObjectName(QStringLiteral("EDBisZeit"));
    CBFix = new QCheckBox(QStringLiteral("Fixe Uhrzeit"), this);
    CBFix->setObjectName(QStringLiteral("CBFix"));
    CBFix->setChecked(true);
    CBHauptkehrung = new QCheckBox(QStringLiteral("Hauptkehrung"), this);
    CBHauptkehrung->setObjectName(QStringLiteral("CBHauptkehrung"));

    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    // The default moves from OK to "Erledigt" a few lines below; changing one of the two calls
    // means checking the other.
    BtnOK->SetDefault(false);
    BtnOK->setToolTip(QStringLiteral("Geplanter Kehrtermin wird eingetragen"));
    BtnErledigt = AddButton("BtnErledigt", QStringLiteral("Erledigt"), TZPBitBtnKind::bkCustom);
    BtnErledigt->SetModalResult(mrYes);
    BtnErledigt->SetDefault(true);
    BtnLoeschen = AddButton("BtnLoeschen", QStringLiteral("Löschen"), TZPBitBtnKind::bkCustom);
    BtnLoeschen->SetModalResult(mrTerminIgnore);
    BtnLoeschen->setToolTip(QStringLiteral("Termin löschen"));
    BtnAbbruch = AddButton("BtnAbbruch", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Terminänderung auf:"), this), 0, 0);
    grid->addWidget(EDDatum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mitarbeiter ändern:"), this), 1, 0);
    grid->addWidget(EDMitarbeiter, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text für Arbeitsliste:"), this), 2, 0, 1, 4);
    grid->addWidget(METext, 3, 0, 1, 4);
    auto* zeiten = new QHBoxLayout;
    zeiten->addWidget(EDVonZeit);
    zeiten->addWidget(new QLabel(QStringLiteral("-"), this));
    zeiten->addWidget(EDBisZeit);
    zeiten->addWidget(CBFix);
    zeiten->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit:"), this), 4, 0);
    grid->addLayout(zeiten, 4, 1, 1, 3);
    grid->addWidget(CBHauptkehrung, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    auto* knoepfe = new QHBoxLayout;
    for (TZPBitBtn* b : {BtnOK, BtnErledigt, BtnLoeschen, BtnAbbruch})
        knoepfe->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(knoepfe);

    // Merely a preset: SetZeiten replaces or clears it, and SetTermin replaces it when its date
    // carries a time.
    if (gemerkteStartzeit().isValid()) EDVonZeit->SetTime(gemerkteStartzeit());
    resize(400, 260);
}

TMSTermin::~TMSTermin() = default;

void TMSTermin::SetBezugsMonat(int Monat)
{
    m_bezugsMonat = Monat;
}

// Without a reference month the working year is returned at once and the text is not looked at.
// Otherwise the year is taken from the full date that TagMonatToDate forms; a date that is not
// valid falls back to the working year.
int TMSTermin::GetTerminJahr(const QString& TagMonat) const
{
    const int jahr = ReadOptionInt(1);
    if (m_bezugsMonat == 0) return jahr;
    try {
        const QDate datum = TagMonatToDate(NormalizeTagMonat(TagMonat), m_bezugsMonat, jahr);
        return datum.isValid() ? datum.year() : jahr;
    } catch (const std::exception&) {
        // A text that is no day keeps the working year; GetTerminDatum then gives no day.
        return jahr;
    }
}

// Works on four characters, day before month: "0503" is 5 March. Any other length gives a null
// date. Characters that are no number turn into 0, and QDate rejects these just as it rejects 31
// February, or 29 February when the year found is no leap year.
QDate TMSTermin::GetTerminDatum() const
{
    const QString tag = NormalizeTagMonat(EDDatum->Text());
    if (tag.size() != 4) return {};
    return QDate(GetTerminJahr(tag), tag.mid(2, 2).toInt(), tag.left(2).toInt());
}

QDateTime TMSTermin::GetTerminDatumZeit() const
{
    const QDate tag = GetTerminDatum();
    // An empty from-time gives midnight, which SetTermin in turn reads as "no time". An invalid
    // day makes the whole result invalid.
    if (EDVonZeit->Text().trimmed().isEmpty()) return QDateTime(tag, QTime(0, 0));
    // The time list holds whole minutes: the seconds are 0.
    const QTime von = EDVonZeit->GetTime();
    return QDateTime(tag, QTime(von.hour(), von.minute(), 0));
}

// The day is checked for the two results that keep the appointment; deleting and cancelling work
// with an empty or wrong day.
void TMSTermin::done(int Result)
{
    if ((Result == mrOk || Result == mrYes) && !GetTerminDatum().isValid()) {
        MessageDlg(QStringLiteral("Bitte geben Sie einen gültigen Tag (TT.MM.) ein."), TMsgDlgType::Error,
                   mbOK);
        EDDatum->setFocus();
        return;
    }
    TMSVater::done(Result);
}

void TMSTermin::showEvent(QShowEvent* event)
{
    TMSVater::showEvent(event);
    if (event->spontaneous()) return;
    // The time is stored before the empty boxes are cleared below, and it is the one shown on
    // opening: what the user picks later is not remembered.
    gemerkteStartzeit() = EDVonZeit->GetTime();
    const bool vonLeer = EDVonZeit->GetTimeHHMM() == 0;
    const bool bisLeer = EDBisZeit->GetTimeHHMM() == 0;
    // Overrides the state given by SetTermin, because a fixed time makes no sense with neither a
    // start nor an end. One filled box is enough to keep the tick.
    if (vonLeer && bisLeer) CBFix->setChecked(false);
    if (vonLeer) EDVonZeit->SetText(QString());
    if (bisLeer) EDBisZeit->SetText(QString());
}

void TMSTermin::SetMitarbeiterListe(const QStringList& Liste)
{
    MitarbeiterListeSetzen(SRMitarbeiter, Liste);
}

void TMSTermin::SetMitarbeiter(const QString& Mitarbeiter)
{
    EDMitarbeiter->SetText(Mitarbeiter);
}

void TMSTermin::SetZeiten(const QVariant& VonZeit, const QVariant& BisZeit)
{
    zeitSetzen(EDVonZeit, VonZeit);
    zeitSetzen(EDBisZeit, BisZeit);
}

void TMSTermin::SetTermin(const QDateTime& Datum, const QString& Text, bool Hauptkehrung, bool FixeUhrzeit)
{
    EDDatum->SetText(Datum.date().isValid() ? DateToTagMonat(Datum.date()) : QString());
    METext->setPlainText(Text);
    CBHauptkehrung->setChecked(Hauptkehrung);
    CBFix->setChecked(FixeUhrzeit);
    // A time of midnight leaves the from-box as it is, so an earlier SetZeiten or the remembered
    // start time stays. With any other time the later of the two setters decides.
    if (Datum.time() != QTime(0, 0)) EDVonZeit->SetTime(Datum.time());
}

// Returns the modal result: mrOk, mrYes for "Erledigt", mrTerminIgnore for "Löschen", or the
// cancel result.
int TMSTermin::Execute()
{
    return exec();
}

bool TMSTermin::FixeUhrzeit() const
{
    return CBFix->isChecked();
}

bool TMSTermin::Hauptkehrung() const
{
    return CBHauptkehrung->isChecked();
}

QString TMSTermin::Text() const
{
    return METext->toPlainText();
}

QString TMSTermin::Mitarbeiter() const
{
    return EDMitarbeiter->Text().trimmed();
}

// Null when the box is empty or shows midnight; otherwise HHMM as a number, such as 1415.
QVariant TMSTermin::VonZeit() const
{
    return zeitWert(EDVonZeit);
}

QVariant TMSTermin::BisZeit() const
{
    return zeitWert(EDBisZeit);
}

void RegisterTMSTermin()
{
    RegisterNeighbour<INeuerTerminDialog>(
        QStringLiteral("TMSTermin"),
        [](QWidget* parent) -> INeuerTerminDialog* { return new TMSTermin(parent); });
}
