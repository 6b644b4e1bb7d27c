/*
 * Fills the payment table from XML bank files, plain or zipped, and hands other content to the
 * base class's EDIFACT reader. LoadXml flattens a document into a list of elements in document
 * order, and ProcessDocument walks that list through HandleNode. As the list keeps no tree,
 * HandleNode remembers its place in Section, Context and SubContext while it collects values in
 * the shared record Rec. EmitPayment makes the row once an element shows that a payment's values
 * are complete, so the order of elements matters. Malformed XML is raised as EXmlDocError, whereas
 * an unreadable date or amount makes the load return false.
 */
#include "interfaces/payments/DatenEdifactXML.h"

#include "components/files/ZPUnZipper.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/texts/BusinessCodes.h"
#include "shell/core/ApplicationPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <unistd.h>

namespace {

constexpr auto kXmlDateFormat = "dd.MM.yyyy";

// "yyyy-mm-dd" at the start of the text as "dd.mm.yyyy".
QString xmlDate(const QString& value)
{
    // Ten characters are the date part, so a timestamp works too: "2024-03-05T10:11:12" gives
    // "05.03.2024". An empty or impossible date throws, which ends the walk in ProcessDocument.
    const QString text = value.trimmed().left(10);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw EConvertError::invalidDate(text);
    return d.toString(QLatin1String(kXmlDateFormat));
}

// An amount written with a decimal point.
Currency xmlAmount(const QString& value)
{
    // At least one digit must stand before the point, with at most 14 before and 4 after it. Empty
    // text, grouping characters and exponents are refused here, before the text reaches
    // Currency::parse.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,14}(\\.[0-9]{0,4})?$"));
    const QString text = value.trimmed();
    if (!pattern.match(text).hasMatch()) throw EConvertError::invalidFloat(text);
    // The text is rewritten with a decimal comma for the parser: "+1234.50" becomes "1234,50", and
    // "5." becomes "5" because the bare comma is cut off.
    QString german = text;
    german.replace(u'.', u',');
    if (german.endsWith(u',')) german.chop(1);
    if (german.startsWith(u'+')) german.remove(0, 1);
    return Currency::parse(german);
}

// Checks only the form of a number and drops its value; the exception of a malformed one is the
// whole effect.
void xmlNumber(const QString& value)
{
    xmlAmount(value);
}

// Removes an unpacked entry when it has been read, also after a failure.
class RemovedFile
{
public:
    explicit RemovedFile(QString name) : m_name(std::move(name)) {}
    ~RemovedFile() { QFile::remove(m_name); }
    // A copy would delete the file at its own end, while the first object's owner may still need
    // it.
    RemovedFile(const RemovedFile&) = delete;
    RemovedFile& operator=(const RemovedFile&) = delete;

private:
    QString m_name;
};

} // namespace

TDMEdifactXML::TDMEdifactXML(QObject* owner) : TDMEdifactPrint(owner)
{
    setObjectName(QStringLiteral("DMEdifactXML"));
}

TDMEdifactXML::~TDMEdifactXML() = default;

QString TDMEdifactXML::GetReference() const
{
    return Rec.Referenz;
}

// The first line that is not blank decides. "<?" means XML; otherwise "UNB" near the line's start
// means EDIFACT, and this is tested before the looser words so that an interchange mentioning
// "xml" is not mistaken. A root element without a declaration still passes through its "xmlns".
// Empty content gives false. Latin-1 decodes any byte, so the file's real encoding does not matter
// here.
bool TDMEdifactXML::IsXmlText(const QByteArray& Content)
{
    qsizetype start = 0;
    while (start <= Content.size()) {
        qsizetype end = Content.indexOf('\n', start);
        if (end < 0) end = Content.size();
        const QString line = QString::fromLatin1(Content.mid(start, end - start)).trimmed();
        start = end + 1;
        if (line.isEmpty()) continue;
        if (line.contains(QLatin1String("<?"))) return true;
        const qsizetype unb = line.indexOf(QLatin1String("UNB"));
        if (unb >= 0 && unb < 99) return false;
        return line.contains(QLatin1String("xml")) || line.contains(QLatin1String("encoding"));
    }
    return false;
}

