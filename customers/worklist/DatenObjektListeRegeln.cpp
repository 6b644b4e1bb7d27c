/*
 * Computes the work list's colour states, sweep months and keyword texts from plain strings and
 * integers, with no state kept between calls. Month texts hold month m at index m - 1, and the two
 * month helpers treat a month outside the text as without work or not chosen. Kehrmonate changes
 * its two schedule arguments in place, while the other functions return their result.
 */
#include "customers/worklist/DatenObjektListeRegeln.h"

#include <QStringList>
#include <cmath>

namespace objektliste {

namespace {

int ziffer(const QString& text, int monat)
{
    if (monat < 1 || monat > text.size()) return 0;
    const QChar c = text.at(monat - 1);
    return c.isDigit() ? c.digitValue() : 0;
}

bool gewaehlt(const QString& text, int monat)
{
    return monat >= 1 && monat <= text.size() && text.at(monat - 1) != u'F' && text.at(monat - 1) != u' ';
}

QStringList stichworte(const QString& text)
{
    QStringList out;
    for (const QString& teil : text.split(u';'))
        if (!teil.trimmed().isEmpty()) out << teil.trimmed();
    return out;
}

} // namespace

QString InteressanteMonate(const QString& StatusMonate, int Monat)
{
    if (StatusMonate != KeinMonat || Monat <= 0) return StatusMonate;
    QString monate = KeinMonat;
    for (int m = 0; m < std::min(Monat, 12); ++m) monate[m] = u'T';
    return monate;
}

int Farbstatus(const QString& Monate, const QString& Arbeitsstatus, int AbrMonat, bool Abgerechnet,
               bool Abgeschlossen)
{
    if (Monate == KeinMonat || Arbeitsstatus.isEmpty()) return 0;
    // lastIndexOf counts from 0, so + 1 gives the last month of interest: with "TTTFFFFFFFFF" a
    // row billed up to month 3 or later gets state 7, whatever its work digits say.
    if (Abgerechnet && AbrMonat >= Monate.lastIndexOf(u'T') + 1) return 7;
    if (Arbeitsstatus == QLatin1String("000000000000")) return 0;
    int status = 0;
    bool alleErledigt = true;
    for (int m = 1; m <= 12; ++m) {
        const int e = ziffer(Arbeitsstatus, m);
        if (e <= 0) continue;
        if (m <= Monate.size() && Monate.at(m - 1) == u'T') {
            if (e == 1 || e == 2) {
                status = 2;
                alleErledigt = false;
                break;
            }
            // Among the months of interest the lowest digit from 3 up wins: 5 followed by 3 gives
            // 3. A 1 left by a month outside the interest is replaced, and a digit 1 or 2 has
            // already ended the loop with state 2.
            if (status < 2 || status > e) status = e;
        } else if (status == 0 && e < 5) {
            status = 1;
        }
        alleErledigt = alleErledigt && e == 5;
    }
    if (Abgeschlossen && alleErledigt) status = 6;
    return status;
}

QVariant MonatHK(const QString& Arbeitsstatus, int HK)
{
    if (Arbeitsstatus.size() < 12) return {};
    QVariant monat;
    int zaehler = HK;
    for (int m = 1; m <= 12; ++m) {
        if (Arbeitsstatus.at(m - 1) == u'0') continue;
        // The counter is 1 at exactly one month with work: for "001020000000" and HK 2 it is 2 at
        // month 3 and 1 at month 5, so the result is 5. HK 0 starts below 1 and never matches.
        if (zaehler == 1) monat = m;
        --zaehler;
    }
    return monat;
}

int Abgedunkelt(int Farbe)
{
    const auto teil = [](int wert) { return int(std::lround(wert * 0.9)) & 0xFF; };
    return teil(Farbe & 0xFF) | (teil((Farbe >> 8) & 0xFF) << 8) | (teil((Farbe >> 16) & 0xFF) << 16);
}

QVariant MergeSelektion(const QString& Selektion, const QString& Stichworte, bool Hinzufuegen)
{
    QStringList liste = stichworte(Selektion);
    for (const QString& wort : stichworte(Stichworte)) {
        if (Hinzufuegen) {
            if (!liste.contains(wort)) liste << wort;
        } else {
            // Removing ignores case but adding does not, so "ab" can be added beside "AB", and
            // removing either one takes both out.
            liste.removeIf([&](const QString& s) { return s.compare(wort, Qt::CaseInsensitive) == 0; });
        }
    }
    if (liste.isEmpty()) return {};
    return liste.join(u';') + u';';
}

void Kehrmonate(int Modus, const QString& Text, QString& Kehrung, QString& KehrungPlan)
{
    Kehrung = Kehrung.leftJustified(12, u'F', true);
    KehrungPlan = KehrungPlan.leftJustified(12, u'F', true);
    if (Modus == 0) {
        QList<int> ordnungszahlen;
        for (const QString& teil : Text.split(u',', Qt::SkipEmptyParts)) {
            if (ordnungszahlen.size() == 12) break;
            ordnungszahlen << teil.trimmed().toInt();
        }
        int naechste = 0;
        int geplant = 0;
        for (int m = 1; m <= 12 && naechste < ordnungszahlen.size(); ++m) {
            if (KehrungPlan.at(m - 1) == u'F') continue;
            ++geplant;
            // The count runs over the planned months as they were, so "2,3" with plans in March,
            // June and September removes June and September. Only the next ordinal is compared,
            // hence the ascending order.
            if (geplant == ordnungszahlen.at(naechste)) {
                Kehrung[m - 1] = u'F';
                KehrungPlan[m - 1] = u'F';
                ++naechste;
            }
        }
        return;
    }
    QList<int> geplant;
    for (int m = 1; m <= 12; ++m)
        if (KehrungPlan.at(m - 1) != u'F') geplant << m;
    QList<int> neu;
    for (int m = 1; m <= 12; ++m)
        if (gewaehlt(Text, m)) neu << m;
    QString kehrung = KeinMonat;
    QString plan = KeinMonat;
    for (int j = 0; j < neu.size() && j < geplant.size(); ++j) {
        // Reads the old texts and writes to fresh ones, so a move onto a month that is itself
        // planned loses nothing.
        kehrung[neu.at(j) - 1] = Kehrung.at(geplant.at(j) - 1);
        plan[neu.at(j) - 1] = KehrungPlan.at(geplant.at(j) - 1);
    }
    if (Modus == 2) {
        // A kept sweep never overwrites a month that received a moved one.
        for (int j = neu.size(); j < geplant.size(); ++j) {
            const int m = geplant.at(j);
            if (neu.contains(m)) continue;
            kehrung[m - 1] = Kehrung.at(m - 1);
            plan[m - 1] = KehrungPlan.at(m - 1);
        }
    }
    Kehrung = kehrung;
    KehrungPlan = plan;
}

KehrMonate KehrMonateVon(const QString& Kehrung)
{
    QList<int> monate;
    for (int m = 1; m <= 12; ++m)
        if (gewaehlt(Kehrung, m)) monate << m;
    KehrMonate k;
    if (monate.isEmpty()) return k;
    k.Erste = monate.at(0);
    k.Zweite = monate.value(1, k.Erste);
    k.Dritte = monate.value(2, k.Erste);
    k.Letzte = monate.last();
    return k;
}

} // namespace objektliste
