/*
 * Bills the working year in advance by letting the inherited invoice run work through the selected
 * objects once per period of the chosen mode. The page has four rows, of which a mode shows some;
 * ZeigeModus loads them from m_speicher and Merken copies them back. Merken therefore has to run
 * while m_modus still names the mode on screen. Restoring and saving the settings work on
 * m_speicher, whereas Abrechnen reads the widgets themselves. Which rows belong to a mode is laid
 * down in kGespeichert, laeufe and ZeileSichtbar, and the three must agree.
 */
#include "billing/wizards/WizardRechnungVorschreibung.h"

#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/GermanFormat.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The same option number as kOptionJahr in the inherited wizard, whose page check compares the
// invoice date's year with it; if the two differed, the default dates could bring up that warning.
constexpr int kOptionArbeitsjahr = 1;

// Where a mode keeps a row in the stored settings.
struct TGespeicherteZeile
{
    // Modus indexes m_speicher and Zeile, counted from 0, the rows inside it; the three strings
    // are keys in the form storage.
    int Modus;
    int Zeile;
    const char* Rechnung;
    const char* Faellig;
    const char* Kreis;
};
// Half-yearly invoices use indexes 1 and 3 and the yearly one index 3, which are rows 2 and 4 as
// ZeileSichtbar counts them. The modes share one storage path, so each key has to be different.
const TGespeicherteZeile kGespeichert[] = {
    {TWIZRechnungVorschreibung::Quartal, 0, "Rech1", "Faellig1", "RK1"},
    {TWIZRechnungVorschreibung::Quartal, 1, "Rech2", "Faellig2", "RK2"},
    {TWIZRechnungVorschreibung::Quartal, 2, "Rech3", "Faellig3", "RK3"},
    {TWIZRechnungVorschreibung::Quartal, 3, "Rech4", "Faellig4", "RK4"},
    {TWIZRechnungVorschreibung::Halbjahr, 1, "Halb1", "HalbFaellig1", "HJ1"},
    {TWIZRechnungVorschreibung::Halbjahr, 3, "Halb2", "HalbFaellig2", "HJ2"},
    {TWIZRechnungVorschreibung::Jahr, 3, "Jahr", "JahrFaellig", "JR"},
};
const char* const kCurrChecked = "CurrChecked";

// One run of a mode: the last month billed, the row whose dates and circle it takes, and whether the
// minimum amount holds (the last run of the year bills whatever is left).
struct TLauf
{
    int BisMonat;
    // Counted from 0, one less than the row number that ZeileSichtbar and ZeilenText take.
    int Zeile;
    bool MitMindest;
};
// The months ascend because, as the inherited page text explains, billing starts at an object's
// first month not yet billed: a run to month 12 placed first would leave nothing for the others.
// The lists are static, so the returned reference stays valid while Abrechnen loops over it.
const std::vector<TLauf>& laeufe(int Modus)
{
    static const std::vector<TLauf> quartal = {{3, 0, true}, {6, 1, true}, {9, 2, true}, {12, 3, false}};
    static const std::vector<TLauf> halbjahr = {{6, 1, true}, {12, 3, false}};
    static const std::vector<TLauf> jahr = {{12, 3, false}};
    return Modus == TWIZRechnungVorschreibung::Quartal    ? quartal
           : Modus == TWIZRechnungVorschreibung::Halbjahr ? halbjahr
                                                          : jahr;
}

// The rows at creation: the first day of the last month of each quarter, due at its end.
QDate vorgabeRechnung(int Zeile, int Jahr)
{
    // Zeile counts from 0: index 1 gives month 3 * 2 = 6, so 1 June.
    return QDate(Jahr, 3 * (Zeile + 1), 1);
}
QDate vorgabeFaellig(int Zeile, int Jahr)
{
    const QDate erster = vorgabeRechnung(Zeile, Jahr);
    // 1 June plus 30 - 1 days is 30 June; adding all 30 would land on 1 July.
    return erster.addDays(erster.daysInMonth() - 1);
}

