#include "planning/employeecalendar/FormArbeitseinteilung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/planners/ZPCalendar.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "planning/employeecalendar/DatenArbeitseinteilung.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/UpDown.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString fa(const char* text)
{
    return QString::fromUtf8(text);
}

QLabel* beschriftung(const char* Name, const char* Text, QWidget* Parent)
{
    auto* l = new QLabel(fa(Text), Parent);
    if (Name) l->setObjectName(QString::fromLatin1(Name));
    return l;
}

// "00:00" to "20:00" in half hours, then the evening hours.
QStringList uhrzeiten()
{
    QStringList zeiten;
    for (int m = 0; m <= 20 * 60; m += 30)
        zeiten << QTime(m / 60, m % 60).toString(QStringLiteral("hh:mm"));
    zeiten << QStringLiteral("21:00") << QStringLiteral("22:00") << QStringLiteral("23:00");
    return zeiten;
}

// Watches the day edit's leaving.
class VerlassenFilter : public QObject
{
public:
    VerlassenFilter(QObject* Parent, std::function<void()> Handler)
        : QObject(Parent), m_handler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

const QString TFOArbeitseinteilung::kKeinTag = fa("Es wurde noch kein Tag zur Einteilung ausgewählt.");

TFOArbeitseinteilung::TFOArbeitseinteilung(QWidget* owner, const QString& name)
    : TFOBasisLoadDetailObjekte(owner, name)
{
    setWindowTitle(fa("Einteilung von Sonderarbeiten"));
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr)
        grid->SetLayoutSection(fa("Ruvexa\\EinteilungSonderarbeiten"));
    BtnVerweigert->hide();
    SBOptionen->hide();
    BtnOK->setText(fa("Einteilen"));
    BtnOK->setToolTip(fa("Arbeit einteilen (Taste \"Enter\")"));
    BtnCancel->setText(fa("Nicht Einteilen"));
    BtnCancel->setToolTip(fa("Arbeit nicht einteilen (Taste \"-\", Minus)"));
    SetEinteilungFilter();
    CBFilter->setToolTip(fa("Filterung der Objektliste (unerwünschte Objekte wegblenden)"));

    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(fa("SREingabe"));
    SRTermintyp = new TZPDataSource(this);
    SRTermintyp->setObjectName(fa("SRTermintyp"));

    // The work panel beside the object list.
    auto* work = new QFrame(this);
    work->setObjectName(fa("PAWork"));
    auto* spalte = new QVBoxLayout(work);
    spalte->setContentsMargins(2, 2, 2, 2);
    LblDatum = beschriftung("LblDatum", "Aktuelles Plandatum", work);
    QFont fett = LblDatum->font();
    fett.setBold(true);
    LblDatum->setFont(fett);
    spalte->addWidget(LblDatum);

