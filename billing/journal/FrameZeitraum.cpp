/*
 * Offers a period through two date boxes and a month list and hands it out as two QDateTime
 * values. A choice in the month list fills both dates; while the first entry is chosen, changing
 * or leaving the from-date copies it to the to-date. The controls are the only state, so the
 * getters return what the boxes hold at the moment of the call.
 */
#include "billing/journal/FrameZeitraum.h"

#include "components/ZPDateEdit.h"
#include "components/ZPLookupComponents.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The position is the month number: 0 is a single day, 1 to 12 go straight into QDate, 13 is the
// whole year. Reordering the entries would break DBMonatChange, which works with the index.
const QStringList& monatsItems()
{
    static const QStringList items{
        QStringLiteral("Ein Tag"),   QStringLiteral("Jänner"),     QStringLiteral("Februar"),
        QStringLiteral("März"),      QStringLiteral("April"),      QStringLiteral("Mai"),
        QStringLiteral("Juni"),      QStringLiteral("Juli"),       QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("Oktober"),    QStringLiteral("November"),
        QStringLiteral("Dezember"),  QStringLiteral("Ganzes Jahr")};
    return items;
}

// 0.999 of a day, as the journals have always ended a day.
constexpr qint64 kTagesende = 86313600;

} // namespace

TFRZeitraum::TFRZeitraum(QWidget* owner, const QString& name) : QFrame(owner)
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    EDVonDatum = new TZPDateEdit(this);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    // the frame fills both dates itself; a window that loads must not set them back to today
    EDVonDatum->SetDefaultToday(false);
    EDVonDatum->SetDate(QDate::currentDate());
    EDBisDatum = new TZPDateEdit(this);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    EDBisDatum->SetDefaultToday(false);
    EDBisDatum->SetDate(QDate::currentDate());
    DBMonat = new TZPComboBox(this);
    DBMonat->setObjectName(QStringLiteral("DBMonat"));
    DBMonat->SetItems(monatsItems());
    DBMonat->SetItemIndex(0);
    grid->addWidget(new QLabel(QStringLiteral("Von Datum:"), this), 0, 0);
    grid->addWidget(EDVonDatum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Monat:"), this), 0, 2);
    grid->addWidget(DBMonat, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Bis Datum:"), this), 1, 0);
    grid->addWidget(EDBisDatum, 1, 1);
    grid->setColumnStretch(4, 1);
    // The handlers are attached last, so the starting values set above do not run them.
    DBMonat->OnChange = [this](QObject*) { DBMonatChange(); };
    EDVonDatum->OnChange = [this](QObject*) { EDVonDatumChange(); };
    EDVonDatum->OnExit = [this](QObject*) { EDVonDatumExit(); };
}

TFRZeitraum::~TFRZeitraum() = default;

void TFRZeitraum::DBMonatChange()
{
    const int item = monatsItems().indexOf(DBMonat->Text());
    const QDate von = EDVonDatum->Date();
    const int jahr = von.isValid() ? von.year() : QDate::currentDate().year();
    if (item >= 1 && item <= 12) {
        const QDate erster(jahr, item, 1);
        EDVonDatum->SetDate(erster);
        // One month on and one day back fits every month length: 1.2.2024 goes to 1.3. and back to
        // 29.2.
        EDBisDatum->SetDate(erster.addMonths(1).addDays(-1));
    } else if (item == 13) {
        EDVonDatum->SetDate(QDate(jahr, 1, 1));
        EDBisDatum->SetDate(QDate(jahr, 12, 31));
    }
}

void TFRZeitraum::EDVonDatumChange()
{
    // An invalid from-date leaves the to-date as it was.
    if (DBMonat->Text() == monatsItems().first() && EDVonDatum->Date().isValid())
        EDBisDatum->SetDate(EDVonDatum->Date());
}

void TFRZeitraum::EDVonDatumExit()
{
    EDVonDatumChange();
}

QDateTime TFRZeitraum::GetVonDatum() const
{
    return QDateTime(EDVonDatum->Date(), QTime(0, 0));
}

// For 31.1. this gives 31.1. 23:58:33.600; a time in the last 86.4 seconds of the day lies after
// the period.
QDateTime TFRZeitraum::GetBisDatum() const
{
    return QDateTime(EDBisDatum->Date(), QTime(0, 0)).addMSecs(kTagesende);
}