// Falls back to the calendar year when the option is 0 or negative, since QDate knows no year 0
// and the default dates built from it would be invalid.
int vorschreibungsjahr()
{
    const int jahr = GetOptionInt(kOptionArbeitsjahr);
    return jahr > 0 ? jahr : QDate::currentDate().year();
}

// An edit and its up-down that show the same circle.
void kreisKoppeln(QObject* Kontext, TZPEdit* Edit, QSpinBox* UpDown)
{
    // Both directions write only on a difference, which ends the exchange of signals: the up-down
    // at 5 sets the text "5", which parses to 5 and changes nothing more.
    QObject::connect(UpDown, &QSpinBox::valueChanged, Kontext, [Edit](int k) {
        if (Edit->text() != QString::number(k)) Edit->setText(QString::number(k));
    });
    // Text that is no number leaves the up-down at its last value, and that value is the one
    // remembered and billed. A number outside the range is clamped: typing "100" passes through
    // 10, then the up-down stops at 99 and "99" is written back.
    QObject::connect(Edit, &QLineEdit::textChanged, Kontext, [Edit, UpDown] {
        bool ok = false;
        const int k = Edit->text().trimmed().toInt(&ok);
        if (ok && k != UpDown->value()) UpDown->setValue(k);
    });
}

// The text is set as well because setValue sends no signal when the value stays the same: an
// up-down already at 0 would leave a new edit empty.
void setzeKreis(TZPEdit* Edit, QSpinBox* UpDown, int Kreis)
{
    UpDown->setValue(Kreis);
    Edit->setText(QString::number(Kreis));
}

} // namespace

TWIZRechnungVorschreibung::TWIZRechnungVorschreibung(QWidget* owner, const QString& name)
    : TWIZRechnungErstellen(owner, name)
{
    setWindowTitle(QStringLiteral("Vorschreibungen erstellen"));
    // Needs the pages and controls built by the inherited constructor; the rows get their values
    // only in AfterConstruction.
    BaueSeite();
}

TWIZRechnungVorschreibung::~TWIZRechnungVorschreibung() = default;

