// The page "Tourenplanung" of the window "Terminplanung": the tours of the tour planning get their dates
// from the calendar, one by one (a day dropped on a tour, tours dropped on a day) or all at once from the
// sweep days, and their appointments are written, fixed and released from here.
#include "planning/routes/FormRoutenplanung.h"

#include "components/planners/SelDays.h"
#include "components/planners/ZPCalendar.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/FormTourenplanung.h"
#include "planning/tours/TourListe.h"
#include "platform/data/GermanFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column of LVTouren that holds the date, counted from 0 in the order of the header labels. The
// width table, the header click and SortiereTourenNachDatum all use it, so it has to move along
// when the labels are reordered.
constexpr int kSpalteDatum = 3;

// The parent owns the button, so nobody deletes it by hand. The object name is the handle by which
// findChild or a style sheet can reach it.
QPushButton* ttKnopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The date column's text as date and time; invalid for an empty or foreign text.
QDateTime ttDatum(const QString& Text)
{
    // The tour module shows its dates long: "Montag, 07. April 2025", with the program's month names.
    static const QRegularExpression lang(
        QStringLiteral("(\\d{1,2})\\.\\s+(\\S+)\\s+(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2}))?"));
    // "07.04.2025" cannot match here because the pattern wants white space after the day's dot, so
    // purely numeric dates fall through to the formats further down.
    const QRegularExpressionMatch m = lang.match(Text);
    if (m.hasMatch()) {
        // The month number is found by formatting the first day of each month of 2000 and
        // comparing the names, so the parser follows whatever names FormatDateTime writes. A word
        // that is no month name ends the loop without a result, and the numeric formats get their
        // try.
        for (int monat = 1; monat <= 12; ++monat) {
            const QString name =
                data::FormatDateTime(QStringLiteral("MMMM"), QDateTime(QDate(2000, monat, 1), QTime(0, 0)));
            if (name.compare(m.captured(2), Qt::CaseInsensitive) != 0) continue;
            // "Montag, 07. April 2025" gives day 7, month 4, year 2025. The time groups are
            // optional; when they are missing, toInt on the empty capture yields 0 and the result
            // is midnight. An impossible day such as 31 in April makes an invalid QDateTime, which
            // sorts like a missing date.
            return QDateTime(QDate(m.captured(3).toInt(), monat, m.captured(1).toInt()),
                             QTime(m.captured(4).toInt(), m.captured(5).toInt()));
        }
    }
    // fromString accepts a format only when it fits the whole text, so a date with a time is not
    // cut down to its date by the shortest format.
    for (const QLatin1String format : {QLatin1String("dd.MM.yyyy hh:mm:ss"),
                                       QLatin1String("dd.MM.yyyy hh:mm"), QLatin1String("dd.MM.yyyy")}) {
        const QDateTime d = QDateTime::fromString(Text.trimmed(), format);
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace

// Builds the page from top to bottom (filter row, buttons, list, edit panel) and connects the
// signals only at the end, when every widget they capture exists. The widgets have Seite or
// PATourdaten as parent, which deletes them. The click handlers of this file read the members set
// here, so it has to run before them.
void TFORoutenplanung::baueTourseite(QWidget* Seite)
{
    auto* ts = new QVBoxLayout(Seite);
    ts->setContentsMargins(4, 4, 4, 4);
    ts->setSpacing(3);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Filter Zuordnung:"), Seite));
    EDZuordnung = new QLineEdit(Seite);
    EDZuordnung->setObjectName(QStringLiteral("EDZuordnung"));
    EDZuordnung->setMaximumWidth(120);
    zeile->addWidget(EDZuordnung);
    BtnTourLaden = ttKnopf(Seite, "BtnTourLaden", QStringLiteral("Touren laden"));
    BtnDatumFuerAlle = ttKnopf(Seite, "BtnDatumFuerAlle", QStringLiteral("Datum für alle zuordnen"));
    zeile->addWidget(BtnTourLaden);
    zeile->addWidget(BtnDatumFuerAlle);
    zeile->addStretch(1);
    LBLKT1a = new QLabel(Seite);
    LBLKT1a->setObjectName(QStringLiteral("LBLKT1a"));
    LBLKT2a = new QLabel(Seite);
    LBLKT2a->setObjectName(QStringLiteral("LBLKT2a"));
    LBLKT3a = new QLabel(Seite);
    LBLKT3a->setObjectName(QStringLiteral("LBLKT3a"));
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    for (QLabel* l : {LBLKT1a, LBLKT2a, LBLKT3a}) {
        l->setMinimumWidth(160);
        labels->addWidget(l);
    }
    zeile->addLayout(labels);
    ts->addLayout(zeile);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    BtnTermineSchreiben = ttKnopf(Seite, "BtnTermineSchreiben", QStringLiteral("Termine schreiben"));
    BtnAlleTermineNeu = ttKnopf(Seite, "BtnAlleTermineNeu", QStringLiteral("Alle Termine neu schreiben"));
    BtnKehrmonateSetzen = ttKnopf(Seite, "BtnKehrmonateSetzen", QStringLiteral("Kehrmonate setzen"));
    BtnTourFixieren = ttKnopf(Seite, "BtnTourFixieren", QStringLiteral("Fixieren"));
    BtnTourAufheben = ttKnopf(Seite, "BtnTourAufheben", QStringLiteral("Aufheben"));
    BtnMark = new QToolButton(Seite);
    BtnMark->setObjectName(QStringLiteral("BtnMark"));
    BtnMark->setText(QStringLiteral("Alle"));
    BtnMark->setToolTip(QStringLiteral("Alle Touren markieren"));
    // The list type is spelled out because the elements are QPushButton and QToolButton pointers,
    // from which no common type could be deduced.
    for (QWidget* b :
         std::initializer_list<QWidget*>{BtnTermineSchreiben, BtnAlleTermineNeu, BtnKehrmonateSetzen,
                                         BtnTourFixieren, BtnTourAufheben, BtnMark})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    ts->addLayout(knoepfe);

    LVTouren = new TTPListe(Seite);
    LVTouren->setObjectName(QStringLiteral("LVTouren"));
    // A day of the calendar is dropped on the items, which lie on the viewport.
    LVTouren->viewport()->setAcceptDrops(true);
    LVTouren->setHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Kehrtag"), QStringLiteral("Zuordnung"),
                               QStringLiteral("Datum"), QStringLiteral("Mitarbeiter"),
                               QStringLiteral("Bezeichnung")});
    LVTouren->header()->setSectionsClickable(true);
    LVTouren->header()->setSortIndicatorShown(true);
    // The date column is the widest, since the long form with weekday and month name has to fit.
    for (int spalte = 0; spalte < 6; ++spalte)
        LVTouren->setColumnWidth(spalte, spalte == kSpalteDatum ? 170 : (spalte == 5 ? 160 : 70));
    ts->addWidget(LVTouren, 1);

    CBTourdaten = new QCheckBox(QStringLiteral("Tourendaten bearbeiten"), Seite);
    CBTourdaten->setObjectName(QStringLiteral("CBTourdaten"));
    ts->addWidget(CBTourdaten);
    PATourdaten = new QWidget(Seite);
    PATourdaten->setObjectName(QStringLiteral("PATourdaten"));
    auto* td = new QGridLayout(PATourdaten);
    td->setContentsMargins(0, 0, 0, 0);
    td->setVerticalSpacing(1);
    EDTourName = new QLineEdit(PATourdaten);
    EDTourName->setObjectName(QStringLiteral("EDTourName"));
    EDTourKehrtag = new QSpinBox(PATourdaten);
    EDTourKehrtag->setObjectName(QStringLiteral("EDTourKehrtag"));
    // The up/down button lowers the number only while it is above 0.
    EDTourKehrtag->setRange(0, 9999);
    EDTourZuordnung = new QLineEdit(PATourdaten);
    EDTourZuordnung->setObjectName(QStringLiteral("EDTourZuordnung"));
    const QString texte[] = {QStringLiteral("Tour:"), QStringLiteral("Kehrtag:"),
                             QStringLiteral("Zuordnung:")};
    QWidget* felder[] = {EDTourName, EDTourKehrtag, EDTourZuordnung};
    // Art runs from 1 to 3 and is the same number that BtnZuordnenClick checks and passes on,
    // while texte and felder count from 0. Each round fills three grid columns: for art 2 the
    // label goes to column 3, the field to 4 and the button to 5.
    for (int art = 1; art <= 3; ++art) {
        td->addWidget(new QLabel(texte[art - 1], PATourdaten), 0, (art - 1) * 3);
        td->addWidget(felder[art - 1], 0, (art - 1) * 3 + 1);
        BtnZuordnen[art] = new QPushButton(QStringLiteral("Zuordnen"), PATourdaten);
        BtnZuordnen[art]->setObjectName(QStringLiteral("BtnZuordnen%1").arg(art));
        td->addWidget(BtnZuordnen[art], 0, (art - 1) * 3 + 2);
        connect(BtnZuordnen[art], &QPushButton::clicked, this, [this, art] { BtnZuordnenClick(art); });
    }
    // The panel starts hidden to match the unchecked CBTourdaten. From then on the toggled signal
    // alone keeps the two in step.
    PATourdaten->setVisible(false);
    ts->addWidget(PATourdaten);

    connect(BtnTourLaden, &QPushButton::clicked, this, [this] { TourenLaden(true); });
    connect(BtnDatumFuerAlle, &QPushButton::clicked, this, [this] { BtnDatumFuerAlleClick(); });
    connect(BtnTermineSchreiben, &QPushButton::clicked, this, [this] { BtnTermineSchreibenClick(); });
    connect(BtnAlleTermineNeu, &QPushButton::clicked, this, [this] { BtnAlleTermineNeuClick(); });
    connect(BtnKehrmonateSetzen, &QPushButton::clicked, this, [this] { BtnKehrmonateSetzenClick(); });
    connect(BtnTourFixieren, &QPushButton::clicked, this, [this] { BtnFixierenTourClick(true); });
    connect(BtnTourAufheben, &QPushButton::clicked, this, [this] { BtnFixierenTourClick(false); });
    connect(BtnMark, &QToolButton::clicked, LVTouren, &QTreeWidget::selectAll);
    connect(CBTourdaten, &QCheckBox::toggled, PATourdaten, &QWidget::setVisible);
    connect(LVTouren, &QTreeWidget::itemSelectionChanged, this, [this] { LVTourenSelectionChanged(); });
    connect(LVTouren->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        QHeaderView* kopf = LVTouren->header();
        const Qt::SortOrder richtung =
            kopf->sortIndicatorSection() == spalte && kopf->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        // The date column needs its own sort: its long text begins with the weekday, so a sort by
        // text would put "Dienstag" before "Montag" whatever the dates are.
        if (spalte == kSpalteDatum) {
            SortiereTourenNachDatum(richtung);
        } else {
            LVTouren->sortItems(spalte, richtung);
            kopf->setSortIndicator(spalte, richtung);
        }
    });
    // A drag is accepted only if it carries the calendar's format and m_dragDatum holds a valid
    // date, because the drop writes m_dragDatum.
    LVTouren->OnDragOver = [this](const QMimeData& d) {
        return d.hasFormat(QLatin1String(TZPCalendar::kDragMimeType)) && m_dragDatum.isValid();
    };
    // itemAt returns null for a drop below the last tour; LVTourenDragDrop ignores that case.
    LVTouren->OnDragDrop = [this](const QMimeData& d, const QPoint& p) {
        LVTourenDragDrop(d, LVTouren->itemAt(p));
    };
}

