// The page "Routenplanung" of the window "Terminplanung": choosing, creating, renaming and deleting routes,
// their planning type, the three date views and the panel that gives listed properties another route.
#include "planning/routes/FormRoutenplanung.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/planners/Feiertage.h"
#include "components/planners/SelDays.h"
#include "components/planners/ZPCalendar.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "planning/routes/Tagesregeln.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Number of the option that MonatsPanelClick reads: the times of a month's list are shown there
// only when its text is "J".
constexpr int kRtRouteZeit = 91;

// Indexed from 0, so the panel of month m takes entry m - 1. BM and BT both use these captions.
const char* const kRtMonate[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                                 "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// The planning type each radio button DBTyp<n> writes: "Typ 3" is the weekday rule "2", "Typ 2" the dates
// per number of sweeps "3".
const char* const kTypWert[] = {"0", "1", "3", "2", "4", "5", "6", "7", "8"};
// Indexed by button number n like kTypWert, not by the stored type, so the two tables have to stay
// in step. DBTyp[2] shows "Typ 2 (Anzahl Kehr.)" and stores "3", while DBTyp[3] shows "Typ 3
// (1.Mo, 1.Di)" and stores "2".
const char* const kTypText[] = {"Keine Planung",      "Typ 1 (Leistungen)",   "Typ 2 (Anzahl Kehr.)",
                                "Typ 3 (1.Mo, 1.Di)", "Typ 4 (Tag je Monat)", "Typ 5 (Arbeitstage)",
                                "Typ 6 (Teilroute)",  "Typ 3a (1.Mo, ..)",    "Tourenplanung"};

// Makes a button that belongs to its parent widget. An empty hint leaves the tooltip unset.
QPushButton* rtKnopf(QWidget* parent, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

// The types whose dates are edited as one date per month in PARouteKehrtage. Showing, loading and
// saving all decide by this one test, so a new rule type has to be added here for the three to
// agree. Types "0", "1", "3", "8" and the empty text give false.
bool rtMitRegel(const QString& Typ)
{
    return Typ == QLatin1String("2") || Typ == QLatin1String("4") || Typ == QLatin1String("5") ||
           Typ == QLatin1String("6") || Typ == QLatin1String("7");
}

// Characters 3 and 4 of a typed date as its month; 0 when they are no month.
int rtMonatDesTextes(const QString& Text)
{
    // The length is tested before characters 2 and 3 are read, so a half-typed date is simply no
    // month yet. "1503" gives 3, "150" gives 0 and "1513" gives 0. The day is not looked at, so
    // "9903" also gives 3.
    if (Text.size() <= 3 || !Text.at(2).isDigit() || !Text.at(3).isDigit()) return 0;
    const int monat = Text.mid(2, 2).toInt();
    return monat >= 1 && monat <= 12 ? monat : 0;
}

// The number at the start of a caption ("4 Kehrtage"); 0 without one.
int rtZahlAmAnfang(const QString& Text)
{
    // Static, so the pattern is compiled once. LadeRoutentermine puts the number of sweeps into
    // the caption of a type-3 button and this reads it back: "4 Kehrtage" gives 4, "Vorgabe" and
    // an empty caption give 0.
    static const QRegularExpression zahl(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = zahl.match(Text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

const char* const TRPMonat::DragFormat = "application/x-ruvexa-monatspanel";

// The month is fixed for the life of the panel; it is also what a drag of the panel carries.
TRPMonat::TRPMonat(int Monat, const QString& Text, QWidget* parent) : QLabel(Text, parent), m_monat(Monat)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAcceptDrops(true);
    setMinimumWidth(34);
}

// The month travels as decimal text, as mouseMoveEvent writes it: July is "7". Data without the
// format and text that is no number both give 0, so callers test for a value above 0.
int TRPMonat::DragMonat(const QMimeData& Data)
{
    if (!Data.hasFormat(QString::fromLatin1(DragFormat))) return 0;
    return QString::fromLatin1(Data.data(QString::fromLatin1(DragFormat))).toInt();
}

// A press only arms the panel. Whether it becomes a click or a drag is settled later, by
// mouseReleaseEvent or mouseMoveEvent, whichever ends it first.
void TRPMonat::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_gedrueckt = true;
        m_start = event->position().toPoint();
        setFrameShadow(QFrame::Sunken);
    }
    QLabel::mousePressEvent(event);
}

void TRPMonat::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts only if the press began on this panel, the left button is still down and the
    // pointer has moved far enough. The distance is |dx| + |dy|: with a start distance of 10, a
    // move by 4 and 5 is still a click. Without this threshold a slightly shaky click would turn
    // into a drag.
    if (!m_gedrueckt || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Disarmed and raised again before the drag starts, because exec returns only when the drag is
    // over. A release that arrives afterwards then finds the flag cleared and does not count as a
    // click.
    m_gedrueckt = false;
    setFrameShadow(QFrame::Raised);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(DragFormat), QByteArray::number(m_monat));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it must not be deleted here.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void TRPMonat::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the flag is cleared below. Letting go outside the panel cancels the click,
    // as on a normal button.
    const bool klick =
        m_gedrueckt && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_gedrueckt = false;
    setFrameShadow(QFrame::Raised);
    QLabel::mouseReleaseEvent(event);
    // Called last, when flag and frame are back at rest, so the handler can do lengthy work or
    // show messages without leaving the panel looking pressed.
    if (klick && OnClick) OnClick();
}

// The decision is left to OnDragOver; a panel without that callback refuses everything. Qt sends
// no move or drop for a drag whose enter event was ignored, so the same test has to pass here
// first.
void TRPMonat::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRPMonat::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRPMonat::dropEvent(QDropEvent* event)
{
    // OnDragOver is asked once more at the moment of the drop, and both callbacks must be set.
    // OnDragDrop therefore runs only for data that the panel would still take now.
    if (!event->mimeData() || !OnDragDrop || !OnDragOver || !OnDragOver(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDragDrop(*event->mimeData());
}

TRPDatumsfeld::TRPDatumsfeld(QWidget* parent) : QLineEdit(parent)
{
    // Four digits without a separator, so 15 March is typed as "1503". With an input mask text()
    // leaves out the positions not filled in: an untouched field gives an empty text, on which the
    // isEmpty tests of the change handlers rely.
    setInputMask(QStringLiteral("9999"));
    setMaximumWidth(44);
    setMinimumWidth(40);
    setAcceptDrops(true);
}

// The mime data is checked for its format only; the date itself comes from DragDatum. The order of
// the tests matters, since an unset DragDatum must not be called.
bool TRPDatumsfeld::NimmtAn(const QMimeData& Data) const
{
    return Data.hasFormat(QLatin1String(TZPCalendar::kDragMimeType)) && DragDatum && DragDatum().isValid();
}

void TRPDatumsfeld::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && NimmtAn(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRPDatumsfeld::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && NimmtAn(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRPDatumsfeld::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !NimmtAn(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // setText emits textChanged, so a dropped date runs through the same handlers as a typed one
    // and marks the dates as changed.
    setText(TagMonatText(DragDatum()));
}

// ---------------------------------------------------------------------------------------------------------

QString TFORoutenplanung::MonatsCode(int Monat)
{
    // Gives one character for each number from 1 to 12: 9 stays "9", 10 becomes "A", 12 becomes
    // "C". Object names built from it keep a fixed length, so the third field of the row for
    // twelve sweeps is "EDC3". The range is not checked, so callers pass 1 to 12.
    return Monat <= 9 ? QString::number(Monat) : QString(QChar(u'A' + (Monat - 10)));
}

// Creates the widgets first and connects them at the end, so filling captions and combo boxes here
// triggers none of the handlers. The arrays are used from index 1, apart from DBTyp, and their
// entry 0 stays null. LBLAT and LBAT2 are not made here but placed in a layout, so they have to
// exist before the call.
void TFORoutenplanung::baueRoutenseite(QWidget* Seite)
{
    auto* rs = new QVBoxLayout(Seite);
    rs->setContentsMargins(4, 4, 4, 4);
    rs->setSpacing(3);

    // route selection
    auto* oben = new QHBoxLayout;
    GBRoute = new QGroupBox(QStringLiteral("Route "), Seite);
    GBRoute->setObjectName(QStringLiteral("GBRoute"));
    auto* gr = new QGridLayout(GBRoute);
    gr->setContentsMargins(4, 2, 4, 2);
    gr->setVerticalSpacing(2);
    EDKurzbez = new QComboBox(GBRoute);
    EDKurzbez->setObjectName(QStringLiteral("EDKurzbez"));
    EDKurzbez->setMinimumWidth(110);
    DBAktiv = new TZPDBCheckBox(GBRoute);
    DBAktiv->setObjectName(QStringLiteral("DBAktiv"));
    DBAktiv->setText(QStringLiteral("Aktiv"));
    DBAktiv->SetDataField(QStringLiteral("AKTIVIERT"));
    DBAktiv->SetValueChecked(QStringLiteral("J"));
    DBAktiv->SetValueUnchecked(QStringLiteral("N"));
    DBRoutenname = new TZPDBEdit(GBRoute);
    DBRoutenname->setObjectName(QStringLiteral("DBRoutenname"));
    DBRoutenname->setToolTip(QStringLiteral("Vollständiger Routenname"));
    DBRoutenname->SetDataField(QStringLiteral("ROUTENNAME"));
    DBKurzBez = new TZPDBEdit(GBRoute);
    DBKurzBez->setObjectName(QStringLiteral("DBKurzBez"));
    DBKurzBez->setToolTip(QStringLiteral("Routenkurzbezeichnung"));
    DBKurzBez->SetDataField(QStringLiteral("KURZBEZEICHNUNG"));
    // The short name field and its OK button appear only while a route is being created or
    // renamed; BtnOKClick hides them again.
    DBKurzBez->setVisible(false);
    BtnOK = rtKnopf(GBRoute, QStringLiteral("BtnOK"), QStringLiteral("OK"));
    BtnOK->setVisible(false);
    gr->addWidget(EDKurzbez, 0, 0);
    gr->addWidget(DBAktiv, 0, 1);
    gr->addWidget(DBRoutenname, 1, 0, 1, 2);
    auto* kurz = new QHBoxLayout;
    kurz->addWidget(DBKurzBez, 1);
    kurz->addWidget(BtnOK);
    gr->addLayout(kurz, 2, 0, 1, 2);
    oben->addWidget(GBRoute, 2);

    GBTyp = new QGroupBox(QStringLiteral("Planungstyp"), Seite);
    GBTyp->setObjectName(QStringLiteral("GBTyp"));
    auto* gt = new QGridLayout(GBTyp);
    gt->setContentsMargins(4, 2, 4, 2);
    gt->setVerticalSpacing(0);
    // Laid out in the order of their captions; DBTyp[n] keeps its own number.
    const int reihenfolge[] = {0, 1, 3, 2, 4, 5, 6, 7, 8};
    // Fills the grid column by column, three rows each, in the order of the stored values.
    // Position 2 puts DBTyp[3], value "2", into row 2 of column 0; position 3 puts DBTyp[2], value
    // "3", into row 0 of column 1.
    for (int i = 0; i < 9; ++i) {
        const int n = reihenfolge[i];
        auto* b = new TZPDBRadioButton(GBTyp);
        b->setObjectName(QStringLiteral("DBTyp%1").arg(n));
        b->setText(QString::fromUtf8(kTypText[n]));
        b->SetDataField(QStringLiteral("PLANUNGSTYP"));
        b->SetAssignedValue(QString::fromLatin1(kTypWert[n]));
        DBTyp[n] = b;
        gt->addWidget(b, i % 3, i / 3);
    }
    oben->addWidget(GBTyp, 5);

    auto* statistik = new QGroupBox(Seite);
    statistik->setObjectName(QStringLiteral("PARoutenStatistik"));
    auto* sl = new QVBoxLayout(statistik);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->setSpacing(1);
    sl->addWidget(LBLAT);
    sl->addWidget(LBAT2);
    BtnResetMitarbeiterRoute = rtKnopf(statistik, QStringLiteral("BtnResetMitarbeiterRoute"),
                                       QStringLiteral("Mitarbeitertermine zurücksetzen"));
    sl->addWidget(BtnResetMitarbeiterRoute);
    CBRouteAktiv = new QCheckBox(QStringLiteral("Deaktivierte Routen anzeigen"), statistik);
    CBRouteAktiv->setObjectName(QStringLiteral("CBRouteAktiv"));
    // The third state is a filter setting of its own; CBRouteAktivClick passes the states on as 0,
    // 1 and 2.
    CBRouteAktiv->setTristate(true);
    sl->addWidget(CBRouteAktiv);
    oben->addWidget(statistik, 2);
    rs->addLayout(oben);

    auto* knoepfe = new QGridLayout;
    knoepfe->setSpacing(2);
    BtnAlleTermineUebertragen = rtKnopf(Seite, QStringLiteral("BtnAlleTermineUebertragen"),
                                        QStringLiteral("Alle Termine übertragen"));
    BtnRoutenname = rtKnopf(Seite, QStringLiteral("BtnRoutenname"), QStringLiteral("Routenname ändern"));
    BtnRouteLoeschen =
        rtKnopf(Seite, QStringLiteral("BtnRouteLoeschen"), QStringLiteral("Aktuelle Route löschen"),
                QStringLiteral(
                    "Löschen der aktuellen Route (funktioniert nur, wenn die Route keine Objekte enthält)"));
    BtnNeueRoute = rtKnopf(Seite, QStringLiteral("BtnNeueRoute"), QStringLiteral("Neue Route anlegen"));
    BtnAndereRoute =
        rtKnopf(Seite, QStringLiteral("BtnAndereRoute"), QStringLiteral("Andere Route zuteilen"));
    // Starts disabled, as the button works on selected list rows. BtnAndereRouteClick checks the
    // selection again itself.
    BtnAndereRoute->setEnabled(false);
    BtnObjekteAnzeigen =
        rtKnopf(Seite, QStringLiteral("BtnObjekteAnzeigen"), QStringLiteral("Objekte anzeigen"));
    BtnTermineBearbeiten =
        rtKnopf(Seite, QStringLiteral("BtnTermineBearbeiten"), QStringLiteral("Termine bearbeiten"));
    const QList<QPushButton*> liste = {
        BtnNeueRoute,       BtnRoutenname,  BtnRouteLoeschen,         BtnTermineBearbeiten,
        BtnObjekteAnzeigen, BtnAndereRoute, BtnAlleTermineUebertragen};
    for (int i = 0; i < liste.size(); ++i)
        knoepfe->addWidget(liste[i], i / 4, i % 4);
    rs->addLayout(knoepfe);

    // date view of type "1"
    PATermine = new QWidget(Seite);
    PATermine->setObjectName(QStringLiteral("PATermine"));
    auto* t1 = new QGridLayout(PATermine);
    t1->setContentsMargins(0, 0, 0, 0);
    t1->setHorizontalSpacing(2);
    t1->setVerticalSpacing(1);
    // Builds a triangle: the row for n sweeps has n date fields, 78 in total. ED[n][k] with k
    // greater than n stays null, so each loop over ED has to stop at k = n.
    for (int n = 1; n <= 12; ++n) {
        Btn[n] = rtKnopf(PATermine, QStringLiteral("Btn%1").arg(n), QStringLiteral("-"));
        Btn[n]->setMinimumWidth(80);
        t1->addWidget(Btn[n], n - 1, 0);
        for (int k = 1; k <= n; ++k) {
            auto* f = new TRPDatumsfeld(PATermine);
            f->setObjectName(QStringLiteral("ED%1%2").arg(MonatsCode(n), MonatsCode(k)));
            ED[n][k] = f;
            t1->addWidget(f, n - 1, k);
        }
    }
    auto* knoepfe1 = new QHBoxLayout;
    BtnTyp1Uebertragen =
        rtKnopf(PATermine, QStringLiteral("BtnTyp1Uebertragen"), QStringLiteral("Termine übertragen"));
    BtnTyp1Zurueck = rtKnopf(PATermine, QStringLiteral("BtnTyp1Zurueck"), QStringLiteral("Zurück"));
    knoepfe1->addWidget(BtnTyp1Uebertragen);
    knoepfe1->addWidget(BtnTyp1Zurueck);
    knoepfe1->addStretch(1);
    // Rows 0 to 11 hold the sweep counts 1 to 12, so the buttons go into row 12.
    t1->addLayout(knoepfe1, 12, 0, 1, 14);
    t1->setColumnStretch(13, 1);
    rs->addWidget(PATermine);

    // date view of type "3"
    PATyp3 = new QWidget(Seite);
    PATyp3->setObjectName(QStringLiteral("PATyp3"));
    auto* t3 = new QVBoxLayout(PATyp3);
    t3->setContentsMargins(0, 0, 0, 0);
    t3->setSpacing(1);
    auto* monate3 = new QHBoxLayout;
    monate3->setSpacing(2);
    // The width of a BX button (90) plus the row spacing (2), so that each month panel stands
    // above its column of date fields. Changing either number means changing this one.
    monate3->addSpacing(92);
    for (int m = 1; m <= 12; ++m) {
        BM[m] = new TRPMonat(m, QString::fromUtf8(kRtMonate[m - 1]), PATyp3);
        BM[m]->setObjectName(QStringLiteral("BM%1").arg(m));
        BM[m]->setFixedWidth(42);
        monate3->addWidget(BM[m]);
    }
    monate3->addStretch(1);
    t3->addLayout(monate3);
    // Panels 1 to 6 have no fixed number of sweeps; LadeRoutentermine hands them out for each
    // route and writes the captions. Panel 7 is the default row, whose dates are stored under 12
    // sweeps.
    for (int p = 1; p <= 7; ++p) {
        PX[p] = new QWidget(PATyp3);
        PX[p]->setObjectName(QStringLiteral("PX%1").arg(p));
        auto* zeile = new QHBoxLayout(PX[p]);
        zeile->setContentsMargins(0, 0, 0, 0);
        zeile->setSpacing(2);
        BX[p] = rtKnopf(PX[p], QStringLiteral("BX%1").arg(p), p == 7 ? QStringLiteral("Vorgabe") : QString());
        BX[p]->setFixedWidth(90);
        zeile->addWidget(BX[p]);
        for (int m = 1; m <= 12; ++m) {
            auto* f = new TRPDatumsfeld(PX[p]);
            f->setObjectName(QStringLiteral("EX%1%2").arg(p).arg(MonatsCode(m)));
            f->setFixedWidth(42);
            EX[p][m] = f;
            zeile->addWidget(f);
        }
        zeile->addStretch(1);
        t3->addWidget(PX[p]);
    }
    auto* knoepfe3 = new QHBoxLayout;
    BtnLeer = rtKnopf(PATyp3, QStringLiteral("BtnLeer"), QStringLiteral("Leer"));
    BtnTyp3Uebertragen =
        rtKnopf(PATyp3, QStringLiteral("BtnTyp3Uebertragen"), QStringLiteral("Termine übertragen"));
    BtnTyp3HK = rtKnopf(PATyp3, QStringLiteral("BtnTyp3HK"), QStringLiteral("Hauptkehrung setzen"));
    BtnTyp3Loeschen = rtKnopf(PATyp3, QStringLiteral("BtnTyp3Loeschen"), QStringLiteral("Termine löschen"));
    BtnTyp3Zurueck = rtKnopf(PATyp3, QStringLiteral("BtnTyp3Zurueck"), QStringLiteral("Zurück"));
    for (QPushButton* b : {BtnLeer, BtnTyp3Uebertragen, BtnTyp3HK, BtnTyp3Loeschen, BtnTyp3Zurueck})
        knoepfe3->addWidget(b);
    knoepfe3->addStretch(1);
    t3->addLayout(knoepfe3);
    rs->addWidget(PATyp3);

    // date view of the month rules
    PARouteKehrtage = new QWidget(Seite);
    PARouteKehrtage->setObjectName(QStringLiteral("PARouteKehrtage"));
    auto* kt = new QGridLayout(PARouteKehrtage);
    kt->setContentsMargins(0, 0, 0, 0);
    kt->setHorizontalSpacing(2);
    kt->setVerticalSpacing(1);
    BT0 = rtKnopf(PARouteKehrtage, QStringLiteral("BT0"), QStringLiteral("Objekte"));
    BT0->setFixedWidth(90);
    kt->addWidget(BT0, 0, 0);
    // Month m sits in column m: panel in row 0, date in row 1, weekday in row 2. The rows below
    // take the working-day fields, the week and weekday choice and the buttons.
    for (int m = 1; m <= 12; ++m) {
        BT[m] = new TRPMonat(m, QString::fromUtf8(kRtMonate[m - 1]), PARouteKehrtage);
        BT[m]->setObjectName(QStringLiteral("BT%1").arg(m));
        BT[m]->setFixedWidth(42);
        kt->addWidget(BT[m], 0, m);
        EDKTC[m] = new TRPDatumsfeld(PARouteKehrtage);
        EDKTC[m]->setObjectName(QStringLiteral("EDKTC%1").arg(MonatsCode(m)));
        EDKTC[m]->setFixedWidth(42);
        kt->addWidget(EDKTC[m], 1, m);
        LT[m] = new QLabel(PARouteKehrtage);
        LT[m]->setObjectName(QStringLiteral("LT%1").arg(MonatsCode(m)));
        LT[m]->setAlignment(Qt::AlignCenter);
        kt->addWidget(LT[m], 2, m);
    }
    PATurnus = new QWidget(PARouteKehrtage);
    PATurnus->setObjectName(QStringLiteral("PATurnus"));
    PATurnus->setToolTip(QStringLiteral("Hier muss der Arbeitstag des Jahres angegeben"));
    auto* tu = new QHBoxLayout(PATurnus);
    tu->setContentsMargins(0, 0, 0, 0);
    tu->setSpacing(2);
    for (int m = 1; m <= 12; ++m) {
        // Bound directly to the fields M1 to M12 of the route, so these values do not pass through
        // SpeichereRoutentermine's list of dates.
        M[m] = new TZPDBEdit(PATurnus);
        M[m]->setObjectName(QStringLiteral("EDM%1").arg(m));
        M[m]->SetDataField(QStringLiteral("M%1").arg(m));
        M[m]->setFixedWidth(42);
        // Lets eventFilter refresh the hint just before it can be seen.
        M[m]->installEventFilter(this);
        tu->addWidget(M[m]);
    }
    kt->addWidget(PATurnus, 3, 1, 1, 12);
    PAKehrtag = new QWidget(PARouteKehrtage);
    PAKehrtag->setObjectName(QStringLiteral("PAKehrtag"));
    auto* kl = new QHBoxLayout(PAKehrtag);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(new QLabel(QStringLiteral("Kehrtag für Route: "), PAKehrtag));
    EDWoche = new QComboBox(PAKehrtag);
    EDWoche->setObjectName(QStringLiteral("EDWoche"));
    // The positions count, not the texts: index + 1 is the week and an index of 0 in EDTag is
    // Monday. SpeichereRoutentermine calculates the stored sweep day from both indexes, with five
    // days to a week, so entries cannot be added or reordered freely.
    EDWoche->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    EDTag = new QComboBox(PAKehrtag);
    EDTag->setObjectName(QStringLiteral("EDTag"));
    EDTag->addItems({QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                     QStringLiteral("Donnerstag"), QStringLiteral("Freitag")});
    kl->addWidget(EDWoche);
    kl->addWidget(EDTag);
    kl->addStretch(1);
    kt->addWidget(PAKehrtag, 4, 1, 1, 12);
    auto* knoepfeKt = new QHBoxLayout;
    BtnKTZurueck = rtKnopf(PARouteKehrtage, QStringLiteral("BtnKTZurueck"), QStringLiteral("Zurück"));
    BtnKTUebertragen =
        rtKnopf(PARouteKehrtage, QStringLiteral("BtnKTUebertragen"), QStringLiteral("Termine übertragen"));
    BtnAkt =
        rtKnopf(PARouteKehrtage, QStringLiteral("BtnAkt"), QStringLiteral("Akt."),
                QStringLiteral("Eintragen der Kehrtermine in die Route gemäß nebenstehenden Einstellungen "));
    BtnKTHK = rtKnopf(PARouteKehrtage, QStringLiteral("BtnKTHK"), QStringLiteral("Hauptkehrung setzen"));
    BtnKTLoeschen =
        rtKnopf(PARouteKehrtage, QStringLiteral("BtnKTLoeschen"), QStringLiteral("Termine löschen"));
    BtnBerech = rtKnopf(
        PARouteKehrtage, QStringLiteral("BtnBerech"), QStringLiteral("Berech"),
        QStringLiteral("Berechnen der aktuellen Arbeitstage gemäß den derzeitigen Terminen der Route"));
    for (QPushButton* b : {BtnKTZurueck, BtnKTUebertragen, BtnAkt, BtnKTHK, BtnKTLoeschen, BtnBerech})
        knoepfeKt->addWidget(b);
    knoepfeKt->addStretch(1);
    kt->addLayout(knoepfeKt, 5, 0, 1, 13);
    kt->setColumnStretch(13, 1);
    rs->addWidget(PARouteKehrtage);
    rs->addStretch(1);
    // All three views start hidden; ZeigeTerminansicht shows the one that fits the route's type.
    for (QWidget* w : {PATermine, PATyp3, PARouteKehrtage})
        w->setVisible(false);

    // events
    connect(EDKurzbez, &QComboBox::activated, this,
            [this](int i) { EDKurzbezSelect(EDKurzbez->itemText(i)); });
    connect(BtnNeueRoute, &QPushButton::clicked, this, [this] { BtnNeueRouteClick(); });
    connect(BtnRoutenname, &QPushButton::clicked, this, [this] { BtnRoutennameClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnRouteLoeschen, &QPushButton::clicked, this, [this] { BtnRouteLoeschenClick(); });
    connect(CBRouteAktiv, &QCheckBox::clicked, this, [this] { CBRouteAktivClick(); });
    // clicked comes from the user and not from setChecked, so a button that is checked because
    // another route became current does not run DBTypClick.
    for (TZPDBRadioButton* b : DBTyp)
        connect(b, &QRadioButton::clicked, this, [this] { DBTypClick(); });
    connect(BtnObjekteAnzeigen, &QPushButton::clicked, this, [this] { BtnObjekteAnzeigenClick(); });
    connect(BT0, &QPushButton::clicked, this, [this] { BtnObjekteAnzeigenClick(); });
    connect(BtnAndereRoute, &QPushButton::clicked, this, [this] { BtnAndereRouteClick(); });
    connect(BtnTermineBearbeiten, &QPushButton::clicked, this, [this] { BtnTermineBearbeitenClick(); });
    connect(BtnResetMitarbeiterRoute, &QPushButton::clicked, this,
            [this] { BtnResetMitarbeiterRouteClick(); });
    connect(BtnAlleTermineUebertragen, &QPushButton::clicked, this,
            [this] { BtnTermineUebertragenClick(TUebertragung::AlleTermine); });
    for (QPushButton* b : {BtnTyp1Uebertragen, BtnTyp3Uebertragen, BtnKTUebertragen})
        connect(b, &QPushButton::clicked, this, [this] { BtnTermineUebertragenClick(TUebertragung::Route); });
    for (QPushButton* b : {BtnTyp3HK, BtnKTHK})
        connect(b, &QPushButton::clicked, this, [this] { BtnHKAlleClick(false); });
    for (QPushButton* b : {BtnTyp3Loeschen, BtnKTLoeschen})
        connect(b, &QPushButton::clicked, this, [this] { BtnDelObjTerminClick(); });
    for (QPushButton* b : {BtnTyp1Zurueck, BtnTyp3Zurueck, BtnKTZurueck})
        connect(b, &QPushButton::clicked, this, [this] { BtnZurueckClick(); });
    // Empties the fields on screen, the default row and hidden panels included, and stores
    // nothing. Each field that held text emits textChanged, which marks the dates as changed, so
    // they are written on the next save or dropped on leaving with "No".
    connect(BtnLeer, &QPushButton::clicked, this, [this] {
        for (int p = 1; p <= 7; ++p)
            for (int m = 1; m <= 12; ++m)
                EX[p][m]->clear();
    });
    connect(BtnAkt, &QPushButton::clicked, this, [this] { BtnAktClick(); });
    connect(BtnBerech, &QPushButton::clicked, this, [this] { BtnBerechClick(); });
    for (int n = 1; n <= 12; ++n) {
        connect(Btn[n], &QPushButton::clicked, this, [this, n] { BtnAnzahlClick(n); });
        for (int k = 1; k <= n; ++k)
            connect(ED[n][k], &QLineEdit::textChanged, this, [this, n, k] { feldTyp1Geaendert(n, k); });
    }
    // The default row gets a handler of its own, because its dates spread to the other panels, and
    // the event filter, which records its text on entry. Rows 1 to 6 only report that they were
    // changed.
    for (int p = 1; p <= 7; ++p) {
        connect(BX[p], &QPushButton::clicked, this, [this, p] { BXClick(p); });
        for (int m = 1; m <= 12; ++m) {
            if (p == 7) {
                connect(EX[p][m], &QLineEdit::textChanged, this, [this, m] { feldVorgabeGeaendert(m); });
                EX[p][m]->installEventFilter(this);
            } else {
                connect(EX[p][m], &QLineEdit::textChanged, this, [this, p, m] { feldTyp3Geaendert(p, m); });
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        connect(EDKTC[m], &QLineEdit::textChanged, this, [this, m] { feldRegelGeaendert(m); });
        // The month panels of both views behave alike: a click lists the month, a drop moves sweep
        // months into it.
        for (TRPMonat* panel : {BT[m], BM[m]}) {
            panel->OnClick = [this, m] { MonatsPanelClick(m); };
            panel->OnDragOver = [this](const QMimeData& d) { return monatsDragOver(d); };
            panel->OnDragDrop = [this, m](const QMimeData& d) { monatsDrop(m, d); };
        }
    }
    // Captures the window, not the date, so each field reads m_dragDatum as it is at the moment of
    // the drag.
    const auto dragDatum = [this] { return m_dragDatum; };
    for (int n = 1; n <= 12; ++n)
        for (int k = 1; k <= n; ++k)
            ED[n][k]->DragDatum = dragDatum;
    for (int p = 1; p <= 7; ++p)
        for (int m = 1; m <= 12; ++m)
            EX[p][m]->DragDatum = dragDatum;
    for (int m = 1; m <= 12; ++m)
        EDKTC[m]->DragDatum = dragDatum;
    // currentIndexChanged also fires when code sets the index, which is why ZeigeTerminansicht
    // raises m_termineLaden while it does so.
    connect(EDWoche, &QComboBox::currentIndexChanged, this, [this] { wochentagGeaendert(); });
    connect(EDTag, &QComboBox::currentIndexChanged, this, [this] { wochentagGeaendert(); });
}

// The panel is built once and stays hidden until BtnAndereRouteClick fills and shows it.
void TFORoutenplanung::bauePARoute(QWidget* Panel)
{
    PARoute = new QWidget(Panel);
    PARoute->setObjectName(QStringLiteral("PARoute"));
    auto* l = new QHBoxLayout(PARoute);
    l->setContentsMargins(0, 0, 0, 0);
    auto* text =
        new QLabel(QStringLiteral("Weisen Sie den markierten Objekten eine neue Route zu:"), PARoute);
    text->setWordWrap(true);
    l->addWidget(text, 1);
    EDRouteNeu = new QComboBox(PARoute);
    EDRouteNeu->setObjectName(QStringLiteral("EDRouteNeu"));
    // Editable, so a name that is not in the list can be typed; BtnRouteOKClick passes on the
    // text, not an index.
    EDRouteNeu->setEditable(true);
    EDRouteNeu->setMinimumWidth(90);
    l->addWidget(EDRouteNeu);
    BtnRouteOK = rtKnopf(PARoute, QStringLiteral("BtnRouteOK"), QStringLiteral("OK"));
    l->addWidget(BtnRouteOK);
    PARoute->setVisible(false);
    connect(BtnRouteOK, &QPushButton::clicked, this, [this] { BtnRouteOKClick(); });
    // Leaving the panel hides it, as a drop-down would close.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        // Hides the panel only when the focus moves to another widget of this same window. When
        // the application loses the focus (null) or another window takes it, such as the combo
        // box's own drop-down, the panel stays, since hiding it then would interrupt the choice.
        if (PARoute->isVisible() && jetzt && jetzt->window() == this && !PARoute->isAncestorOf(jetzt))
            PARoute->setVisible(false);
    });
}

// Only watches: each event is passed on to the base class, whose answer is returned.
bool TFORoutenplanung::eventFilter(QObject* Objekt, QEvent* Ereignis)
{
    if (Ereignis->type() == QEvent::FocusIn) {
        // Remembers the default text of the month before the user edits it. feldVorgabeGeaendert
        // needs it to tell which fields of the other panels still carry the old default.
        for (int m = 1; m <= 12; ++m)
            if (Objekt == EX[7][m]) m_vorgabeBeimEintritt[m] = EX[7][m]->text();
    } else if (Ereignis->type() == QEvent::Enter || Ereignis->type() == QEvent::ToolTip) {
        for (int m = 1; m <= 12; ++m)
            if (Objekt == M[m] && m_dm) {
                // The present hint goes in, and whatever TagesregelText leaves in the text becomes
                // the new hint. It is fetched on entering the field as well as on the tooltip
                // event, so that it follows the value and the route.
                QString text = M[m]->toolTip();
                m_dm->TagesregelText(QStringLiteral("M%1").arg(m), text);
                M[m]->setToolTip(text);
            }
    }
    return TFOBasisMain::eventFilter(Objekt, Ereignis);
}

QString TFORoutenplanung::planungstyp() const
{
    // A missing module, a closed table and a table without routes all give the empty text, which
    // the callers treat as a route without date view.
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return {};
    return NamedText(m_dm->TAMaster, "PLANUNGSTYP");
}

// --- route selection -------------------------------------------------------------------------------------

void TFORoutenplanung::routenauswahlFuellen()
{
    // Clearing and refilling would otherwise emit index changes for a half-built list.
    const QSignalBlocker block(EDKurzbez);
    EDKurzbez->clear();
    if (!m_dm) return;
    TZPDataSet* r = m_dm->TAMaster;
    // The loop below moves the table's current record to the end. The route's ID is kept here and
    // looked up again afterwards, otherwise refreshing the list would silently change the current
    // route.
    const QVariant aktuell = aktuelleRoute();
    QStringList namen;
    for (r->First(); !r->Eof(); r->Next())
        namen << NamedText(r, "KURZBEZEICHNUNG");
    if (!aktuell.isNull()) r->Locate(QStringLiteral("ID"), aktuell);
    EDKurzbez->addItems(namen);
    // findText gives -1 for a name that is not in the list, which leaves the box without a
    // selection.
    EDKurzbez->setCurrentIndex(EDKurzbez->findText(routenKurz()));
}

void TFORoutenplanung::RouteAnzeigen()
{
    // The common last step of the actions that change the current route or the list of routes:
    // combo box first, then the button that depends on the type.
    routenauswahlFuellen();
    termineBearbeitenFreigeben();
}

void TFORoutenplanung::termineBearbeitenFreigeben()
{
    const QString typ = planungstyp();
    // Open for the types "1" to "7". "0" plans nothing, "8" is the tour planning, and an empty
    // type means there is no current route.
    BtnTermineBearbeiten->setEnabled(!typ.isEmpty() && typ != QLatin1String("0") &&
                                     typ != QLatin1String("8"));
}

void TFORoutenplanung::EDKurzbezSelect(const QString& Kurzbezeichnung)
{
    if (!m_dm) return;
    try {
        m_dm->TAMaster->Locate(QStringLiteral("KURZBEZEICHNUNG"), Kurzbezeichnung);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Runs after a failure too, so the combo box goes back to the route that is really current.
    RouteAnzeigen();
}

void TFORoutenplanung::BtnNeueRouteClick()
{
    if (!m_dm) return;
    try {
        // Leaves a new record open in insert state. It is finished by BtnOKClick, which posts it
        // or, without a name, cancels it. If the insert fails, the name field is not shown.
        m_dm->TAMaster->Insert();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    DBKurzBez->setVisible(true);
    BtnOK->setVisible(true);
    DBKurzBez->setFocus();
}

void TFORoutenplanung::BtnRoutennameClick()
{
    if (!m_dm || m_dm->TAMaster->IsEmpty()) return;
    // Only shows the field; the record is not put into edit state here. That happens in BtnOKClick
    // when the text differs from the stored name.
    DBKurzBez->setVisible(true);
    BtnOK->setVisible(true);
    DBKurzBez->setFocus();
}

void TFORoutenplanung::BtnOKClick()
{
    if (!m_dm) return;
    TZPDataSet* r = m_dm->TAMaster;
    try {
        // The edit writes its text into the field when it is left; the button may not have taken the
        // focus yet.
        if (r->State() == data::DataSetState::Browse && !DBKurzBez->text().trimmed().isEmpty() &&
            DBKurzBez->text() != NamedText(r, "KURZBEZEICHNUNG"))
            r->Edit();
        // Covers a new route and a renamed one. With the table still in browse state, because the
        // name is blank or unchanged, nothing is written.
        if (r->State() == data::DataSetState::Edit || r->State() == data::DataSetState::Insert) {
            SetNamed(r, "KURZBEZEICHNUNG", DBKurzBez->text().trimmed());
            // A blank name is never posted: a new record is discarded by the cancel, and a renamed
            // route gets its old values back.
            if (DBKurzBez->text().trimmed().isEmpty()) {
                r->Cancel();
            } else {
                r->Post();
                m_dm->SetModified(true);
            }
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Reached on success and on failure alike, so the name field does not stay open; the refresh
    // then shows the current route again.
    DBKurzBez->setVisible(false);
    BtnOK->setVisible(false);
    RouteAnzeigen();
}

void TFORoutenplanung::BtnRouteLoeschenClick()
{
    if (!m_dm || m_dm->TAMaster->IsEmpty()) return;
    try {
        m_dm->DeleteRecord();
        // Skipped when DeleteRecord raises, so a refused deletion does not mark the module as
        // modified.
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    RouteAnzeigen();
}

void TFORoutenplanung::CBRouteAktivClick()
{
    if (!m_dm) return;
    // Turns the check state into the filter number: unchecked 0, checked 1, half-checked 2. The
    // filter can take the current route out of the list, so the display is rebuilt afterwards.
    const int zustand =
        CBRouteAktiv->checkState() == Qt::Unchecked ? 0 : (CBRouteAktiv->checkState() == Qt::Checked ? 1 : 2);
    m_dm->SetRoutenFilter(zustand);
    RouteAnzeigen();
}

void TFORoutenplanung::DBTypClick()
{
    // Choosing "0" or "8" closes the way into the date view, any other type opens it, without
    // waiting for the record to be stored.
    termineBearbeitenFreigeben();
}

void TFORoutenplanung::listeZeigen(data::DataSet* Liste, const QVariant& Auswahl, const QString& Anzeige)
{
    // Records what the list stands for: a month number for a month's list, null for lists by route
    // or by number of sweeps, which belong to no day or month.
    m_listAuswahl = Auswahl;
    FuelleListe(Liste);
    // Counted after filling. The caption text brings its own leading blank, so 12 rows read "12
    // Objekte in Route".
    LblAnz->setText(QString::number(LBListe->count()) + Anzeige);
}

void TFORoutenplanung::BtnObjekteAnzeigenClick()
{
    if (!m_dm) return;
    try {
        listeZeigen(m_dm->LoadObjekteDerRoute(), QVariant(), QStringLiteral(" Objekte in Route"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnAndereRouteClick()
{
    if (!m_dm) return;
    if (LBListe->selectedItems().isEmpty()) {
        ShowMessageDlg(QStringLiteral("Bitte markieren Sie die gewünschten Objekte in der Liste"),
                       TMsgDlgType::Information, mbOK);
        return;
    }
    try {
        // The names come from the route table of the appointments module, opened if needed. The
        // loop moves that table's record, so the routes are not read from m_dm->TAMaster, whose
        // record is the window's current route.
        TZPDataSet* routen = m_dm->Termine()->TAMaster;
        if (!routen->Active()) routen->Open();
        EDRouteNeu->clear();
        for (routen->First(); !routen->Eof(); routen->Next())
            EDRouteNeu->addItem(NamedText(routen, "KURZBEZEICHNUNG"));
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // Suggests the current route; pressing OK without a change therefore assigns its name.
    EDRouteNeu->setCurrentText(routenKurz());
    PARoute->setVisible(true);
    EDRouteNeu->setFocus();
}

void TFORoutenplanung::BtnRouteOKClick()
{
    if (!m_dm) return;
    const QString route = EDRouteNeu->currentText().trimmed();
    try {
        // An empty name assigns nothing and just closes the panel.
        if (!route.isEmpty()) {
            TBusyCursor cursor;
            for (int i = 0; i < LBListe->count(); ++i)
                if (LBListe->item(i)->isSelected())
                    m_dm->Termine()->AssignRoute(ObjektNummer(LBListe->item(i)->text()), route);
            m_dm->SetModified(true);
            // Closing the table loses its position. The ID is saved first and looked up after
            // reopening, so the same route stays current once the routes have been read afresh.
            const QVariant aktuell = aktuelleRoute();
            m_dm->TAMaster->Close();
            m_dm->TAMaster->Open();
            if (!aktuell.isNull()) m_dm->TAMaster->Locate(QStringLiteral("ID"), aktuell);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    PARoute->setVisible(false);
    RouteAnzeigen();
}

// --- date views ------------------------------------------------------------------------------------------

void TFORoutenplanung::BtnTermineBearbeitenClick()
{
    if (!m_dm || planungstyp().isEmpty() || planungstyp() == QLatin1String("0")) return;
    try {
        // Loaded before the view is shown: if loading fails, the error is reported and the route
        // page stays as it was.
        LadeRoutentermine();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    ZeigeTerminansicht(true);
}

void TFORoutenplanung::ZeigeTerminansicht(bool An)
{
    const QString typ = planungstyp();
    // The tests on the type exclude each other, so at most one of the three views is visible; with
    // An false none is. Within the month rules, type "2" shows the choice of week and weekday, the
    // others the working-day fields.
    const bool regel = An && rtMitRegel(typ);
    PARouteKehrtage->setVisible(regel);
    PAKehrtag->setVisible(regel && typ == QLatin1String("2"));
    PATurnus->setVisible(regel && typ != QLatin1String("2"));
    PATermine->setVisible(An && typ == QLatin1String("1"));
    PATyp3->setVisible(An && typ == QLatin1String("3"));
    // Locked while dates are being edited. SpeichereRoutentermine writes to the current route by
    // its current type, so changing either meanwhile would store the typed dates in the wrong
    // place.
    for (QWidget* w :
         std::initializer_list<QWidget*>{EDKurzbez, DBRoutenname, GBTyp, GBRoute, EDMitarbeiter, CBAlle})
        w->setEnabled(!An);
    // Sets week and weekday from the stored sweep day. The loading flag is raised because
    // setCurrentIndex runs wochentagGeaendert, which would count this as an edit. Its earlier
    // value is restored rather than false, so a load already under way stays protected.
    if (An && typ == QLatin1String("2")) {
        const bool vorher = m_termineLaden;
        m_termineLaden = true;
        int woche = 0;
        int wochentag = -1;
        KehrtagZuWocheTag(NamedValue(m_dm->TAMaster, "KEHRTAG").toInt(), woche, wochentag);
        // Weeks count from 1 and the box from 0. A week of 0 gives index -1, that is no selection.
        EDWoche->setCurrentIndex(woche - 1);
        EDTag->setCurrentIndex(wochentag);
        m_termineLaden = vorher;
    }
    m_terminAnsicht = An;
}

void TFORoutenplanung::BtnZurueckClick()
{
    if (m_termineGeaendert) {
        // Cancel stays in the view. "Yes" leaves only when saving succeeded; after an error the
        // view stays open with the typed texts, so they can be corrected.
        const int antwort = ShowMessageDlg(QStringLiteral("Sollen die Änderungen gespeichert werden ?"),
                                           TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (antwort == mrCancel) return;
        if (antwort == mrYes) {
            try {
                SpeichereRoutentermine();
            } catch (const std::exception& e) {
                ShowError(e);
                return;
            }
        }
    }
    // After "No" the edits are dropped simply by clearing the flag; the fields are filled again
    // from the table the next time the view is opened.
    m_termineGeaendert = false;
    ZeigeTerminansicht(false);
}

void TFORoutenplanung::LadeRoutentermine()
{
    if (!m_dm) return;
    TBusyCursor cursor;
    const QString typ = planungstyp();
    // While this flag is set, the change handlers neither mark the dates as changed nor copy a
    // text into other fields.
    m_termineLaden = true;
    try {
        // Moves the date table to the row for a number of sweeps and tells whether there is one.
        // The function below reads from the current row, so it may be called only after this one
        // has returned true.
        const auto zeile = [this](int Anzahl) {
            return m_dm->TATermine->Locate(QStringLiteral("ANZAHLKEHRUNGEN"), Anzahl);
        };
        const auto termin = [this](int Spalte) {
            const QVariant wert =
                m_dm->TATermine->FieldByName(QStringLiteral("TERMIN%1").arg(Spalte))->Value();
            return wert.isNull() ? QString() : TagMonatText(wert.toDateTime().date());
        };
        if (typ == QLatin1String("1")) {
            // Indexed by the number of sweeps, 1 to 12. The captions use it; the dates themselves
            // come from the table opened next.
            const std::array<int, 13> anzahl = m_dm->GetAnzahlObjekteJeKehrungen();
            m_dm->OpenRouteTermine();
            for (int n = 12; n >= 1; --n) {
                Btn[n]->setText(anzahl[n] == 0   ? QStringLiteral("-")
                                : anzahl[n] == 1 ? QStringLiteral("1 Objekt")
                                                 : QStringLiteral("%1 Objekte").arg(anzahl[n]));
                // A number of sweeps without a stored row shows empty fields, so no dates of the
                // previously loaded route remain.
                const bool da = zeile(n);
                for (int k = 1; k <= n; ++k) {
                    ED[n][k]->setText(da ? termin(k) : QString());
                    ED[n][k]->setEnabled(true);
                }
            }
        } else if (typ == QLatin1String("3")) {
            // The panels are handed out anew below, so those left from another route have to
            // disappear first.
            for (int p = 1; p <= 7; ++p)
                PX[p]->setVisible(false);
            const std::array<int, 13> anzahl = m_dm->GetAnzahlObjekteJeKehrungen();
            m_dm->OpenRouteTermine();
            int naechstes = 1;
            // Gives each number of sweeps in use the next free panel. With properties at 2, 4 and
            // 9 sweeps, panel 1 becomes "2 Kehrtage", panel 2 "4 Kehrtage" and panel 3 "9
            // Kehrtage"; 12 goes to panel 7 in any case, even without properties.
            for (int n = 1; n <= 12; ++n) {
                if (anzahl[n] <= 0 && n != 12) continue;
                // Counts past the sixth share the default row's panel.
                const int p = n == 12 || naechstes > 6 ? 7 : naechstes++;
                PX[p]->setVisible(true);
                // More than a label: SpeichereRoutentermine and BXClick take the number of sweeps
                // from the start of this caption. Changing its form without them would save the
                // dates under the wrong number.
                BX[p]->setText(n == 12 || p == 7 ? QStringLiteral("Vorgabe")
                                                 : QStringLiteral("%1 Kehrtage").arg(n));
                // Panel 7 reads the row for 12 whichever count led here, so filling it more than
                // once gives the same texts.
                const bool da = zeile(n == 12 || p == 7 ? 12 : n);
                for (int m = 1; m <= 12; ++m)
                    EX[p][m]->setText(da ? termin(m) : QString());
            }
            // Starting values for the comparison in feldVorgabeGeaendert, needed when a date is
            // dropped on a default field that has not had the focus since loading.
            for (int m = 1; m <= 12; ++m)
                m_vorgabeBeimEintritt[m] = EX[7][m]->text();
        } else if (rtMitRegel(typ)) {
            MonatsPanelsZeichnen();
            m_dm->OpenRouteTermine();
            // The month rules keep their dates in the row for 12 sweeps, where the column number
            // is the month.
            const bool da = zeile(12);
            for (int m = 1; m <= 12; ++m) {
                EDKTC[m]->setText(da ? termin(m) : QString());
                // Called directly because setText emits nothing when the text stays the same,
                // while the weekday can still differ with another calendar year. The loading flag
                // keeps this from counting as an edit.
                feldRegelGeaendert(m);
            }
        }
    } catch (...) {
        // Without this reset a failed load would leave the handlers switched off, and later edits
        // would go unnoticed. The error itself goes on to the caller.
        m_termineLaden = false;
        throw;
    }
    m_termineLaden = false;
    // Loaded dates are the unedited state; from here on a change counts as the user's. Not reached
    // when loading fails.
    m_termineGeaendert = false;
    m_ladeJahr = arbeitsjahr();
}

void TFORoutenplanung::MonatsPanelsZeichnen()
{
    // During a mass run the counts would be queried again and again, so drawing is left out.
    if (!m_dm || m_massenlauf) return;
    // Twelve entries counted from 0, unlike the arrays by number of sweeps, hence the m - 1 below.
    // Months with at least one property are shown in bold.
    const std::array<int, 12> anzahl = m_dm->GetAnzahlObjekteJeMonat();
    for (int m = 1; m <= 12; ++m)
        for (TRPMonat* panel : {BT[m], BM[m]}) {
            QFont schrift = panel->font();
            schrift.setBold(anzahl[m - 1] > 0);
            panel->setFont(schrift);
        }
}

void TFORoutenplanung::feldTyp1Geaendert(int Anzahl, int Nr)
{
    if (m_termineLaden) return;
    m_termineGeaendert = true;
    // The row for twelve sweeps receives dates but passes none on. This also ends the chain, since
    // the setText below calls this handler again for that row.
    if (Anzahl == 12) return;
    const int monat = rtMonatDesTextes(ED[Anzahl][Nr]->text());
    if (monat == 0) return;
    TRPDatumsfeld* zwoelf = ED[12][monat];
    // Offers the date as the default of its month: "1503" typed for two sweeps also goes to
    // ED[12][3] if that field is empty. A date already there stays. While only "150" is typed the
    // month is 0 and nothing is copied.
    if (zwoelf->text().isEmpty()) zwoelf->setText(ED[Anzahl][Nr]->text());
}

void TFORoutenplanung::feldRegelGeaendert(int Monat)
{
    // Unlike the other handlers this one goes on while loading, because the weekday label has to
    // be set then too; only the change mark is held back.
    if (!m_termineLaden) m_termineGeaendert = true;
    const QString text = EDKTC[Monat]->text();
    QDate tag;
    // The label needs all four digits. "1503" becomes 15 March of the calendar's year and shows
    // the first two letters of its weekday. "3102" makes an invalid date and, like an unfinished
    // text, empties the label.
    static const QRegularExpression vierZiffern(QStringLiteral("^\\d{4}$"));
    if (vierZiffern.match(text).hasMatch())
        tag = QDate(Kalender->Year(), text.mid(2, 2).toInt(), text.left(2).toInt());
    LT[Monat]->setText(tag.isValid() ? WochentagName(tag.dayOfWeek()).left(2) : QString());
}

void TFORoutenplanung::feldTyp3Geaendert(int, int)
{
    // Dates of these panels are not offered to the default row, unlike those of type "1"; here
    // defaults flow only from row 7 to the others.
    if (!m_termineLaden) m_termineGeaendert = true;
}

void TFORoutenplanung::feldVorgabeGeaendert(int Monat)
{
    if (m_termineLaden) return;
    m_termineGeaendert = true;
    const QString text = EX[7][Monat]->text();
    // An unfinished date or one without a valid month is not passed on; clearing a default
    // therefore leaves the other panels alone.
    if (rtMonatDesTextes(text) == 0) return;
    // Fills fields that are empty or still hold the default as it was on entry. If that was "1503"
    // and becomes "2003", fields with "1503" follow, while one set to "1803" keeps its date.
    // Hidden panels are filled too, but SpeichereRoutentermine skips them.
    for (int p = 1; p <= 6; ++p) {
        TRPDatumsfeld* feld = EX[p][Monat];
        if (feld->text().isEmpty() || feld->text() == m_vorgabeBeimEintritt[Monat]) feld->setText(text);
    }
}

void TFORoutenplanung::wochentagGeaendert()
{
    // A new week or weekday counts as an edit only while a date view is open.
    if (!m_termineLaden) m_termineGeaendert = m_terminAnsicht;
}

void TFORoutenplanung::SpeichereRoutentermine()
{
    // Does nothing without edits, so callers can save first without asking.
    if (!m_dm || !m_termineGeaendert) return;
    const QString typ = planungstyp();
    // Every (count, column, text) to write, checked as a whole before the first write.
    struct Termin
    {
        int Anzahl;
        int Spalte;
        QString Text;
    };
    // Only the fields of the current type are collected. Empty texts are included, so that a
    // cleared date reaches the table as well.
    QList<Termin> termine;
    if (typ == QLatin1String("1")) {
        for (int n = 1; n <= 12; ++n)
            for (int k = 1; k <= n; ++k)
                termine.append({n, k, ED[n][k]->text()});
    } else if (typ == QLatin1String("3")) {
        for (int p = 1; p <= 7; ++p) {
            // isHidden asks whether this panel itself was hidden by LadeRoutentermine. isVisible
            // would also be false whenever the surrounding page is not showing, and the dates
            // would be left out.
            if (p != 7 && PX[p]->isHidden()) continue;
            // Panel 7 stands for 12, the others for the number in their caption: "4 Kehrtage"
            // writes to the row for 4 sweeps. A caption without a usable number is passed over.
            const int n = p == 7 ? 12 : rtZahlAmAnfang(BX[p]->text());
            if (n < 1 || n > 12) continue;
            for (int m = 1; m <= 12; ++m)
                termine.append({n, m, EX[p][m]->text()});
        }
    } else if (rtMitRegel(typ)) {
        for (int m = 1; m <= 12; ++m)
            termine.append({12, m, EDKTC[m]->text()});
    }
    // The check raises on a bad text. It runs over the whole list before anything is written, so
    // one wrong field does not leave the route half stored.
    for (const Termin& t : std::as_const(termine))
        m_dm->PruefeRouteTermin(t.Text);
    TZPDataSet* r = m_dm->TAMaster;
    // Type "2" also stores its sweep day, numbered through four weeks of five days, 1 to 20. Week
    // 2 (index 1) and Wednesday (index 2) give 5 * 1 + 2 + 1 = 8. If either box has no selection,
    // the stored value stays.
    if (typ == QLatin1String("2")) {
        if (r->State() == data::DataSetState::Browse) r->Edit();
        if (EDWoche->currentIndex() >= 0 && EDTag->currentIndex() >= 0)
            SetNamed(r, "KEHRTAG", 5 * EDWoche->currentIndex() + EDTag->currentIndex() + 1);
    }
    // Also completes an edit begun elsewhere, such as a changed planning type, for each type of
    // route. The route is posted before its dates are written.
    if (r->State() == data::DataSetState::Edit || r->State() == data::DataSetState::Insert) r->Post();
    for (const Termin& t : std::as_const(termine))
        m_dm->SetRouteTermin(t.Anzahl, t.Spalte, t.Text);
    m_dm->SetModified(true);
    m_termineGeaendert = false;
}

void TFORoutenplanung::BtnAktClick()
{
    if (!m_dm) return;
    try {
        // Counted from 0, so month m is entry m - 1 on the way in and on the way out.
        TMonatsFelder felder;
        for (int m = 1; m <= 12; ++m)
            felder[m - 1] = EDKTC[m]->text();
        // The week goes in counted from 1, the weekday from 0 for Monday. The typed texts are
        // handed over as they stand, saved or not.
        felder = m_dm->BerechneRoutentermine(Kalender->Days(), EDWoche->currentIndex() + 1,
                                             EDTag->currentIndex(), felder);
        // The result goes only into the fields. setText runs feldRegelGeaendert for each changed
        // one, which updates its weekday and marks the dates as changed; storing them is left to a
        // later save.
        for (int m = 1; m <= 12; ++m)
            EDKTC[m]->setText(felder[m - 1]);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnBerechClick()
{
    if (!m_dm) return;
    try {
        // Typed dates are stored first, so that the working days are calculated from what the
        // fields show. If a field is bad, this raises and the calculation does not run.
        SpeichereRoutentermine();
        m_dm->BerechneTagesregel(Kalender->Days());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnAnzahlClick(int Anzahl)
{
    if (!m_dm) return;
    try {
        // A null selection, as this list belongs to no day or month.
        listeZeigen(m_dm->LoadObjekteNachAnzahl(Anzahl), QVariant(),
                    QStringLiteral(" Objekte mit %1 Kehrtagen").arg(Anzahl));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BXClick(int Panel)
{
    if (!m_dm) return;
    // Panel 7 lists the properties with 12 sweeps. The other panels take the number from their
    // caption, and a panel that was never given one yields 0 and does nothing.
    const int n = Panel == 7 ? 12 : rtZahlAmAnfang(BX[Panel]->text());
    if (n < 1) return;
    try {
        listeZeigen(m_dm->LoadObjekteNachAnzahl(n), QVariant(),
                    QStringLiteral(" Objekte mit Leist. an %1 Kehrtagen").arg(n));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::MonatsPanelClick(int Monat)
{
    if (!m_dm || Monat < 1 || Monat > 12) return;
    try {
        // The month is recorded as the list's selection, which is what marks the list as a month's
        // list for later actions.
        listeZeigen(m_dm->LoadMonatskehrung(Monat), Monat, QStringLiteral(" Objekte im ") + MonatName(Monat));
        if (ReadOptionText(kRtRouteZeit) == QLatin1String("J")) {
            // For type "6" the rows are selected before the times are shown, so the selection is
            // already in place when zeitenZeigen runs.
            if (planungstyp() == QLatin1String("6")) LBListe->selectAll();
            zeitenZeigen();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

bool TFORoutenplanung::monatsDragOver(const QMimeData& Data) const
{
    // Takes rows of the property list or another month panel; anything else, a calendar date
    // included, is refused.
    return Data.hasFormat(QString::fromLatin1(kObjektListeFormat)) || TRPMonat::DragMonat(Data) > 0;
}

void TFORoutenplanung::monatsDrop(int Monat, const QMimeData& Data)
{
    // Tells a dragged panel from dragged list rows: a panel stands for its whole list, so
    // BT1DragDrop is told to take all rows, otherwise not.
    const bool panel = TRPMonat::DragMonat(Data) > 0;
    BT1DragDrop(Monat, panel);
    // The drop may change which months have properties, so the bold captions are worked out again.
    MonatsPanelsZeichnen();
}