// Takes the first row's controls out of the inherited grid, hides what remains there and inserts a
// new layout below it. The controls stay children of TSRech throughout, so only their place
// changes.
void TWIZRechnungVorschreibung::BaueSeite()
{
    auto* seite = qobject_cast<QVBoxLayout*>(TSRech->layout());
    QGridLayout* alt = seite ? seite->findChild<QGridLayout*>() : nullptr;

    // The inherited parameters that the periods decide are not offered.
    for (QWidget* w : {static_cast<QWidget*>(EDBisMon), static_cast<QWidget*>(UpDownBisMon),
                       static_cast<QWidget*>(CBNachAbrModus), static_cast<QWidget*>(CBNachholen)})
        w->hide();
    // These have to leave the old grid before the loop below hides every widget still in it, or
    // they would disappear too.
    const QList<QWidget*> reihe1 = {EDBuchDatum, EDFaelligkeit, EDKreis, UDKreis, EDMindest};
    for (QWidget* w : reihe1)
        if (alt) alt->removeWidget(w);
    if (alt)
        for (int i = 0; i < alt->count(); ++i)
            if (QWidget* w = alt->itemAt(i)->widget()) w->hide();
    // The headings and explanations have no members, so they are recognised by their wording; a
    // change to those texts in the inherited constructor has to be repeated here.
    for (QLabel* label : TSRech->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QString text = label->text();
        if (text == QStringLiteral("Abrechnungsparameter"))
            label->setText(QStringLiteral("Abrechnungsparameter Vorschreibungen"));
        // the explanations of the bis-month and the billing-mode box, which the page no longer offers
        else if (text.startsWith(QStringLiteral("Der Bis-Abrechnungsmonat")) ||
                 text.startsWith(QStringLiteral("Ist das Feld")) || text.startsWith(QStringLiteral("(z.B.")))
            label->hide();
    }

    auto* neu = new QVBoxLayout;
    auto* modi = new QHBoxLayout;
    CBNurModus = new QCheckBox(QStringLiteral("Ausschließlich folgende Rechnungen erstellen"), TSRech);
    CBNurModus->setObjectName(QStringLiteral("CBNurModus"));
    CBNurModus->setChecked(true);
    CBNurModus->setToolTip(QStringLiteral("Rechnet nur jene Objekte an, deren Abrechnungsmodus mit den hier "
                                          "getätigten Einstellungen übereinstimmt"));
    neu->addWidget(CBNurModus);
    m_modi = new QButtonGroup(this);
    const auto modus = [&](const char* objectName, const char* text, const char* hint, int id) {
        auto* rb = new QRadioButton(QString::fromUtf8(text), TSRech);
        rb->setObjectName(QString::fromLatin1(objectName));
        if (hint) rb->setToolTip(QString::fromUtf8(hint));
        // The button's id is its TModus value, so checkedId() can be used as a mode and button()
        // finds the button of a mode.
        m_modi->addButton(rb, id);
        modi->addWidget(rb);
        // clicked comes from the user only, so the setChecked call in ZeigeModus does not start
        // another change of mode.
        connect(rb, &QRadioButton::clicked, this, [this] { RBQuartalClick(); });
        return rb;
    };
    RBQuartal = modus("RBQuartal", "Quartal-", "Es werden 4 Rechnungen pro Kunden erstellt.", Quartal);
    RBHalbjahr =
        modus("RBHalbjahr", "Halbjahres-", "Es werden nur 2 Rechnungen pro Kunden erstellt.", Halbjahr);
    RBJahr = modus("RBJahr", "Jahresrechnungen", nullptr, Jahr);
    RBQuartal->setChecked(true);
    modi->addStretch(1);
    modi->setContentsMargins(20, 0, 0, 0);
    neu->addLayout(modi);

    auto* raster = new QGridLayout;
    const auto kopf = [&](const char* text, int spalte) {
        raster->addWidget(new QLabel(QString::fromUtf8(text), TSRech), 0, spalte);
    };
    kopf("Rechnungsdatum", 1);
    kopf("Fälligkeitsdatum", 2);
    kopf("Rechnungskreis", 3);
    // Suffixes of the object names: the first row keeps the inherited names, the others become for
    // example EDBuchDatum2 and UDKreis2, the names the stored properties refer to.
    const char* const namen[] = {"", "2", "3", "4"};
    for (int z = 0; z < 4; ++z) {
        TZeile& zeile = m_zeilen[size_t(z)];
        const QString nr = QString::fromLatin1(namen[z]);
        zeile.Text = new QLabel(TSRech);
        zeile.Text->setObjectName(QStringLiteral("LblZeile%1").arg(z + 1));
        // The inherited controls already have their coupling, range and arrow-only look from the
        // inherited constructor, so only the other three rows get them here.
        if (z == 0) {
            zeile.Rechnung = EDBuchDatum;
            zeile.Faellig = EDFaelligkeit;
            zeile.Kreis = EDKreis;
            zeile.UpDown = UDKreis;
        } else {
            zeile.Rechnung = new TZPDateEdit(TSRech);
            zeile.Rechnung->setObjectName(QStringLiteral("EDBuchDatum") + nr);
            zeile.Faellig = new TZPDateEdit(TSRech);
            zeile.Faellig->setObjectName(QStringLiteral("EDFaelligkeit") + nr);
            zeile.Kreis = new TZPEdit(TSRech);
            zeile.Kreis->setObjectName(QStringLiteral("EDKreis") + nr);
            zeile.UpDown = new QSpinBox(TSRech);
            zeile.UpDown->setObjectName(QStringLiteral("UDKreis") + nr);
            zeile.UpDown->setRange(0, 99);
            kreisKoppeln(this, zeile.Kreis, zeile.UpDown);
        }
        zeile.Kreis->setMaximumWidth(60);
        if (z > 0) NurPfeile(zeile.UpDown);
        auto* kreis = new QHBoxLayout;
        kreis->setSpacing(0);
        kreis->addWidget(zeile.Kreis);
        kreis->addWidget(zeile.UpDown);
        raster->addWidget(zeile.Text, z + 1, 0);
        raster->addWidget(zeile.Rechnung, z + 1, 1);
        raster->addWidget(zeile.Faellig, z + 1, 2);
        raster->addLayout(kreis, z + 1, 3);
    }
    // These two rows appear only among the quarters, so their captions are fixed; ZeigeModus
    // changes those of the other two.
    m_zeilen[0].Text->setText(QStringLiteral("1. Quartal"));
    m_zeilen[2].Text->setText(QStringLiteral("3. Quartal"));
    EDBuchDatum2 = m_zeilen[1].Rechnung;
    EDBuchDatum3 = m_zeilen[2].Rechnung;
    EDBuchDatum4 = m_zeilen[3].Rechnung;
    EDFaelligkeit2 = m_zeilen[1].Faellig;
    EDFaelligkeit3 = m_zeilen[2].Faellig;
    EDFaelligkeit4 = m_zeilen[3].Faellig;
    EDKreis2 = m_zeilen[1].Kreis;
    EDKreis3 = m_zeilen[2].Kreis;
    EDKreis4 = m_zeilen[3].Kreis;
    UDKreis2 = m_zeilen[1].UpDown;
    UDKreis3 = m_zeilen[2].UpDown;
    UDKreis4 = m_zeilen[3].UpDown;
    // The headings fill grid row 0 and the periods rows 1 to 4, so rowCount() gives 5, the next
    // free row.
    const int mindest = raster->rowCount();
    raster->addWidget(new QLabel(QStringLiteral("Mindestbetrag: "), TSRech), mindest, 0);
    raster->addWidget(EDMindest, mindest, 1);
    raster->setColumnStretch(4, 1);
    neu->addLayout(raster);
    if (seite) seite->insertLayout(alt ? seite->indexOf(alt) + 1 : seite->count(), neu);

    LblNurModus = new QLabel(TSListe);
    LblNurModus->setObjectName(QStringLiteral("LblNurModus"));
    LblNurModus->setWordWrap(true);
    LblNurModus->setStyleSheet(QStringLiteral("color: red"));
    LblNurModus->hide();
    if (auto* liste = qobject_cast<QBoxLayout*>(TSListe->layout())) liste->insertWidget(1, LblNurModus);
}

