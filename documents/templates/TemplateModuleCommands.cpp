// The template commands that work through modules of the calling window: finding numbers,
// measurements, the flue's leak-rate unit, appointment and offer states, the municipality address,
// the address book, the appliance explorer, the PDF form filler and the mail-merge addresses.
#include "documents/templates/BefundEditor.h"
#include "documents/templates/DatenSrcHelper.h"
#include "documents/templates/SourcesRTF.h"

#include "appliances/data/DatenAnlage.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "documents/modules/DatenBlobBasis.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/engine/TRTFReport.h"
#include "shell/interfaces/IPersonDialogs.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <memory>

namespace {

// A null pointer, a closed data set and an unknown column all end in an invalid QVariant, so
// callers can chain lookups without checks of their own; such a value reads as "" through
// toString() and as 0 through toInt().
QVariant fieldValue(data::DataSet* ds, const char* name)
{
    const data::Field* field = ds && ds->Active() ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return field ? field->Value() : QVariant();
}

// The formats are tried in order and the first that fits wins. An invalid date means that none
// fitted, which lets the caller fall back to the raw text.
QDate dateOf(const QString& text)
{
    for (const char* format : {"d.M.yyyy", "d.M.yy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid()) return date;
    }
    return QDate();
}

// The person's address in the mail-merge columns, salutation to account number.
const QString kAdresseSql = QStringLiteral(
    "SELECT P.ANREDE, P.TITEL, P.NAME1, P.NAME2, P.NAME3, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS "
    "STRASSE, "
    "ORT.STAAT, ORT.PLZ, ORT.ORT, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.BLZ, P.KTONR FROM PERSON P "
    "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT WHERE P.ID = :ID");

} // namespace

// The number reaches the document through insertText; the returned QVariant is empty whether or
// not a number was drawn.
QVariant TSRCRtf::cmdNeueNummer()
{
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe());
    if (!eingabe) return QVariant();
    // The last argument is true only for "ALLE", in upper or lower case. The name goes in
    // upper-cased, so its spelling in the template does not matter.
    const int number =
        eingabe->GetNextBefundNr(BefundArt, Command.Name.toUpper(),
                                 Command.Arg2.compare(QLatin1String("ALLE"), Qt::CaseInsensitive) == 0);
    SetLastFindingNumber(number);
    insertText(QString::number(number), true);
    return QVariant();
}

void TSRCRtf::cmdNeueMessung()
{
    TDMAnlage* anlage = anlageModule();
    if (!anlage) return;
    // The six added semicolons guarantee at least seven parts, so at(0) to at(3) are in range even
    // for a short argument: "CO;3.2.2025" gives "CO", "3.2.2025", "" and "".
    const QStringList parts = (Command.Name + QStringLiteral(";;;;;;")).split(u';');
    const QDate datum = dateOf(parts.at(1));
    // The last two parts change places on the way: "a;3.2.2025;b;c" calls AppendMessung with "a",
    // the date, "c" and "b". A date that dateOf cannot read is handed over as the text it was.
    anlage->AppendMessung(parts.at(0), datum.isValid() ? QVariant(datum) : QVariant(parts.at(1)), parts.at(3),
                          parts.at(2));
}

// Arg2 comes back on all paths, so the result does not tell whether the flue was changed.
QVariant TSRCRtf::cmdEinheitAendern()
{
    bool ok = false;
    const int einheit = Command.Arg2.toInt(&ok);
    // Only "Leckrate" with a whole number from 1 to 3 goes on. "0", "4", "abc" and an empty
    // argument end here; the last two fail in toInt and leave ok false.
    if (Command.Name.compare(QLatin1String("Leckrate"), Qt::CaseInsensitive) != 0 || !ok || einheit < 1 ||
        einheit > 3)
        return Command.Arg2;
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(objektEingabe());
    QObject* anlage = eingabe ? eingabe->GetAnlage() : nullptr;
    auto* fang = anlage ? anlage->findChild<data::DataSet*>(QStringLiteral("TAFang")) : nullptr;
    try {
        if (!fang || !fang->Active() || fang->IsEmpty()) return Command.Arg2;
        data::Field* z01 = fang->FindField(QStringLiteral("Z01"));
        if (!z01) return Command.Arg2;
        // A record that is already being edited or inserted keeps its pending changes; only one
        // that is merely shown is switched to edit first. No post follows here, so the new unit
        // stays part of that pending edit.
        if (fang->State() != data::DataSetState::Edit && fang->State() != data::DataSetState::Insert)
            fang->Edit();
        z01->SetValue(einheit);
    } catch (const std::exception&) {
        // a unit the template could not set leaves the flue as it was
    }
    return Command.Arg2;
}

QVariant TSRCRtf::cmdGemeindeEinfuegen()
{
    TDMSrcHelper* helper = GetSrcHelper();
    if (!helper) return QVariant();
    data::DataSet* master = SRMaster->DataSet();
    // OBJEKT has precedence and NUMMER is the substitute. A missing column and an empty value take
    // the same route, because both read as an empty string.
    QString objekt = fieldValue(master, "OBJEKT").toString();
    if (objekt.isEmpty()) objekt = fieldValue(master, "NUMMER").toString();
    QString text;
    helper->GetAddressText(objekt, Command.Name, text);
    // The engine inserts the value itself.
    Generator->TagHandled = false;
    return TrimRight(text);
}

