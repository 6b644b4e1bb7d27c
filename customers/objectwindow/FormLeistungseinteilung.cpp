/*
 * Lets the user pick a day, a start time and an employee and has the module assign the current
 * property's services to them, or remove the assignment. Calendar clicks, the typed day, the day
 * arrows and the day-list date meet in SetPlanTag, which keeps the chosen day in m_planTag and
 * shows it with the appointments already planned. CheckEingabe later hands that day and the time
 * box to the module and reports failure through RunAbbrechen. Employee changes go to the module
 * first, because the calendar and the heading are then read back from it. The handlers check for a
 * null module before they call it.
 */
#include "customers/objectwindow/FormLeistungseinteilung.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/planners/ZPCalendar.h"
#include "customers/objectwindow/ILeistungsEinteilung.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/ILoadObjekteModule.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/UpDown.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kOptionArbeitsjahr = 1;
// The reference month by which a typed "ddmm" finds its year.
constexpr int kBezugsMonat = 5;
const QColor kEinteilMonatFarbe(0xC0, 0xDC, 0xC0);

// Reads a yes/no field stored as text. "J", "T", "1" and "TRUE" count as yes in either case and
// with blanks around them; a missing field, a null or other text counts as no. A data set without
// KEHRUNGDURCHFUEHREN therefore shows its unswept rows in grey instead of raising an error.
bool einteilungJa(const data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    if (!f || f->IsNull()) return false;
    const QString v = f->AsString().trimmed().toUpper();
    return v == QLatin1String("J") || v == QLatin1String("T") || v == QLatin1String("1") ||
           v == QLatin1String("TRUE");
}

// The object name is plain ASCII, but caption and hint carry umlauts ("Nicht fällige"), so those
// two must go through fromUtf8 or they would show garbled.
QCheckBox* einteilungCheck(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(hint));
    return box;
}

} // namespace

// The tests run by precedence and the first hit decides the font: a swept service keeps the
// caption colour even if it is not due, and the red test is reached only for a service that is due
// and not yet swept. The background is decided separately, so a grey row can still carry the
// marked month.
TLeistungFarbe LeistungFarbe(data::DataSet& Leistung, const QString& ColumnField, const QPalette& Palette)
{
    TLeistungFarbe farbe;
    if (einteilungJa(Leistung, "KEHRUNGERLEDIGT"))
        farbe.Font = ActiveCaptionColor();
    else if (!einteilungJa(Leistung, "KEHRUNGDURCHFUEHREN"))
        farbe.Font = Qt::gray;
    else if (einteilungJa(Leistung, "BEARBEITET") && !einteilungJa(Leistung, "OK"))
        farbe.Font = Qt::red;
    else
        farbe.Font = Palette.color(QPalette::WindowText);
    // The whole column name is compared, so EINTEILMONAT 1 marks "KZ1" but not "KZ11". When the
    // field is missing or null, no month is marked and Background stays invalid, which the paint
    // callback takes as "leave the grid's colour".
    if (const data::Field* monat = Leistung.FindField(QStringLiteral("EINTEILMONAT"));
        monat && !monat->IsNull())
        if (ColumnField.compare(QStringLiteral("KZ") + QString::number(monat->AsInteger()),
                                Qt::CaseInsensitive) == 0)
            farbe.Background = kEinteilMonatFarbe;
    return farbe;
}

