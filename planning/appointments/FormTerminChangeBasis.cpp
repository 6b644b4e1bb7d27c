/*
 * Edits one appointment in a dialog and stores it either in a plan item of the calendar or in a
 * record of a data set. One of the New... or Load... methods resets the fields, notes the target,
 * fills the boxes and opens an edit on the module with BeginEdit. OK then runs SaveTermin, which
 * checks the input, writes to the target and ends the edit; cancelling or closing ends it with
 * discarding. The data module must be set before loading, because the boxes get their entries and
 * keys from its data sets. While m_laden is set, changes to object and category start no follow-up
 * work.
 */
#include "planning/appointments/FormTerminChangeBasis.h"

#include "components/edits/ZPDateEdit.h"
#include "components/planmodel/ZPDBSource.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "customers/objects/FrameGridLeistungen.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/DialogDatumsfeld.h"
#include "planning/appointments/TerminCodes.h"
#include "planning/appointments/TerminEvidenzSeams.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FormSucheRV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Invalid, null and empty text all count as no value. The number 0 does not, since its text is
// "0".
bool tcfLeer(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Fills the box with one entry per row: the text of the display field, the key as the entry's data.
void tcfFuellen(QComboBox* Box, data::DataSet* ds, const char* Anzeige, const char* Schluessel)
{
    // Clearing and refilling changes the box's text several times; without the blocker each change
    // would run the dialog's handlers on a half-filled box.
    const QSignalBlocker sperre(Box);
    const QString text = Box->currentText();
    Box->clear();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // The data set is shared with the rest of the dialog, so the walk through its rows ends on the
    // record it started from.
    const auto pos = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        Box->addItem(NamedText(ds, Anzeige), NamedValue(ds, Schluessel));
    ds->GotoBookmark(pos);
    if (Box->isEditable())
        Box->setEditText(text);
    else
        Box->setCurrentIndex(-1);
}

// The entry of the box whose text is exactly the box's text: the lookup accepts the text.
int tcfAngenommen(const QComboBox* Box)
{
    if (Box->currentText().isEmpty()) return -1;
    return Box->findText(Box->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

// Text that matches no entry gives a null key, so a half-typed name never passes as a choice. The
// text decides and not the current index, because an editable box can show text that differs from
// its current entry.
QVariant tcfSchluessel(const QComboBox* Box)
{
    const int i = tcfAngenommen(Box);
    return i < 0 ? QVariant() : Box->itemData(i);
}

// Selects the entry with this key; an empty or unknown key clears both the selection and the text.
void tcfWaehle(QComboBox* Box, const QVariant& Schluessel)
{
    const int i = tcfLeer(Schluessel) ? -1 : Box->findData(Schluessel);
    if (Box->isEditable()) Box->setEditText(i < 0 ? QString() : Box->itemText(i));
    Box->setCurrentIndex(i);
}

// Packs a time into the number form of VONZEIT and BISZEIT: 07:30 becomes 7 * 100 + 30 = 730.
// LoadFromDataSet takes it apart again with / 100 and % 100.
int tcfHHMM(const QTime& t)
{
    return t.hour() * 100 + t.minute();
}

} // namespace

TFOTerminChangeBasis::TFOTerminChangeBasis(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Termin bearbeiten"));
    const auto benenne = [](QWidget* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };
    const auto box = [&](const char* n, bool editierbar) {
        auto* b = new QComboBox(this);
        benenne(b, n);
        b->setEditable(editierbar);
        // Typed text must not become an entry on Enter: it would have no key, yet tcfAngenommen
        // would accept it.
        if (editierbar) b->setInsertPolicy(QComboBox::NoInsert);
        return b;
    };
    EDObjekt = box("EDObjekt", true);
    BtnSuchen = new QPushButton(QStringLiteral("Suchen  "), this);
    benenne(BtnSuchen, "BtnSuchen");
    LbPartei = new QLabel(QStringLiteral("Partei:"), this);
    EDPartei = box("EDPartei", true);
    // The program's date edit: a day that does not exist is named and stays for correcting, where a
    // spin box's date moved to another day without a word.
    EDDatum = new TZPDateEdit(this);
    benenne(EDDatum, "EDDatum");
    EDDatum->SetDefaultToday(false);
    LbStart = new QLabel(QStringLiteral("Start"), this);
    EDStart = box("EDStart", true);
    EDStart->addItems(Zeitliste());
    LbEnde = new QLabel(QStringLiteral("Ende"), this);
    EDEnde = box("EDEnde", true);
    EDEnde->addItems(Zeitliste());
    EDEndDatum = new TZPDateEdit(this);
    benenne(EDEndDatum, "EDEndDatum");
    EDEndDatum->SetDefaultToday(false);
    LbDauer = new QLabel(QStringLiteral("Dauer"), this);
    EDDauer = new QSpinBox(this);
    benenne(EDDauer, "EDDauer");
    EDDauer->setRange(0, 10000);
    EDDauer->setSingleStep(5);
    EDDauer->setSuffix(QStringLiteral(" min"));
    CBGanztags = new QCheckBox(QStringLiteral("Ganztags"), this);
    benenne(CBGanztags, "CBGanztags");
    CBFixtermin = new QCheckBox(QStringLiteral("Fixtermin"), this);
    benenne(CBFixtermin, "CBFixtermin");
    EDMitarbeiter = box("EDMitarbeiter", true);
    EDKategorie = box("EDKategorie", true);
    EDBezeichnung = box("EDBezeichnung", true);
    EDText = new QPlainTextEdit(this);
    benenne(EDText, "EDText");
    LbAngebot = new QLabel(QStringLiteral("Angebot:"), this);
    EDAngebot = box("EDAngebot", true);
    EDErinnerung = box("EDErinnerung", false);
    // The entries must stay in the order of ReminderStufen, because ReminderWert uses the box's
    // index to look up the minutes there.
    EDErinnerung->addItems(ReminderTexte());
    EDPeriode = new QLineEdit(this);
    benenne(EDPeriode, "EDPeriode");
    // Typing is limited to 0 to 999 whole months; an empty field is possible and means no period.
    EDPeriode->setValidator(new QIntValidator(0, 999, EDPeriode));
    EDPeriode->setToolTip(QStringLiteral("Periode in Monaten"));
    LbKundennr = new QLabel(this);
    benenne(LbKundennr, "LbKundennr");
    LbName = new QLabel(this);
    benenne(LbName, "LbName");
    LbName2 = new QLabel(this);
    benenne(LbName2, "LbName2");
    LbAdresse = new QLabel(this);
    benenne(LbAdresse, "LbAdresse");
    LbOrt = new QLabel(this);
    benenne(LbOrt, "LbOrt");
    RBLeistungen = new QRadioButton(QStringLiteral("Leistungen"), this);
    benenne(RBLeistungen, "RBLeistungen");
    RBEvidenzen = new QRadioButton(QStringLiteral("Evidenzen"), this);
    benenne(RBEvidenzen, "RBEvidenzen");
    RBLeistungen->setChecked(true);
    Grids = new QStackedWidget(this);
    benenne(Grids, "Grids");
    FRGridLeistungen = new TFRGridLeistungen(Grids);
    Grids->addWidget(FRGridLeistungen);
    // Asked only when registered: the factory would announce a missing class to the user.
    if (IsNeighbourRegistered<ITerminEvidenzenGrid>(QStringLiteral("TFRGridEvidenzen")))
        FRGridEvidenzen = CreateNeighbour<ITerminEvidenzenGrid>(QStringLiteral("TFRGridEvidenzen"), Grids);
    if (FRGridEvidenzen) Grids->addWidget(FRGridEvidenzen->Frame());
    // Without the task grid there are no tasks to choose.
    RBEvidenzen->setVisible(FRGridEvidenzen != nullptr);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    benenne(BtnOK, "BtnOK");
    // Each date edit is paired with the OK button here; SaveTermin asks these two objects whether
    // the entered day is usable.
    m_datumFeld = new DialogDatumsfeld(EDDatum, BtnOK);
    m_endDatumFeld = new DialogDatumsfeld(EDEndDatum, BtnOK);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    benenne(BtnAbbruch, "BtnAbbruch");

    auto* felder = new QGridLayout;
    // The row number moves on with zeile++ in the last cell added to a row, so a further cell for
    // the same row has to go in before that call.
    int zeile = 0;
    const auto beschriftung = [this](const QString& t) { return new QLabel(t, this); };
    auto* objektZeile = new QHBoxLayout;
    objektZeile->addWidget(EDObjekt, 1);
    objektZeile->addWidget(BtnSuchen);
    felder->addWidget(beschriftung(QStringLiteral("Objekt:")), zeile, 0);
    felder->addLayout(objektZeile, zeile, 1);
    felder->addWidget(beschriftung(QStringLiteral("Kundennr:")), zeile, 2);
    felder->addWidget(LbKundennr, zeile++, 3);
    felder->addWidget(LbPartei, zeile, 0);
    felder->addWidget(EDPartei, zeile, 1);
    felder->addWidget(beschriftung(QStringLiteral("Name, Anschrift")), zeile, 2);
    felder->addWidget(LbName, zeile++, 3);
    auto* datumZeile = new QHBoxLayout;
    datumZeile->addWidget(EDDatum);
    datumZeile->addWidget(LbStart);
    datumZeile->addWidget(EDStart);
    datumZeile->addWidget(LbEnde);
    datumZeile->addWidget(EDEndDatum);
    datumZeile->addWidget(EDEnde);
    datumZeile->addWidget(LbDauer);
    datumZeile->addWidget(EDDauer);
    datumZeile->addStretch(1);
    QLabel* datum = beschriftung(QStringLiteral("Datum:"));
    datum->setBuddy(EDDatum);
    LbEnde->setBuddy(EDEndDatum);
    felder->addWidget(datum, zeile, 0);
    felder->addLayout(datumZeile, zeile, 1);
    felder->addWidget(LbName2, zeile++, 3);
    auto* artZeile = new QHBoxLayout;
    artZeile->addWidget(CBGanztags);
    artZeile->addWidget(CBFixtermin);
    artZeile->addStretch(1);
    felder->addLayout(artZeile, zeile, 1);
    felder->addWidget(LbAdresse, zeile++, 3);
    felder->addWidget(beschriftung(QStringLiteral("Mitarbeiter:")), zeile, 0);
    felder->addWidget(EDMitarbeiter, zeile, 1);
    felder->addWidget(LbOrt, zeile++, 3);
    felder->addWidget(beschriftung(QStringLiteral("Kategorie:")), zeile, 0);
    felder->addWidget(EDKategorie, zeile, 1);
    felder->addWidget(LbAngebot, zeile, 2);
    felder->addWidget(EDAngebot, zeile++, 3);
    felder->addWidget(beschriftung(QStringLiteral("Bezeichnung:")), zeile, 0);
    felder->addWidget(EDBezeichnung, zeile, 1);
    LbErinnerung = beschriftung(QStringLiteral("Erinnerung:"));
    LbErinnerung->setObjectName(QStringLiteral("LbErinnerung"));
    felder->addWidget(LbErinnerung, zeile, 2);
    felder->addWidget(EDErinnerung, zeile++, 3);
    felder->addWidget(beschriftung(QStringLiteral("Text:")), zeile, 0, Qt::AlignTop);
    felder->addWidget(EDText, zeile, 1);
    auto* periodeZeile = new QHBoxLayout;
    periodeZeile->addWidget(EDPeriode);
    periodeZeile->addStretch(1);
    felder->addWidget(beschriftung(QStringLiteral("Periode:")), zeile, 2, Qt::AlignTop);
    felder->addLayout(periodeZeile, zeile++, 3, Qt::AlignTop);
    felder->setColumnStretch(1, 3);
    felder->setColumnStretch(3, 2);
    EDText->setMaximumHeight(70);

    auto* wahl = new QHBoxLayout;
    wahl->addWidget(RBLeistungen);
    wahl->addWidget(RBEvidenzen);
    wahl->addStretch(1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(BtnAbbruch);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(felder);
    haupt->addLayout(wahl);
    // The grids get the stretch, so extra height goes to them and not to the fields.
    haupt->addWidget(Grids, 1);
    haupt->addLayout(knoepfe);
    resize(960, 640);

    // This also runs while a number is being typed, once per change. During loading it is held
    // back, and the loading code calls SetObjekt when the other fields are ready.
    connect(EDObjekt, &QComboBox::currentTextChanged, this, [this] {
        if (!m_laden) ObjektChanged();
    });
    connect(EDKategorie, &QComboBox::currentTextChanged, this, [this] {
        if (!m_laden) KategorieChanged();
    });
    // The clicked signal comes from the user and not from setChecked, so code that sets the check
    // boxes has to call ZeitartClick itself. Ticking the box also puts the start to 00:00.
    connect(CBGanztags, &QCheckBox::clicked, this, [this] {
        if (CBGanztags->isChecked()) SetZeit(EDStart, QTime(0, 0));
        ZeitartClick();
    });
    connect(CBFixtermin, &QCheckBox::clicked, this, [this] { ZeitartClick(); });
    // Changing the choice toggles both buttons, so GridZeigen runs twice; it only derives the view
    // from the current state, so the repetition does not matter. It also runs when
    // KategorieChanged checks a button.
    connect(RBLeistungen, &QRadioButton::toggled, this, [this] { GridZeigen(); });
    connect(RBEvidenzen, &QRadioButton::toggled, this, [this] { GridZeigen(); });
    connect(BtnSuchen, &QPushButton::clicked, this, [this] { SucheClick(); });
    // SaveTermin's answer decides what happens: 0 keeps the window open for correcting, 1 closes
    // with mrOk, 2 closes with mrCancel. An exception is shown and also keeps the window open, so
    // the input is not lost.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        int ergebnis = 0;
        try {
            ergebnis = SaveTermin();
        } catch (const std::exception& e) {
            ShowError(e);
            return;
        }
        if (ergebnis == 0) return;
        SetModalResult(ergebnis == 1 ? mrOk : mrCancel);
        close();
    });
    // The edit is ended with discarding before the window closes; FormClose only deals with one
    // that is still open.
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] {
        Abbrechen();
        SetModalResult(mrCancel);
        close();
    });
}