void TWIZRechnungVorschreibung::PMPageEnter(QWidget* Page)
{
    TWIZRechnungErstellen::PMPageEnter(Page);
    if (Page != TSListe) return;
    // An empty list says why when the billing mode chose the properties: a half-yearly property is not
    // among the quarterly invoices.
    TWindowModule* modul = GetDataModule();
    data::DataSet* objekte = modul ? modul->GetMainDataSet() : nullptr;
    const bool leer = !objekte || !objekte->Active() || objekte->IsEmpty();
    // In the order of TModus, as m_modus is the index.
    static const char* const modi[] = {"3 Monate (Quartal)", "6 Monate (Halbjahr)", "12 Monate (Jahr)"};
    LblNurModus->setText(
        QStringLiteral("Keine Objekte mit dem Abrechnungsmodus %1 ausgewählt. Objekte mit anderem "
                       "Abrechnungsmodus werden nur angerechnet, wenn \"Ausschließlich folgende Rechnungen "
                       "erstellen\" nicht angehakt ist.")
            .arg(QString::fromUtf8(modi[m_modus])));
    // With the box unticked BuildFilter adds no condition on the billing mode, so an empty list
    // then has another cause and the text stays hidden.
    LblNurModus->setVisible(leer && CBNurModus->isChecked());
}