void TSRCRtf::cmdUpdTerminStat()
{
    QObject* feuerbeschau = FindModule(QStringLiteral("TDMBasisFeuerbeschau"));
    if (!feuerbeschau) return;
    // The call goes by method name, so this code needs no knowledge of the module's class. Both
    // arguments are wrapped as QVariant because invokeMethod looks for a method with exactly these
    // parameter types; when there is none, the call has no effect here.
    QMetaObject::invokeMethod(feuerbeschau, "SetTerminStatus", Q_ARG(QVariant, QVariant(Command.Name)),
                              Q_ARG(QVariant, QVariant(Command.Arg2)));
}

// There are two forms. With one argument it holds the bits and the offer is the current one: "3"
// sets 3 on the ID in TAMaster. With two, the first is the ID and the second the bits: "17" and
// "3" set 3 on offer 17.
void TSRCRtf::cmdDruckeAngebot()
{
    auto* objektAngebot = qobject_cast<TDMObjektAngebot*>(objektEingabe());
    QObject* angebot = objektAngebot ? objektAngebot->GetAngebot() : nullptr;
    if (!angebot) return;
    QVariant id = Command.Name;
    int bits = Command.Name.toInt();
    if (Command.Count < 2) {
        id = fieldValue(angebot->findChild<data::DataSet*>(QStringLiteral("TAMaster")), "ID");
    } else {
        bits = Command.Arg2.toInt();
    }
    QMetaObject::invokeMethod(angebot, "SetDruckstatus", Q_ARG(QVariant, id), Q_ARG(int, bits));
}

// The result has three states: true when the dialog was confirmed, false when it was left
// otherwise, and an invalid QVariant when no dialog could be shown.
QVariant TSRCRtf::cmdAdressbuch()
{
    if (Command.Name.isEmpty() || Command.Name == u"0") return QVariant();
    TDMAnlage* anlage = anlageModule();
    if (!anlage) return QVariant();
    // The dialog edits the person behind the address-book entry.
    const QVariant person = anlage->AdressbuchPerson(Command.Name.toInt());
    // An entry without a person takes the same exit as a missing person module.
    TDMModuleVater* personen = person.isNull() ? nullptr : anlage->GetPersonModule();
    if (!personen) return QVariant();
    // The window has no parent, so the unique_ptr is its owner and deletes it on all exits below.
    // The dialog pointer is only another view of the same object and must not outlive it.
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TEINPersonAdrBuch"), nullptr));
    auto* dialog = dynamic_cast<IPersonEditDialog*>(window.get());
    if (!dialog) return QVariant();
    dialog->EditPerson(personen, person, QStringLiteral("INVISIBLE"));
    return dialog->ShowModal() == mrOk;
}

void TSRCRtf::cmdStartPdf()
{
    // The form has to be set before StartPdfFormular, which sends nothing while no form is set.
    SetPdfFormular(Command.Name);
    Cancel();
    StartPdfFormular();
}

// After telling the explorer, this command rewrites the current tag into a question and lets
// cmdFrage carry it out.
void TSRCRtf::cmdCheckAnlage()
{
    SendProgramMessage(MSG_ANLAGENEXPLORER_PANEL, 1, this);
    // cmdFrage works on the shared Command, so the fields are overwritten one after another down
    // to Source and DataSet. A field left out here would carry an argument of the original tag
    // into the question.
    Command.Command = QStringLiteral("stopreport");
    Command.Kind = 4;
    Command.Silent = true;
    Command.Name = Command.Field =
        QStringLiteral("Bitte legen Sie jetzt die neuen Fänge und Kessel an. Weiter?");
    Command.Table.clear();
    Command.Arg2 = Command.Arg3 = Command.Arg4 = Command.Arg5 = QString();
    Command.Source = nullptr;
    Command.DataSet = nullptr;
    cmdFrage();
}

// Returns 16 columns in a fixed order, or an empty list when there is no module, no transaction or
// no such person.
QStringList TSRCRtf::ReadAddress(const QVariant& PersonID)
{
    TDMModuleVater* eingabe = objektEingabe();
    TZPTransaction* transaction = eingabe ? eingabe->Transaction() : nullptr;
    if (!transaction) return {};
    TZPQuery query;
    // The query reads inside the calling window's transaction, so it also sees what that
    // transaction has written but not yet committed.
    query.SetDatabase(&transaction->database());
    query.SetTransaction(transaction);
    query.SetAutoStartTransaction(true);
    query.SetSQL(kAdresseSql);
    query.ParamByName(QStringLiteral("ID")).SetValue(PersonID);
    query.ExecQuery();
    // Address and town are left-joined, so a person without an address still gives a row, with
    // those columns empty. Only an unknown ID ends here.
    if (query.Eof()) return {};
    QStringList columns;
    // The order of these names is the column order of the data line, and the index 13 used below
    // relies on it: counted from 0, that is BLZ. A name inserted before it shifts the index.
    for (const char* name : {"ANREDE", "TITEL", "NAME1", "NAME2", "NAME3", "STRASSE", "STAAT", "PLZ", "ORT",
                             "TEL1", "TEL2", "FAX", "EMAIL", "BLZ", "KTONR"})
        columns << query.FieldByName(QString::fromLatin1(name)).AsString();
    query.Close();
    // the bank code goes into the last column once more
    columns << columns.at(13);
    return columns;
}

