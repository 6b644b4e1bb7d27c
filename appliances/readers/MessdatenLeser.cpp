/*
 * Reads measurement files of three formats (ZIV, XML, CSV) into the one import record the sink
 * holds and tells the sink to write it after each measurement. ZIV and CSV are read in a loop
 * whose parse method returns false for a failed record; XML is first read into a node list and
 * then walked with a state number that says which section the walk is in. A faulty measurement is
 * logged and the record cleared, so reading goes on with the next one. XML that is not
 * well-formed, or a CSV file without its header, ends the run with an ERuVexaError before the
 * record is touched.
 */
#include "appliances/readers/MessdatenLeser.h"

#include "foundation/dates/DatePattern.h"
#include "foundation/errors/ERuVexaError.h"
#include "interfaces/CSVHandler.h"
#include "interfaces/UnitZIV.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace {

// Both factors turn mg/m³ into ppm by division: 125 mg/m³ of CO are 125 / 1.25 = 100 ppm.
const double kCOFaktor = 1.25;   // mg/m³ per ppm
const double kNOxFaktor = 2.054; // mg/m³ per ppm

// (21 - a) / (21 - b) with a division by zero reported as a read error.
double o2Ratio(double numeratorO2, double denominatorO2)
{
    const double denominator = 21.0 - denominatorO2;
    // In the ZIV reader this exception rejects the single record, not the file.
    if (denominator == 0.0)
        throw ERuVexaError(QStringLiteral("Division durch Null (O2 von 21 %)"));
    // Multiplying by this ratio moves a concentration from the denominator's oxygen content to the
    // numerator's: from 5 % measured to 3 % reference it is (21 - 3) / (21 - 5) = 1.125.
    return (21.0 - numeratorO2) / denominator;
}

// Keeps a reading that was not taken apart from a measured 0; soot and draught become Null for it.
bool lesenIsNotMeasured(const QString& value)
{
    return value.isEmpty() || value == QLatin1String("-");
}

// A number written with a decimal point or comma, no thousands separator; false when unreadable.
bool lesenNumber(QString text, double& value)
{
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Two separators mean a thousands separator or a damaged number: "1.234,5" has become
    // "1.234.5" here and is refused.
    if (text.isEmpty() || text.count(QLatin1Char('.')) > 1)
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return false;
    // Written on success only, so a caller's variable keeps its former value when the text is
    // unreadable.
    value = number;
    return true;
}

// A number in the German form (decimal comma); empty or unreadable give 0.
double lesenGermanNumber(const QString& text)
{
    const QString t = text.trimmed();
    // In the German form a point could only separate thousands. Refusing it keeps "1.234" from
    // being read as a little over one; the result is 0 instead.
    if (t.contains(QLatin1Char('.')))
        return 0;
    double value = 0;
    return lesenNumber(t, value) ? value : 0;
}

// Text that is no whole number, such as "12,5", gives 0, the same as an empty cell.
int lesenInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Unlike lesenInteger, this keeps a missing or unreadable reading apart from 0 by returning a Null
// variant.
QVariant lesenOptionalInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

// The short date format, optionally followed by a time; an invalid QDateTime when unreadable.
QDateTime lesenShortDate(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    const QStringList parts = datePart.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    bool okD = false, okM = false, okY = false;
    const int day = parts.at(0).toInt(&okD);
    const int month = parts.at(1).toInt(&okM);
    int year = parts.at(2).toInt(&okY);
    if (!okD || !okM || !okY || parts.at(2).size() > 4 || parts.at(0).size() > 2 || parts.at(1).size() > 2)
        return {};
    // Years of one or two digits turn at 40: "39" becomes 2039, "40" becomes 1940.
    if (parts.at(2).size() <= 2)
        year += year < 40 ? 2000 : 1900;
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    // A date alone means midnight. A time that is present but unreadable makes the whole result
    // invalid instead of being dropped silently.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

// Tries the formats in turn and returns an invalid QTime when none fits, which the caller has to
// check.
QTime lesenTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

} // namespace

// One element of an XML file, read whole before the walk.
struct TMessdatenLeser::XmlNode
{
    QString name; // lower case
    QXmlStreamAttributes attributes;
    QString text;
    // The links are indexes into the node vector, not pointers, because the vector moves its
    // elements when it grows; -1 means none.
    int firstChild = -1;
    int nextSibling = -1;