TFOTerminChangeBasis::~TFOTerminChangeBasis() = default;

// Null while no module is set or when it is of another type, so callers test the result before
// using it.
TDMTerminChangeBasis* TFOTerminChangeBasis::Modul() const
{
    return qobject_cast<TDMTerminChangeBasis*>(GetDataModule());
}

void TFOTerminChangeBasis::DataModuleChanged()
{
    TDMTerminChangeBasis* dm = Modul();
    if (!dm) return;
    // Only closed data sets are opened; one that is already open is not read again.
    for (data::DataSet* ds :
         {static_cast<data::DataSet*>(dm->TAMaster), static_cast<data::DataSet*>(dm->TAEingabe),
          static_cast<data::DataSet*>(dm->TAKategorie), static_cast<data::DataSet*>(dm->TAMitarbeiter)})
        if (!ds->Active()) ds->Open();
    m_laden = true;
    // For the object the number is both the text and the key. The employee box shows TITELNAME but
    // yields BEZEICHNUNG as its key, the category box shows KATEGORIE and yields the ID.
    tcfFuellen(EDObjekt, dm->TAMaster, "NUMMER", "NUMMER");
    tcfFuellen(EDMitarbeiter, dm->TAMitarbeiter, "TITELNAME", "BEZEICHNUNG");
    tcfFuellen(EDKategorie, dm->TAKategorie, "KATEGORIE", "ID");
    tcfFuellen(EDBezeichnung, dm->TAEingabe, "WERT", "WERT");
    m_laden = false;
    FRGridLeistungen->SetDataModule(dm->GetSchnellLeistung());
    if (FRGridEvidenzen) FRGridEvidenzen->SetModul(dm->GetEvidenzen());
}