    auto* eingabe = new QGridLayout;
    EDBezeichnung = new TZPLookupEdit(work);
    EDBezeichnung->setObjectName(fa("EDBezeichnung"));
    EDBezeichnung->setToolTip(fa("Bezeichnung der Tätigkeit"));
    EDBezeichnung->SetLookupField(fa("WERT"));
    EDBezeichnung->SetLookupSource(SREingabe);
    EDBezeichnung->SetColorOnNew(QColor(Qt::cyan));
    CBBezeichnung = new QCheckBox(work);
    CBBezeichnung->setObjectName(fa("CBBezeichnung"));
    CBBezeichnung->setToolTip(fa("Es werden nur Sonderarbeiten mit dieser Bezeichnung angezeigt"));
    CBBezeichnung->setChecked(true);
    EDTermintyp = new TZPLookupEdit(work);
    EDTermintyp->setObjectName(fa("EDTermintyp"));
    EDTermintyp->SetLookupField(fa("KATEGORIE"));
    EDTermintyp->SetLookupSource(SRTermintyp);
    EDTermintyp->SetColorOnNew(QColor(Qt::red));
    CBTermintyp = new QCheckBox(work);
    CBTermintyp->setObjectName(fa("CBTermintyp"));
    CBTermintyp->setToolTip(fa("Es werden nur Sonderarbeiten dieser Kategorie angezeigt"));
    CBTermintyp->setChecked(true);
    EDUhrzeit = new QComboBox(work);
    EDUhrzeit->setObjectName(fa("EDUhrzeit"));
    EDUhrzeit->setEditable(true);
    EDUhrzeit->addItems(uhrzeiten());
    EDUhrzeit->setCurrentText(fa("08:00"));
    EDUhrzeit->setToolTip(fa("Geplante Uhrzeit der Sonderarbeit"));
    EDDauer = new QLineEdit(fa("10"), work);
    EDDauer->setObjectName(fa("EDDauer"));
    EDDauer->setValidator(new QIntValidator(0, 999, EDDauer));
    EDDauer->setToolTip(fa("Ungefähre Dauer der Arbeit in Minuten"));
    EDDauer->setMaximumWidth(50);
    UDDauer = new TUpDown(work);
    UDDauer->setObjectName(fa("UDDauer"));
    UDDauer->SetRange(0, 999);
    UDDauer->SetAssociate(EDDauer);
    UDDauer->SetPosition(10);
    EDPeriode = new QLineEdit(fa("0"), work);
    EDPeriode->setObjectName(fa("EDPeriode"));
    EDPeriode->setValidator(new QIntValidator(0, 9999, EDPeriode));
    EDPeriode->setToolTip(fa("Sonderarbeit wird periodisch alle xxx Monate durchgeführt"));
    EDPeriode->setMaximumWidth(50);
    EDText = new QPlainTextEdit(work);
    EDText->setObjectName(fa("EDText"));
    EDText->setToolTip(fa("Freier Text für die Sonderarbeit"));
    EDText->setFixedHeight(44);
    eingabe->addWidget(beschriftung(nullptr, "Bezeichn.:", work), 0, 0);
    eingabe->addWidget(EDBezeichnung, 0, 1, 1, 5);
    eingabe->addWidget(CBBezeichnung, 0, 6);
    eingabe->addWidget(beschriftung(nullptr, "Termintyp:", work), 1, 0);
    eingabe->addWidget(EDTermintyp, 1, 1, 1, 5);
    eingabe->addWidget(CBTermintyp, 1, 6);
    eingabe->addWidget(beschriftung(nullptr, "Uhrzeit:", work), 2, 0);
    auto* zeitZeile = new QHBoxLayout;
    EDUhrzeit->setMaximumWidth(90);
    zeitZeile->addWidget(EDUhrzeit);
    zeitZeile->addSpacing(12);
    zeitZeile->addWidget(beschriftung(nullptr, "Dauer:", work));
    zeitZeile->addWidget(EDDauer);
    zeitZeile->addWidget(UDDauer);
    zeitZeile->addSpacing(12);
    QLabel* periode = beschriftung(nullptr, "Periode:", work);
    periode->setToolTip(fa("Periode in Monaten"));
    zeitZeile->addWidget(periode);
    zeitZeile->addWidget(EDPeriode);
    zeitZeile->addStretch(1);
    eingabe->addLayout(zeitZeile, 2, 1, 1, 5);
    eingabe->addWidget(beschriftung(nullptr, "Text:", work), 3, 0, Qt::AlignTop);
    eingabe->addWidget(EDText, 3, 1, 1, 6);
    eingabe->setColumnStretch(1, 1);
    spalte->addLayout(eingabe);