QString TDMEdifactXML::ExtractFolder()
{
    QString folder;
    try {
        folder = GetAppPath(apTemp);
    } catch (const std::exception&) {
        // Without the program's settings a folder of this user's own below the system's temporary folder
        // serves: the entries' fixed names must not meet other programs' or other users' files.
    }
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        return folder;
    }
    // The trailing slash is needed because loadArchive appends the file name directly to the
    // returned path.
    folder = QDir::tempPath() + QStringLiteral("/Ruvexa-%1/").arg(getuid());
    // The result is not tested, since the folder usually exists from an earlier run; the checks
    // below decide whether it can be used.
    QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Anyone may make a folder of that name first, or a link of that name, and read or swap what lands
    // there: it must be a real folder of this user that only this user can enter.
    const QFileInfo info(folder.chopped(1));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid() || (info.permissions() & others))
        throw EXmlDocError(
            QStringLiteral("Der temporäre Ordner \"%1\" gehört nicht Ihnen allein.").arg(folder));
    return folder;
}

// Builds the new list aside and moves it into XMLDocument only at the end, so an exception leaves
// the former document in place. Names are stored without namespace prefix, which lets HandleNode
// compare plain element names.
void TDMEdifactXML::LoadXml(const QByteArray& Content)
{
    std::vector<TXmlNode> nodes;
    // Indexes of the elements not yet closed, innermost last. Pointers would not do, because nodes
    // moves its elements when it grows.
    std::vector<size_t> open;
    QXmlStreamReader reader(Content);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw EXmlDocError(
                QStringLiteral("XML-Datei mit DTD wird nicht gelesen (Zeile %1)").arg(reader.lineNumber()));
        case QXmlStreamReader::EntityReference:
            throw EXmlDocError(QStringLiteral("XML-Datei mit Entity-Verweis wird nicht gelesen (Zeile %1)")
                                   .arg(reader.lineNumber()));
        case QXmlStreamReader::StartElement: {
            TXmlNode node;
            node.Name = reader.name().toString();
            node.Ccy = reader.attributes().value(QLatin1String("Ccy")).toString();
            open.push_back(nodes.size());
            nodes.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, so it is appended. It
            // belongs to the innermost open element; a parent therefore holds little more than the
            // white space between its children.
            if (!open.empty()) nodes[open.back()].Text += reader.text();
            break;
        default:
            break;
        }
    }
    // The loop also stops at an error, so only this test tells a broken document from one read to
    // its end.
    if (reader.hasError())
        throw EXmlDocError(QStringLiteral("Die XML-Datei ist fehlerhaft (Zeile %1, Spalte %2): %3")
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(reader.errorString()));
    if (nodes.empty()) throw EXmlDocError(QStringLiteral("Die XML-Datei enthält kein Element"));
    XMLDocument = std::move(nodes);
}