// Puts the dialog into the state for a new appointment: today, 07:00 to 07:30, 30 minutes, fixed
// time, nothing chosen. Each load starts here, so a field that a later step does not set cannot
// keep the value of the previous appointment.
void TFOTerminChangeBasis::Zuruecksetzen()
{
    m_laden = true;
    // The targets are dropped together. SaveTermin chooses the way of storing by m_dataSet alone,
    // so one left over would send a calendar appointment into the wrong data set.
    m_dataSet = nullptr;
    m_planItem = nullptr;
    m_planSource = nullptr;
    m_neu = false;
    EDObjekt->setEditText(QString());
    EDObjekt->setEnabled(true);
    BtnSuchen->setVisible(true);
    BtnSuchen->setEnabled(true);
    EDPartei->clear();
    EDPartei->setEditText(QString());
    EDDatum->SetDate(QDate::currentDate());
    EDEndDatum->SetDate(QDate::currentDate());
    SetZeit(EDStart, QTime(7, 0));
    SetZeit(EDEnde, QTime(7, 30));
    EDDauer->setValue(30);
    CBGanztags->setChecked(false);
    CBFixtermin->setChecked(true);
    EDKategorie->setEnabled(true);
    EDKategorie->setCurrentIndex(-1);
    EDKategorie->setEditText(QString());
    EDMitarbeiter->setCurrentIndex(-1);
    EDMitarbeiter->setEditText(QString());
    LbAngebot->setVisible(false);
    EDAngebot->setVisible(false);
    m_farbe = Qt::white;
    EDBezeichnung->setEditText(QString());
    EDText->clear();
    EDAngebot->clear();
    EDAngebot->setEditText(QString());
    EDErinnerung->setCurrentIndex(-1);
    EDPeriode->clear();
    if (FRGridEvidenzen) FRGridEvidenzen->ClearMarkierung();
    m_laden = false;
    // The check boxes were set by code, which does not emit clicked, so the visible time fields
    // are adjusted by hand.
    ZeitartClick();
}

void TFOTerminChangeBasis::SetZeit(QComboBox* Box, const QTime& Zeit)
{
    Box->setEditText(Zeit.toString(QStringLiteral("hh:mm")));
}

