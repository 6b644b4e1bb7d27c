/*
 * Passes a flue project to an external program that is started with a small XML command as its
 * argument. StartEuroKAM drives the whole path: if a project key is found, the command opens that
 * project; otherwise BuildProjektXml turns the current rows of the five data sources into XML, the
 * file is saved and logged, and the command asks for a new project. The sources start out without
 * data sets, so these must be attached, and the folder set with SetProjektPfad, before a start. A
 * source without a current row leads to empty values in the XML, not to an error.
 */
#include "appliances/data/DatenEtuAufruf.h"

#include "components/controls/ZPDBStringFields.h"
#include "components/files/TZPFileLog.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/data/GermanFormat.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <utility>

namespace {

// The message in showLogError spells this name out again, so both must change together.
const QString kLogName = QStringLiteral("ETUProjects.txt");

// The data set of a source while it has a current row; nullptr otherwise.
data::DataSet* etuRow(const TZPDataSource* source)
{
    data::DataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return nullptr;
    return ds;
}

// A null data set gives an empty text, which lets BuildProjektXml run without checking for missing
// rows.
QString etuText(const data::DataSet* ds, const char* name)
{
    return ds ? NamedText(ds, name) : QString();
}

// Zero stands for a missing row, a null field and a value that does not convert alike. Callers
// therefore compare with "greater than" and treat 0 as "not given".
double etuNumber(const data::DataSet* ds, const char* name)
{
    const QVariant v = ds ? NamedValue(ds, name) : QVariant();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// A length in cm as the program's metres, with the decimal comma; empty when there is no number.
QString etuQuotient(const data::DataSet* ds, const char* name)
{
    const QVariant v = ds ? NamedValue(ds, name) : QVariant();
    if (v.isNull()) return QString();
    bool ok = false;
    double d = v.toDouble(&ok);
    // Text that QVariant cannot convert gets a second try through TryTextToFloat; if that fails
    // too, the result is empty rather than 0.
    if (!ok && !TryTextToFloat(v.toString(), d)) return QString();
    // A stored 18 becomes 0.18. A stored 0 is a number and still yields a text, unlike a null
    // field.
    return data::FloatToStr(d / 100);
}

// Writes the same seven child elements whether or not there is a row, so an address block keeps
// its shape. House number and suffix are joined without a space: "12" and "a" give "12a".
void etuAdresse(QXmlStreamWriter& xml, const QString& element, const data::DataSet* ds)
{
    xml.writeStartElement(element);
    xml.writeTextElement(QStringLiteral("Andrede"), etuText(ds, "ANREDE"));
    xml.writeTextElement(QStringLiteral("Nachname"), etuText(ds, "NAME1"));
    xml.writeTextElement(QStringLiteral("Vorname"), etuText(ds, "VORNAME"));
    xml.writeTextElement(QStringLiteral("Strasse"), etuText(ds, "STRASSE"));
    xml.writeTextElement(QStringLiteral("HausNr"), etuText(ds, "HNR") + etuText(ds, "HNRTXT"));
    xml.writeTextElement(QStringLiteral("PLZ"), etuText(ds, "PLZ"));
    xml.writeTextElement(QStringLiteral("Ort"), etuText(ds, "ORT"));
    xml.writeEndElement();
}

// The number decides whether the element appears, but the field's own text is what gets written.
// Zero, negative and missing values leave the element out altogether.
void etuPositive(QXmlStreamWriter& xml, const QString& element, const data::DataSet* ds, const char* name)
{
    if (etuNumber(ds, name) > 0) xml.writeTextElement(element, etuText(ds, name));
}

} // namespace

TDMEtuAufruf::TDMEtuAufruf(QObject* owner) : TDMBasis(owner)
{
    setObjectName(QStringLiteral("DMEtuAufruf"));
    const auto source = [this](const char* name) {
        auto* s = new TZPDataSource(this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    SRObjekt = source("SRObjekt");
    SRFang = source("SRFang");
    SRFeuer = source("SRFeuer");
    SRBewohner = source("SRBewohner");
    SRKunde = source("SRKunde");
    ZPFileLog = new TZPFileLog(this);
    ZPFileLog->setObjectName(QStringLiteral("ZPFileLog"));
    // Without application paths (no "Application.ini") the log has no folder; that goes unreported,
    // as the write-back could not find it either.
    try {
        const QString folder = GetAppPath(apTemp);
        // Leaving early is harmless to the rest of the object, as the sources and the log
        // component already exist. LogFile is not assigned on this path, and logProjektDatei skips
        // its entry when it is empty.
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        // No separator is inserted here, so the path from GetAppPath has to end with one.
        ZPFileLog->LogFile = folder + kLogName;
        if (!ZPFileLog->CheckWritable()) showLogError();
    } catch (const ERuVexaError&) {
    }
}

TDMEtuAufruf::~TDMEtuAufruf() = default;

// Stores the folder with a closing separator because GetProjektDatei simply appends the file name:
// "C:/P" becomes "C:/P/". An empty folder stays empty; a slash there would turn it into the root
// directory.
void TDMEtuAufruf::SetProjektPfad(const QString& Folder)
{
    m_projektPfad = Folder;
    if (!m_projektPfad.isEmpty() && !m_projektPfad.endsWith(u'/') && !m_projektPfad.endsWith(u'\\'))
        m_projektPfad += u'/';
}

// The path depends on the current SRFang row: folder "C:/P/" and BEZEICHNUNG "K1" give
// "C:/P/EuroKAM_K1.XML". StartEuroKAM also uses it to look up the project key, so changing the
// naming scheme breaks the link to keys recorded under earlier paths.
QString TDMEtuAufruf::GetProjektDatei() const
{
    return m_projektPfad + QStringLiteral("EuroKAM_") +
           MakeValidFileName(etuText(etuRow(SRFang), "BEZEICHNUNG")) + QStringLiteral(".XML");
}

QString TDMEtuAufruf::GetOpenCommand(const QString& ProjektKey)
{
    return QStringLiteral("<RuVexa><PRJGUID>") + XmlEscape(ProjektKey) +
           QStringLiteral("</PRJGUID><TODO>OPEN</TODO></RuVexa>");
}

// The quotation marks around the path are part of the element's text. NUMMER "4711" gives the
// project name "RuVexa4711".
QString TDMEtuAufruf::GetNewCommand(const QString& ProjektDatei) const
{
    return QStringLiteral("<RuVexa><IN>\"") + XmlEscape(ProjektDatei) +
           QStringLiteral("\"</IN><TODO>NEW</TODO><PROJEKT>RuVexa") +
           XmlEscape(etuText(etuRow(SRObjekt), "NUMMER")) +
           QStringLiteral("</PROJEKT><FOLDER>RuvexaProjekte</FOLDER></RuVexa>");
}

// Codes are matched exactly, including case. For "G" the second argument refines the result: "FL"
// and "FG" give 2, "SG" gives 3, and everything else, an empty type included, gives 4. An unknown
// first argument returns an empty text, which leaves the Brennstoff element empty.
QString TDMEtuAufruf::BrennstoffCode(const QString& Brennstoffart, const QString& Brennstofftyp)
{
    if (Brennstoffart == QLatin1String("F")) return QStringLiteral("6");
    // The umlaut needs QStringLiteral: QLatin1String would read its UTF-8 bytes as two separate
    // characters and the comparison would fail.
    if (Brennstoffart == QStringLiteral("Ö")) return QStringLiteral("1");
    if (Brennstoffart == QLatin1String("G")) {
        if (Brennstofftyp == QLatin1String("FL") || Brennstofftyp == QLatin1String("FG"))
            return QStringLiteral("2");
        if (Brennstofftyp == QLatin1String("SG")) return QStringLiteral("3");
        return QStringLiteral("4");
    }
    return QString();
}

// The burner type counts for "G" alone, where "G" gives 2 and any other type, even an empty one,
// gives 1. Other fuels yield 0 whatever the burner.
QString TDMEtuAufruf::GeblaseCode(const QString& Brennstoffart, const QString& Brennertyp)
{
    if (Brennstoffart != QLatin1String("G")) return QStringLiteral("0");
    return Brennertyp == QLatin1String("G") ? QStringLiteral("2") : QStringLiteral("1");
}

QString TDMEtuAufruf::GetStringFeld(const QString& Text, const QString& Name)
{
    // The controls write "name:\tvalue"; older records may hold "name=value" lines.
    TStringFields fields;
    fields.SetText(Text);
    const QVariant typed = fields.GetValue(Name);
    // Null, not empty text, triggers the fallback below, so a typed field that is present wins
    // even if its text is empty.
    if (!typed.isNull()) return fields.GetValueText(Name);
    // "\r\n" has to come first in the pattern, otherwise a Windows line end would split twice and
    // produce an empty line between entries.
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype eq = line.indexOf(u'=');
        // The first matching line wins. A line that begins with "=" has no name and is skipped.
        // The name is trimmed and compared without case, while the value is returned untouched
        // from the first "=" on: "Name=a=b" yields "a=b".
        if (eq > 0 && line.left(eq).trimmed().compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// Characters outside ISO-8859-15 become numeric references, so nothing is lost: U+03A9 is written
// as "&#937;". Going through UCS-4 turns a surrogate pair into one code point and thus one
// reference. References are valid in text and attribute values but not in element names, so those
// must stay within the character set.
QByteArray TDMEtuAufruf::EncodeIso885915(const QString& Xml)
{
    QByteArray out;
    out.reserve(Xml.size());
    for (const char32_t cp : Xml.toUcs4()) {
        const int b = CodePage::iso885915Code(cp);
        if (b >= 0)
            out.append(char(b));
        else
            out.append("&#" + QByteArray::number(uint(cp)) + ';');
    }
    return out;
}

// Collects the document as a QString and encodes it at the very end. The rows are fetched once at
// the top and may be null. Start and end calls must stay balanced, since writeEndElement closes
// whichever element was opened last.
QByteArray TDMEtuAufruf::BuildProjektXml() const
{
    const data::DataSet* objekt = etuRow(SRObjekt);
    const data::DataSet* fang = etuRow(SRFang);
    const data::DataSet* feuer = etuRow(SRFeuer);
    const data::DataSet* bewohner = etuRow(SRBewohner);
    const data::DataSet* kunde = etuRow(SRKunde);

    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("KaminDaten"));

    xml.writeStartElement(QStringLiteral("Liegenschaft"));
    etuAdresse(xml, QStringLiteral("AdresseG"), objekt);
    etuAdresse(xml, QStringLiteral("AdresseE"), bewohner);
    etuAdresse(xml, QStringLiteral("AdresseV"), kunde);
    // Gives "4711/K1", for example; the slash remains even if one or both parts are empty.
    xml.writeTextElement(QStringLiteral("Projekt"),
                         etuText(objekt, "NUMMER") + u'/' + etuText(fang, "BEZEICHNUNG"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Abgasanlage"));
    xml.writeTextElement(QStringLiteral("AnlgArt"), QStringLiteral("2"));
    const QString druck = etuText(fang, "FANGART_DRUCK");
    // The first letter decides: N gives 0, P or H gives 2. Anything else, including a missing row,
    // leaves the element empty.
    QString betrArt;
    if (druck.startsWith(u'N'))
        betrArt = QStringLiteral("0");
    else if (druck.startsWith(u'P') || druck.startsWith(u'H'))
        betrArt = QStringLiteral("2");
    xml.writeTextElement(QStringLiteral("BetrArt"), betrArt);
    xml.writeTextElement(QStringLiteral("Herst"), etuText(fang, "FABRIKAT"));
    xml.writeTextElement(QStringLiteral("DachHeiz"), QString());
    const QString fangFelder = etuText(fang, "STRINGFELD");
    // "GG" maps to 2 and "GL" to 1; a missing or different entry counts as 0.
    const QString ringspalt = GetStringFeld(fangFelder, QStringLiteral("RS Ringspalt"));
    xml.writeTextElement(QStringLiteral("HintLuft"), ringspalt == QLatin1String("GG") ? QStringLiteral("2")
                                                     : ringspalt == QLatin1String("GL")
                                                         ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
    etuPositive(xml, QStringLiteral("HoeheDach"), fang, "HOEHEDACH");
    etuPositive(xml, QStringLiteral("HoeheKalt"), fang, "HOEHEKALT");
    xml.writeTextElement(QStringLiteral("HerstellerTyp"), etuText(fang, "FANGTYPE"));
    // An exact "Gebäude" is needed for "Falsch"; a missing entry results in "Wahr".
    xml.writeTextElement(QStringLiteral("FreiSt"),
                         GetStringFeld(fangFelder, QStringLiteral("Situierung")) == QStringLiteral("Gebäude")
                             ? QStringLiteral("Falsch")
                             : QStringLiteral("Wahr"));

    xml.writeStartElement(QStringLiteral("Abschnitt"));
    xml.writeTextElement(QStringLiteral("Lange"), etuText(fang, "FANGHOEHE"));
    xml.writeTextElement(QStringLiteral("Hohe"), etuText(fang, "WIRKFANGHOEHE"));
    xml.writeTextElement(QStringLiteral("NebLuft"), etuText(fang, "NEBENLUFT") == QLatin1String("J")
                                                        ? QStringLiteral("Wahr")
                                                        : QStringLiteral("Falsch"));
    xml.writeStartElement(QStringLiteral("Schichten"));
    xml.writeTextElement(QStringLiteral("GUID"), etuText(fang, "GUID"));
    // Without a second diameter the form is 0 and Breite below stays empty. Two equal values give
    // 1, two different ones 2: 20 and 20 yield 1, 14 and 20 yield 2.
    QString querForm = QStringLiteral("0");
    if (fang && !NamedIsNull(fang, "DURCHMESSER2"))
        querForm = NamedValue(fang, "DURCHMESSER1") == NamedValue(fang, "DURCHMESSER2") ? QStringLiteral("1")
                                                                                        : QStringLiteral("2");
    xml.writeTextElement(QStringLiteral("QuerForm"), querForm);
    xml.writeTextElement(QStringLiteral("Material"), QString());
    xml.writeTextElement(QStringLiteral("Lange"), etuQuotient(fang, "DURCHMESSER1"));
    xml.writeTextElement(QStringLiteral("Breite"), etuQuotient(fang, "DURCHMESSER2"));
    xml.writeTextElement(QStringLiteral("Dicke"), QString());
    xml.writeEndElement(); // Schichten
    xml.writeEndElement(); // Abschnitt

    xml.writeStartElement(QStringLiteral("VerbindungsStueck"));
    if (!etuText(feuer, "VB_BAUART").isEmpty())
        xml.writeTextElement(QStringLiteral("Herst"), etuText(feuer, "VB_BAUART"));
    xml.writeStartElement(QStringLiteral("Abschnitt"));
    etuPositive(xml, QStringLiteral("Lange"), feuer, "VB_ROHRGESAMT");
    etuPositive(xml, QStringLiteral("Hohe"), feuer, "VB_ANSCHLUSSHOEHE");
    const QString feuerFelder = etuText(feuer, "STRINGFELD");
    // Pairs each output element with the name looked up in STRINGFELD. The two do not follow one
    // pattern, as Bogen90 is filled from VBBGAnz87. Entries without a value are left out.
    for (const auto& [element, name] :
         {std::pair{"Bogen30", "VBBGAnz30"}, std::pair{"Bogen45", "VBBGAnz45"},
          std::pair{"Bogen60", "VBBGAnz60"}, std::pair{"Bogen90", "VBBGAnz87"}}) {
        const QString value = GetStringFeld(feuerFelder, QString::fromLatin1(name));
        if (!value.isEmpty()) xml.writeTextElement(QString::fromLatin1(element), value);
    }
    xml.writeStartElement(QStringLiteral("Schichten"));
    xml.writeTextElement(QStringLiteral("GUID"), etuText(feuer, "VBGUID"));
    xml.writeTextElement(QStringLiteral("QuerForm"), QStringLiteral("0"));
    xml.writeTextElement(QStringLiteral("Material"), etuText(feuer, "VB_BAUSTOFF"));
    xml.writeTextElement(QStringLiteral("Lange"), etuQuotient(feuer, "VB_ABGASSTUTZEN"));
    xml.writeEndElement(); // Schichten
    xml.writeEndElement(); // Abschnitt
    xml.writeStartElement(QStringLiteral("FeuerStaette"));
    xml.writeTextElement(QStringLiteral("GUID"), etuText(feuer, "GUID"));
    xml.writeTextElement(QStringLiteral("Hersteller"), etuText(feuer, "KESSELHERSTELLER"));
    xml.writeTextElement(QStringLiteral("Typ"), etuText(feuer, "W_TYPE"));
    // 1940 is the first year written. A missing year reads as 0 and drops out through the same
    // test.
    if (etuNumber(feuer, "W_BAUJAHR") > 1939)
        xml.writeTextElement(QStringLiteral("Baujahr"), etuText(feuer, "W_BAUJAHR"));
    const QString art = etuText(feuer, "BRENNSTOFFART");
    xml.writeTextElement(QStringLiteral("Brennstoff"), BrennstoffCode(art, etuText(feuer, "BRENNSTOFFTYP")));
    xml.writeTextElement(QStringLiteral("Geblase"), GeblaseCode(art, etuText(feuer, "BRENNERTYP")));
    etuPositive(xml, QStringLiteral("LeistMax"), feuer, "NENNLEISTUNG_MAX");
    etuPositive(xml, QStringLiteral("LeistMin"), feuer, "NENNLEISTUNG_MIN");
    xml.writeEndElement(); // FeuerStaette
    xml.writeEndElement(); // VerbindungsStueck
    xml.writeEndElement(); // Abgasanlage
    xml.writeEndElement(); // KaminDaten
    xml.writeEndDocument();

    // The declaration is put in front by hand so that it names the encoding EncodeIso885915
    // produces. Trimming removes white space around the formatted text, so the root element
    // follows directly on the next line.
    return EncodeIso885915(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n") +
                           text.trimmed() + u'\n');
}

// Returns the result of ShellOpenFile, but throws ERuVexaError if the project file cannot be
// written; the program is not started in that case.
bool TDMEtuAufruf::StartEuroKAM(const QString& Program)
{
    const QString datei = GetProjektDatei();
    for (TZPDataSource* source : {SRFang, SRFeuer})
        if (data::DataSet* ds = source->DataSet(); ds && ds->Active()) ds->CheckBrowseMode();

    // The key stored in the row takes precedence over the one found through the file path. With
    // either of them the project is merely opened, and the XML file is not written again.
    QString key = etuText(etuRow(SRFang), "PROJEKTGUID");
    if (key.isEmpty()) key = GetProjectID(datei);
    QString parameter;
    if (!key.isEmpty()) {
        parameter = GetOpenCommand(key);
    } else {
        // Has to happen before BuildProjektXml, because etuRow treats a closed set as having no
        // row and AdresseE would come out empty. The set stays open afterwards.
        if (data::DataSet* ds = SRBewohner->DataSet(); ds && !ds->Active()) ds->Open();
        const QByteArray bytes = BuildProjektXml();
        parameter = GetNewCommand(datei);
        // The result can be ignored: if the folder is still missing, opening the file fails and
        // raises the error below.
        QDir().mkpath(m_projektPfad);
        // QSaveFile replaces the target at commit, so a failed write leaves an existing project
        // file as it was.
        QSaveFile file(datei);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw ERuVexaError(QStringLiteral("E/A-Fehler beim Schreiben der Datei \"%1\": %2")
                                   .arg(datei, file.errorString()));
        // Logged after the commit, so that no entry refers to a file that failed to be written.
        logProjektDatei(datei);
    }
    return ShellOpenFile(Program, QStringList{parameter});
}

// Records the file together with the ID of the SRFang row, or 0 without a row. An ERuVexaError
// from the log ends here in a message, so StartEuroKAM still goes on to launch the program.
void TDMEtuAufruf::logProjektDatei(const QString& ProjektDatei)
{
    if (ZPFileLog->LogFile.isEmpty()) return;
    const data::DataSet* fang = etuRow(SRFang);
    try {
        ZPFileLog->AddEntry(int(etuNumber(fang, "ID")), QStringLiteral("0"), ProjektDatei,
                            etuText(etuRow(SRObjekt), "NUMMER"), QStringLiteral("ETU"));
    } catch (const ERuVexaError&) {
        // The project file is written; only its key will not come back by itself.
        showLogError();
    }
}

void TDMEtuAufruf::showLogError()
{
    if (m_logErrorShown) return;
    // Shared by the check in the constructor and by logProjektDatei, so the user sees the message
    // once per object. It is set before the dialog opens, which also keeps a call arriving
    // meanwhile from showing a second one.
    m_logErrorShown = true;
    MessageDlg(
        QStringLiteral("Datei \"ETUProjects.txt\" konnte nicht geschrieben werden!\r\nEventuell besitzen "
                       "sie keine Schreibrechte auf folgenden Pfad:\r\n") +
            ZPFileLog->LogFile,
        TMsgDlgType::Error, mbOK);
}