void TWIZRechnungVorschreibung::AfterConstruction()
{
    TWIZRechnungErstellen::AfterConstruction();
    const int jahr = vorschreibungsjahr();
    TModusSpeicher vorgabe;
    for (int z = 0; z < 4; ++z)
        vorgabe[size_t(z)] = {vorgabeRechnung(z, jahr), vorgabeFaellig(z, jahr), z + 1};
    // All three modes start from the same four rows. The half-yearly mode, for example, shows 1
    // June with circle 2 and 1 December with circle 4. Showing them replaces the date, due date
    // and circle that the inherited AfterConstruction put into the first row.
    m_speicher.fill(vorgabe);
    m_modus = Quartal;
    ZeigeModus(Quartal);

    TZPFormStorage* speicher = FormStorage();
    speicher->SetAppStoragePath(QStringLiteral("WIZRechnungVorschreibung"));
    for (const TGespeicherteZeile& g : kGespeichert) {
        const TPeriode& p = m_speicher[size_t(g.Modus)][size_t(g.Zeile)];
        speicher->AddStoredValue(QString::fromLatin1(g.Rechnung), data::DateToStr(p.Rechnung));
        speicher->AddStoredValue(QString::fromLatin1(g.Faellig), data::DateToStr(p.Faellig));
        speicher->AddStoredValue(QString::fromLatin1(g.Kreis), p.Kreis);
    }
    speicher->AddStoredValue(QString::fromLatin1(kCurrChecked), int(Quartal));
    // Object names from the constructors joined with the Qt property; renaming an up-down needs
    // the same change here.
    speicher->SetStoredProps({QStringLiteral("UDKreis.value"), QStringLiteral("UDKreis2.value"),
                              QStringLiteral("UDKreis3.value"), QStringLiteral("UDKreis4.value")});
    speicher->BeforeSavePlacement = [this] { FormStorageSavePlacement(); };
}

// Quarters show rows 1 to 4, half-years 2 and 4, the year only 4. The answer depends on m_modus,
// so ZeigeModus sets that first.
bool TWIZRechnungVorschreibung::ZeileSichtbar(int Zeile) const
{
    switch (Zeile) {
    case 1:
    case 3:
        return m_modus == Quartal;
    case 2:
        return m_modus != Jahr;
    case 4:
        return true;
    default:
        return false;
    }
}

QString TWIZRechnungVorschreibung::ZeilenText(int Zeile) const
{
    if (Zeile < 1 || Zeile > 4) return {};
    return m_zeilen[size_t(Zeile - 1)].Text->text();
}

// Hidden rows are passed over because their widgets still hold what another mode last put there.
void TWIZRechnungVorschreibung::Merken()
{
    TModusSpeicher& speicher = m_speicher[size_t(m_modus)];
    for (int z = 0; z < 4; ++z) {
        if (!ZeileSichtbar(z + 1)) continue;
        const TZeile& zeile = m_zeilen[size_t(z)];
        speicher[size_t(z)] = {zeile.Rechnung->Date(), zeile.Faellig->Date(), zeile.UpDown->value()};
    }
}

// Modus indexes the captions and memories unchecked, so callers must pass 0 to 2.
void TWIZRechnungVorschreibung::ZeigeModus(int Modus)
{
    m_modus = Modus;
    static const char* const texte[3][2] = {
        {"2. Quartal", "4. Quartal"}, {"1. Halbjahr", "2. Halbjahr"}, {"", "Jahresrechn."}};
    m_zeilen[1].Text->setText(QString::fromUtf8(texte[Modus][0]));
    m_zeilen[3].Text->setText(QString::fromUtf8(texte[Modus][1]));
    const TModusSpeicher& speicher = m_speicher[size_t(Modus)];
    for (int z = 0; z < 4; ++z) {
        const TZeile& zeile = m_zeilen[size_t(z)];
        const bool sichtbar = ZeileSichtbar(z + 1);
        for (QWidget* w : {static_cast<QWidget*>(zeile.Text), static_cast<QWidget*>(zeile.Rechnung),
                           static_cast<QWidget*>(zeile.Faellig), static_cast<QWidget*>(zeile.Kreis),
                           static_cast<QWidget*>(zeile.UpDown)})
            w->setVisible(sichtbar);
        if (!sichtbar) continue;
        const TPeriode& p = speicher[size_t(z)];
        // The due date comes second: a change reported by EDBuchDatum runs EDBuchDatumExit, which
        // computes a due date of its own and would otherwise replace the remembered one.
        zeile.Rechnung->SetDate(p.Rechnung);
        zeile.Faellig->SetDate(p.Faellig);
        setzeKreis(zeile.Kreis, zeile.UpDown, p.Kreis);
    }
    // Needed when the mode is set by the program, as after restoring; after a click the button is
    // already checked.
    if (QAbstractButton* rb = m_modi->button(Modus); rb && !rb->isChecked()) rb->setChecked(true);
}