// The steps depend on each other: the module must exist before the data source and the employee
// box are filled, and the controls before their signals are connected. If no module can be made,
// the window still opens and its handlers do nothing that needs one.
TFOLeistungseinteilung::TFOLeistungseinteilung(QWidget* owner, ILeistungsEinteilung* Modul)
    : TFOBasisLoadDetailObjekte(owner, QStringLiteral("FOLeistungseinteilung")), m_modul(Modul)
{
    setWindowTitle(QStringLiteral("Einteilung von Kehrleistungen"));
    if (!m_modul) {
        m_modul =
            CreateNeighbourModule<ILeistungsEinteilung>(QStringLiteral("TDMLeistungsEinteilung"), nullptr);
        // Set only for a module made here. The destructor deletes through this pointer, so a
        // module handed in by the caller must never be stored in it.
        m_eigenesModul = dynamic_cast<QObject*>(m_modul);
    }

    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr)
        grid->SetLayoutSection(QStringLiteral("Ruvexa\\EinteilungKehrleistungen"));
    BtnVerweigert->hide();
    BtnOK->setText(QStringLiteral("Einteilen"));
    BtnOK->setToolTip(QStringLiteral("Leistungen einteilen (Taste \"Enter\")"));
    BtnCancel->setText(QStringLiteral("Termin löschen"));
    BtnCancel->setToolTip(QStringLiteral("Termin löschen (Taste \"-\", Minus)"));
    // The width is measured from the caption, so this has to come after the setText calls;
    // measured earlier it would fit the previous captions.
    for (TZPBitBtn* button : {BtnCancel, BtnOK})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 28);
    SetEinteilungFilter();

    // The planning panel beside the object list.
    auto* work = new QFrame(this);
    work->setObjectName(QStringLiteral("PAWork"));
    auto* layout = new QVBoxLayout(work);
    layout->setContentsMargins(2, 2, 2, 2);
    Kalender = new TZPCalendar(work);
    Kalender->setObjectName(QStringLiteral("Kalender"));
    Kalender->setToolTip(QStringLiteral("Auswahl des Datums für die Sondearbeit"));
    Kalender->setMinimumHeight(150);
    Kalender->SetYear(arbeitsjahr());
    Kalender->OnFocusDay = [this](int month, int day) { KalenderFocusDay(month, day); };
    layout->addWidget(Kalender, 3);

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 2);
    auto* form = new QGridLayout;
    middle->addLayout(form);
    LblDatum = new QLabel(QStringLiteral("Kein Tag ausgewählt"), work);
    LblDatum->setObjectName(QStringLiteral("LblDatum"));
    LblDatum->setToolTip(QStringLiteral("Aktuelles Plandatum"));
    QFont fett = LblDatum->font();
    fett.setBold(true);
    LblDatum->setFont(fett);
    form->addWidget(LblDatum, 0, 0, 1, 3);

    EDPlandatum = new QLineEdit(work);
    EDPlandatum->setObjectName(QStringLiteral("EDPlandatum"));
    EDPlandatum->setToolTip(QStringLiteral("Hier muß das Datum der geplanten Kehrung eingetragen werden."));
    // The mask takes four digits, day then month, without a year. arbeitsjahr() and kBezugsMonat
    // supply what is needed to find the year when the text is read.
    EDPlandatum->setInputMask(QStringLiteral("9999;_"));
    EDPlandatum->setMaximumWidth(60);
    UDDatum = new TUpDown(work);
    UDDatum->setObjectName(QStringLiteral("UDDatum"));
    form->addWidget(new QLabel(QStringLiteral("Geplantes Kehrdatum:"), work), 1, 0);
    form->addWidget(EDPlandatum, 1, 1);
    form->addWidget(UDDatum, 1, 2);

    EDUhrzeit = new QComboBox(work);
    EDUhrzeit->setObjectName(QStringLiteral("EDUhrzeit"));
    EDUhrzeit->setToolTip(QStringLiteral("Geplante Uhrzeit der Sonderarbeit"));
    EDUhrzeit->setEditable(true);
    // Offers the day in half hours: 0 gives 00:00, 17 gives 08:30 and 47 gives 23:30. The box is
    // editable, so times between these can be typed, and CheckEingabe writes such times itself.
    for (int halbeStunde = 0; halbeStunde < 48; ++halbeStunde)
        EDUhrzeit->addItem(QTime(0, 0).addSecs(halbeStunde * 1800).toString(QStringLiteral("hh:mm")));
    form->addWidget(new QLabel(QStringLiteral("Uhrzeit:"), work), 2, 0);
    form->addWidget(EDUhrzeit, 2, 1);

    EDMitarbeiter = new QComboBox(work);
    EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
    EDMitarbeiter->setToolTip(QStringLiteral("Mitarbeiter, der die Kehrung durchgeführen soll."));
    UDMitarbeiter = new TUpDown(work);
    UDMitarbeiter->setObjectName(QStringLiteral("UDMitarbeiter"));
    form->addWidget(new QLabel(QStringLiteral("Mitarbeiter:"), work), 3, 0);
    form->addWidget(EDMitarbeiter, 3, 1);
    form->addWidget(UDMitarbeiter, 3, 2);

    CBKehrungVerschieben = einteilungCheck(work, "CBKehrungVerschieben", "Kehrung verschieben",
                                           "Es wird die Kehrung in das Monat des neuen Termins verschoben");
    CBPlanleistungVerschieben =
        einteilungCheck(work, "CBPlanleistungVerschieben", "Planleistung auch verschieben",
                        "Bei Verschiebung wird auch die Planleistung (unteres Kästchen) mitverschoben");
    CBNichtFaellig = einteilungCheck(work, "CBNichtFaellig", "Nicht fällige Leistungen anzeigen",
                                     "Zeigt auch Leistungen an, die zum Kehrtag nicht fällig waren");
    form->addWidget(CBKehrungVerschieben, 4, 0, 1, 3);
    form->addWidget(CBPlanleistungVerschieben, 5, 0, 1, 3);
    form->addWidget(CBNichtFaellig, 6, 0, 1, 3);
    form->setRowStretch(7, 1);

    LBListe = new QListWidget(work);
    LBListe->setObjectName(QStringLiteral("LBListe"));
    LBListe->setToolTip(QStringLiteral("Bereits geplante Arbeiten für den selektierten Tag und Mitarbeiter"));
    middle->addWidget(LBListe, 1);

    auto* monate = new QHBoxLayout;
    BtnMonatLinks = ThemeGlyphButton(
        "BtnMonatLinks", "Verschiebt das Bearbeitungsmonat (hellblau) nach links", "go-previous", work);
    BtnMonatRechts = ThemeGlyphButton(
        "BtnMonatRechts", "Verschiebt das Bearbeitungsmonat (hellblau) nach rechts", "go-next", work);
    monate->addWidget(BtnMonatLinks);
    monate->addWidget(BtnMonatRechts);
    monate->addStretch(1);
    layout->addLayout(monate);
    GridLeistung = new TZPDBGrid(work);
    GridLeistung->setObjectName(QStringLiteral("GridLeistung"));
    GridLeistung->SetEditable(false);
    GridLeistung->setMinimumHeight(90);
    // Narrow enough that the twelve months show beside the service on a small screen.
    QList<QPair<QString, int>> fields{{"OK", 32},          {"TARIF", 70},       {"KEHRUNG", 100},
                                      {"MITARBEITER", 80}, {"ERSCHWERNIS", 80}, {"STK", 50}};
    // The names KZ1 to KZ12 must match what LeistungFarbe builds from "KZ" and the month number,
    // otherwise the planned month loses its background.
    for (int m = 1; m <= 12; ++m)
        fields << qMakePair(QStringLiteral("KZ%1").arg(m), 36);
    QList<TZPGridColumn> columns;
    for (const auto& [feld, breite] : fields) {
        TZPGridColumn column;
        column.FieldName = feld;
        column.Width = breite;
        columns << column;
    }
    GridLeistung->SetColumns(columns);
    // Runs while the grid paints, so it must cope with a data set that is absent, closed or empty;
    // the grid's own colours then stay. The font is always replaced after that check, the
    // background only when LeistungFarbe has set one.
    GridLeistung->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        data::DataSet* ds = GridLeistung->DataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        const TLeistungFarbe farbe =
            LeistungFarbe(*ds, GridLeistung->Columns().value(column).FieldName, palette());
        font = farbe.Font;
        if (farbe.Background.isValid()) background = farbe.Background;
    };
    GridLeistung->SetDataSource(SRArbeit);
    layout->addWidget(GridLeistung, 2);
    // The base window's frames are looked up by object name. If PAHntgrnd were renamed or given
    // another kind of layout, the panel would be left outside the layout without any error
    // message.
    if (auto* hintergrund = findChild<QFrame*>(QStringLiteral("PAHntgrnd")))
        if (auto* back = qobject_cast<QHBoxLayout*>(hintergrund->layout())) back->addWidget(work, 2);
    if (auto* left = findChild<QFrame*>(QStringLiteral("PALeft"))) left->setMinimumWidth(480);

    connect(EDPlandatum, &QLineEdit::editingFinished, this, [this] { EDPlandatumExit(); });
    connect(UDDatum->UpButton(), &QToolButton::clicked, this, [this] { UDDatumClick(1); });
    connect(UDDatum->DownButton(), &QToolButton::clicked, this, [this] { UDDatumClick(-1); });
    connect(UDMitarbeiter->UpButton(), &QToolButton::clicked, this, [this] { UDMitarbeiterClick(1); });
    connect(UDMitarbeiter->DownButton(), &QToolButton::clicked, this, [this] { UDMitarbeiterClick(-1); });
    connect(EDMitarbeiter, &QComboBox::currentTextChanged, this, [this] { EDMitarbeiterChange(); });
    // The boxes are connected to clicked, which setChecked does not emit. Code that ticks a box
    // must call VerschiebenClick itself, as ZPSourceMessage does.
    for (QCheckBox* box : {CBKehrungVerschieben, CBPlanleistungVerschieben, CBNichtFaellig})
        connect(box, &QAbstractButton::clicked, this, [this, box] { VerschiebenClick(box); });
    // True shifts the month to the left, false to the right. The marked column is worked out from
    // EINTEILMONAT during painting, so the viewport is repainted to show the shift.
    connect(BtnMonatLinks, &QAbstractButton::clicked, this, [this] {
        if (m_modul) m_modul->ShiftEinteilMonat(true);
        GridLeistung->viewport()->update();
    });
    connect(BtnMonatRechts, &QAbstractButton::clicked, this, [this] {
        if (m_modul) m_modul->ShiftEinteilMonat(false);
        GridLeistung->viewport()->update();
    });
    EDDatum()->OnExit = [this](QObject*) { EDDatumExit(); };
    // The frame reports its leaving as a change.
    if (FRMitarbeiter())
        connect(FRMitarbeiter()->FrameWidget(), SIGNAL(Changed()), this, SLOT(FRMitarbeiterExit()));

    // A module that is also a TWindowModule is attached through the base. Any other module only
    // has its service list bound to the source that feeds GridLeistung.
    if (auto* module = dynamic_cast<TWindowModule*>(m_modul))
        SetDataModule(module);
    else if (m_modul)
        SRArbeit->SetDataSet(m_modul->Leistungen());
    if (auto* serienbrief = dynamic_cast<TFRGridSerienbrief*>(FRGrid() ? FRGrid()->FrameWidget() : nullptr))
        serienbrief->LoadScript(kListenScript);

    // The move boxes go to the module, and the employee box is filled.
    if (m_modul) {
        // The module gets the state of the boxes now because VerschiebenClick runs only on a
        // click; until then it would not know them.
        m_modul->SetVerschieben(CBKehrungVerschieben->isChecked(), CBPlanleistungVerschieben->isChecked());
        // Adding the first entry to an empty combo box selects it and emits currentTextChanged.
        // Unblocked, that would run EDMitarbeiterChange and replace the module's employee with the
        // first in the list merely by opening the window.
        const QSignalBlocker block(EDMitarbeiter);
        EDMitarbeiter->addItems(m_modul->MitarbeiterListe());
    }
    resize(1300, 700);
}

