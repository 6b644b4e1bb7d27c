/*
 * Completes the start of the main connection, loads report and script files from two folders into
 * the database and saves the per-user options at the end. ImportFiles is the way in: it checks the
 * role the server gave and then runs ImportReports and ImportScripts, which take one file set or
 * file at a time. Both write through the module's shared transaction and delete files only after a
 * commit, so a database error does not cost a file. The module pointer, the options-window flag
 * and the catalogue receiver are static state that lives apart from the object.
 */
#include "shell/core/TDM.h"

#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/core/CodePage.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <stdexcept>

namespace {

// The first TDM built; a second one does not replace it, and only the registered object's own
// destructor clears it.
TDM* g_dm = nullptr;
bool g_optionsWindowLoaded = false;

// First line of the OPTIONS text that ImportReport writes. parseOptions leaves a header line out
// when the text is read back, so the text must begin with one.
const QString kOptionHeader = QStringLiteral("Typ;Name;Text;Wert;Notiz;Format");

// One line of a report option file: Typ;Name;Text;Wert;Notiz;Format.
struct OptionLine
{
    QStringList fields;
    QString field(int i) const { return i < fields.size() ? fields[i] : QString(); }
    QString typ() const { return field(0); }
    QString name() const { return field(1); }
    QString text() const { return field(2); }
    QString wert() const { return field(3); }
    QString notiz() const { return field(4); }
    QString format() const { return field(5); }
};

// The option lines of a text (the header line left out).
QList<OptionLine> parseOptions(const QString& text)
{
    QList<OptionLine> lines;
    for (const QStringList& fields : TZPReportOptionStream::ReadRecords(text))
        lines.append({fields});
    return lines;
}

// Report files come from Windows installations: UTF-8 when they are valid UTF-8, else Windows-1252.
QString decodeFile(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too. A lone byte FC, the "ü"
    // of Windows-1252, is not valid UTF-8, so such a file takes the fallback; plain ASCII reads
    // the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return CodePage::fromWindows1252(bytes);
}

// a.b.c.d compared part by part as numbers; -1, 0, 1.
int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'.'), pb = b.split(u'.');
    // Missing parts and parts that are no number count as 0: "2.10" is above "2.9" because 10 > 9,
    // and "2.1" equals "2.1.0".
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i].trimmed().toInt() : 0;
        const int y = i < pb.size() ? pb[i].trimmed().toInt() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

QVariant intOrNull(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// An invalid QVariant means that the file is missing or cannot be opened; an empty file still
// gives a valid one. ImportReport decides by isValid() whether a stored column is overwritten.
QVariant fileContent(const QString& path, bool asText)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return asText ? QVariant(decodeFile(bytes)) : QVariant(bytes);
}

bool isNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

} // namespace

TDM::TDM(QObject* owner) : TDMDBRuvexa(owner)
{
    setObjectName(QStringLiteral("DM"));
    if (!g_dm) g_dm = this;
}

TDM::~TDM()
{
    try {
        // The base part, and with it the connection, still exists here. An exception must not
        // leave a destructor, as that would end the program.
        SaveUserOptions();
    } catch (...) {
        // the per-user options are a convenience; the run ends anyway
    }
    if (g_dm == this) g_dm = nullptr;
}

TDM::TReportCatalogueHook& catalogueHook()
{
    // Built at the first call, so the receiver can be set without depending on the order in which
    // global objects are built.
    static TDM::TReportCatalogueHook hook;
    return hook;
}

void TDM::SetReportCatalogue(TReportCatalogueHook hook)
{
    catalogueHook() = std::move(hook);
}

const TDM::TReportCatalogueHook& TDM::ReportCatalogue()
{
    return catalogueHook();
}

TDM* TDM::instance()
{
    return g_dm;
}

void TDM::SetOptionsWindowLoaded(bool loaded)
{
    g_optionsWindowLoaded = loaded;
}

QString TDM::ReportFolder()
{
    return GetAppPath(apReports);
}

QString TDM::ScriptFolder()
{
    return GetAppPath(apScript);
}

void TDM::AfterConstruction()
{
    TDMDBRuvexa::AfterConstruction();
    // DB_LAND is written only over a live connection; a negative result leaves the stored option
    // as it is.
    if (Connected() && !ErrorFlag()) {
        const int land = GetConfiguredLand();
        if (land >= 0) SetOptionByName(QStringLiteral("DB_LAND"), QString::number(land), false);
    }
    if (ErrorFlag() || StopFlag()) Disconnect();
}