    Kalender = new TZPCalendar(work);
    Kalender->setObjectName(fa("Kalender"));
    Kalender->setToolTip(fa("Auswahl des Datums für die Sondearbeit"));
    Kalender->setMinimumHeight(150);
    spalte->addWidget(Kalender, 2);
    LBListe = new QListWidget(work);
    LBListe->setObjectName(fa("LBListe"));
    LBListe->setToolTip(fa("Bereits geplante Arbeiten für den selektierten Tag und Mitarbeiter"));
    LBListe->setMinimumHeight(60);
    spalte->addWidget(LBListe, 1);
    GridArbeit = new TZPDBGrid(work);
    GridArbeit->setObjectName(fa("GridArbeit"));
    GridArbeit->SetDataSource(SRSonderarbeit);
    GridArbeit->SetLayoutSection(fa("Ruvexa\\EinteilungSonderarbeiten\\Sonderarbeiten"));
    GridArbeit->SetMultiSelect(false);
    GridArbeit->setMinimumHeight(90);
    spalte->addWidget(GridArbeit, 2);
    GridArbeit->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        GridArbeitPaintColumnCell(column, background, font);
    };
    if (auto* hintergrund = findChild<QFrame*>(fa("PAHntgrnd")))
        if (auto* back = qobject_cast<QHBoxLayout*>(hintergrund->layout())) back->addWidget(work, 2);
    if (auto* left = findChild<QFrame*>(fa("PALeft"))) left->setMinimumWidth(480);

    // The stored choices of the last window.
    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    for (const char* wert : {"EDBezeichnung.Text", "EDUhrzeit.Text", "UDDauer.Position", "EDPeriode.Text",
                             "GridArbeit.Height", "EDTermintyp.Text"})
        storage->AddStoredValue(QString::fromLatin1(wert), QVariant());
    storage->BeforeSavePlacement = [this] { saveStoredValues(); };

    Kalender->SetYear(arbeitsjahr());
    Kalender->OnFocusDay = [this](int Month, int Day) { KalenderFocusDay(Month, Day); };
    EDTermintyp->OnChange = [this](QObject*) { EDTermintypChange(); };
    EDBezeichnung->OnChange = [this](QObject*) { EDBezeichnungChange(); };
    connect(CBTermintyp, &QCheckBox::toggled, this, [this] { CBTermintypClick(); });
    connect(CBBezeichnung, &QCheckBox::toggled, this, [this] { CBTermintypClick(); });
    connect(EDPeriode, &QLineEdit::textChanged, this, [this] { EDPeriodeChange(); });
    connect(SRSonderarbeit, &data::DataSource::dataChanged, this, [this] { SRSonderarbeitDataChange(); });
    EDDatum()->OnChangeDate = [this](QObject*) { EDDatumChange(); };
    EDDatum()->installEventFilter(new VerlassenFilter(this, [this] { EDDatumExit(); }));

    m_modul = ::CreateDataModule<TDMArbeitsEinteilung>(this);
    SetDataModule(m_modul);
    SetPlandatum(QDate());
    if (auto* serienbrief = dynamic_cast<TFRGridSerienbrief*>(FRGrid() ? FRGrid()->FrameWidget() : nullptr))
        serienbrief->LoadScript(101);
}

TFOArbeitseinteilung::~TFOArbeitseinteilung()
{
    GridArbeit->OnPaintColumnCell = nullptr;
    SetDataModule(nullptr);
    delete m_modul;
    m_modul = nullptr;
}

TDMArbeitsEinteilung* TFOArbeitseinteilung::GetEinteilungModule() const
{
    return qobject_cast<TDMArbeitsEinteilung*>(GetDataModule());
}

int TFOArbeitseinteilung::arbeitsjahr() const
{
    const int jahr = GetOptionInt(1);
    return jahr > 0 ? jahr : Heute().year();
}

QList<QPair<QString, QString>> TFOArbeitseinteilung::ObjektColumns() const
{
    QList<QPair<QString, QString>> spalten = TFOBasisLoadDetailObjekte::ObjektColumns();
    spalten << qMakePair(fa("TERMIN"), fa("Datum")) << qMakePair(fa("StrZeit"), fa("Uhrzeit"));
    return spalten;
}

void TFOArbeitseinteilung::DataModuleChanged()
{
    TFOBasisLoadDetailObjekte::DataModuleChanged();
    TDMArbeitsEinteilung* dm = GetEinteilungModule();
    if (!dm) return;
    SREingabe->SetDataSet(dm->TAEingabe);
    SRTermintyp->SetDataSet(dm->TAKategorie);
    GridArbeit->SetColumns(ListColumns({{fa("OK"), fa("OK")},
                                        {fa("Tag"), fa("Tag")},
                                        {fa("Uhrzeit"), fa("Uhrzeit")},
                                        {fa("BEZEICHNUNG"), fa("Bezeichnung")},
                                        {fa("MITARBEITER"), fa("Ges")},
                                        {fa("DURCHGEFUEHRT"), fa("Durchgefuehrt")},
                                        {fa("DATUMDURCHFUEHRUNG"), fa("DatumDurchf")},
                                        {fa("STATUS"), fa("Status")},
                                        {fa("KESSELNR"), fa("KesselNr")},
                                        {fa("BRENNSTOFF"), fa("Brst.")},
                                        {fa("KESSELNAME"), fa("Bez.")}},
                                       dm->MAEvidenz));
    GridArbeit->SetEditable(true);
}

void TFOArbeitseinteilung::RefreshData()
{
    TFOBasisLoadDetailObjekte::RefreshData();
    if (m_refreshed) return;
    m_refreshed = true;
    if (Kalender->Year() == Heute().year()) Kalender->SetSelectedDate(Heute());
}

void TFOArbeitseinteilung::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisLoadDetailObjekte::OptionChanged(Number, Value);
    if (Number == 1 && Value.toInt() > 0) Kalender->SetYear(Value.toInt());
}