// Everything that points back into the window or at the module is cut before the module is
// deleted: first the callbacks, then the grid's source and the data module. Deleting the module
// earlier would leave the sources with a dangling data set. For a module handed in, m_eigenesModul
// is null and the delete does nothing.
TFOLeistungseinteilung::~TFOLeistungseinteilung()
{
    // A module handed in outlives the window: its events must not reach it any more.
    if (ILoadObjekteModule* module = GetLoadModule()) {
        module->SetOnChange(nullptr);
        module->SetOnObjektScrolled(nullptr);
    }
    GridLeistung->OnPaintColumnCell = nullptr;
    GridLeistung->SetDataSource(nullptr);
    EDDatum()->OnExit = nullptr;
    SetDataModule(nullptr);
    SRArbeit->SetDataSet(nullptr);
    delete m_eigenesModul;
    m_eigenesModul = nullptr;
    m_modul = nullptr;
}

// The calendar's year comes first, so planning follows the year on display; the program's working
// year and then today's year are used only when the one before is not positive.
int TFOLeistungseinteilung::arbeitsjahr() const
{
    if (Kalender && Kalender->Year() > 0) return Kalender->Year();
    const int jahr = GetWorkingYear();
    return jahr > 0 ? jahr : Heute().year();
}

// Text that is not a time in the form hh:mm gives 00:00, which CheckEingabe treats as "no start
// time" and does not move on.
QTime TFOLeistungseinteilung::Uhrzeit() const
{
    const QTime zeit = QTime::fromString(EDUhrzeit->currentText().trimmed(), QStringLiteral("hh:mm"));
    return zeit.isValid() ? zeit : QTime(0, 0);
}