bool TDMEdifactXML::LoadFromFile(const QString& FileName)
{
    // This leaves the transfer flag as it was; ProcessDocument clears that one itself.
    ResetMessage();
    if (FileName.contains(QLatin1String(".zip"), Qt::CaseInsensitive)) return loadArchive(FileName);
    QFile file(FileName);
    if (FileName.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = file.readAll();
    file.close();
    IsXml = IsXmlText(content);
    if (!IsXml) return TDMEdifact::LoadFromFile(FileName);
    LoadXml(content);
    return ProcessDocument(true);
}

bool TDMEdifactXML::LoadFromStream(QIODevice& Stream)
{
    const QByteArray content = Stream.readAll();
    IsXml = IsXmlText(content);
    if (!IsXml) {
        // The stream has already been read to its end, so the base class gets a buffer over the
        // same bytes.
        QByteArray copy = content;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return TDMEdifact::LoadFromStream(buffer);
    }
    ResetMessage();
    LoadXml(content);
    return ProcessDocument(true);
}

bool TDMEdifactXML::loadArchive(const QString& FileName)
{
    QFile file(FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray archive = file.readAll();
    file.close();
    TZPUnZipper unzipper;
    unzipper.SetFileName(FileName);
    const QStringList entries = unzipper.EntryNames();
    const QString folder = ExtractFolder();
    bool result = false;
    for (int i = 0; i < entries.size(); ++i) {
        const QString target = folder + QString::number(i) + QStringLiteral(".xml");
        // Declared before the two file objects, so it is destroyed after them and removes the file
        // only when both are closed, also when an exception leaves the loop.
        RemovedFile removed(target);
        {
            // The inner block closes the written file, and so flushes it, before it is opened
            // again for reading.
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw EXmlDocError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden").arg(target));
            unzipper.ExtractToStream(entries[i], archive, out);
        }
        QFile in(target);
        if (!in.open(QIODevice::ReadOnly))
            throw EXmlDocError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(target));
        const QByteArray content = in.readAll();
        in.close();
        IsXml = true;
        LoadXml(content);
        // Only the first entry empties the table, so the rows of further entries are added to it.
        // An archive without entries returns false and leaves the table untouched.
        result = ProcessDocument(i == 0);
    }
    return result;
}

// Walks XMLDocument from a cleared position, which keeps the place and booking date of an earlier
// document out of this one. False means that a value could not be read or that no known message
// element was found.
bool TDMEdifactXML::ProcessDocument(bool EmptyFirst)
{
    if (!MemTab->Active()) MemTab->Open();
    if (EmptyFirst) MemTab->EmptyTable();
    Section.clear();
    Context.clear();
    SubContext.clear();
    BuchungsDatum.clear();
    Rec.Ueberweisung = false;
    TransactionPending = false;
    bool ok = true;
    MemTab->DisableControls();
    try {
        for (const TXmlNode& node : XMLDocument)
            HandleNode(node);
        // In a statement an entry is turned into a row only when the next one begins, so the last
        // one is still waiting here. After a payment file nothing is left, because the payment
        // fields were cleared with its last row.
        EmitPayment();
    } catch (const std::exception&) {
        // A date or number that is no such ends the walk; the rows entered before stay.
        ok = false;
    }
    // Reached after a failure as well, since the exception ends in the catch above; otherwise the
    // table's controls would stay disabled.
    MemTab->EnableControls();
    MemTab->Refresh();
    CalcTotals();
    return ok && !Rec.MessageType.isEmpty();
}

void TDMEdifactXML::setFirmIban(const QString& Iban)
{
    Rec.FirmaIBAN = QString(Iban).remove(u' ');
    IbanParts parts;
    if (CheckIban(Rec.FirmaIBAN, &parts)) {
        Rec.FirmaBlz = parts.bankCode;
        Rec.FirmaKtoNr = parts.account;
    } else {
        // Without this the bank code and account number of a previous account would stand beside
        // an IBAN they do not belong to.
        Rec.FirmaBlz.clear();
        Rec.FirmaKtoNr.clear();
    }
}

// xmlDate throws on a bad date before the user is asked, so the proposed date is valid whenever it
// serves as fallback. The result goes into both the payment date and the line date.
void TDMEdifactXML::askCollectionDate(const QString& Value)
{
    const QString proposedText = xmlDate(Value);
    const QDate proposed = QDate::fromString(proposedText, QLatin1String(kXmlDateFormat));
    QDate d = proposed;
    // A cancel keeps the date of the file.
    if (!AskDebitDate(d) || !d.isValid()) d = proposed;
    Rec.Datum = d.toString(QLatin1String(kXmlDateFormat));
    Rec.LINDatum = Rec.Datum;
}

// Takes one element at a time. Message elements set the type and direction, group elements set
// Section, and the rest is read according to Section and the remembered Context. Names that mean
// nothing at the current place are ignored, and names are compared without regard to case.
void TDMEdifactXML::HandleNode(const TXmlNode& Node)
{
    auto is = [&Node](const char* name) {
        return Node.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    auto in = [](const QString& value, const char* name) {
        return value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const QString& value = Node.Text;

    if (is("CstmrDrctDbtInitn") || is("BkToCstmrStmt") || is("BkToCstmrDbtCdtNtfctn")) {
        Rec.MessageType = Node.Name;
        Rec.Ueberweisung = false;
        return;
    }
    if (is("CstmrCdtTrfInitn")) {
        Rec.MessageType = Node.Name;
        Rec.Ueberweisung = true;
        return;
    }
    if (is("GrpHdr") || is("PmtInf")) {
        Section = Node.Name;
        return;
    }
    if (is("Stmt") || is("Ntfctn")) {
        Section = QStringLiteral("Stmt");
        Context.clear();
        return;
    }

    if (in(Section, "GrpHdr")) {
        if (is("MsgId"))
            Rec.Referenz =
                (Rec.Ueberweisung ? QStringLiteral("SEPA-Überweisung ") : QString()) + value.trimmed();
        else if (is("CreDtTm"))
            Rec.Erstellungsdatum = xmlDate(value);
        else if (is("CtrlSum") || is("NbOfTxs"))
            xmlNumber(value);
        return;
    }

    // In a transfer file the firm is the debtor: DbtrAcct announces its own IBAN, and CdtrAcct,
    // the payee's account, closes the payment. Name, reference and amount must therefore come
    // before CdtrAcct. Context is left unchanged there, so the payee's IBAN is not taken for the
    // firm's.
    if (in(Section, "PmtInf") && Rec.Ueberweisung) {
        if (is("ReqdExctnDt"))
            askCollectionDate(value);
        else if (is("DbtrAcct"))
            Context = Node.Name;
        else if (is("IBAN") && in(Context, "DbtrAcct"))
            setFirmIban(value.trimmed());
        else if (is("CdtTrfTxInf"))
            Context = Node.Name;
        else if (is("CdtrAcct"))
            EmitPayment();
        else if (in(Context, "CdtTrfTxInf")) {
            if (is("EndToEndId"))
                Rec.AEF = value.trimmed();
            else if (is("Nm"))
                Rec.KundeName = value.trimmed();
            else if (is("InstdAmt")) {
                // Outgoing money is negative: an InstdAmt of 12.50 is stored as -12.50.
                Rec.Betrag = -xmlAmount(value);
                Rec.Waehrung = Node.Ccy;
            }
        }
        return;
    }

    // The mirror image for collections: the firm is the creditor, DbtrAcct closes the payment, and
    // the amount stays positive. Transfers share the section name, so they have to be handled
    // before this point.
    if (in(Section, "PmtInf")) {
        if (is("ReqdColltnDt"))
            askCollectionDate(value);
        else if (is("CdtrAcct"))
            Context = Node.Name;
        else if (is("IBAN") && in(Context, "CdtrAcct"))
            setFirmIban(value.trimmed());
        else if (is("DrctDbtTxInf"))
            Context = Node.Name;
        else if (is("DbtrAcct"))
            EmitPayment();
        else if (in(Context, "DrctDbtTxInf")) {
            if (is("EndToEndId"))
                Rec.AEF = value.trimmed();
            else if (is("Nm"))
                Rec.KundeName = value.trimmed();
            else if (is("InstdAmt")) {
                Rec.Betrag = xmlAmount(value);
                Rec.Waehrung = Node.Ccy;
            }
        }
        return;
    }

    if (!in(Section, "Stmt")) return;
    if (is("Acct")) {
        Context = Node.Name;
        return;
    }
    if (is("IBAN") && in(Context, "Acct")) {
        setFirmIban(value.trimmed());
        return;
    }
    if (is("Ntry")) {
        // A new entry closes the one before it. When that had details, this writes the last of
        // them; when it had none, it writes the entry's own amount.
        EmitPayment();
        TransactionPending = false;
        Context = Node.Name;
        SubContext.clear();
        return;
    }
    if (is("TxDtls") && (in(Context, "Ntry") || in(Context, "TxDtls"))) {
        // The entry's own amount is not written when its first detail starts. An entry of 100 with
        // details of 60 and 40 thus gives two rows, 60 and 40, and no row of 100.
        if (TransactionPending) EmitPayment();
        TransactionPending = false;
        Context = Node.Name;
        SubContext.clear();
        // Details take the booking date of their entry, set again here because a preceding
        // EmitPayment clears the payment fields.
        Rec.Datum = BuchungsDatum;
        return;
    }
    if (in(Context, "Ntry")) {
        if (is("BookgDt") || is("ValDt")) {
            SubContext = Node.Name;
        } else if ((is("Dt") || is("DtTm")) && in(SubContext, "BookgDt")) {
            BuchungsDatum = xmlDate(value);
            Rec.Datum = BuchungsDatum;
        } else if (is("Dt") && in(SubContext, "ValDt")) {
            // The value date is only checked for validity; the row keeps the booking date.
            xmlDate(value);
        } else if (is("CdtDbtInd")) {
            Rec.Ueberweisung = value.trimmed() == QLatin1String("DBIT");
            // The amount may have been signed with the previous entry's direction, so the sign is
            // removed first. After a debit, an amount of 50 is stored as -50; a following "CRDT"
            // turns it into 50, a "DBIT" leaves -50.
            Rec.Betrag = Rec.Betrag < Currency() ? -Rec.Betrag : Rec.Betrag;
            if (Rec.Ueberweisung) Rec.Betrag = -Rec.Betrag;
        } else if (is("Amt")) {
            const Currency amount = xmlAmount(value);
            Rec.Betrag = Rec.Ueberweisung ? -amount : amount;
            Rec.Waehrung = Node.Ccy;
        }
        return;
    }
    if (in(Context, "TxDtls")) {
        if (is("Amt")) {
            const Currency amount = xmlAmount(value);
            Rec.Betrag = Rec.Ueberweisung ? -amount : amount;
            Rec.Waehrung = Node.Ccy;
            // From here on the detail has an amount of its own, and the next TxDtls writes it as a
            // row.
            TransactionPending = true;
        } else if (is("EndToEndId")) {
            Rec.AEF = value.trimmed();
        } else if (is("RmtInf") || is("DbtrAcct") || is("Dbtr") || is("Cdtr")) {
            // Cdtr is remembered although nothing is read below it: its Nm then no longer counts
            // as the debtor's and cannot overwrite the customer name.
            SubContext = Node.Name;
        } else if (is("RtrInf")) {
            // The bank returned a direct debit: the transaction is no payment of the invoice.
            SubContext = Node.Name;
            Rec.Ruecklastschrift = true;
        } else if (is("Rsn") && in(SubContext, "RtrInf")) {
            // Only the reason's code: the return information names bank transaction codes before it.
            SubContext = QStringLiteral("RtrInf/Rsn");
        } else if ((is("Cd") || is("Prtry")) && in(SubContext, "RtrInf/Rsn")) {
            // The first code wins; later ones under the same reason do not replace it.
            if (Rec.RueckgabeGrund.isEmpty()) Rec.RueckgabeGrund = value.trimmed();
        } else if (is("Ref") && in(SubContext, "RmtInf")) {
            // A structured reference replaces an EndToEndId read before it.
            Rec.AEF = value.trimmed();
            Rec.KundenAngabe = value.trimmed();
        } else if (is("IBAN") && in(SubContext, "DbtrAcct")) {
            Rec.KundeIBAN = value.trimmed();
        } else if (is("Nm") && in(SubContext, "Dbtr")) {
            Rec.KundeName = value.trimmed();
        } else if (is("Ustrd")) {
            // Several text lines are joined by line breaks, and trimming removes the break before
            // the first: "RE 1" and "KD 7" become two lines with no blank one above.
            Rec.Text = (Rec.Text + QStringLiteral("\r\n") + value).trimmed();
        }
    }
}
