/*
 * Collects a day, a from-time, a to-time and a "Fix" mark, and turns them into values for the
 * caller. The getters read the controls anew on each call, so the frame holds no copy that could
 * grow stale.
 */
#include "shell/wizards/FrameDatumMitUhrzeit.h"

#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// A time of 08:30 comes back as 830. Zero and below become a null QVariant, so the caller cannot
// tell midnight from an empty box.
QVariant hhmmOderNull(const TZPTimeComboBox* Box)
{
    const int hhmm = Box->GetTimeHHMM();
    return hhmm > 0 ? QVariant(hhmm) : QVariant();
}

} // namespace

TFRDatumMitUhrzeit::TFRDatumMitUhrzeit(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRDatumMitUhrzeit"));
    EDDatum = new TZPDateEdit(this);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDVonZeit = new TZPTimeComboBox(this);
    EDVonZeit->setObjectName(QStringLiteral("EDVonZeit"));
    EDBisZeit = new TZPTimeComboBox(this);
    EDBisZeit->setObjectName(QStringLiteral("EDBisZeit"));
    CBFix = new QCheckBox(QStringLiteral("Fix"), this);
    CBFix->setObjectName(QStringLiteral("CBFix"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Termin:"), this), 0, 0);
    grid->addWidget(EDDatum, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit:"), this), 1, 0);
    grid->addWidget(EDVonZeit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), this), 1, 2);
    grid->addWidget(EDBisZeit, 1, 3);
    grid->addWidget(CBFix, 1, 4);
    grid->setColumnStretch(5, 1);
}

TFRDatumMitUhrzeit::~TFRDatumMitUhrzeit() = default;

QDateTime TFRDatumMitUhrzeit::GetDatumZeit() const
{
    // With 14 May and 08:30 the result is 14 May 08:30 when "Fix" is ticked, otherwise 14 May
    // 00:00. An invalid day makes the whole QDateTime invalid.
    const QDate tag = EDDatum->Date();
    return QDateTime(tag, CBFix->isChecked() ? EDVonZeit->GetTime() : QTime(0, 0));
}

QVariant TFRDatumMitUhrzeit::GetVonZeit() const
{
    return hhmmOderNull(EDVonZeit);
}

QVariant TFRDatumMitUhrzeit::GetBisZeit() const
{
    return hhmmOderNull(EDBisZeit);
}