    // Ignores the case of attribute names, as the element names are lowered too. A missing
    // attribute and an empty one both give an empty string.
    QString attribute(const char* attributeName) const
    {
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name().compare(QLatin1String(attributeName), Qt::CaseInsensitive) == 0)
                return a.value().toString();
        return QString();
    }
};

TMessdatenLeser::TMessdatenLeser(IMessdatenSink& Sink)
    : m_sink(Sink), m_ziv(std::make_unique<TZPZIVStream>()), m_csv(std::make_unique<TCSVHandler>())
{
    m_csv->SetTrennzeichen(QLatin1Char(';'));
}

// Defined here because std::unique_ptr needs the complete types of the ZIV and CSV readers to
// delete them.
TMessdatenLeser::~TMessdatenLeser() = default;

// 2.5 gives 2 and 3.5 gives 4. NaN, infinity and values beyond the int range give 0, since
// converting them to int would be undefined behaviour.
int TMessdatenLeser::RoundHalfEven(double Value)
{
    const double r = std::nearbyint(Value); // the default rounding mode rounds halves to even
    if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0)
        return 0;
    return static_cast<int>(r);
}

// Takes the fuel kind of the constants record; a kind of 0, as ReadZIVRecord has it for an unknown
// fuel, gives an empty text.
QString TMessdatenLeser::BrennstoffArtText(int Art)
{
    switch (Art) {
    case 1:
        return QStringLiteral("F");
    case 2:
        return QStringLiteral("Ö");
    case 3:
        return QStringLiteral("G");
    default:
        return QString();
    }
}

// The hundreds digit of a code is the fuel kind: 1 solid, 2 oil, 3 gas. Unlisted codes give an
// empty name.
QString TMessdatenLeser::BrennstoffFuerCode(int Code)
{
    switch (Code) {
    case 101: return QStringLiteral("Holz");
    case 102: return QStringLiteral("Hackschnitzel");
    case 103: return QStringLiteral("Pellets");
    case 104: return QStringLiteral("Koks");
    case 105: return QStringLiteral("Kohle");
    case 106: return QStringLiteral("Brikett");
    case 107: return QStringLiteral("Braunkohle");
    case 108: return QStringLiteral("Steinkohle");
    case 109: return QStringLiteral("Stroh");
    case 201: return QStringLiteral("HEL");
    case 202: return QStringLiteral("HL");
    case 203: return QStringLiteral("HM");
    case 204: return QStringLiteral("HS");
    case 301: return QStringLiteral("Erdgas");
    case 302: return QStringLiteral("Fl.Gas");
    default: return QString();
    }
}

// ---------------------------------------------------------------- ZIV

void TMessdatenLeser::ReadZIV(const QByteArray& Bytes, const QString& Schnittstelle)
{
    // Must be set before the loop: ReadZIVRecord uses it to choose the source of the appliance ID
    // and the reference oxygen and the way CO and NOx are computed.
    m_ecom = Schnittstelle.toUpper().contains(QLatin1String("ECOM"));
    m_sink.ClearImportRecord();
    m_ziv->SetData(Bytes);
    // A file without any appliance line (a header alone) holds no measurement.
    for (m_ziv->First(); !m_ziv->Eof() && !m_ziv->RecordKey().isEmpty(); m_ziv->Next())
        if (ReadZIVRecord())
            m_sink.WriteMessung();
}