void TWIZRechnungVorschreibung::RBQuartalClick()
{
    // The button has already switched while m_modus still holds the old mode, which is what Merken
    // needs. Clicking the mode already shown stores its rows and loads the same values again.
    const int gewaehlt = m_modi->checkedId();
    if (gewaehlt < Quartal || gewaehlt > Jahr) return;
    Merken();
    ZeigeModus(gewaehlt);
}

void TWIZRechnungVorschreibung::PMCheckNextPage(QWidget* Page, bool& Accept)
{
    TWIZRechnungErstellen::PMCheckNextPage(Page, Accept);
    if (Page == TSRech) Merken();
}

void TWIZRechnungVorschreibung::BuildFilter()
{
    TWIZRechnungErstellen::BuildFilter();
    if (!CBNurModus->isChecked()) return;
    static const char* const modi[] = {"3", "6", "12"};
    // The database holds the billing mode as a number of months, so the half-yearly mode looks for
    // 6.
    FLTMaster->SetEqualCondition(QStringLiteral("O.Modus"), QString::fromLatin1(modi[m_modus]));
}

void TWIZRechnungVorschreibung::BtnErstellenClick()
{
    if (Abrechnung()) {
        TWIZRechnungErstellen::BtnErstellenClick();
        return;
    }
    // Another module bills nothing: the result page shows zeros.
    TWIZObjekteAuswahl::BtnErstellenClick();
    // The inherited handler returns before its result page when Abrechnung() is null, so the page
    // is opened from here.
    ZeigeErgebnis(TRechnungslaufSummen{}, 0);
}

void TWIZRechnungVorschreibung::BtnAbbruchClick()
{
    // A stop ends the periods still to come as well.
    m_abgebrochen = true;
    // Abrechnen looks at the flag only between two periods, so the current CreateRechnungen call
    // has to return before it takes effect.
    TWIZRechnungErstellen::BtnAbbruchClick();
}

void TWIZRechnungVorschreibung::Abrechnen(TDMFRObjektAbrechnung& Modul, TRechnungslaufSummen& Summen)
{
    // Without the reset, a stop in an earlier run would end this one before its first period.
    m_abgebrochen = false;
    Summen = {};
    // The list's progress hook repaints the window for every object, which over four runs of the same list
    // takes longer than the billing: the bar follows at most ten times a second, and at each run's start.
    data::DataSet* liste = Modul.TAMaster;
    const data::DataSet::NotifyEvent fortschritt = liste->AfterScroll;
    // Puts the hook back however the method is left, also by an exception. It is destroyed before
    // the guard in the calling BtnErstellenClick, which then restores the hook from before the
    // run.
    struct Zurueck
    {
        data::DataSet* Liste;
        data::DataSet::NotifyEvent Hook;
        ~Zurueck() { Liste->AfterScroll = Hook; }
    } zurueck{liste, fortschritt};
    if (fortschritt) {
        QElapsedTimer gezeigt;
        gezeigt.start();
        // The hook being wrapped calls its own predecessor for each object before it limits
        // itself, so the limit has to sit in front of it. The timer is captured by value and
        // restarted, hence mutable.
        liste->AfterScroll = [fortschritt, gezeigt](data::DataSet& ds) mutable {
            if (ds.RecNo() > 1 && gezeigt.elapsed() < 100) return;
            gezeigt.restart();
            fortschritt(ds);
        };
    }
    const Currency mindest = Currency::fromDouble(EDMindest->Value());
    bool erster = true;
    for (const TLauf& lauf : laeufe(m_modus)) {
        if (m_abgebrochen) break;
        // From the second period on, the list goes back to its first object, so that each period
        // covers the whole selection.
        if (!erster && Modul.TAMaster->Active()) Modul.TAMaster->First();
        erster = false;
        // The third quarterly run, for example, bills up to month 9 with the dates and circle of
        // row index 2 and the minimum amount; the fourth passes an empty amount instead.
        const TZeile& zeile = m_zeilen[size_t(lauf.Zeile)];
        TRechnungslaufSummen periode;
        // The billing mode of each object is respected, catch-up billing is never asked for.
        Modul.CreateRechnungen(lauf.BisMonat, true, zeile.UpDown->value(), periode, false,
                               lauf.MitMindest ? mindest : Currency(), zeile.Faellig->Date().startOfDay(),
                               zeile.Rechnung->Date().startOfDay());
        // Sums are added but the objects are not: 200 objects over four quarters are reported as
        // 200, not 800.
        Summen.Erstellt += periode.Erstellt;
        Summen.Korrigiert += periode.Korrigiert;
        Summen.Leistungen += periode.Leistungen;
        Summen.Umsatz += periode.Umsatz;
        // every run walks the same objects
        Summen.Objekte = periode.Objekte;
    }
}