QString TSRCRtf::MailMergeDataName(const QString& DocumentText)
{
    // The capture ends at the first closing brace, so an instruction that contains a nested group
    // is seen only up to the end of that group.
    static const QRegularExpression fldinst(QStringLiteral("\\{\\\\\\*\\\\fldinst([^}]*)"));
    for (auto it = fldinst.globalMatch(DocumentText); it.hasNext();) {
        const QString instruction = it.next().captured(1);
        // The blanks on both sides keep longer words such as DATABASE from matching.
        if (!instruction.contains(QLatin1String(" DATA "))) continue;
        const qsizetype open = instruction.indexOf(u'"');
        const qsizetype close = open < 0 ? -1 : instruction.indexOf(u'"', open + 1);
        // The first DATA instruction decides: without a pair of quotes the search ends, and later
        // fields are not looked at.
        if (close < 0) return QString();
        QString name = instruction.mid(open + 1, close - open - 1);
        // Backslashes are doubled in the instruction, so "C:\\post\\adr.txt" becomes
        // C:\post\adr.txt.
        name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        // RTF text may be wrapped at any point, so line breaks inside the name are not part of it.
        name.remove(u'\r').remove(u'\n').remove(u'\t');
        return name;
    }
    return QString();
}

QString TSRCRtf::MailMergeDataFile(const QString& Name) const
{
    QString path = Name;
    // With one kind of separator the last slash splits Windows paths too. For a template
    // /v/brief.rtf, "C:\post\adr.txt" gives /v/adr.txt. A name without a slash gives index -1, and
    // mid(0) keeps it whole.
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString fileName = path.mid(slash + 1);
    // A path ending in a slash, "." and ".." name a folder instead of a file. The empty result
    // makes the caller skip the reading.
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..") return QString();
    // The name comes from the document, often with the folder of the machine that wrote it ("C:\..."):
    // the file is looked for by its name in the document's own folder, the template's, and nowhere else.
    return QFileInfo(Vorlage).absoluteDir().filePath(fileName);
}

void TSRCRtf::cmdAdresse()
{
    if (!objektEingabe()) return;
    IBefundEditor* editor = BefundEditor();
    if (!editor) return;
    QVariantList persons;
    // The kinds are searched for inside the argument, so they can be combined. The lines follow
    // the order of the checks below, not that of the argument, and a person who is both resident
    // and customer appears twice.
    const QString kinds = Command.Name.toUpper();
    if (kinds.contains(QLatin1String("OBJEKT"))) persons << fieldValue(SRMaster->DataSet(), "BEWOHNER");
    if (kinds.contains(QLatin1String("KUNDE"))) persons << fieldValue(SRKunde->DataSet(), "PERSON");
    if (kinds.contains(QLatin1String("PARTEI"))) {
        if (data::DataSet* parteien = SRWohnung->DataSet(); parteien && parteien->Active()) {
            // The loop moves the cursor of the window's own data set; without the bookmark the
            // window would be left at the end of the list.
            const auto bookmark = parteien->GetBookmark();
            for (parteien->First(); !parteien->Eof(); parteien->Next())
                if (fieldValue(parteien, "PERSON").toInt() > 0) persons << fieldValue(parteien, "PERSON");
            parteien->GotoBookmark(bookmark);
        }
    }
    QByteArray lines;
    for (const QVariant& person : persons) {
        if (person.isNull() || person.toString().isEmpty()) continue;
        const QStringList columns = ReadAddress(person);
        if (columns.isEmpty()) continue;
        // A line is the quoted columns joined by tabs and closed by CR LF. Empty columns stay as
        // "", so the positions do not shift.
        QStringList quoted;
        for (const QString& c : columns)
            quoted << u'"' + c + u'"';
        lines += (quoted.join(u'\t') + QStringLiteral("\r\n")).toUtf8();
    }
    const QString name = MailMergeDataName(editor->DocumentText());
    // Without a data source name or without a single address, the editor's stream is left as it
    // is.
    if (name.isEmpty() || lines.isEmpty()) return;
    QByteArray* stream = editor->DataStream(true);
    if (!stream) return;
    // The stream is emptied first, so a file that cannot be read leaves just the new lines instead
    // of data from an earlier command.
    stream->clear();
    const QString file = MailMergeDataFile(name);
    // The file is opened for reading only: its content and the new lines are joined in the stream,
    // and the file on disk does not change here.
    if (QFile data(file); !file.isEmpty() && data.open(QIODevice::ReadOnly)) *stream = data.readAll();
    stream->append(lines);
}