// Today is preselected on the first refresh only, so later refreshes do not override a day the
// user has picked. The flag is set even when the calendar shows another year; today is then not
// selected later either.
void TFOLeistungseinteilung::RefreshData()
{
    TFOBasisLoadDetailObjekte::RefreshData();
    if (m_refreshed) return;
    m_refreshed = true;
    if (Kalender->Year() == Heute().year()) Kalender->SetSelectedDate(Heute());
}

// Once the calendar has the new year, arbeitsjahr() returns it too, so a typed day is read in that
// year from then on.
void TFOLeistungseinteilung::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisLoadDetailObjekte::OptionChanged(Number, Value);
    if (Number == kOptionArbeitsjahr && Value.toInt() > 0) Kalender->SetYear(Value.toInt());
}

// A selection message whose value starts with [1, 1] switches on the services not due and ends
// here; the base does not see it. Shorter lists and other values go on to the base.
// VerschiebenClick is called directly because setChecked does not emit clicked.
void TFOLeistungseinteilung::ZPSourceMessage(TZPMessage& Mess)
{
    if (Mess.Msg == MSG_OBJEKT_SELECTION) {
        const QVariantList args = Mess.Value.toList();
        if (args.size() >= 2 && args.at(0).toInt() == 1 && args.at(1).toInt() == 1) {
            CBNichtFaellig->setChecked(true);
            VerschiebenClick(CBNichtFaellig);
            return;
        }
    }
    TFOBasisLoadDetailObjekte::ZPSourceMessage(Mess);
}