// Text that cannot be read as a time, an empty one included, counts as 00:00; the result is always
// a valid time.
QTime TFOTerminChangeBasis::Zeit(const QComboBox* Box) const
{
    const QTime t = QTime::fromString(Box->currentText().trimmed(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

// Empty shows as an empty field, while 0 shows as "0". Callers that want no period for 0 pass an
// empty value instead.
void TFOTerminChangeBasis::SetPeriode(const QVariant& Periode)
{
    EDPeriode->setText(tcfLeer(Periode) ? QString() : QString::number(Periode.toInt()));
}

// An empty field gives null and not 0, so a missing period can be told from an entered one: "12"
// gives 12, "" gives null.
QVariant TFOTerminChangeBasis::Periode() const
{
    bool ok = false;
    const int p = EDPeriode->text().trimmed().toInt(&ok);
    return ok ? QVariant(p) : QVariant();
}

QVariant TFOTerminChangeBasis::ParteiID() const
{
    return tcfSchluessel(EDPartei);
}

// Null when the text is not exactly one of the categories. Its toInt() is then 0, which is why
// comparisons with a type number are combined with tcfLeer where the difference matters.
QVariant TFOTerminChangeBasis::KategorieID() const
{
    return tcfSchluessel(EDKategorie);
}

QVariant TFOTerminChangeBasis::MitarbeiterCode() const
{
    return tcfSchluessel(EDMitarbeiter);
}

QVariant TFOTerminChangeBasis::ReminderWert() const
{
    const int i = EDErinnerung->currentIndex();
    // Both no selection (-1) and the first entry (0) mean no reminder and give null.
    if (i <= 0 || i >= int(ReminderStufen.size())) return {};
    return ReminderStufen[size_t(i)].Minuten;
}

// The two check boxes give three kinds of time: whole day, fixed start with duration, and, with
// neither ticked, a window from start to end. This tells the third kind and does not depend on
// whether the window is shown yet.
bool TFOTerminChangeBasis::ZeitfensterSichtbar() const
{
    return !CBGanztags->isChecked() && !CBFixtermin->isChecked();
}

QDateTime TFOTerminChangeBasis::GetStart() const
{
    if (CBGanztags->isChecked()) return QDateTime(EDDatum->Date(), QTime(0, 0));
    return QDateTime(EDDatum->Date(), Zeit(EDStart));
}

QDateTime TFOTerminChangeBasis::GetEnd() const
{
    // A whole-day appointment ends at midnight after its last day: with Monday and Tuesday
    // entered, the end is Wednesday 00:00.
    if (CBGanztags->isChecked()) return QDateTime(EDEndDatum->Date().addDays(1), QTime(0, 0));
    // The duration counts here, not the end box: 07:00 with 45 minutes ends at 07:45. For a time
    // window SaveToPlanItem therefore works out the end itself.
    return GetStart().addSecs(qint64(EDDauer->value()) * 60);
}

// Finds the employee by the shown name, as plan items carry it in their resource;
// LocateMitarbeiterCode does the same by key for records. An unknown name leaves the box empty and
// gives false.
bool TFOTerminChangeBasis::LocateMitarbeiterName(const QString& TitelName)
{
    const int i = EDMitarbeiter->findText(TitelName, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    EDMitarbeiter->setCurrentIndex(i);
    EDMitarbeiter->setEditText(i < 0 ? QString() : TitelName);
    return i >= 0;
}

bool TFOTerminChangeBasis::LocateMitarbeiterCode(const QVariant& Code)
{
    tcfWaehle(EDMitarbeiter, Code);
    return EDMitarbeiter->currentIndex() >= 0;
}

void TFOTerminChangeBasis::SetKategorie(const QVariant& ID)
{
    tcfWaehle(EDKategorie, ID);
    // An appointment of type Kehrung keeps its category, so the box is locked for it. The test
    // with tcfLeer leaves the box open when there is no category at all.
    EDKategorie->setEnabled(ID.toInt() != Termintyp::Kehrung || tcfLeer(ID));
    // Called directly because the box signals only a changed text; choosing the category already
    // shown would otherwise leave colour, period and grids as they were.
    KategorieChanged();
}

// With Fest the object cannot be changed in the dialog. An empty number leaves the box and the
// search enabled all the same, since there is nothing to hold on to.
void TFOTerminChangeBasis::SetObjekt(const QVariant& Objekt, bool Fest)
{
    EDObjekt->setEditText(tcfLeer(Objekt) ? QString() : Objekt.toString());
    EDObjekt->setEnabled(!Fest || tcfLeer(Objekt));
    BtnSuchen->setEnabled(!Fest || tcfLeer(Objekt));
    ObjektChanged();
}

// Follows the object number: finds its master record, fills the address labels, reloads the
// parties and then the details. An unknown or half-typed number empties the labels instead of
// leaving those of the previous object.
void TFOTerminChangeBasis::ObjektChanged()
{
    TDMTerminChangeBasis* dm = Modul();
    if (!dm) return;
    const QString nummer = EDObjekt->currentText().trimmed();
    // Locate moves TAMaster to the record, and the labels below read from that position.
    const bool gefunden = !nummer.isEmpty() && dm->TAMaster->Locate(QStringLiteral("NUMMER"), nummer);
    LbKundennr->setText(gefunden ? NamedText(dm->TAMaster, "KUNDE") : QString());
    LbName->setText(gefunden ? NamedText(dm->TAMaster, "TITELNAME") : QString());
    LbName2->setText(gefunden ? NamedText(dm->TAMaster, "NAME2") : QString());
    LbAdresse->setText(gefunden ? NamedText(dm->TAMaster, "ADRESSE") : QString());
    LbOrt->setText(gefunden ? NamedText(dm->TAMaster, "PLZ") + u' ' + NamedText(dm->TAMaster, "ORT")
                            : QString());
    // The text is kept across the refill, which empties the box when the object has no parties.
    // Whether it counts is decided on saving, where ParteiID accepts only an exact entry.
    const QString partei = EDPartei->currentText();
    dm->TAPartei->Close();
    // The parameter is set while the query is closed, so the reopening reads the parties of the
    // new object. Without a known object it is null.
    dm->TAPartei->ParamByName(QStringLiteral("NUMMER")).SetValue(gefunden ? QVariant(nummer) : QVariant());
    dm->TAPartei->Open();
    tcfFuellen(EDPartei, dm->TAPartei, "Anzeige", "ID");
    EDPartei->setEditText(partei);
    EDPartei->setEnabled(EDPartei->count() > 0);
    LbPartei->setEnabled(EDPartei->count() > 0);
    ShowObjektDetails();
}

// Loads the object's details once per number; repeated calls for the same number only refresh the
// view. It reads the customer number from its label, so ObjektChanged has to fill the labels
// first.
void TFOTerminChangeBasis::ShowObjektDetails()
{
    TDMTerminChangeBasis* dm = Modul();
    if (!dm) return;
    const QString nummer = EDObjekt->currentText().trimmed();
    if (nummer != m_objektGeladen) {
        dm->LoadObjektDetails(nummer, LbKundennr->text(), GetStart().date());
        m_objektGeladen = nummer;
    }
    GridZeigen();
}

// Shows the grid of the checked choice, and none as long as no object is entered. If the task
// choice is checked without a task grid, both conditions of the second branch are not met and the
// area stays hidden.
void TFOTerminChangeBasis::GridZeigen()
{
    const bool objekt = !EDObjekt->currentText().trimmed().isEmpty();
    if (RBEvidenzen->isChecked() && FRGridEvidenzen) {
        Grids->setCurrentWidget(FRGridEvidenzen->Frame());
        Grids->setVisible(objekt);
    } else {
        Grids->setCurrentWidget(FRGridLeistungen);
        Grids->setVisible(objekt && RBLeistungen->isChecked());
    }
}

// Adapts the dialog to the category: the offer box, the filter and choice of the grids, the
// default period and the background colour. It overwrites the period, so callers with a value of
// their own set it afterwards.
void TFOTerminChangeBasis::KategorieChanged()
{
    TDMTerminChangeBasis* dm = Modul();
    const QVariant id = KategorieID();
    const int typ = id.toInt();
    LbAngebot->setVisible(typ == Termintyp::Angebot);
    EDAngebot->setVisible(typ == Termintyp::Angebot);
    if (FRGridEvidenzen) {
        FRGridEvidenzen->SetTermintyp(id);
        // Marked tasks belong to the previous category; kept, their values would be written into
        // the appointment on saving.
        FRGridEvidenzen->ClearMarkierung();
    }
    if (dm)
        if (ITerminEvidenzenModul* evidenzen = dm->EvidenzenModul()) evidenzen->SetTermintyp(id);
    if (!tcfLeer(id)) {
        // The type Kehrung works with services, the other categories with tasks. Without a task
        // grid the services stay chosen.
        if (typ == Termintyp::Kehrung || !FRGridEvidenzen)
            RBLeistungen->setChecked(true);
        else
            RBEvidenzen->setChecked(true);
    }
    GridZeigen();
    if (FRGridEvidenzen && RBEvidenzen->isChecked()) FRGridEvidenzen->Refresh();
    if (typ == Termintyp::Angebot && dm) {
        const bool einzeln = dm->SelectAngebote(EDObjekt->currentText().trimmed());
        tcfFuellen(EDAngebot, dm->TAAngebot, "Anzeige", "ID");
        // An offer is filled in only when SelectAngebote returned true and exactly one row came
        // back; with several the user has to choose.
        EDAngebot->setEditText(
            einzeln && dm->TAAngebot->RecordCount() == 1 ? NamedText(dm->TAAngebot, "Anzeige") : QString());
    }
    QVariant periode;
    QVariant farbe;
    if (dm && !tcfLeer(id) && dm->TAKategorie->Locate(QStringLiteral("ID"), id)) {
        periode = NamedValue(dm->TAKategorie, "DEFAULTPERIODE");
        farbe = NamedValue(dm->TAKategorie, "FARBE");
    }
    // A default period counts from 1 upwards: 12 is shown as "12", while 0 or no value empties the
    // field.
    SetPeriode(!tcfLeer(periode) && periode.toInt() >= 1 ? periode : QVariant());
    m_farbe = TerminFarbe(farbe);
    // The colour is drawn by paintEvent, so a new one shows only after a repaint.
    update();
}

void TFOTerminChangeBasis::ZeitartClick()
{
    const bool ganztags = CBGanztags->isChecked();
    // Whole day outweighs the fixed time. This also settles the state after LoadFromDataSet, which
    // ticks both boxes for an appointment at midnight.
    if (ganztags) CBFixtermin->setChecked(false);
    CBFixtermin->setVisible(!ganztags);
    // Read after the fixed-time box may have been changed above. A whole day shows the end date, a
    // fixed time shows start and duration, a window shows start and end time.
    const bool fenster = ZeitfensterSichtbar();
    const bool fix = !ganztags && CBFixtermin->isChecked();
    LbEnde->setVisible(ganztags || fenster);
    EDEndDatum->setVisible(ganztags);
    EDEnde->setVisible(fenster);
    LbStart->setVisible(!ganztags);
    EDStart->setVisible(!ganztags);
    LbDauer->setVisible(fix);
    EDDauer->setVisible(fix);
}

// Prepares a new appointment for a place chosen in the calendar. The item itself is made by
// SaveToPlanItem, so a cancelled dialog leaves no empty entry in the source. Of Ende only the date
// is used; the duration starts at 30 minutes.
void TFOTerminChangeBasis::NewForPlanner(TSPCustomSource* Source, const QString& Mitarbeiter,
                                         const QDateTime& Start, const QDateTime& Ende)
{
    Zuruecksetzen();
    m_planSource = Source;
    m_neu = true;
    m_laden = true;
    EDDatum->SetDate(Start.date());
    EDEndDatum->SetDate(Ende.date());
    // A start at midnight is replaced by 07:00; other times are taken as they are, so 09:15 stays
    // 09:15.
    SetZeit(EDStart, Start.time() == QTime(0, 0) ? QTime(7, 0) : Start.time());
    EDDauer->setValue(30);
    LocateMitarbeiterName(Mitarbeiter);
    m_laden = false;
    ZeitartClick();
    SetKategorie(Termintyp::Kalendereintrag);
    EDKategorie->setEnabled(true);
    // The rest of the program is asked for the current object number when a message handler is
    // present; the answer is only a proposal, so the object stays changeable.
    const QVariant objekt =
        ProgramMessageHandler() ? SendProgramMessage(MSG_GET_OBJEKT_NUMMER, QVariant(), this) : QVariant();
    SetObjekt(objekt, false);
    // SetKategorie has just put in the default period of the category; a new calendar entry starts
    // without one.
    EDPeriode->clear();
    EDErinnerung->setCurrentIndex(-1);
    // The edit opens when the fields are ready. It is closed again by SaveTermin, Abbrechen or
    // FormClose.
    if (TDMTerminChangeBasis* dm = Modul()) dm->BeginEdit();
}

void TFOTerminChangeBasis::LoadFromPlanItem(TZPPlanItem* Item)
{
    Zuruecksetzen();
    m_planItem = Item;
    m_laden = true;
    EDDatum->SetDate(Item->StartTime().date());
    EDEndDatum->SetDate(Item->EndTime().date());
    SetZeit(EDStart, Item->StartTime().time());
    // Rounds to the nearest minute by adding half a minute before dividing: 29 min 40 s is 1780000
    // ms, plus 30000 gives 1810000, divided by 60000 gives 30. With 29 min 20 s the result is 29.
    EDDauer->setValue(int((Item->StartTime().msecsTo(Item->EndTime()) + 30000) / 60000));
    CBGanztags->setChecked(Item->AllDayEvent());
    // The item's busy status carries the time-window flag (RICHTZEIT of the calendar's appointments).
    CBFixtermin->setChecked(Item->BusyStatus() != 1);
    SetZeit(EDEnde, Item->EndTime().time());
    // Period, reminder and party exist only on database items; for other items the pointer is null
    // and these fields stay empty.
    auto* db = dynamic_cast<TZPDBPlanItem*>(Item);
    SetPeriode(db && db->Periode().toInt() > 0 ? db->Periode() : QVariant());
    EDErinnerung->setCurrentText(ReminderStufeFuer(db ? db->Reminder() : QVariant()));
    LocateMitarbeiterName(Item->Resource());
    m_laden = false;
    ZeitartClick();
    SetObjekt(Item->Objekt(), true);
    // Comes after SetObjekt, because ObjektChanged fills the party box; before that the key would
    // not be found.
    if (db && !tcfLeer(Item->Objekt())) tcfWaehle(EDPartei, db->ParteiID());
    SetKategorie(Item->KategorieID());
    // SetKategorie has set the colour of the category; the item's own colour takes its place.
    m_farbe = TerminFarbe(Item->Color());
    EDBezeichnung->setEditText(Item->Bezeichnung().toString());
    EDText->setPlainText(Item->Text().toString());
    if (TDMTerminChangeBasis* dm = Modul()) dm->BeginEdit();
}

// Reads the appointment from the current record of the data set and remembers the set, which makes
// SaveTermin write back to it. The caller must leave it on this record until then, since
// SaveToDataSet edits whichever record is current.
void TFOTerminChangeBasis::LoadFromDataSet(data::DataSet* DataSet)
{
    Zuruecksetzen();
    m_dataSet = DataSet;
    m_laden = true;
    const QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
    EDDatum->SetDate(datum.date());
    EDEndDatum->SetDate(datum.date());
    EDDauer->setValue(NamedValue(DataSet, "ZEIT").toInt());
    const bool fenster = NamedValue(DataSet, "RICHTZEIT").toInt() != 0;
    if (fenster) {
        // A window is stored on the bare date: its start is the window's start, not midnight.
        const int von = NamedValue(DataSet, "VONZEIT").toInt();
        // Both times are stored as hour * 100 + minute: 1345 / 100 gives 13 and 1345 % 100 gives
        // 45, so 13:45.
        const int bis = NamedValue(DataSet, "BISZEIT").toInt();
        SetZeit(EDStart, QTime(von / 100, von % 100));
        SetZeit(EDEnde, QTime(bis / 100, bis % 100));
        CBGanztags->setChecked(false);
        CBFixtermin->setChecked(false);
    } else {
        SetZeit(EDStart, datum.time());
        // A start at 00:00 without a window means a whole day. The fixed-time box ticked next is
        // cleared again by ZeitartClick in that case.
        CBGanztags->setChecked(datum.time() == QTime(0, 0));
        CBFixtermin->setChecked(true);
    }
    SetPeriode(NamedValue(DataSet, "PERIODE"));
    EDErinnerung->setCurrentIndex(-1);
    LocateMitarbeiterCode(NamedValue(DataSet, "MITARBEITER"));
    m_laden = false;
    ZeitartClick();
    SetObjekt(NamedValue(DataSet, "OBJEKT"), true);
    // Not each data set that comes here needs to have the party column, so it is looked for first.
    // As with plan items, the party box is filled only after SetObjekt.
    if (DataSet->FindField(QStringLiteral("PARTEIID"))) tcfWaehle(EDPartei, NamedValue(DataSet, "PARTEIID"));
    SetKategorie(NamedValue(DataSet, "TERMINTYP"));
    // The type's default period does not replace the stored one.
    SetPeriode(NamedValue(DataSet, "PERIODE"));
    EDBezeichnung->setEditText(NamedText(DataSet, "BEZEICHNUNG"));
    EDText->setPlainText(NamedText(DataSet, "TEXT"));
    if (TDMTerminChangeBasis* dm = Modul()) dm->BeginEdit();
}

// Checks, stores and ends the edit. Returns 0 when a check refused and the window should stay
// open, 1 when stored, and 2 when the user cancelled at the question about the task. An exception
// leaves before EndEdit is reached, so the edit is not confirmed.
int TFOTerminChangeBasis::SaveTermin()
{
    TDMTerminChangeBasis* dm = Modul();
    // A day the edit refused is never replaced by the one it held before.
    if (!m_datumFeld->Pruefen(false)) return 0;
    // The end date counts only for a whole day; for the other kinds it is hidden and must not
    // block saving.
    if (CBGanztags->isChecked() && !m_endDatumFeld->Pruefen(false)) return 0;
    const QVariant typ = KategorieID();
    // The checks come before anything is stored: a refusal keeps the savepoint and what the grids wrote.
    if (typ.toInt() == Termintyp::Kehrung && !tcfLeer(typ)) {
        if (EDObjekt->currentText().trimmed().isEmpty()) {
            ShowMessageDlg(QStringLiteral("Kehrtermine müssen einem Objekt zugeordnet werden !"),
                           TMsgDlgType::Error, mbOK);
            return 0;
        }
    } else if (tcfLeer(MitarbeiterCode())) {
        ShowMessageDlg(QStringLiteral("Es muss ein Mitarbeiter angegeben werden !"), TMsgDlgType::Error,
                       mbOK);
        return 0;
    }
    const QVariant partei = EDPartei->currentText().isEmpty() ? QVariant() : ParteiID();
    // Asked only for a new appointment with no task marked, when a task of this type and party is
    // found. Yes marks that task, so its values go into the appointment; No stores without it;
    // anything else discards the edit and gives 2.
    if (m_neu && FRGridEvidenzen && !FRGridEvidenzen->HatMarkierung() &&
        FRGridEvidenzen->FindAufgabe(typ, partei)) {
        const int antwort = ShowMessageDlg(
            QStringLiteral("Für diesen Termintyp ist bereits eine Aufgabe angelegt.\nSoll der Termin "
                           "dieser Aufgabe zugewiesen werden?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (antwort == mrYes)
            FRGridEvidenzen->MarkAufgabe();
        else if (antwort != mrNo) {
            if (dm) dm->EndEdit(true);
            return 2;
        }
    }
    // The target was noted when loading: a data set takes the appointment as a record, otherwise
    // it goes to the plan item. Both return the appointment's ID for the order below.
    const QVariant id = m_dataSet ? SaveToDataSet() : SaveToPlanItem();
    // Only a new appointment can bring an order with it, and only when its category names a
    // template in MUSTERRECHNUNGID. Without the test for m_neu each later edit would create
    // another order.
    if (m_neu && dm && !tcfLeer(typ) && dm->TAKategorie->Locate(QStringLiteral("ID"), typ)) {
        const QVariant muster = NamedValue(dm->TAKategorie, "MUSTERRECHNUNGID");
        if (!tcfLeer(muster)) dm->CreateAuftrag(id, partei, muster);
    }
    // Comes last, so that the appointment, the linked offer and the order are kept or discarded
    // together.
    if (dm) dm->EndEdit(false);
    return 1;
}

// Writes the fields into a new or the current record, posts it and returns its ID. An unmatched
// employee or category leaves the stored value alone, whereas object, party, period and reminder
// are emptied when the dialog has none.
QVariant TFOTerminChangeBasis::SaveToDataSet()
{
    data::DataSet* ds = m_dataSet;
    if (m_neu)
        ds->Append();
    else
        ds->Edit();
    if (ZeitfensterSichtbar()) {
        // A window is stored on the bare date with its times in their own columns: 08:00 to 12:00
        // gives VONZEIT 800 and BISZEIT 1200. RICHTZEIT 1 is what LoadFromDataSet recognises it
        // by.
        SetNamed(ds, "DATUM", QDateTime(EDDatum->Date(), QTime(0, 0)));
        SetNamed(ds, "VONZEIT", tcfHHMM(Zeit(EDStart)));
        SetNamed(ds, "BISZEIT", tcfHHMM(Zeit(EDEnde)));
        SetNamed(ds, "RICHTZEIT", 1);
    } else {
        SetNamed(ds, "DATUM", GetStart());
        SetNamed(ds, "ZEIT", EDDauer->value());
        // A former window would otherwise stay and outweigh the fixed time.
        SetNamed(ds, "VONZEIT", QVariant());
        SetNamed(ds, "BISZEIT", QVariant());
        SetNamed(ds, "RICHTZEIT", 0);
    }
    SetNamed(ds, "OBJEKT",
             EDObjekt->currentText().trimmed().isEmpty() ? QVariant() : EDObjekt->currentText().trimmed());
    SetNamed(ds, "PARTEIID", EDPartei->currentText().isEmpty() ? QVariant() : ParteiID());
    if (!tcfLeer(MitarbeiterCode())) SetNamed(ds, "MITARBEITER", MitarbeiterCode());
    if (!tcfLeer(KategorieID())) SetNamed(ds, "TERMINTYP", KategorieID());
    SetNamed(ds, "PERIODE", Periode());
    SetNamed(ds, "BEZEICHNUNG", EDBezeichnung->currentText());
    SetNamed(ds, "TEXT", EDText->toPlainText());
    SetNamed(ds, "REMINDER", ReminderWert());
    // The values of the marked tasks come as "FIELD=value" and are written after the dialog's own,
    // so they win where both name the same column.
    if (FRGridEvidenzen && FRGridEvidenzen->HatMarkierung()) {
        for (const QString& zeile : FRGridEvidenzen->MarkierteWerte()) {
            // Splits at the first equals sign, so "A=B=C" puts "B=C" into field A. A line without
            // a sign or without a name before it is skipped, a field the data set does not have is
            // ignored, and an empty value is stored as null.
            const int gleich = zeile.indexOf(u'=');
            if (gleich <= 0) continue;
            try {
                if (data::Field* f = ds->FindField(zeile.left(gleich)))
                    f->SetValue(zeile.mid(gleich + 1).isEmpty() ? QVariant()
                                                                : QVariant(zeile.mid(gleich + 1)));
            } catch (const std::exception&) {
                // A value the column does not take is left out; the appointment is stored without it.
            }
        }
    }
    ds->Post();
    const QVariant id = NamedValue(ds, "ID");
    // The offer box is visible only for the offer type; a text left in it from an earlier choice
    // of category does not create a link.
    if (!EDAngebot->currentText().isEmpty() && EDAngebot->isVisible())
        if (TDMTerminChangeBasis* dm = Modul()) dm->LinkAngebot(id);
    return id;
}

// Transfers the fields to the plan item, lets its source store it and returns its key. A new item
// is requested from the source only now; without any item nothing is written and the result is
// empty.
QVariant TFOTerminChangeBasis::SaveToPlanItem()
{
    if (m_neu && m_planSource) m_planItem = dynamic_cast<TZPPlanItem*>(m_planSource->NewItem());
    TZPPlanItem* item = m_planItem;
    if (!item) return {};
    item->SetAllDayEvent(CBGanztags->isChecked());
    const QDateTime start = GetStart();
    QDateTime ende;
    if (ZeitfensterSichtbar()) {
        ende = QDateTime(start.date(), Zeit(EDEnde));
        // A window that would end before it starts gets 30 minutes: 14:00 to 13:00 becomes 14:00
        // to 14:30. Equal times are left as they are.
        if (ende < start) ende = start.addSecs(30 * 60);
    } else {
        ende = GetEnd();
    }
    item->SetStartTime(start);
    item->SetEndTime(ende);
    // A window goes back as such: the calendar stores its start and end as the window's times.
    item->SetBusyStatus(ZeitfensterSichtbar() ? 1 : 0);
    // A name that matches no entry leaves the item with its former resource.
    if (tcfAngenommen(EDMitarbeiter) >= 0) item->SetResource(EDMitarbeiter->currentText());
    if (auto* db = dynamic_cast<TZPDBPlanItem*>(item)) {
        TDMTerminChangeBasis* dm = Modul();
        // Category and colour change together, so the calendar does not show an item in the colour
        // of another category. If the category is not found, both keep their old values.
        if (dm && !tcfLeer(KategorieID()) && dm->TAKategorie->Locate(QStringLiteral("ID"), KategorieID())) {
            db->SetKategorieID(KategorieID());
            db->SetColor(NamedValue(dm->TAKategorie, "FARBE").toInt());
        }
        db->SetPeriode(Periode());
        db->SetObjekt(EDObjekt->currentText().trimmed().isEmpty() ? QVariant()
                                                                  : EDObjekt->currentText().trimmed());
        db->SetBezeichnung(EDBezeichnung->currentText());
        db->SetText(EDText->toPlainText());
        // Name and address are taken from the labels, which ObjektChanged keeps in step with the
        // entered object number.
        db->SetName(LbName->text());
        db->SetAdresse(LbAdresse->text());
        db->SetParteiID(EDPartei->currentText().isEmpty() ? QVariant() : ParteiID());
        db->SetReminder(ReminderWert());
    } else {
        // Plain items have no field for the description here, so it becomes their title.
        item->SetTitle(EDBezeichnung->currentText());
    }
    // Items of a database source are saved together with the values of the marked tasks; any other
    // source gets the plain SaveItem.
    if (qobject_cast<TZPDBSource*>(item->Source()))
        item->SaveWithFields(FRGridEvidenzen && FRGridEvidenzen->HatMarkierung()
                                 ? FRGridEvidenzen->MarkierteWerte()
                                 : QStringList());
    else if (item->Source())
        item->Source()->SaveItem(item);
    // The key is read after saving, because the link to the offer and the order made by SaveTermin
    // refer to it.
    const QVariant id = item->Key();
    if (KategorieID().toInt() == Termintyp::Angebot && !EDObjekt->currentText().trimmed().isEmpty())
        if (TDMTerminChangeBasis* dm = Modul()) dm->LinkAngebot(id);
    return id;
}

// Ends the edit and discards what was written since BeginEdit. It does not close the window; the
// caller does that.
void TFOTerminChangeBasis::Abbrechen()
{
    if (TDMTerminChangeBasis* dm = Modul()) dm->EndEdit(true);
}

int TFOTerminChangeBasis::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    // The dialog can be shown again and again; the result of the previous run must not count as
    // the answer to this one.
    SetModalResult(0);
    return ShowAndWait();
}

void TFOTerminChangeBasis::FormClose(TCloseAction& Action)
{
    // Closed without OK or "Abbruch": what the window wrote goes.
    if (TDMTerminChangeBasis* dm = Modul())
        if (dm->SavepointGesetzt()) dm->EndEdit(true);
    TFOBasis::FormClose(Action);
}

void TFOTerminChangeBasis::SucheClick()
{
    // The search window is made on first use and kept, with this dialog as its owner.
    if (!m_suche) m_suche = TFOVater::CreateForm<TFOSuche>(this);
    if (m_suche->ShowModal() != mrOk || tcfLeer(m_suche->Result)) return;
    // The object found stays changeable, and SetObjekt loads its address, parties and details just
    // as if the number had been typed.
    SetObjekt(m_suche->Result, false);
}

// Sends F6, F7 and F8 as insert, edit and delete to the grid that is showing. With no grid
// visible, and for other keys, the base class handles the key.
void TFOTerminChangeBasis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // The stack has a current page even when it is hidden, so visibility is tested too; otherwise
    // the keys would change a grid the user cannot see.
    const bool evidenzen =
        FRGridEvidenzen && Grids->isVisible() && Grids->currentWidget() == FRGridEvidenzen->Frame();
    const bool leistungen = Grids->isVisible() && Grids->currentWidget() == FRGridLeistungen;
    if (Key == Qt::Key_F6 || Key == Qt::Key_F7 || Key == Qt::Key_F8) {
        if (evidenzen) {
            if (Key == Qt::Key_F6)
                FRGridEvidenzen->InsertRecord();
            else if (Key == Qt::Key_F7)
                FRGridEvidenzen->EditRecord();
            else
                FRGridEvidenzen->DeleteRecord();
            return;
        }
        if (leistungen) {
            if (Key == Qt::Key_F6)
                FRGridLeistungen->InsertRecord();
            else if (Key == Qt::Key_F7)
                FRGridLeistungen->EditRecord();
            else
                FRGridLeistungen->DeleteRecord();
            return;
        }
    }
    TFOBasis::FormKeyDown(Key, Shift);
}

void TFOTerminChangeBasis::SaveChanges()
{
    // The dialog shares its owner's transaction and edits inside the savepoint "CHTERMIN": a commit
    // now (F2, the windows' save key) would end that savepoint, and OK would then store the appointment
    // a second time after failing to release it. The edit is stored by OK and committed by the owner.
    if (TDMTerminChangeBasis* dm = Modul())
        if (dm->SavepointGesetzt()) return;
    TFOBasis::SaveChanges();
}

void TFOTerminChangeBasis::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    // The category is locked for an appointment of type Kehrung; a disabled box cannot take the
    // focus, so the employee box gets it.
    if (EDKategorie->isEnabled())
        EDKategorie->setFocus();
    else
        EDMitarbeiter->setFocus();
    GridZeigen();
}

// Fills the background with a gradient from the colour in m_farbe at the top to the normal window
// colour at the bottom.
void TFOTerminChangeBasis::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    QLinearGradient verlauf(0, 0, 0, height());
    verlauf.setColorAt(0, m_farbe);
    verlauf.setColorAt(1, palette().color(QPalette::Window));
    p.fillRect(rect(), verlauf);
    TFOBasis::paintEvent(event);
}

// ------------------------------------------------------------------------------------------------ Single

TFOTerminChangeSingle::TFOTerminChangeSingle(QWidget* owner)
    : TFOTerminChangeBasis(owner, QStringLiteral("FOTerminChangeSingle"))
{
    setWindowTitle(QStringLiteral("Termin anlegen / bearbeiten"));
}

// Starts a new appointment for a given object; SaveToDataSet will append it to this data set. The
// employee of the list's current record is proposed, so this must be called before the list moves
// elsewhere.
void TFOTerminChangeSingle::NewForObject(data::DataSet* DataSet, const QVariant& Objekt)
{
    Zuruecksetzen();
    m_dataSet = DataSet;
    m_neu = true;
    if (DataSet && DataSet->Active() && !DataSet->IsEmpty())
        LocateMitarbeiterCode(NamedValue(DataSet, "MITARBEITER"));
    SetObjekt(Objekt, true);
    // SetObjekt leaves the box open when the number is empty; here the object is fixed in either
    // case, and the search is hidden as well.
    EDObjekt->setEnabled(false);
    BtnSuchen->setVisible(false);
    if (TDMTerminChangeBasis* dm = Modul()) dm->BeginEdit();
}

// The base method empties the reminder, so the stored one can only be set after it has run.
void TFOTerminChangeSingle::LoadFromDataSet(data::DataSet* DataSet)
{
    TFOTerminChangeBasis::LoadFromDataSet(DataSet);
    // Editing from the list keeps the stored reminder instead of clearing it.
    EDErinnerung->setCurrentText(ReminderStufeFuer(NamedValue(DataSet, "REMINDER")));
}

// Makes both dialogs available to the window factory under their class names; it has to run before
// a window is requested by one of these names.
void RegisterTFOTerminChange()
{
    RegisterWindowClass(QStringLiteral("TFOTerminChange"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTerminChange>(owner);
    });
    RegisterWindowClass(QStringLiteral("TFOTerminChangeSingle"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTerminChangeSingle>(owner);
    });
}