QDate TWIZRechnungVorschreibung::DatumImJahr(const QString& Text, const QDate& Zeile, int Jahr)
{
    QDate gelesen;
    if (!data::TryStrToDate(Text, &gelesen)) gelesen = Zeile.isValid() ? Zeile : QDate(Jahr, 1, 1);
    // Only the year is exchanged: 30 June 2023 becomes 30 June 2025 when Jahr is 2025. 29 February
    // 2024 gives an invalid date for 2025 and falls back to day 28, the length of that February.
    const QDate datum(Jahr, gelesen.month(), gelesen.day());
    // 29 February of a leap year, restored into a year without it
    return datum.isValid() ? datum
                           : QDate(Jahr, gelesen.month(), QDate(Jahr, gelesen.month(), 1).daysInMonth());
}

void TWIZRechnungVorschreibung::FormStorageAfterRestorePlacement()
{
    TWIZRechnungErstellen::FormStorageAfterRestorePlacement();
    // Comes after the inherited restore, so the first row ends up with the remembered values
    // whatever that restore put there.
    FormStorageRestorePlacement();
}

void TWIZRechnungVorschreibung::FormStorageRestorePlacement()
{
    const TZPFormStorage* speicher = FormStorage();
    const int jahr = vorschreibungsjahr();
    for (const TGespeicherteZeile& g : kGespeichert) {
        TPeriode& p = m_speicher[size_t(g.Modus)][size_t(g.Zeile)];
        const TZeile& zeile = m_zeilen[size_t(g.Zeile)];
        // The fallback date is the one now in the row's widget. The loop changes only the
        // memories, so the rows keep their values until ZeigeModus loads them at the end.
        p.Rechnung = DatumImJahr(speicher->StoredValue(QString::fromLatin1(g.Rechnung)).toString(),
                                 zeile.Rechnung->Date(), jahr);
        p.Faellig = DatumImJahr(speicher->StoredValue(QString::fromLatin1(g.Faellig)).toString(),
                                zeile.Faellig->Date(), jahr);
        bool ok = false;
        const int kreis = speicher->StoredValue(QString::fromLatin1(g.Kreis)).toString().trimmed().toInt(&ok);
        // a circle that is none keeps the one the mode had
        if (ok && kreis >= 0 && kreis <= 99) p.Kreis = kreis;
    }
    // The radio buttons are not stored: the wizard opens on the quarters, whatever mode was shown last.
    ZeigeModus(Quartal);
}

void TWIZRechnungVorschreibung::FormStorageSavePlacement()
{
    TZPFormStorage* speicher = FormStorage();
    // Every mode's memory is filled from AfterConstruction on, so all entries can be written
    // whichever mode is shown.
    for (const TGespeicherteZeile& g : kGespeichert) {
        const TPeriode& p = m_speicher[size_t(g.Modus)][size_t(g.Zeile)];
        speicher->SetStoredValue(QString::fromLatin1(g.Rechnung), data::DateToStr(p.Rechnung));
        speicher->SetStoredValue(QString::fromLatin1(g.Faellig), data::DateToStr(p.Faellig));
        speicher->SetStoredValue(QString::fromLatin1(g.Kreis), p.Kreis);
    }
    speicher->SetStoredValue(QString::fromLatin1(kCurrChecked), m_modus);
}

void RegisterRechnungVorschreibungWindow()
{
    RegisterWindowClass(QStringLiteral("TWIZRechnungVorschreibung"), [](QWidget*) -> QWidget* {
        return TFOVater::CreateForm<TWIZRechnungVorschreibung>();
    });
}