void TFOLeistungseinteilung::MitarbeiterChanged()
{
    TFOBasisLoadDetailObjekte::MitarbeiterChanged();
    ladeKalender();
}

// The module supplies the calendar of its current employee, so SetMitarbeiter must have run
// before. Empty data leaves the calendar as it is.
void TFOLeistungseinteilung::ladeKalender()
{
    if (!m_modul) return;
    QByteArray kalender = m_modul->MitarbeiterKalender();
    if (kalender.isEmpty()) return;
    QBuffer stream(&kalender);
    stream.open(QIODevice::ReadOnly);
    Kalender->LoadFromStream(stream);
}

// RunAbbrechen is cleared first, so an earlier failure does not stop a new run, and it is set on
// each way out that must end a run over several objects. Only kind 1 compares the day with today;
// kind 2 merely needs a valid day. A kind other than 1 or 2 ends without calling the module.
void TFOLeistungseinteilung::CheckEingabe(int Kind)
{
    RunAbbrechen = false;
    if (!m_modul) return;
    // No day, or a day that has passed since it was chosen (the window left open overnight).
    const bool ohneTag = !m_planTag.isValid() || (Kind == 1 && Heute() > m_planTag);
    if (ohneTag) {
        ShowMessageDlg(QStringLiteral("Es wurde noch kein Tag zur Einteilung ausgewählt."),
                       TMsgDlgType::Error, mbOK);
        RunAbbrechen = true;
        return;
    }
    const QTime zeit = Uhrzeit();
    try {
        if (Kind == 1) {
            // The result is the work time in minutes, used below to move the start time on for the
            // next property.
            const int minuten = m_modul->EinteilenObjekt(0, QDateTime(m_planTag, zeit));
            // The property is locked in another window: the module said so, the run stops.
            if (m_modul->Stopped()) {
                RunAbbrechen = true;
                return;
            }
            // With 08:00 and 45 minutes the box shows 08:45 for the next property. At 00:00
            // nothing is moved, since that stands for a missing time. QTime wraps at midnight, so
            // 23:30 and 60 minutes give 00:30 while the planned day stays the same.
            if (zeit > QTime(0, 0))
                EDUhrzeit->setEditText(zeit.addSecs(qint64(minuten) * 60).toString(QStringLiteral("hh:mm")));
        } else if (Kind == 2) {
            m_modul->EinteilenObjekt(1, QDateTime(m_planTag, zeit));
        } else {
            return;
        }
    } catch (const std::exception& e) {
        ShowError(e);
        RunAbbrechen = true;
        return;
    }
    // The day's list shows the new appointment.
    SetPlanTag(m_planTag);
}