// Fills the sink's record from the current ZIV record. The order of the steps matters: CO and NOx
// need the oxygen, the fuel constants and the reference oxygen read before them. False means that
// the fault was logged and the record cleared, so the caller must not write it.
bool TMessdatenLeser::ReadZIVRecord()
{
    TZPZIVStream& z = *m_ziv;
    TFeuerRec& rec = m_sink.ImportRec();
    TEmissionRec& e = rec.Emission;
    try {
        // 1 to 3: appliance ID and property number
        rec.AnlagenID = z.GetValue(QStringLiteral("5300002"));
        if (rec.AnlagenID.isEmpty())
            rec.AnlagenID = z.GetValue(QStringLiteral("5300000"));
        rec.KundenNr = z.GetValue(QStringLiteral("5300001"));
        if (m_ecom)
            rec.AnlagenID = rec.KundenNr;
        if (rec.KundenNr.isEmpty())
            rec.KundenNr = rec.AnlagenID;
        // Comes after the property number has been filled from the ID, so an ID such as "A17"
        // survives as the property number while the ID itself becomes "0", which stands for none.
        bool isInteger = false;
        rec.AnlagenID.toInt(&isInteger);
        if (!isInteger)
            rec.AnlagenID = QStringLiteral("0");

        // 4 to 6
        const QDate datum = z.GetDate(QStringLiteral("5356004"));
        e.Datum = datum.isValid() ? QDateTime(datum, QTime(0, 0)) : QDateTime();
        e.AT = z.GetFloat(QStringLiteral("5356012"));
        e.VT = z.GetFloat(QStringLiteral("5356011"));
        e.O2 = z.GetFloat(QStringLiteral("5356020"));
        e.CO2 = z.GetFloat(QStringLiteral("5356021"));

        // 7: fuel and its constants
        e.Brennstoff = m_sink.MapFuelName(z.GetValue(QStringLiteral("5351130")));
        TKParam k;
        double co2Max = 0;
        if (m_sink.GetConstantsByName(e.Brennstoff, k)) {
            co2Max = k.CO2Max;
        } else {
            k = TKParam();
            // For a fuel without constants the maximum CO2 is estimated from the measurement: 10 %
            // CO2 at 5 % O2 give 10 * 21 / 16 = 13.125 %. The condition avoids a division by zero
            // and leaves 0 when there is no CO2.
            if (e.O2 != 21 && e.CO2 != 0)
                co2Max = e.CO2 * 21 / (21 - e.O2);
        }

        // 8: reference oxygen
        e.O2Bezug = m_ecom ? k.O2Bezug : z.GetFloat(QStringLiteral("8000036"));
        // A reference of 0 counts as none; step 10 then leaves out the conversion between oxygen
        // contents.
        e.O2BezugGesetzt = e.O2Bezug > 0;

        // 9: CO
        const double co = z.GetFloat(QStringLiteral("5356022"));
        if (m_ecom) {
            // Referenced to the reference oxygen: 100 ppm at 5 % O2 become 112.5 ppm at 3 %. Step
            // 10 derives the undiluted value from it.
            e.CO = co * o2Ratio(e.O2Bezug, e.O2);
            e.COUnverd = 0;
        } else {
            e.COUnverd = co;
            // Without an undiluted reading two other keys are tried in turn; the first holds mg/m³
            // and is converted to ppm.
            if (e.COUnverd == 0) {
                e.CO = z.GetFloat(QStringLiteral("5356089")) / kCOFaktor;
                if (e.CO == 0)
                    e.CO = z.GetFloat(QStringLiteral("5356027"));
            }
        }

        // 10: undiluted and diluted CO through the air ratio
        if (e.CO2 != 0 && co2Max != 0) {
            // The air ratio tells how far the flue gas is diluted: a maximum of 15 % and a
            // measured 10 % CO2 give 1.5. It fills whichever CO value is missing; when both or
            // neither are known, they stay as they are.
            const double lambda = co2Max / e.CO2;
            if (e.CO > 0 && e.COUnverd == 0) {
                // A referenced CO first goes back to the measured oxygen and is then undiluted:
                // 112.5 ppm at 3 % reference and 5 % measured O2 are 112.5 * 16 / 18 = 100 ppm,
                // times 1.5 gives 150 ppm.
                e.COUnverd = e.O2BezugGesetzt ? e.CO * lambda * o2Ratio(e.O2, e.O2Bezug) : e.CO * lambda;
            } else if (e.COUnverd > 0 && e.CO == 0) {
                // The same way in reverse: 150 ppm / 1.5 = 100 ppm, and with a reference of 3 % at
                // 5 % measured O2 112.5 ppm.
                e.CO = e.COUnverd / lambda;
                if (e.O2BezugGesetzt)
                    e.CO = e.CO * o2Ratio(e.O2Bezug, e.O2);
            }
        }

        // 11
        e.BrennstoffArtText = BrennstoffArtText(k.Typ);

        // 12: NOx
        if (m_ecom) {
            e.NOx = z.GetFloat(QStringLiteral("5356026")) * o2Ratio(e.O2Bezug, e.O2);
            e.NOxmg = e.NOx * kNOxFaktor;
        } else {
            // The mg/m³ value leads and the ppm key only stands in when it is 0: 100 ppm give
            // 205.4 mg/m³. The ppm value is then derived from the result, so both fields agree.
            e.NOxmg = z.GetFloat(QStringLiteral("5356094"));
            if (e.NOxmg == 0)
                e.NOxmg = z.GetFloat(QStringLiteral("5356026")) * kNOxFaktor;
            e.NOx = e.NOxmg / kNOxFaktor;
        }

        // 13: soot; a reading that is missing counts as not measured, like "-"
        const QString keys[3] = {QStringLiteral("5356031"), QStringLiteral("5356032"), QStringLiteral("5356033")};
        QVariant* readings[3] = {&e.Russ1, &e.Russ2, &e.Russ3};
        bool allMeasured = true;
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            if (lesenIsNotMeasured(z.GetValue(keys[i]))) {
                *readings[i] = QVariant();
                allMeasured = false;
            } else {
                const double value = z.GetFloat(keys[i]);
                sum += value;
                *readings[i] = RoundHalfEven(value);
            }
        }
        // The mean is taken from the unrounded readings and rounded once: 1, 2 and 2 give 1.67 and
        // so 2. A single missing reading leaves it Null.
        e.Russ = allMeasured ? QVariant(RoundHalfEven(sum / 3)) : QVariant();

        // 14 to 17
        e.WTT = z.GetFloat(QStringLiteral("5356013"));
        // The record holds the draught in Pa, so the first key is scaled, 0.12 becoming 12, while
        // the second is taken as delivered. Null is kept for a draught that neither key gives.
        if (!lesenIsNotMeasured(z.GetValue(QStringLiteral("5356050"))))
            e.Zug = z.GetFloat(QStringLiteral("5356050")) * 100;
        else if (!lesenIsNotMeasured(z.GetValue(QStringLiteral("5356059"))))
            e.Zug = z.GetFloat(QStringLiteral("5356059"));
        else
            e.Zug = QVariant();
        e.Verlust = z.GetFloat(QStringLiteral("5356060"));
        const QString oel = z.GetValue(QStringLiteral("5356034"));
        // A "J" or "1" anywhere in the text counts as oil derivatives found; an empty value
        // therefore counts as oil-free.
        e.Oelfrei = !(oel.contains(QLatin1Char('J'), Qt::CaseInsensitive) || oel.contains(QLatin1Char('1')));
        return true;
    } catch (const ERuVexaError& error) {
        // The first fault the reading met, then every other unreadable number of the record: the user
        // mends them in one go.
        QStringList faults{error.message()};
        for (const char* key : {"5356012", "5356011", "5356020", "5356021", "8000036", "5356022", "5356089",
                                "5356027", "5356026", "5356094", "5356031", "5356032", "5356033", "5356013",
                                "5356050", "5356059", "5356060"}) {
            try {
                z.GetFloat(QString::fromLatin1(key));
            } catch (const ERuVexaError& fault) {
                // The loop comes past the number that caused the exception again, so its message
                // would otherwise be listed twice.
                if (!faults.contains(fault.message())) faults << fault.message();
            }
        }
        // Logged before clearing, because rec refers to the sink's own record and its numbers are
        // needed for the message.
        m_sink.LogLine(QStringLiteral("Anlage-ID: %1, Objekt: %2  - Fehler beim Lesen: %3")
                           .arg(rec.AnlagenID, rec.KundenNr, faults.join(QStringLiteral("; "))));
        m_sink.ClearImportRecord();
        return false;
    }
}