void TDM::ImportFiles()
{
    if (!Connected() || StopFlag()) return;
    // Journeymen and technicians may not write reports and scripts: the files wait in their folders for
    // the next start of a master's or laptop's program. The role the server gave counts (the owner holds
    // every right whatever role the configuration names).
    {
        fb::Transaction tr(DB());
        const QString role =
            fb::Statement::selectRow(DB(), tr, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"))
                .value(0)
                .toString()
                .trimmed();
        tr.commit();
        if (role == QLatin1String("ROLLE_GESELLE") || role == QLatin1String("ROLLE_TECHNIK")) return;
    }
    ImportReports();
    if (!StopFlag()) ImportScripts();
}

void TDM::ImportReports()
{
    const QString folder = ReportFolder();
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    QStringList failed;
    // The .dat file stands for the whole set; .frf, .frh or .wsq files without one are not looked
    // at. The list is complete before the loop starts, so deleting files inside it does no harm.
    for (const QString& file : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        // Only the last extension goes: "Liste.A4.dat" gives the report name "Liste.A4".
        const QString name = file.left(file.lastIndexOf(u'.'));
        if (!ImportReport(folder, name, true)) failed << name;
    }
    // ImportReport can return with the transaction still open, when the name is taken or the .dat
    // file cannot be opened; it ends here.
    if (Transaction().isActive()) Transaction().commit();
    QFile::remove(dir.filePath(QStringLiteral("Configs.txt")));
    if (!failed.isEmpty())
        MessageDlg(
            QStringLiteral("Folgende Reports konnten nicht geladen werden und bleiben im Reportordner:\r\n") +
                failed.join(QStringLiteral("\r\n")),
            TMsgDlgType::Warning, mbOK);
}

// Merges the .dat file's lines with the stored OPTIONS of the same report, found by name or else
// by the ID in the file, and writes one row. Header lines of type "0" come from the file and fill
// the columns; of the other lines the stored version stays unless a rule below prefers the file's,
// so settings made at the installation survive an update.
bool TDM::ImportReport(const QString& Folder, const QString& Name, bool Delete)
{
    const QDir dir(Folder);
    const auto path = [&](const char* ext) { return dir.filePath(Name + QLatin1String(ext)); };
    const auto removeFiles = [&] {
        for (const char* ext : {".frf", ".frh", ".wsq", ".dat"})
            QFile::remove(path(ext));
    };
    try {
        QVariant existingId;
        QString storedText;
        {
            // A row of this name whose ERSTELLTVON is not "Ruvexa" ends the import of this file
            // before anything is written.
            fb::Statement st(DB(), Transaction());
            st.prepare(QStringLiteral("SELECT ID, ERSTELLTVON, OPTIONS FROM REPORT WHERE NAME = :NAME"));
            st.setParam(QStringLiteral("NAME"), Name);
            st.execute();
            if (st.fetch()) {
                if (st.value(1).toString() != QLatin1String("Ruvexa")) {
                    st.close();
                    MessageDlg(
                        QStringLiteral("Der Name \"%1\" wird bereits für einen anderen Report verwendet,\r\n"
                                       "daher kann der neue Report nicht geladen werden.\r\nUm den neuen "
                                       "Report verwenden zu können, müssen Sie den aktuellen Report "
                                       "umbenennen !")
                            .arg(Name),
                        TMsgDlgType::Warning, mbOK);
                    return true;
                }
                existingId = st.value(0);
                storedText = st.value(2).toString();
                st.close();
            }
        }
        QList<OptionLine> stored = parseOptions(storedText);
        const auto storedLine = [&](const QString& typ, const QString& name) -> const OptionLine* {
            for (const OptionLine& l : stored)
                if (l.typ() == typ && l.name() == name) return &l;
            return nullptr;
        };

        QFile datFile(path(".dat"));
        if (!datFile.open(QIODevice::ReadOnly)) return false;
        const QList<OptionLine> fileLines = parseOptions(decodeFile(datFile.readAll()));
        datFile.close();

        QList<OptionLine> out;
        // Names met in the file, whatever their type. The first line of a name wins, later ones
        // are dropped, and at the end the set tells which stored lines the file does not mention.
        QSet<QString> seen;
        QVariant fileId;
        // Both stay false when the versions are equal, the file names none or no DMTyp line is
        // stored. The file is then imported, but its forced lines do not override stored ones.
        bool older = false, newer = false;
        QHash<QString, OptionLine> header;
        for (const OptionLine& line : fileLines) {
            if (seen.contains(line.name())) continue;
            seen.insert(line.name());
            if (line.typ() == QLatin1String("0")) {
                out.append(line);
                // the report generator writes "FRVERSION", older sets "FRVersion"
                header.insert(line.name().toLower(), line);
                if (line.name().compare(QLatin1String("Typ"), Qt::CaseInsensitive) == 0) {
                    bool ok = false;
                    const int id = line.text().trimmed().toInt(&ok);
                    // An ID in the file counts only from 1000000 up; otherwise the report keeps
                    // its present ID or gets one from the generator.
                    if (ok && id >= 1000000) {
                        fileId = id;
                        // The name was not found, so the ID is tried: a report that now comes
                        // under another name is updated and not added a second time.
                        if (!existingId.isValid()) {
                            fb::Statement st(DB(), Transaction());
                            st.prepare(QStringLiteral("SELECT ID, OPTIONS FROM REPORT WHERE ID = :ID"));
                            st.setParam(QStringLiteral("ID"), id);
                            st.execute();
                            if (st.fetch()) {
                                existingId = st.value(0);
                                stored = parseOptions(st.value(1).toString());
                            }
                            st.close();
                        }
                    }
                } else if (line.name().compare(QLatin1String("DMTyp"), Qt::CaseInsensitive) == 0 &&
                           !line.notiz().trimmed().isEmpty()) {
                    // For a report found by its ID the stored lines are there only if the Typ line
                    // came before DMTyp in the file. Likewise, newer affects only the lines that
                    // follow this one.
                    if (const OptionLine* s = storedLine(QStringLiteral("0"), QStringLiteral("DMTyp"))) {
                        const int cmp = compareVersions(line.notiz(), s->notiz());
                        older = cmp < 0;
                        newer = cmp > 0;
                    }
                }
                continue;
            }
            const bool forced = line.typ().startsWith(u'F');
            OptionLine fromFile = line;
            // Takes off the F mark: "F12" is compared and stored as type "12".
            if (forced) fromFile.fields[0] = line.typ().mid(1, 3);
            if (existingId.isValid()) {
                if (const OptionLine* s = storedLine(fromFile.typ(), line.name())) {
                    // With type "F12", stored version 1.4 and file version 1.5, the file's line
                    // replaces the stored one; with equal versions the stored line stays. A line
                    // of type "10" comes from the file in either case.
                    if ((forced && newer) || fromFile.typ() == QLatin1String("10"))
                        out.append(fromFile);
                    else
                        out.append(*s);
                    continue;
                }
            }
            // New to the report, or stored under another type; in that case the old line is
            // dropped, because its name is in seen.
            out.append(fromFile);
        }

        // An older file writes nothing but counts as done: its files are deleted below if asked,
        // and the result is true.
        if (!older) {
            if (existingId.isValid())
                for (const OptionLine& s : stored)
                    if (!seen.contains(s.name())) out.append(s);
            QStringList text{kOptionHeader};
            for (const OptionLine& l : out)
                text << TZPReportOptionStream::JoinFields(l.fields);

            const OptionLine typ = header.value(QStringLiteral("typ"));
            const OptionLine dmTyp = header.value(QStringLiteral("dmtyp"));
            const OptionLine dmName = header.value(QStringLiteral("dmname"));
            const OptionLine wizard = header.value(QStringLiteral("wizardtyp"));
            const OptionLine frVersion = header.value(QStringLiteral("frversion"));
            // The file's ID goes before the stored one, so an update can change a row's ID: a
            // report found by name under 512, with 1000012 in the file, becomes 1000012. That is
            // why the UPDATE searches by OLD_ID.
            QVariant id = fileId.isValid() ? fileId : existingId;
            if (!id.isValid()) id = DB().genId(QStringLiteral("G$ID"));
            const bool isNew = !existingId.isValid();

            fb::Statement st(DB(), Transaction());
            QString columns = QStringLiteral(
                "ID = :ID, NAME = :NAME, TYP = :TYP, DMTYP = :DMTYP, DMNAME = :DMNAME, BASEID = :BASEID, "
                "WIZARDTYP = :WIZARDTYP, FRVERSION = :FRVERSION, BESCHREIBUNG = :BESCHREIBUNG, "
                "ERSTELLTVON = :ERSTELLTVON, DATUM = :DATUM, AKTIV = :AKTIV, OPTID = :OPTID, OPTIONS = "
                ":OPTIONS");
            QVariant report = fileContent(path(".frf"), false);
            QVariant background = fileContent(path(".frh"), false);
            QVariant wsq = fileContent(path(".wsq"), true);
            if (isNew) {
                // Names all three contents, a missing file giving NULL, since a new report has no
                // stored content to keep.
                st.prepare(QStringLiteral(
                    "UPDATE OR INSERT INTO REPORT (ID, NAME, TYP, DMTYP, DMNAME, BASEID, WIZARDTYP, "
                    "FRVERSION, "
                    "BESCHREIBUNG, ERSTELLTVON, DATUM, AKTIV, OPTID, OPTIONS, REPORT, HINTERGRUND, WSQ) "
                    "VALUES "
                    "(:ID, :NAME, :TYP, :DMTYP, :DMNAME, :BASEID, :WIZARDTYP, :FRVERSION, :BESCHREIBUNG, "
                    ":ERSTELLTVON, :DATUM, :AKTIV, :OPTID, :OPTIONS, :REPORT, :HINTERGRUND, :WSQ) MATCHING "
                    "(ID)"));
            } else {
                // A file without template keeps the stored one.
                if (report.isValid()) columns += QStringLiteral(", REPORT = :REPORT");
                if (background.isValid()) columns += QStringLiteral(", HINTERGRUND = :HINTERGRUND");
                if (wsq.isValid()) columns += QStringLiteral(", WSQ = :WSQ");
                st.prepare(QStringLiteral("UPDATE REPORT SET ") + columns +
                           QStringLiteral(" WHERE ID = :OLD_ID"));
                st.setParam(QStringLiteral("OLD_ID"), existingId);
            }
            st.setParam(QStringLiteral("ID"), id);
            st.setParam(QStringLiteral("NAME"), Name);
            st.setParam(QStringLiteral("TYP"), intOrNull(typ.wert()));
            st.setParam(QStringLiteral("DMTYP"), intOrNull(dmTyp.wert()));
            st.setParam(QStringLiteral("DMNAME"),
                        dmName.wert().isEmpty() ? QStringLiteral("DATEN") : dmName.wert());
            // The frversion line feeds four columns: its Text gives BASEID, Wert FRVERSION, Notiz
            // OPTID and Format AKTIV, where anything but "N" means "J".
            st.setParam(QStringLiteral("BASEID"), intOrNull(frVersion.text()));
            st.setParam(QStringLiteral("WIZARDTYP"), intOrNull(wizard.wert()));
            st.setParam(QStringLiteral("FRVERSION"),
                        intOrNull(frVersion.wert().isEmpty() ? QStringLiteral("0") : frVersion.wert()));
            st.setParam(QStringLiteral("BESCHREIBUNG"), typ.notiz());
            st.setParam(QStringLiteral("ERSTELLTVON"), QStringLiteral("Ruvexa"));
            st.setParam(QStringLiteral("DATUM"), QDateTime::currentDateTime());
            st.setParam(QStringLiteral("AKTIV"),
                        frVersion.format() == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("J"));
            const QVariant optId = intOrNull(frVersion.notiz());
            st.setParam(QStringLiteral("OPTID"), optId);
            st.setParam(QStringLiteral("OPTIONS"), text.join(QLatin1String("\r\n")) + QStringLiteral("\r\n"));
            // The UPDATE names these three only when their files were read, hence trySetParam; the
            // parameters above occur in both statements.
            st.trySetParam(QStringLiteral("REPORT"), report);
            st.trySetParam(QStringLiteral("HINTERGRUND"), background);
            st.trySetParam(QStringLiteral("WSQ"), wsq);
            st.execute();

            // Only a report added just now is announced, and only with a positive option number.
            // The commit comes first, so the receiver can find the row from another transaction
            // too.
            if (isNew && optId.isValid() && optId.toInt() > 0 && ReportCatalogue()) {
                if (Transaction().isActive()) Transaction().commit();
                ReportCatalogue()(GetOptionStr(optId.toInt()), id.toInt());
            }
        }
        if (Transaction().isActive()) Transaction().commit();
        if (Delete) removeFiles();
        return true;
    } catch (const std::exception&) {
        // this report is skipped and its half-written rows go; the others go on
        rollbackQuietly();
        return false;
    }
}

// Called from catch blocks, where a second exception would hide the first. The error may have come
// after a commit, hence the test for an active transaction.
void TDM::rollbackQuietly()
{
    try {
        if (Transaction().isActive()) Transaction().rollback();
    } catch (const std::exception&) {
        // the import's own error is the one that counts
    }
}

void TDM::ImportScripts()
{
    const QString folder = ScriptFolder();
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    QString current;
    try {
        for (const char* mask : {"*.pas", "*.jpg"})
            for (const QString& file : dir.entryList({QLatin1String(mask)}, QDir::Files, QDir::Name)) {
                current = file;
                if (!ImportScript(folder, file)) continue;
                if (Transaction().isActive()) Transaction().commit();
                QFile::remove(dir.filePath(file));
            }
    } catch (const std::exception&) {
        // Rolled back before the message, so no transaction stays open while the dialog waits.
        rollbackQuietly();
        MessageDlg(QStringLiteral("Fehler beim Laden der Scripts!\r\nDatei: ") + dir.filePath(current),
                   TMsgDlgType::Warning, mbOK);
    }
}

bool TDM::ImportScript(const QString& Folder, const QString& File)
{
    const QString base = File.left(File.indexOf(u'.'));
    int typ = 0;
    bool user = false;
    if (base.startsWith(QLatin1String("USER_"))) {
        user = true;
        // At most ten characters behind "USER_" are read; if they are no number, as in
        // "USER_abc.pas", the script is stored under type 0.
        if (!isNumber(base.mid(5, 10), typ)) typ = 0;
    } else if (!isNumber(base, typ)) {
        return false; // not a script of ours: it stays where it is
    }
    const QString path = QDir(Folder).filePath(File);
    QFile f(path);
    // Thrown and not returned: false would pass the file over silently, while the exception makes
    // ImportScripts name it and stop.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("script file unreadable");
    const QByteArray data = f.readAll();
    f.close();

    QVariant id;
    {
        fb::Statement st(DB(), Transaction());
        // A user's variant and the shipped script of a type are separate rows: the shipped one never
        // replaces the user's.
        st.prepare(
            user ? QStringLiteral(
                       "SELECT FIRST 1 ID FROM SCRIPT WHERE TYP = :TYP AND ORIGINAL = 'N' ORDER BY ID")
                 : QStringLiteral(
                       "SELECT FIRST 1 ID FROM SCRIPT WHERE TYP = :TYP AND ORIGINAL IS DISTINCT FROM 'N' "
                       "ORDER BY ID"));
        st.setParam(QStringLiteral("TYP"), typ);
        st.execute();
        // The lowest matching ID is updated if there are several; without a match id stays invalid
        // and a new row is added.
        if (st.fetch()) id = st.value(0);
        st.close();
    }
    fb::Statement st(DB(), Transaction());
    if (id.isValid()) {
        st.prepare(QStringLiteral(
            "UPDATE SCRIPT SET TYP = :TYP, DATA = :DATA, ORIGINAL = :ORIGINAL WHERE ID = :ID"));
    } else {
        id = DB().genId(QStringLiteral("E$ID"));
        st.prepare(QStringLiteral(
            "INSERT INTO SCRIPT (ID, TYP, DATA, ORIGINAL) VALUES (:ID, :TYP, :DATA, :ORIGINAL)"));
    }
    st.setParam(QStringLiteral("ID"), id);
    st.setParam(QStringLiteral("TYP"), typ);
    st.setParam(QStringLiteral("DATA"), data);
    st.setParam(QStringLiteral("ORIGINAL"), user ? QStringLiteral("N") : QStringLiteral("J"));
    st.execute();
    return true;
}

void TDM::SaveUserOptions()
{
    if (!Connected() || !g_optionsWindowLoaded) return;
    try {
        // GetNextOption moves number on, and 0 ends the walk. name and value are not used here, as
        // the writing is a side effect of the walk.
        int number = 1;
        QString name;
        QVariant value;
        while (number != 0)
            GetNextOption(number, name, value);
    } catch (...) {
        // the walk ends where the registry refuses
    }
}