// A day before today is taken as next year's: with today 10.06.2025, 03.03.2025 becomes
// 03.03.2026. The shift is made once, so a day more than a year back remains in the past and
// CheckEingabe refuses it for kind 1. From 29.02. the shift leads to 28.02., because addMonths
// cuts to the length of the month.
void TFOLeistungseinteilung::SetPlanTag(const QDate& Datum)
{
    QDate tag = Datum;
    if (tag.isValid() && tag < Heute()) tag = tag.addMonths(12);
    if (!tag.isValid()) {
        LblDatum->setText(QStringLiteral("Kein Tag ausgewählt"));
        return;
    }
    // Must be set before zeigeMitarbeiter, which builds the heading from m_planTag and not from a
    // parameter.
    m_planTag = tag;
    zeigeMitarbeiter();
    // setText does not emit editingFinished, so writing the day back does not call EDPlandatumExit
    // again.
    EDPlandatum->setText(tag.toString(QStringLiteral("ddMM")));
    LBListe->clear();
    if (m_modul) {
        QStringList termine;
        m_modul->LoadTagesTermine(termine, tag);
        LBListe->addItems(termine);
    }
}

// Builds a heading such as "<employee>, Dienstag, 03.03.2026". The locale is fixed so that the
// weekday is German whatever the system language.
void TFOLeistungseinteilung::zeigeMitarbeiter()
{
    if (!m_planTag.isValid()) return;
    const QLocale german(QLocale::German, QLocale::Austria);
    LblDatum->setText((m_modul ? m_modul->MitarbeiterText() : QString()) + QStringLiteral(", ") +
                      german.toString(m_planTag, QStringLiteral("dddd, dd.MM.yyyy")));
}

void TFOLeistungseinteilung::EDPlandatumExit()
{
    const QString text = EDPlandatum->text().trimmed();
    // With an input mask, text() leaves out the unfilled places, so a half-typed day is shorter
    // than four characters and the planned day stays unchanged.
    if (text.size() != 4) return;
    QDate tag;
    try {
        tag = TagMonatToDate(text, kBezugsMonat, arbeitsjahr());
    } catch (const EConvertError&) {
        return; // an impossible day plans nothing
    }
    if (tag < Heute()) tag = tag.addMonths(12);
    SetPlanTag(tag);
    // The calendar shows a single year, so a day that moved into the next one is not selected
    // there. The first test avoids selecting the same day again.
    if (Kalender->GetSelectedDate() != m_planTag && m_planTag.year() == Kalender->Year())
        Kalender->SetSelectedDate(m_planTag);
}