void TFOArbeitseinteilung::MitarbeiterChanged()
{
    TFOBasisLoadDetailObjekte::MitarbeiterChanged();
    TDMArbeitsEinteilung* dm = GetEinteilungModule();
    if (!dm || !dm->TAMitarbeiter->Active()) return;
    // The employee's own year: the days the calendar marks are that employee's.
    QByteArray daten;
    if (dm->TAMitarbeiter->Locate(fa("BEZEICHNUNG"), dm->Mitarbeiter))
        daten = NamedValue(dm->TAMitarbeiter, "DATEN").toByteArray();
    const int jahr = Kalender->Year();
    if (daten.isEmpty()) {
        Kalender->Clear();
        Kalender->SetYear(jahr);
        return;
    }
    QBuffer puffer(&daten);
    puffer.open(QIODevice::ReadOnly);
    Kalender->LoadFromStream(puffer);
}

void TFOArbeitseinteilung::SetPlandatum(const QDate& Tag)
{
    if (!Tag.isValid()) {
        m_planTag = QDate();
        LblDatum->setText(fa("Kein Tag ausgewählt"));
        return;
    }
    if (Tag < Heute()) {
        LblDatum->setText(fa("Tag liegt in der Vergangenheit"));
        return;
    }
    m_planTag = Tag;
    LblDatum->setText(QLocale(QLocale::German, QLocale::Austria).toString(Tag, fa("dddd, dd.MM.yyyy")));
    QStringList zeilen;
    if (TDMArbeitsEinteilung* dm = GetEinteilungModule()) dm->LoadTagesTermine(zeilen, Tag);
    LBListe->clear();
    LBListe->addItems(zeilen);
}

void TFOArbeitseinteilung::KalenderFocusDay(int Month, int Day)
{
    const QDate tag(Kalender->Year(), Month, Day);
    SetPlandatum(tag);
    EDDatum()->SetDate(tag);
}

void TFOArbeitseinteilung::EDDatumChange()
{
    TFOBasisLoadDetailObjekte::EDDatumChange();
    SetPlandatum(EDDatum()->Date());
}

void TFOArbeitseinteilung::EDDatumExit()
{
    EDDatumChange();
    const QDate tag = EDDatum()->Date();
    if (tag.isValid() && tag.year() != Kalender->Year()) Kalender->SetYear(tag.year());
}

void TFOArbeitseinteilung::EDTermintypChange()
{
    TDMArbeitsEinteilung* dm = GetEinteilungModule();
    if (!dm) return;
    if (!dm->TAKategorie->Active() && dm->TAKategorie->Transaction()) dm->TAKategorie->Open();
    const QString text = EDTermintyp->Text();
    const bool gefunden =
        !text.isEmpty() && dm->TAKategorie->Active() && dm->TAKategorie->Locate(fa("KATEGORIE"), text);
    EDTermintyp->SetColor(gefunden || text.isEmpty() ? QColor(Qt::white) : QColor(Qt::red));
    dm->SetEinteilTyp(gefunden ? NamedValue(dm->TAKategorie, "ID").toInt() : 0);
}

void TFOArbeitseinteilung::EDBezeichnungChange()
{
    TDMArbeitsEinteilung* dm = GetEinteilungModule();
    if (!dm) return;
    const QString text = EDBezeichnung->Text();
    if (!dm->TAEingabe->Active() && dm->TAEingabe->Transaction()) dm->TAEingabe->Open();
    const bool gefunden =
        text.isEmpty() || (dm->TAEingabe->Active() && dm->TAEingabe->Locate(fa("WERT"), text));
    EDBezeichnung->SetColor(gefunden ? QColor(Qt::white) : QColor(Qt::cyan));
    dm->SetEinteilBezeichnung(text);
}

void TFOArbeitseinteilung::CBTermintypClick()
{
    if (TDMArbeitsEinteilung* dm = GetEinteilungModule())
        dm->SetAufgabenFilter((CBTermintyp->isChecked() ? TDMArbeitsEinteilung::kNurTermintyp : 0) |
                              (CBBezeichnung->isChecked() ? TDMArbeitsEinteilung::kNurBezeichnung : 0));
}

void TFOArbeitseinteilung::EDPeriodeChange()
{
    if (TDMArbeitsEinteilung* dm = GetEinteilungModule()) dm->Periode = EDPeriode->text().toInt();
}

