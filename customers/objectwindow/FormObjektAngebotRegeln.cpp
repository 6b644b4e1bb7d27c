/*
 * Turns stored codes and row values into what the tabs display: texts, font colours, a list kind,
 * a width and a sweep pass. The functions keep no state between calls, so their order does not
 * matter. Unexpected input gives a fallback instead of an error: the unchanged text, an invalid
 * colour or a default number.
 */
#include "customers/objectwindow/FormObjektAngebotRegeln.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"

namespace {

const QColor kAngebotGrau(0x80, 0x80, 0x80);
// The Windows colour "green" (0x008000), not Qt's bright green.
const QColor kAngebotGruen(0x00, 0x80, 0x00);

} // namespace

QString AngebotStatusText(const QString& Status)
{
    static const char* const texte[] = {"Undefinierter Angebotsstatus", "1 - Angebot erstellt",
                                        "2 - Angebot verbessert",       "3 - Auftrag erteilt",
                                        "4 - Auftrag nicht erteilt",    "5 - Auftrag storniert",
                                        "6 - Rechnung erstellt"};
    // The distance from '0' is the array index, so "3" gives "3 - Auftrag erteilt"; the size test
    // also keeps at(0) off an empty string.
    if (Status.size() == 1 && Status.at(0) >= QLatin1Char('0') && Status.at(0) <= QLatin1Char('6'))
        return QString::fromUtf8(texte[Status.at(0).unicode() - '0']);
    return Status;
}

QString AngebotDruckstatusText(const QString& Druckstatus)
{
    // The position is the sum of the bits, so the order is fixed: "5" is 1 + 4, offer and delivery
    // note.
    static const char* const texte[] = {"",
                                        "Angebot gedruckt",
                                        "Auftrag gedruckt",
                                        "Angebot / Auftrag gedruckt",
                                        "Lieferschein gedruckt",
                                        "Angebot / Lieferschein gedruckt",
                                        "Auftrag / Lieferschein gedruckt",
                                        "Angebot / Auftrag / Lieferschein gedruckt"};
    if (Druckstatus.size() == 1 && Druckstatus.at(0) >= QLatin1Char('0') &&
        Druckstatus.at(0) <= QLatin1Char('7'))
        return QString::fromUtf8(texte[Druckstatus.at(0).unicode() - '0']);
    return Druckstatus;
}

QColor AuftragZellenFarbe(const QString& Feld, const data::DataSet& Zeile)
{
    // Makes the match case-insensitive; the names compared below must stay in upper case.
    const QString f = Feld.toUpper();
    // A Null status counts as 0, as the list's integer reading has it.
    const int status = NamedValue(Zeile, "STATUS").toInt();
    if (f == QLatin1String("ANZEIGEDATUM"))
        return NamedIsNull(&Zeile, "ERLEDIGTID") ? QColor() : kAngebotGruen;
    if (f == QLatin1String("BRUTTO") || f == QLatin1String("BEZAHLT") || f == QLatin1String("BELEGNR")) {
        // Tested before the invoice: status 4 without RECHNUNGID is grey, status 3 without it red.
        if (status <= 1 || status == 4 || status == 8 || status == 9) return kAngebotGrau;
        return NamedIsNull(&Zeile, "RECHNUNGID") ? QColor(Qt::red) : QColor();
    }
    if (f == QLatin1String("ANZSTATUS")) return status == 2 || status == 3 ? kAngebotGruen : QColor();
    return {};
}

QColor AuftragTermintypFarbe(const data::DataSet& Zeile)
{
    // FARBE only decides whether there is a mark; the colour comes from AnzeigeFARBE.
    if (NamedIsNull(&Zeile, "FARBE")) return {};
    const QVariant farbe = NamedValue(Zeile, "AnzeigeFARBE");
    bool ok = false;
    const int bgr = farbe.toInt(&ok);
    if (!ok) return {};
    return ZPGridColor(bgr);
}

int FixtermintypAusWert(const QVariant& Gespeichert)
{
    bool ok = false;
    const int wert = Gespeichert.toString().trimmed().toInt(&ok);
    // " 2 " gives 2, while "7" and "abc" give 1.
    return ok && wert >= 1 && wert <= 3 ? wert : 1;
}

int RichEditBreite(int Breite)
{
    // Both limits are kept: 15 and 750 stay, 14 and 751 become 300.
    return Breite > 750 || Breite < 15 ? 300 : Breite;
}

int KehrgangAusName(const QString& Name)
{
    // The length test must come first, as at(3) needs four characters; "RBT" gives 0.
    if (Name.size() < 4 || !Name.at(3).isDigit()) return 0;
    return Name.at(3).digitValue();
}