void TFOLeistungseinteilung::UDDatumClick(int Delta)
{
    QDate tag;
    try {
        tag = TagMonatToDate(EDPlandatum->text().trimmed(), kBezugsMonat, arbeitsjahr());
    } catch (const EConvertError&) {
        return;
    }
    if (!tag.isValid()) return;
    SetPlanTag(tag.addDays(Delta));
}

// The planned day and the day-list date can differ afterwards: for a day already past, SetPlanTag
// plans the same day a year later, while EDDatum gets the day exactly as clicked.
void TFOLeistungseinteilung::KalenderFocusDay(int Month, int Day)
{
    const QDate tag(Kalender->Year(), Month, Day);
    if (!tag.isValid()) return;
    SetPlanTag(tag);
    // The day-list date takes the clicked day, and the module with it.
    EDDatum()->SetDate(tag);
    TFOBasisLoadDetailObjekte::EDDatumChange();
}

void TFOLeistungseinteilung::UDMitarbeiterClick(int Delta)
{
    const int count = EDMitarbeiter->count();
    if (count == 0) return;
    // The ends hold instead of wrapping round: with five employees, index 4 plus 1 stays 4 and
    // index 0 minus 1 stays 0. With nothing selected (-1), either arrow leads to the first entry.
    const int index = std::clamp(EDMitarbeiter->currentIndex() + Delta, 0, count - 1);
    EDMitarbeiter->setCurrentIndex(index);
}

// The order matters: the calendar and the heading are both read from the module and would show the
// previous employee if SetMitarbeiter came later.
void TFOLeistungseinteilung::EDMitarbeiterChange()
{
    if (!m_modul) return;
    m_modul->SetMitarbeiter(EDMitarbeiter->currentText());
    ladeKalender();
    zeigeMitarbeiter();
}

// Connected by name through SIGNAL and SLOT, so renaming it or moving it out of the slots section
// fails only at run time. MatchFixedString ignores case. An empty or unknown code leaves the box
// alone; a new index emits currentTextChanged, and EDMitarbeiterChange then passes the employee to
// the module.
void TFOLeistungseinteilung::FRMitarbeiterExit()
{
    IMitarbeiterFrame* frame = FRMitarbeiter();
    if (!frame) return;
    const QString code = MitarbeiterCode().trimmed();
    const int index = EDMitarbeiter->findText(code, Qt::MatchFixedString);
    if (!code.isEmpty() && index >= 0) EDMitarbeiter->setCurrentIndex(index);
}

// An invalid date still goes through the base's handling but leaves the planned day untouched.
void TFOLeistungseinteilung::EDDatumExit()
{
    TFOBasisLoadDetailObjekte::EDDatumChange();
    const QDate tag = EDDatum()->Date();
    if (tag.isValid()) SetPlanTag(tag);
}

void TFOLeistungseinteilung::VerschiebenClick(QObject* Sender)
{
    // Moving the planned service goes along with moving the sweeping, so switching the latter off
    // clears the former too. This happens before the states are passed on, so the module gets the
    // corrected pair.
    if (Sender == CBKehrungVerschieben && !CBKehrungVerschieben->isChecked())
        CBPlanleistungVerschieben->setChecked(false);
    if (!m_modul) return;
    m_modul->SetNichtFaellig(CBNichtFaellig->isChecked());
    m_modul->SetVerschieben(CBKehrungVerschieben->isChecked(), CBPlanleistungVerschieben->isChecked());
}

void RegisterLeistungseinteilungWindow()
{
    // A window opened by class name gets a null module, so the constructor makes its own and the
    // destructor deletes it.
    RegisterWindowClass(QStringLiteral("TFOLeistungseinteilung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOLeistungseinteilung>(owner,
                                                            static_cast<ILeistungsEinteilung*>(nullptr));
    });
}

// The name must be the same as the one used for registering, or the factory keeps its entry.
void UnregisterLeistungseinteilungWindow()
{
    UnregisterWindowClass(QStringLiteral("TFOLeistungseinteilung"));
}
