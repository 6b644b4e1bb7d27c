/*
 * Keeps two date edits and a period choice in step. A choice in DBMonat writes both dates, while a
 * change of the from-date writes the to-date. The two handlers do not work against each other,
 * because DBMonatChange does nothing at index 0 and EDVonDatumChange acts at index 0 only. The
 * getters read the edits directly, so the period is stored nowhere else.
 */
#include "shell/wizards/FrameZeitraum.h"

#include "components/edits/ZPDateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TFRZeitraum::TFRZeitraum(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRZeitraum"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EDVonDatum = new TZPDateEdit(this);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    EDBisDatum = new TZPDateEdit(this);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    DBMonat = new QComboBox(this);
    DBMonat->setObjectName(QStringLiteral("DBMonat"));
    // The position carries the meaning: 0 is a single day, 1 to 12 is the month number that
    // DBMonatChange hands straight to QDate, and 13 is the whole year. A new or moved item needs
    // the same change there.
    DBMonat->addItems({QStringLiteral("Ein Tag"), QStringLiteral("Jänner"), QStringLiteral("Februar"),
                       QStringLiteral("März"), QStringLiteral("April"), QStringLiteral("Mai"),
                       QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("August"),
                       QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"),
                       QStringLiteral("Dezember"), QStringLiteral("Ganzes Jahr")});
    layout->addWidget(new QLabel(QStringLiteral("Von Datum:"), this), 0, 0);
    layout->addWidget(EDVonDatum, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Bis Datum:"), this), 1, 0);
    layout->addWidget(EDBisDatum, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Monat:"), this), 2, 0);
    layout->addWidget(DBMonat, 2, 1);
    layout->setColumnStretch(2, 1);
    // The frame fills both dates itself; a window that loads must not set them back to today.
    EDVonDatum->SetDefaultToday(false);
    EDBisDatum->SetDefaultToday(false);
    const QDate heute = QDate::currentDate();
    EDVonDatum->SetDate(heute);
    EDBisDatum->SetDate(heute);
    connect(DBMonat, &QComboBox::currentIndexChanged, this, [this] { DBMonatChange(); });
    // Also a from-date the caller sets is followed by the to-date while "Ein Tag" is chosen.
    EDVonDatum->OnChange = [this](QObject*) { EDVonDatumChange(); };
    EDVonDatum->OnExit = [this](QObject*) { EDVonDatumChange(); };
}

TFRZeitraum::~TFRZeitraum() = default;

void TFRZeitraum::DBMonatChange()
{
    const int wahl = DBMonat->currentIndex();
    // With a blank or invalid from-date the current year is used, so a month can still be chosen.
    const int jahr = EDVonDatum->Date().isValid() ? EDVonDatum->Date().year() : QDate::currentDate().year();
    if (wahl >= 1 && wahl <= 12) {
        const QDate erster(jahr, wahl, 1);
        EDVonDatum->SetDate(erster);
        // The month's length less one leads to its last day, leap years included: 1 February 2024
        // plus 28 days is 29 February.
        EDBisDatum->SetDate(erster.addDays(erster.daysInMonth() - 1));
    } else if (wahl == 13) {
        EDVonDatum->SetDate(QDate(jahr, 1, 1));
        EDBisDatum->SetDate(QDate(jahr, 12, 31));
    }
}

void TFRZeitraum::EDVonDatumChange()
{
    if (DBMonat->currentIndex() == 0) EDBisDatum->SetDate(EDVonDatum->Date());
}

QDate TFRZeitraum::GetVonDatum() const
{
    return EDVonDatum->Date();
}

QDate TFRZeitraum::BisTag() const
{
    return EDBisDatum->Date();
}

QDateTime TFRZeitraum::GetBisDatum() const
{
    // The last millisecond of the day, so a comparison with "up to" takes in times during the
    // to-date.
    return QDateTime(EDBisDatum->Date(), QTime(23, 59, 59, 999));
}

void TFRZeitraum::SetTag(const QDate& Tag)
{
    DBMonat->setCurrentIndex(0);
    EDVonDatum->SetDate(Tag);
    // Set explicitly, so the to-date does not depend on the from-date's change handler.
    EDBisDatum->SetDate(Tag);
}
