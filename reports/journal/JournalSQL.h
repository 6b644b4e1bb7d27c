#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QVariant>

// The statement parts the journal, the booking export and the invoice export share.

// The invoice customer's name as the journal lists it.
inline constexpr const char* kKundeTitelName =
    "U_STR2NAME(R.KUNDETITEL, R.KUNDEVORNAME, R.KUNDENAME1) AS KUNDETITELNAME";

// The bookings of Buchungsjournal B without VAT lines, with the invoice R, its customer K, the address
// book AB, the two accounts SK and HK, the booking's VAT line V and the VAT account UK.
QString JournalBuchungFrom();

// The columns that tell from the booking's VAT line on which side the tax sits: IstSollHaben is the
// name of the side column ("ISTSOLLHABEN" or "SOLLHABEN"); then UST_PROZ and the VAT account USTKTO,
// USTBEZ, USTNR, USTART.
QString JournalUstSpalten(const QString& IstSollHaben);

// The period of a "ZEITRAUM" selection [from, to] as the texts of a range condition.
QPair<QString, QString> JournalZeitraum(const QVariant& Wert);
// The day of such a text.
QDate JournalDatum(const QString& Text);