QTime TFOArbeitseinteilung::Uhrzeit() const
{
    const QTime zeit = QTime::fromString(EDUhrzeit->currentText().trimmed(), fa("hh:mm"));
    return zeit.isValid() ? zeit : QTime(0, 0);
}

void TFOArbeitseinteilung::CheckEingabe(int Kind)
{
    TDMArbeitsEinteilung* dm = GetEinteilungModule();
    if (!dm) return;
    if (Kind == 2) {
        dm->Austragen();
        return;
    }
    if (Kind != 1) return;
    if (!m_planTag.isValid() || m_planTag < Heute()) {
        ShowMessageDlg(kKeinTag, TMsgDlgType::Error, mbOK);
        RunAbbrechen = true;
        return;
    }
    const int dauer = EDDauer->text().toInt();
    dm->Einteilen(dauer, EDPeriode->text().toInt(), EDText->toPlainText(), QDateTime(m_planTag, Uhrzeit()));
    // The next object starts where this one ends, whether or not it was planned.
    EDUhrzeit->setCurrentText(Uhrzeit().addSecs(dauer * 60).toString(fa("hh:mm")));
}

void TFOArbeitseinteilung::SRSonderarbeitDataChange()
{
    data::DataSet* aufgaben = SRSonderarbeit->DataSet();
    if (!aufgaben || !aufgaben->Active() || EDText->hasFocus()) return;
    const QString text = aufgaben->IsEmpty() ? QString() : NamedText(aufgaben, "TEXT");
    if (EDText->toPlainText() != text) EDText->setPlainText(text);
}

void TFOArbeitseinteilung::GridArbeitPaintColumnCell(int, QColor&, QColor& Font)
{
    data::DataSet* aufgaben = SRSonderarbeit->DataSet();
    if (!aufgaben || !aufgaben->Active() || aufgaben->IsEmpty()) return;
    if (NamedValue(aufgaben, "CHANGED").toBool())
        Font = ActiveCaptionColor();
    else if (NamedText(aufgaben, "DURCHGEFUEHRT") == QLatin1String("J"))
        Font = QColor(Qt::darkGreen);
    else if (NamedValue(aufgaben, "PflichtterminGeladen").toBool())
        Font = InactiveCaptionColor();
    else
        Font = palette().color(QPalette::WindowText);
}

void TFOArbeitseinteilung::FormStorageAfterRestorePlacement()
{
    TFOBasisLoadDetailObjekte::FormStorageAfterRestorePlacement();
    TZPFormStorage* storage = FormStorage();
    const auto wert = [storage](const char* Name) { return storage->StoredValue(QString::fromLatin1(Name)); };
    if (!wert("EDBezeichnung.Text").isNull()) EDBezeichnung->SetText(wert("EDBezeichnung.Text").toString());
    if (!wert("EDTermintyp.Text").isNull()) EDTermintyp->SetText(wert("EDTermintyp.Text").toString());
    if (!wert("EDUhrzeit.Text").isNull()) EDUhrzeit->setCurrentText(wert("EDUhrzeit.Text").toString());
    if (!wert("UDDauer.Position").isNull()) UDDauer->SetPosition(wert("UDDauer.Position").toInt());
    if (!wert("EDPeriode.Text").isNull()) EDPeriode->setText(wert("EDPeriode.Text").toString());
    if (const int h = wert("GridArbeit.Height").toInt(); h > 0) GridArbeit->setMinimumHeight(qMin(h, 400));
    EDTermintypChange();
    EDBezeichnungChange();
}

void TFOArbeitseinteilung::saveStoredValues()
{
    TZPFormStorage* storage = FormStorage();
    storage->SetStoredValue(fa("EDBezeichnung.Text"), EDBezeichnung->Text());
    storage->SetStoredValue(fa("EDUhrzeit.Text"), EDUhrzeit->currentText());
    storage->SetStoredValue(fa("UDDauer.Position"), UDDauer->Position());
    storage->SetStoredValue(fa("EDPeriode.Text"), EDPeriode->text());
    storage->SetStoredValue(fa("GridArbeit.Height"), GridArbeit->height());
    storage->SetStoredValue(fa("EDTermintyp.Text"), EDTermintyp->Text());
}

void RegisterArbeitseinteilungWindow()
{
    RegisterWindowClass(fa("TFOArbeitseinteilung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOArbeitseinteilung>(owner);
    });
}

void UnregisterArbeitseinteilungWindow()
{
    UnregisterWindowClass(fa("TFOArbeitseinteilung"));
}