// Reads the tour number from column 0. A null item and a text that is no number both give 0, which
// the caller takes as "no tour".
int TFORoutenplanung::tourFeld(const QTreeWidgetItem* Item) const
{
    bool ok = false;
    const int nr = Item ? Item->text(0).toInt(&ok) : 0;
    return ok ? nr : 0;
}

// Turns the selected captions into tour numbers and leaves out those that are not numeric. Without
// a selection the list is empty, and the loops over it do nothing.
QList<int> TFORoutenplanung::gewaehlteTouren() const
{
    QList<int> touren;
    for (const QString& nr : SelectedCaptions(LVTouren)) {
        bool ok = false;
        const int tour = nr.toInt(&ok);
        if (ok) touren << tour;
    }
    return touren;
}

void TFORoutenplanung::TourenLaden(bool MitButton)
{
    if (!m_dm) return;
    try {
        // Refilling the list changes its selection. Without the blocker LVTourenSelectionChanged
        // could run in the middle of loading and refill the object list.
        const QSignalBlocker block(LVTouren);
        const QString zuordnung = EDZuordnung->text().trimmed();
        m_dm->GetTourDatum()->LoadTourList(LVTouren, zuordnung);
        // Reached only after a successful load, so m_geladeneZuordnung names a filter that was
        // really loaded. After an exception it keeps its old value, and BtnDatumFuerAlleClick
        // compares the typed filter with that.
        if (MitButton) m_geladeneZuordnung = zuordnung;
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Asks first when calendar and filter don't belong together: a filter with the general calendar,
// or an employee's calendar without a filter. With both set or both empty there is no question.
// Anything but OK leaves before a date is touched.
void TFORoutenplanung::BtnDatumFuerAlleClick()
{
    if (!m_dm) return;
    const QString zuordnung = EDZuordnung->text().trimmed();
    const bool mitMitarbeiter = !m_dm->Mitarbeiter().isEmpty();
    if (!mitMitarbeiter && !zuordnung.isEmpty() &&
        ShowMessageDlg(
            QStringLiteral("ACHTUNG: Bei Terminvergabe für einen Mitarbeiter sollte auch der dafür "
                           "eingestellte Kalender (Mitarbeiter!!) geladen werden!\r\nSoll tatsächlich "
                           "der allgemeine Kalender verwendet werden?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    if (mitMitarbeiter && zuordnung.isEmpty() &&
        ShowMessageDlg(
            QStringLiteral("ACHTUNG: Es ist zwar ein spezieller Mitarbeiterkalender geladen, jedoch "
                           "keine Zuordnung zu den Touren festgelegt!\r\nSoll wirklich dieser Kalender "
                           "für ALLE Touren verwendet werden?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    // The filter may have been typed without pressing "Touren laden". It is loaded now, so that
    // the list shows the tours the questions above were about.
    if (zuordnung != m_geladeneZuordnung) TourenLaden(true);
    try {
        // Lives only inside the try block, so on an exception it is already destroyed when the
        // handler opens the error message.
        TBusyCursor cursor;
        m_dm->GetTourDatum()->SetDatesFromCalendar(Kalender->Days(), EDMitarbeiter->currentText().trimmed());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Stands behind the handler on purpose of order: the list is read again after success and
    // after an error, and so shows what is stored in either case. False leaves m_geladeneZuordnung
    // as it is.
    TourenLaden(false);
}

void TFORoutenplanung::BtnTermineSchreibenClick()
{
    if (!m_dm) return;
    try {
        TBusyCursor cursor;
        // An exception ends the loop, so the tours after the failing one are not written.
        for (const int tour : gewaehlteTouren())
            m_dm->GetTourDatum()->WriteTourAppointments(tour);
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnAlleTermineNeuClick()
{
    if (!m_dm) return;
    if (ShowMessageDlg(
            QStringLiteral("ACHTUNG: Es werden ALLE Touren neu geschrieben. Nicht fixierte Termine "
                           "werden dabei ggf. verändert!\r\nWollen Sie wirklich für alle Touren das "
                           "Datum neu schreiben?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    try {
        TBusyCursor cursor;
        // The null QVariant takes the place of a tour number and means all tours, as the question
        // above announces. The selection plays no part here.
        m_dm->GetTourDatum()->WriteTourAppointments(QVariant());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnKehrmonateSetzenClick()
{
    if (!m_dm) return;
    try {
        TBusyCursor cursor;
        m_dm->GetTourDatum()->ExecMoveToKehrmonat(QString());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Serves both buttons: "Fixieren" passes true, "Aufheben" false, and the flag goes on to each
// selected tour.
void TFORoutenplanung::BtnFixierenTourClick(bool Fixieren)
{
    if (!m_dm) return;
    try {
        TBusyCursor cursor;
        for (const int tour : gewaehlteTouren())
            m_dm->GetTourDatum()->SetFixierung(tour, Fixieren);
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::LVTourenSelectionChanged()
{
    if (!m_dm) return;
    const QList<int> touren = gewaehlteTouren();
    // Objects are shown for exactly one tour. With none or several selected, the object list stays
    // as it was.
    if (touren.size() != 1) return;
    try {
        // Fetched before anything is cleared, so an exception here leaves the previous list
        // standing.
        const QStringList zeilen = m_dm->GetTourDatum()->TourObjectLines(touren.first());
        // Has to come before the filling: addItems and m_nummern only append, and the two must
        // match entry by entry.
        FuelleListe(nullptr);
        m_listAuswahl = QVariant();
        LBListe->addItems(zeilen);
        // A tour's line starts with the property number and a single blank.
        for (const QString& z : zeilen)
            m_nummern << z.section(u' ', 0, 0);
        m_anzObjekte = LBListe->count();
        SBAuswahl->setVisible(m_anzObjekte > 0);
        zeilenFarben();
        LblAnz->setText(QStringLiteral("%1 Objekte in Tour %2").arg(m_anzObjekte).arg(touren.first()));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::LVTourenDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel)
{
    QDate datum;
    int index = 0;
    // DragDay serves only as the test that the data is a calendar day; datum and index are not
    // used further. The date written is m_dragDatum, checked again here before use.
    if (!m_dm || !Ziel || !TZPCalendar::DragDay(Data, datum, index) || !m_dragDatum.isValid()) return;
    const int tour = tourFeld(Ziel);
    if (tour == 0) return;
    try {
        m_dm->GetTourDatum()->SetTourDate(EDMitarbeiter->currentText().trimmed(), tour, m_dragDatum);
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnZuordnenClick(int Art)
{
    if (!m_dm || Art < 1 || Art > 3) return;
    try {
        // All three field values are handed over each time, and Art says which one is meant: 1 the
        // name, 2 the Kehrtag, 3 the Zuordnung.
        m_dm->GetTourDatum()->EditSelectedTours(LVTouren, Art, EDTourZuordnung->text().trimmed(),
                                                EDTourKehrtag->value(), EDTourName->text().trimmed());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Takes all items out, sorts the pointers and puts them back. Between the two steps the tree
// doesn't own them, so nothing may leave the method there, or they would be lost.
void TFORoutenplanung::SortiereTourenNachDatum(Qt::SortOrder Richtung)
{
    QList<QTreeWidgetItem*> items;
    while (LVTouren->topLevelItemCount() > 0)
        items << LVTouren->takeTopLevelItem(0);
    // Tours without a date come last either way.
    std::stable_sort(items.begin(), items.end(), [Richtung](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const QDateTime da = ttDatum(a->text(kSpalteDatum));
        const QDateTime db = ttDatum(b->text(kSpalteDatum));
        // If both dates are missing the result is false, which counts as equal and keeps their
        // order, as the sort requires. For 07.04., none, 03.04. the order is 03.04., 07.04., none
        // ascending and 07.04., 03.04., none descending.
        if (!da.isValid() || !db.isValid()) return da.isValid() && !db.isValid();
        return Richtung == Qt::AscendingOrder ? da < db : db < da;
    });
    LVTouren->addTopLevelItems(items);
    LVTouren->header()->setSortIndicator(kSpalteDatum, Richtung);
}