// ---------------------------------------------------------------- XML

void TMessdatenLeser::ReadXML(const QByteArray& Bytes)
{
    // The whole file is read into nodes first: a file that is not well-formed hands nothing on.
    std::vector<XmlNode> nodes;
    // Node 0 stands for the document itself, so the root element has a parent to be linked to like
    // any other.
    nodes.push_back(XmlNode()); // the document
    std::vector<int> open{0};
    // Runs parallel to the stack of open elements and holds the index of each one's latest child,
    // or -1. The next child is linked to that one as its sibling, or to the parent when it is the
    // first.
    std::vector<int> lastChild{-1};
    QXmlStreamReader reader(Bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            XmlNode node;
            node.name = reader.name().toString().toLower();
            node.attributes = reader.attributes();
            const int index = static_cast<int>(nodes.size());
            nodes.push_back(std::move(node));
            const int parent = open.back();
            if (lastChild.back() < 0)
                nodes[parent].firstChild = index;
            else
                nodes[lastChild.back()].nextSibling = index;
            lastChild.back() = index;
            open.push_back(index);
            lastChild.push_back(-1);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
            lastChild.pop_back();
        } else if (token == QXmlStreamReader::Characters && open.size() > 1) {
            // Appended, not assigned, because the text of an element can arrive in several pieces,
            // for instance around a child element.
            nodes[open.back()].text += reader.text();
        }
    }
    // The loop also ends on an error, since atEnd() then turns true; only this check tells a
    // complete read from a broken one.
    if (reader.hasError())
        throw ERuVexaError(QStringLiteral("Die XML-Datei ist fehlerhaft (Zeile %1, Spalte %2): %3")
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(reader.errorString()));

    // The reader object can be used for several files, so the state, customer number, error and
    // time of an earlier one must not carry over.
    m_xmlState = 0;
    m_xmlCustomer.clear();
    m_xmlError.clear();
    m_xmlHasTime = false;
    m_sink.ClearImportRecord();
    // Depth first: the node, the subtree of its first child, then that of its next sibling.
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        const XmlNode& node = nodes[index];
        if (index > 0)
            handleXMLNode(node);
        // Pushed before the child, so that the stack returns it only after the child's whole
        // subtree is done.
        if (node.nextSibling >= 0)
            pending.push_back(node.nextSibling);
        if (node.firstChild >= 0)
            pending.push_back(node.firstChild);
    }
    // A measurement is otherwise written when the next customer or fireplace begins; the last one
    // has no successor to trigger that.
    writeXMLRecord();
}

// Closes one measurement: hands the record to the sink, or logs the first error and drops the
// values. Afterwards error, time and customer number are set up for the next appliance.
void TMessdatenLeser::writeXMLRecord()
{
    TFeuerRec& rec = m_sink.ImportRec();
    if (m_xmlError.isEmpty()) {
        m_sink.WriteMessung();
    } else {
        m_sink.LogLine(QStringLiteral("Anlage-ID: %1, Objekt: %2  - Fehler beim Lesen: %3")
                           .arg(rec.AnlagenID, rec.KundenNr, m_xmlError));
        m_sink.ClearImportRecord();
    }
    m_xmlError.clear();
    m_xmlHasTime = false;
    // The further appliances of the same customer keep its number, so that the appliance found by ID
    // is checked against it.
    m_sink.ImportRec().KundenNr = m_xmlCustomer;
}

// Called for each element in document order. The state is the section entered last: 1 instrument,
// 2 customer, 3 fireplace, 4 fuel, 5 measurement. A value is taken only in its own section, so an
// element named "date" outside a measurement is ignored. The end of a section does not reset the
// state; only the start of another changes it.
void TMessdatenLeser::handleXMLNode(const XmlNode& Node)
{
    const QString& name = Node.name;
    if (name == QLatin1String("instrument")) {
        m_xmlState = 1;
    } else if (name == QLatin1String("customer") || name == QLatin1String("fireplace")) {
        // Above 2 at least a fireplace has been entered, so the record belongs to the previous
        // appliance. It has to be written before the new customer or appliance number overwrites
        // it.
        if (m_xmlState > 2)
            writeXMLRecord();
        m_xmlState = name == QLatin1String("customer") ? 2 : 3;
    } else if (name == QLatin1String("fuel")) {
        m_xmlState = 4;
    } else if (name == QLatin1String("oilgasmeasurement") || name == QLatin1String("solidmeasurement")) {
        m_xmlState = 5;
    }

    TFeuerRec& rec = m_sink.ImportRec();
    TEmissionRec& e = rec.Emission;
    const QString text = Node.text.trimmed();
    const QString unit = Node.attribute("Unit");
    // A number of the file; an unreadable one makes the measurement unreadable.
    auto number = [&](double& target) {
        double value = 0;
        if (lesenNumber(text, value))
            target = value;
        else if (m_xmlError.isEmpty())
            m_xmlError = QStringLiteral("Element %1: \"%2\" ist keine gültige Zahl").arg(name, text.left(40));
        return value;
    };
    switch (m_xmlState) {
    case 2:
        if (name == QLatin1String("customer")) {
            m_xmlCustomer = Node.attribute("CustomerId");
            rec.KundenNr = m_xmlCustomer;
        }
        break;
    case 3:
        if (name == QLatin1String("fireplace")) {
            // The one attribute serves both as the ID and as the number given by an outside party.
            rec.AnlagenID = Node.attribute("FireplaceNumber");
            rec.AnlagenNummer = rec.AnlagenID;
        }
        break;
    case 4:
        if (name == QLatin1String("o2ref")) {
            number(e.O2Bezug);
            e.O2BezugGesetzt = true;
        }
        break;
    case 5:
        if (name == QLatin1String("date")) {
            const QDate date = ParseDateByPattern(text, QStringLiteral("yyyy-mm-dd"));
            if (!date.isValid()) {
                if (m_xmlError.isEmpty())
                    m_xmlError = QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text.left(40));
                break;
            }
            // Date and time may come in either order: a time read earlier is used here, and one
            // that follows is merged into the date in the next branch.
            e.Datum = QDateTime(date, m_xmlHasTime ? m_xmlTime : QTime(0, 0));
        } else if (name == QLatin1String("time")) {
            const QTime time = lesenTime(text);
            if (!time.isValid()) {
                if (m_xmlError.isEmpty())
                    m_xmlError = QStringLiteral("\"%1\" ist keine gültige Uhrzeit").arg(text.left(40));
                break;
            }
            m_xmlTime = time;
            m_xmlHasTime = true;
            if (e.Datum.isValid())
                e.Datum = QDateTime(e.Datum.date(), time);
        } else if (name == QLatin1String("o2")) {
            number(e.O2);
        } else if (name == QLatin1String("co2")) {
            number(e.CO2);
        } else if (name == QLatin1String("co_norm")) {
            double value = 0;
            // The comma expression reads the number first and then checks for an error, so that an
            // unreadable text does not store a 0. Depending on the unit the value is converted,
            // 125 mg/m³ to 100 ppm, or taken as it is; a value with another unit is ignored. NOx
            // works the same way with its own factor.
            if (unit == QLatin1String("UNIT_MG_M3") && (number(value), m_xmlError.isEmpty()))
                e.CO = value / kCOFaktor;
            else if (unit == QLatin1String("UNIT_PPM"))
                number(e.CO);
        } else if (name == QLatin1String("nox_norm")) {
            double value = 0;
            if (unit == QLatin1String("UNIT_MG_M3") && (number(value), m_xmlError.isEmpty()))
                e.NOx = value / kNOxFaktor;
            else if (unit == QLatin1String("UNIT_PPM"))
                number(e.NOx);
        } else if (name == QLatin1String("soot_1") || name == QLatin1String("soot_2") ||
                   name == QLatin1String("soot_3") || name == QLatin1String("sootavg")) {
            // Soot is optional: unlike the other numbers, an unreadable value is no error and
            // leaves the field as it was.
            const QVariant value = lesenOptionalInteger(text);
            if (value.isValid()) {
                QVariant& target = name == QLatin1String("soot_1")   ? e.Russ1
                                   : name == QLatin1String("soot_2") ? e.Russ2
                                   : name == QLatin1String("soot_3") ? e.Russ3
                                                                      : e.Russ;
                target = value;
            }
        } else if (name == QLatin1String("t_air")) {
            number(e.VT);
        } else if (name == QLatin1String("t_flue")) {
            number(e.AT);
        } else if (name == QLatin1String("q_flue")) {
            number(e.Verlust);
        } else if (name == QLatin1String("p_draft")) {
            double value = 0;
            if (unit == QLatin1String("UNIT_PA") && (number(value), m_xmlError.isEmpty()))
                e.Zug = value;
            else if (unit == QLatin1String("UNIT_HPA") && (number(value), m_xmlError.isEmpty()))
                e.Zug = value * 100;
        } else if (name == QLatin1String("t_boiler")) {
            if (unit == QLatin1String("UNIT_DEG_C"))
                number(e.WTT);
        } else if (name == QLatin1String("oilderiv")) {
            // Only the word "false" counts as free of oil derivatives; an empty or unknown text
            // counts as oil found.
            e.Oelfrei = text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- CSV

void TMessdatenLeser::ReadCSV(const QByteArray& Bytes, int Layout)
{
    m_csv->Clear();
    m_csv->OpenBytes(Bytes);
    // Every layout names its property: a first line without that column is no header, but data.
    if (m_csv->IndexOfField(QStringLiteral("KUNDENNR")) < 0)
        throw ERuVexaError(QStringLiteral("Die CSV-Datei hat keine Kopfzeile mit der Spalte KUNDENNR."));
    m_sink.ClearImportRecord();
    for (; !m_csv->Eof(); m_csv->Next())
        if (ParseCSVRow())
            m_sink.WriteCSVRow(Layout);
}

// Fills the sink's record from the current row. Unreadable numbers become 0 or Null and do not
// stop the row, but an invalid date rejects it: the row is logged, the record cleared and the loop
// goes on with the next one.
bool TMessdatenLeser::ParseCSVRow()
{
    TCSVHandler& c = *m_csv;
    TFeuerRec& rec = m_sink.ImportRec();
    TEmissionRec& e = rec.Emission;
    auto value = [&](const char* column) { return c.GetFieldValue(QString::fromLatin1(column)); };
    auto has = [&](const char* column) { return c.IndexOfField(QString::fromLatin1(column)) >= 0; };
    try {
        rec.KundenNr = value("KUNDENNR");
        rec.KesselNr = value("KESSELNR");
        rec.AnlagenNummer = value("ANLAGENNUMMER");
        rec.KesselHersteller = value("KESSELHERSTELLER");
        rec.BrennerHersteller = value("BRENNERHERSTELLER");
        rec.Strasse = value("STRASSE");
        rec.HausNr = value("HausNr");
        rec.KesselType = value("KESSELTYPE");
        rec.BrennerType = value("BRENNERTYPE");
        rec.NennleistungMin = lesenGermanNumber(value("NENNLEISTUNG_MIN"));
        rec.NennleistungMax = lesenGermanNumber(value("NENNLEISTUNG_MAX"));
        rec.Standort = value("STANDORT");
        rec.BrennstoffArt = lesenInteger(value("BRENNSTOFFART"));
        rec.BrennstoffTyp = lesenInteger(value("BRENNSTOFFTYP"));
        rec.Baujahr = lesenInteger(value("BAUJAHR"));
        rec.Notiz = value("NOTIZ");

        // Layout 3 carries appliance numbers only; the other layouts need the date of the measurement.
        if (has("DATUM") || has("AT") || has("CO2")) {
            // The header decides, not the cell: once one of the three columns exists, a row with
            // an empty date is rejected.
            const QString datum = value("DATUM");
            e.Datum = lesenShortDate(datum);
            if (!e.Datum.isValid())
                throw ERuVexaError(QStringLiteral("'%1' ist kein gültiges Datum").arg(datum.left(40)));
        }
        e.AT = lesenGermanNumber(value("AT"));
        e.VT = lesenGermanNumber(value("VT"));
        e.CO2 = lesenGermanNumber(value("CO2"));
        e.O2 = lesenGermanNumber(value("O2"));
        e.WTT = lesenGermanNumber(value("WTT"));
        e.Verlust = lesenGermanNumber(value("VERLUST"));
        const QString co = value("CO");
        const QString comg = value("COMG");
        // The ppm column leads; mg/m³ is converted only when the ppm cell is empty, so a "0"
        // written there counts as a value. NOx follows the same rule.
        e.CO = co.isEmpty() && !comg.isEmpty() ? lesenGermanNumber(comg) / kCOFaktor : lesenGermanNumber(co);
        const QString nox = value("NOX");
        const QString noxmg = value("NOXMG");
        e.NOx = nox.isEmpty() && !noxmg.isEmpty() ? lesenGermanNumber(noxmg) / kNOxFaktor : lesenGermanNumber(nox);
        e.Russ = lesenOptionalInteger(value("RUSSZAHL"));
        e.Russ1 = lesenOptionalInteger(value("RUSSZAHL1"));
        e.Russ2 = lesenOptionalInteger(value("RUSSZAHL2"));
        e.Russ3 = lesenOptionalInteger(value("RUSSZAHL3"));
        e.Zug = lesenGermanNumber(value("ZUG"));
        // A value beginning with "N" means no oil derivatives were found; an empty cell sets the
        // field to false, although the record starts with true.
        e.Oelfrei = value("OELDERIVATE").trimmed().startsWith(QLatin1Char('N'), Qt::CaseInsensitive);
        return true;
    } catch (const ERuVexaError& error) {
        m_sink.LogLine(QStringLiteral("Objektnr: %1 - Fehler beim Lesen: %2").arg(rec.KundenNr, error.message()));
        m_sink.ClearImportRecord();
        return false;
    }
}
