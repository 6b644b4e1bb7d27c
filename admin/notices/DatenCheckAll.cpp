/*
 * Collects notices about unfinished work into a window when the module is created, and then serves
 * the lists behind them one category at a time. AfterConstruction runs the count statements,
 * remembers in m_hasEntries which categories found something, and hands a list of maintenance
 * steps to the task runner. MoveCategory walks m_index over the flagged categories and opens the
 * matching list; Quittieren and ResolveOutlookConflict act on that list's current row and reopen
 * it. The category number is the shared key of section names, captions, notice texts and flags, so
 * their order must stay in step.
 */
#include "admin/notices/DatenCheckAll.h"

#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPGridSort.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TFOCheckAll.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// The section names of the categories 0 to 15 in both containers; 16 has no statement.
const char* const kCategoryNames[] = {"RECHNUNGEN",
                                      "MAHNUNGEN",
                                      "UEBERNOMMEN",
                                      "NOTIZEN",
                                      "MAENGEL",
                                      "OFFENEMAENGEL",
                                      "FOTO",
                                      "MONATSABSCHLUSS",
                                      "BARZAHLUNGEN",
                                      "BANKEINZUG",
                                      "BUCHUNG_BANKEINZUG",
                                      "OUTLOOK_KONFLIKT",
                                      "OUTLOOK_DELETE",
                                      "LAGERSTAND",
                                      "ANWENDER_DEAKTIVIERT",
                                      "ANWENDER_SUSPENDED"};
constexpr int kStatementCategories = 16;
// Equal to the count above because the one category that counts files on disk follows directly
// after those with a statement.
constexpr int kMailCategory = 16;

// Fifteen captions, for the categories 0 to 14 that have a list. MoveCategory checks the index
// against LastListCategory before it reads here.
const char* const kCaptions[] = {"Liste ungedruckter Rechnungen",
                                 "Liste nicht gedruckter Mahnungen",
                                 "Liste nicht übernommener Rechnungen",
                                 "Liste fälliger Notizen",
                                 "Liste neuer Mängel",
                                 "Liste aller Objekte mit abgelaufenen Mängelfristen",
                                 "Liste neuer Fotos",
                                 "Nicht abgeschlossene Firmen",
                                 "Liste noch nicht verbuchter Barbelege",
                                 "Liste nicht erstellte Bankeinzüge",
                                 "Liste nicht gebuchter Bankeinzüge",
                                 "Folgende Termine wurden sowohl in Outlook als auch in Ruvexa geändert:",
                                 "Folgende Termine im Outlook gelöschten Termine müssen bestätigt werden:",
                                 "Folgende Tarife sind anscheinend nicht mehr auf Lager: ",
                                 "Folgende Geräte haben keine aktuelle Datenbank: "};

// The count statements. Dialect 1: "now" in double quotes is a text.
const char* const kCountStatements = R"SQL([RECHNUNGEN]
SELECT Count(*), Rechnungart, Sammelrechnung FROM VW_Rechnung R
JOIN Kunde K ON R.Kunde=K.Nummer
WHERE R.Druckstatus=0 AND (K.Zahlungsart<>2 OR K.DruckRechnung='J') AND R.Jahr>(u_Year('now')-2)
GROUP BY R.Rechnungart, R.Sammelrechnung
;
[MAHNUNGEN]
SELECT Count(*) FROM Mahnung M WHERE Gedruckt='N' AND EXISTS (SELECT * FROM Mahnung_Rechnung MR
JOIN Rechnung R ON MR.RechnungID=R.ID
JOIN User_Firma UF ON UF.Username=Current_User AND UF.Firma=R.Firma WHERE MR.MahnungID=M.ID)
;
[UEBERNOMMEN]
SELECT Count(*) FROM VW_Rechnung WHERE Status>0 AND Status<>'7' AND Druckstatus>0 AND Uebernommen='N'
;
[NOTIZEN]
SELECT Count(*) FROM Notiz N JOIN Kehrobjekte O ON N.Objekt=O.Nummer
WHERE Quittiert='N' AND (Warndatum<='now' OR Warndatum IS NULL)
;
[MAENGEL]
SELECT Count(*) FROM  MOBILECHANGES MC WHERE MC.Quittiert='N' AND MC.TabID=41
;
[OFFENEMAENGEL]
SELECT COUNT(Distinct Objekt) FROM  Mangel M JOIN KEHRObjekte O ON M.Objekt=O.Nummer
WHERE M.Warndatum<='now' AND M.Behebungsdatum IS NULL AND (M.Status>=1 AND M.Status<=3)
;
[FOTO]
SELECT Count(*) FROM  MOBILECHANGES MC WHERE MC.Quittiert='N' AND MC.TabID=13
;
[MONATSABSCHLUSS]
SELECT Count(*) FROM Firma_Jahr FJ JOIN User_Firma UF ON UF.UserName=Current_user AND UF.Firma=FJ.Firma
WHERE Jahr=f_JahrAusDatum('now') AND u_Month('now')-2>Abschluss
;
[BARZAHLUNGEN]
Select Count(*) FROM Auftrag WHERE Bezahlt>0 AND RechnungID IS NULL AND Status<8
;
[BANKEINZUG]
SELECT Count(*) FROM VW_Rechnung WHERE Zahlungsart=1 AND Bankeinzug IS NULL AND Faellig-7<"now" AND Status<>'7'
;
[BUCHUNG_BANKEINZUG]
SELECT Count(*) FROM Bankeinzug WHERE Gebucht='N' AND Datum<"now"-5
;
[OUTLOOK_KONFLIKT]
SELECT COUNT(*) FROM Termin T JOIN Kehrobjekte O ON T.Objekt=O.Nummer
JOIN OutlookAppointment OA ON T.ID=OA.TerminID WHERE OA.SyncStatus='2'
;
[OUTLOOK_DELETE]
SELECT COUNT(*) FROM Termin T JOIN Kehrobjekte O ON T.Objekt=O.Nummer
JOIN OutlookAppointment OA ON T.ID=OA.TerminID WHERE OA.SyncStatus='5'
;
[LAGERSTAND]
SELECT COUNT(*), LIST (TarifNr) FROM Tarif WHERE (Lagermenge IS NULL OR Lagermenge=0) AND Lagerbar='J'
;
[ANWENDER_DEAKTIVIERT]
SELECT COUNT(*), LIST(Name) FROM Anwender WHERE IDRange>0 AND (Typ=6 OR Typ=7) AND Aktiv='J'
;
[ANWENDER_SUSPENDED]
SELECT Typ FROM Anwender WHERE IDRange=CAST(TRUNC(GEN_ID(G$ID, 0) / 100000000) AS INTEGER)
;
)SQL";

// The list statements of the categories 0 to 14.
const char* const kListStatements = R"SQL([RECHNUNGEN]
SELECT OA.OBJEKT, R.ReNr, u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName,
u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.Ort, OA.Staat
FROM Objektabrechnung OA JOIN VW_Rechnung R ON R.ID=OA.Rechnung JOIN Kunde K ON R.Kunde=K.Nummer
WHERE R.Druckstatus=0 AND (K.Zahlungsart<>2 OR K.DruckRechnung='J')
ORDER BY OA.Objekt
;
[MAHNUNGEN]
SELECT M.Kunde, M.KundeName1, M.Datum Erstellungsdatum, M.AnzahlRechnungen, M.Mahnstufe FROM Mahnung M
WHERE Gedruckt='N' AND EXISTS (SELECT * FROM Mahnung_Rechnung MR JOIN Rechnung R ON MR.RechnungID=R.ID
JOIN User_Firma UF ON UF.Username=Current_User AND UF.Firma=R.Firma WHERE MR.MahnungID=M.ID)
;
[UEBERNOMMEN]
SELECT OA.OBJEKT, R.ReNr, u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName,
u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.Ort, OA.Staat
FROM Objektabrechnung OA JOIN VW_Rechnung R ON R.ID=OA.Rechnung
WHERE Status>0 AND Status<>'7' AND R.Druckstatus>0 AND Uebernommen='N'
ORDER BY OA.Objekt
;
[NOTIZEN]
SELECT N.Objekt, N.ErstellDatum, O.TitelName, O.Adresse, O.PLZ, O.Ort, O.Staat, N.Zustaendig
FROM Notiz N JOIN KEHRObjekte O ON N.Objekt=O.Nummer
WHERE N.Quittiert='N' AND (N.Warndatum<='now' OR N.Warndatum IS NULL)
ORDER BY N.Objekt
;
[MAENGEL]
SELECT DISTINCT MC.Objekt, MC.Datum, O.TitelName, O.Adresse, O.PLZ, O.Ort, O.Staat, MC.MSG
FROM MOBILECHANGES MC JOIN KEHRObjekte O ON MC.Objekt=O.Nummer
WHERE MC.Quittiert='N' AND MC.TabID=41
ORDER BY MC.Objekt
;
[OFFENEMAENGEL]
SELECT DISTINCT M.Objekt, M.Erstelldatum, M.Warndatum Frist, O.TitelName, O.Adresse, O.PLZ, O.Ort, O.Staat
FROM Mangel M JOIN KEHRObjekte O ON M.Objekt=O.Nummer
WHERE M.Warndatum<='now' AND M.Behebungsdatum IS NULL AND (M.Status>=1 AND M.Status<=3)
ORDER BY M.Objekt
;
[FOTO]
SELECT DISTINCT MC.Objekt, MC.Datum, O.TitelName, O.Adresse, O.PLZ, O.Ort, O.Staat, MC.MSG
FROM MOBILECHANGES MC JOIN KEHRObjekte O ON MC.Objekt=O.Nummer
WHERE MC.Quittiert='N' AND MC.TabID=13
ORDER BY MC.Objekt
;
[MONATSABSCHLUSS]
SELECT FJ.Firma FROM Firma_Jahr FJ JOIN User_Firma UF ON UF.UserName=Current_user AND UF.Firma=FJ.Firma
WHERE Jahr=f_JahrAusDatum('now') AND u_Month('now')-2>Abschluss
;
[BARZAHLUNGEN]
SELECT A.Objekt, A.Jahr, A.AuftragsNr, A.BelegNr, O.TitelName, O.Adresse, O.PLZ, O.Ort, O.Staat
FROM Auftrag A JOIN KEHRObjekte O ON A.Objekt=O.Nummer
WHERE A.Bezahlt>0 AND A.RechnungID IS NULL AND A.Status<8
ORDER BY A.Jahr, A.AuftragsNr
;
[BANKEINZUG]
SELECT OA.OBJEKT, R.ReNr, u_Str2Name(OA.Titel, OA.Vorname, OA.Name1) TitelName,
u_Str2Adresse(OA.Strasse, OA.HNR, OA.HNRTxt) Adresse, OA.PLZ, OA.Ort, OA.Staat
FROM Objektabrechnung OA JOIN VW_Rechnung R ON R.ID=OA.Rechnung
WHERE R.Zahlungsart=1 AND R.Bankeinzug IS NULL AND R.Faellig-7<"now" AND R.Status<>'7'
ORDER BY OA.Objekt
;
[BUCHUNG_BANKEINZUG]
SELECT Jahr, LfdNr, Datum, EDIName, Gesamtsumme FROM Bankeinzug
WHERE Gebucht='N' AND Datum<"now"-5
ORDER BY Jahr, LfdNr
;
[OUTLOOK_KONFLIKT]
SELECT T.Objekt, T.Datum, OA.Datum Outlook, T.Bezeichnung, OA.Subject, OA.ID, OA.SyncStatus
FROM Termin T JOIN Kehrobjekte O ON T.Objekt=O.Nummer JOIN OutlookAppointment OA ON T.ID=OA.TerminID
WHERE OA.SyncStatus='2'
;
[OUTLOOK_DELETE]
SELECT T.Objekt, T.Datum, OA.Datum Outlook, T.Bezeichnung, OA.Subject, OA.ID, OA.SyncStatus, OA.TerminID
FROM Termin T JOIN Kehrobjekte O ON T.Objekt=O.Nummer JOIN OutlookAppointment OA ON T.ID=OA.TerminID
WHERE OA.SyncStatus='5'
;
[LAGERSTAND]
SELECT TarifNr, Name FROM Tarif WHERE (Lagermenge IS NULL OR Lagermenge=0) AND Lagerbar='J'
ORDER BY TarifNr
;
[ANWENDER_DEAKTIVIERT]
SELECT Name FROM Anwender WHERE IDRange>0 AND (Typ=6 OR Typ=7) AND Aktiv='J'
;
)SQL";

const QString kDashes = QString(130, u'-');

// Runs the statement with parameters taken from fields of the list's current row (parameter, field).
void execWithRow(TZPQuery* Query, data::DataSet& Row,
                 std::initializer_list<std::pair<const char*, const char*>> ParamsFromFields)
{
    // In each pair the parameter comes first: {"ID", "TERMINID"} puts the row's TERMINID into :ID.
    // Parameters missing from the list keep what the caller set before, which is how Quittieren
    // passes TABID and ResolveOutlookConflict passes SYNCSTATUS.
    for (const auto& [param, field] : ParamsFromFields)
        Query->ParamByName(QString::fromLatin1(param))
            .SetValue(Row.FieldByName(QString::fromLatin1(field))->AsVariant());
    Query->ExecQuery();
    Query->Close();
}

QStringList splitLines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

} // namespace

TDMCheckAll::TDMCheckAll(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMCheckAll"));
    StrList = new TZPStringContainer(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    StrList->SetStrings(splitLines(kCountStatements));
    SPCheck = NamedQuery(this, "SPCheck");
    // Starts without a statement; MoveCategory gives it the one of the chosen category.
    m_taTable = NamedDataSet(this, "TATable", QString());
    StrTable = new TZPStringContainer(this);
    StrTable->setObjectName(QStringLiteral("StrTable"));
    StrTable->SetStrings(splitLines(kListStatements));
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Transaction"));
    SPOutlookSync = NamedQuery(
        this, "SPOutlookSync",
        QStringLiteral("UPDATE OutlookAppointment SET SYNCStatus=:SyncStatus, UPDStatus='U'\nWHERE ID=:ID"));
    // An appointment of Termintyp 1 does not match, so DeleteAppointment leaves it in place and
    // removes only its OutlookAppointment row.
    SPDelTermin =
        NamedQuery(this, "SPDelTermin", QStringLiteral("DELETE FROM Termin WHERE ID=:ID AND Termintyp<>1"));
    SPDelTermin1 =
        NamedQuery(this, "SPDelTermin1", QStringLiteral("DELETE FROM OutlookAppointment WHERE ID=:ID"));
    // Settles every open entry of the object under that TabID, not just the one in the current
    // row. An object listed with three dates or messages therefore loses all three rows at once.
    SPQuittieren = NamedQuery(this, "SPQuittieren",
                              QStringLiteral("UPDATE MobileChanges SET Quittiert='J'\n"
                                             "WHERE Objekt=:Objekt AND TabID=:TABID AND Quittiert='N'"));
    SPGetOpt = NamedQuery(this, "SPGetOpt", QStringLiteral("SELECT Wert FROM Options WHERE Name=:Name"));
    SPQuittiereBankeinzug = NamedQuery(
        this, "SPQuittiereBankeinzug",
        QStringLiteral(
            "UPDATE Bankeinzug SET Gebucht='J'\nWHERE Jahr=:JAHR AND LfdNr=:LfdNR AND Gebucht='N'"));
    // Makes this the module's transaction, the one runRowAction commits or rolls back.
    SetTransaction(transaction);
}

TDMCheckAll::~TDMCheckAll()
{
    // A window still open keeps its page; it forgets the module through its destroyed() signal.
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
}

// The counts are taken before the maintenance tasks are handed over, so the notices show the data
// as it was before this call's corrections.
void TDMCheckAll::AfterConstruction()
{
    TDMFIBVater::AfterConstruction();
    CollectNotices();
    QueueMaintenanceTasks();
}

QString TDMCheckAll::MailSenderCaption()
{
    return QStringLiteral("Zum Versenden der erstellten Email-(Rechnungen) öffnen sie den Email-Sender");
}

// An index outside the categories counts as having no entries. MoveCategory relies on this when it
// goes back from beyond the end: 17 answers false and the search goes on to 16.
bool TDMCheckAll::HasEntries(int Category) const
{
    return Category >= 0 && Category < CategoryCount && m_hasEntries[size_t(Category)];
}

data::DataSet* TDMCheckAll::TATable()
{
    return m_taTable;
}

// The line is kept in m_lines as well as in the memo, so the text outlives a window that is
// deleted or closed.
void TDMCheckAll::addLine(const QString& Line)
{
    m_lines << Line;
    if (m_window) m_window->Memo1()->appendPlainText(Line);
}

void TDMCheckAll::AddEngineNotice(QStringList& Lines)
{
    // From 3000000 on nothing is added. Below that a block framed by dashes is appended, and lines
    // already in the list stay.
    if (VersionToInt3(GetOptionStr(75)) >= 3000000) return;
    Lines << kDashes << QStringLiteral("  Ein erforderliches Datenbankupdate ist nicht möglich.")
          << QStringLiteral("  Die FIREBIRD-Umstellung sollte daher demnächst durchgeführt werden !")
          << QStringLiteral("  Informationen dazu unter ")
          << QStringLiteral("  https://www.ruvexa.at/files/Inhalte/Demo-Downloads/Umstellung_Firebird.pdf")
          << QString()
          << QStringLiteral("  Sie können jedoch bis dahin ohne Einschränkungen normal weiterarbeiten !")
          << kDashes << QString();
}

int TDMCheckAll::CountUnsentPdfFiles() const
{
    try {
        const QString pdf = GetProgramSettingStr(QStringLiteral("PDFPFAD"));
        // An empty setting would name the working folder.
        if (pdf.trimmed().isEmpty()) return 0;
        // Only entries directly in this folder count; subfolders are not searched. With PDFPFAD
        // set to "/data/pdf" the folder is "/data/pdf/ERSTELLT".
        const QDir folder(QDir(pdf).filePath(QStringLiteral("ERSTELLT")));
        if (!folder.exists()) return 0;
        // Any entry, as the Windows search matched it: hidden and system files too, the name without
        // regard to case.
        return int(folder
                       .entryList({QStringLiteral("*.pdf")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                       .size());
    } catch (...) {
        // An unreadable folder counts as none: the notice is a hint, never a reason to fail the start.
        return 0;
    }
}

// Writes the notice of one category that is known to have something to report. SPCheck must still
// be open on its first row, because the categories 13 and 14 read the second column from it.
void TDMCheckAll::writeCategoryLines(int Category, int Count)
{
    // The one-line notices: the text before and after the count; nullptr where a category words it
    // otherwise.
    static const char* const kOneLine[][2] = {
        {nullptr, nullptr},
        {"Es sind ", " Mahnungen noch nicht gedruckt."},
        {"Es sind ", " Rechnungen noch nicht übernommen."},
        {"Es sind ", " fällige Notizen vorhanden."},
        {"Es sind ", " neue Mängel vorhanden."},
        {"Es ist für ", " Objekte die Mängelfrist abgelaufen."},
        {"Es sind ", " neue Fotos oder Befunde vorhanden."},
        {nullptr, nullptr},
        {"Es müssen ", " neue Barbelege verbucht werden."},
        {"Es wurde für ", " in einigen Tagen fällige Rechnungen noch kein Bankeinzug erstellt."},
        {"", " Bankeinzüg(e) wurden noch nicht eingebucht !"},
        {"", " Konflikte bei der Synchronisation mit Outlook!"},
        {"", " im Outlook gelöschte Termine. (Bestätigung erforderlich!)"},
        {"Für folgende ", " Tarifnummern ist der Lagerstand bei Null: "},
        {"Folgende ", " Geräte haben keine aktuelle Datenbank: "},
        {nullptr, nullptr},
        {"", "  Dateien wurden noch nicht per Email versandt."}};
    if (Category < 0 || Category >= CategoryCount) return;
    // A null text means there is no one-line notice: CollectNotices words category 0 itself, and 7
    // and 15 follow below. An empty text is not null, so category 10 with a count of 3 gives "3
    // Bankeinzüg(e) wurden noch nicht eingebucht !".
    if (const char* before = kOneLine[Category][0]) {
        QString line =
            QString::fromUtf8(before) + QString::number(Count) + QString::fromUtf8(kOneLine[Category][1]);
        // The stock articles and the devices follow as the statement's list.
        if (Category == 13 || Category == 14) line += SPCheck->Fields(1).AsString();
        addLine(line);
    }
    if (Category == 7)
        addLine(QStringLiteral("Der Monatsabschluss für Monat ") +
                GetMonthName(QDate::currentDate().month() - 2, true) +
                QStringLiteral(" sollte durchgeführt werden."));
    if (Category == 14)
        addLine(QStringLiteral(
            "Hinweis:  Nicht benötigte Geräte können unter \"Stammdaten/Allgemeine Daten\" bei "
            "\"Anwender\" gelöscht werden!"));
    // Count is 0 for this category, since its statement returns a Typ and not a number of rows;
    // the text therefore names no number.
    if (Category == 15) {
        addLine(kDashes);
        addLine(QStringLiteral("  ACHTUNG - DIE DATENBANK IST NICHT MEHR AKTUELL!!!!"));
        addLine(QStringLiteral(
            "  Datenbank sollte mit Ruvexa Remote Service frisch auf das Gerät übertragen werden!"));
        addLine(QString());
        addLine(kDashes);
    }
}

void TDMCheckAll::CollectNotices()
{
    // The window has to exist before anything is known, because addLine writes into it. It stays
    // hidden until the first category with entries calls showWindow.
    m_window = new TFOCheckAll;
    m_window->SetDataModule(this);
    m_window->Memo1()->clear();
    m_lines.clear();
    addLine(QStringLiteral("Benachrichtigung"));
    addLine(QStringLiteral("================"));
    QStringList engine;
    AddEngineNotice(engine);
    for (const QString& line : engine)
        addLine(line);
    addLine(QString());

    // A window that never showed goes again, however the collection ended.
    struct Release
    {
        TDMCheckAll* module;
        ~Release()
        {
            // A visible window stays, and from then on the module lives as long as the window,
            // through the connection made in showWindow. Otherwise the pointer may be null here,
            // and deleting null does nothing.
            if (module->m_window && module->m_window->isVisible()) return;
            delete module->m_window.data();
            module->m_nothingToShow = true;
        }
    } release{this};

    auto showWindow = [this] {
        // Called for each category with entries, so the connection must be made only the first
        // time.
        if (!m_window || m_window->isVisible()) return;
        // The window frees the module when it goes.
        connect(m_window, &QObject::destroyed, this, &QObject::deleteLater);
        m_window->show();
    };

    for (int category = 0; category < CategoryCount; ++category) {
        // Category 16 runs no statement; clearing the text here keeps the one of category 15 from
        // staying in the query.
        SPCheck->SetSQL(QString());
        try {
            int count = 0;
            bool hasEntries = false;
            if (category < kStatementCategories) {
                const QString sql = StrList->GetSection(QString::fromLatin1(kCategoryNames[category]));
                // A category whose section is missing or blank is passed over without a notice and
                // without a flag.
                if (sql.trimmed().isEmpty()) continue;
                SPCheck->SetSQL(sql);
                try {
                    SPCheck->ExecQuery();
                } catch (const fb::Error& e) {
                    // The handler hears of each database error, including the missing right (-551)
                    // that adds no line to the notices.
                    if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, SPCheck);
                    // A user without the right to a table hears nothing about it.
                    if (e.sqlCode() != -551)
                        addLine(QStringLiteral(
                            "Datenbankabfrage nicht erfolgreich! - Erforderliche DB-Version: 3.7.0"));
                    // The jump skips the Close at the end of the loop, so the query is closed
                    // here. The category keeps its flag unset, and MoveCategory will not offer its
                    // list.
                    SPCheck->Close();
                    continue;
                }
                // A plain COUNT returns one row even when it is 0, but category 0 groups its rows
                // and returns none when nothing matches. Both cases end as no entries.
                if (!SPCheck->Eof()) {
                    if (category == 15) {
                        // The first column is a Typ here, not a count: 6 raises the notice and 5
                        // does not. Text that is empty or not a number converts to 0 and raises
                        // none.
                        hasEntries = SPCheck->Fields(0).AsString().trimmed().toInt() > 5;
                    } else {
                        // For category 0 this is the count of the first group only. That is enough
                        // to decide, since a group exists only with at least one row; the loop
                        // below reads the others.
                        count = SPCheck->Fields(0).AsInteger();
                        hasEntries = count > 0;
                    }
                }
            } else {
                count = CountUnsentPdfFiles();
                hasEntries = count > 0;
            }
            if (hasEntries) {
                showWindow();
                m_hasEntries[size_t(category)] = true;
                if (category == 0) {
                    // One line for each group of Rechnungart and Sammelrechnung, beginning with
                    // the row already read above. A row with 3, an empty Rechnungart and "J" gives
                    // "Es sind 3 ungedruckte Sammelrechnungen vorhanden."
                    for (; !SPCheck->Eof(); SPCheck->Next()) {
                        const int rowCount = SPCheck->Fields(0).AsInteger();
                        if (rowCount <= 0) continue;
                        const QString n = QString::number(rowCount);
                        // A filled Rechnungart decides the wording alone; the third column matters
                        // only when it is empty.
                        if (!SPCheck->Fields(1).AsString().isEmpty())
                            addLine(QStringLiteral("Es sind ") + n +
                                    QStringLiteral(" ungedruckte Mahnungen vorhanden."));
                        else
                            addLine(QStringLiteral("Es sind ") + n + QStringLiteral(" ungedruckte ") +
                                    (SPCheck->Fields(2).AsString() == QLatin1String("J")
                                         ? QStringLiteral("Sammelrechnungen")
                                         : QStringLiteral("Einzelrechnungen")) +
                                    QStringLiteral(" vorhanden."));
                        addLine(QString());
                    }
                } else {
                    writeCategoryLines(category, count);
                }
                addLine(QString());
            }
        } catch (...) {
            // Anything but a database error (a value that does not convert, a file problem) only costs
            // this category its notice.
        }
        // Reached after a swallowed error as well, so the query is closed before the next category
        // changes its text.
        SPCheck->Close();
    }
    // The reader starts at the heading, not at the last line written.
    if (m_window) m_window->Memo1()->moveCursor(QTextCursor::Start);
}

void TDMCheckAll::MoveCategory(bool Forward, int& Index, QString& Caption, bool& AtEnd)
{
    if (Forward) {
        // Stops at the next category with entries, or at 17 when none is left. The bound is tested
        // after the step, so a further call moves the index on by one more.
        do
            ++m_index;
        while (m_index <= kMailCategory && !HasEntries(m_index));
        // Looks ahead from the new position. With entries only in 3 and 8, arriving at 3 gives
        // false and arriving at 8 gives true.
        AtEnd = true;
        for (int i = m_index + 1; i < CategoryCount; ++i)
            if (HasEntries(i)) AtEnd = false;
    } else {
        // Ends at -1 when no earlier category has entries. AtEnd is not written on this path, so
        // the caller's variable keeps its value.
        do
            --m_index;
        while (m_index >= 0 && !HasEntries(m_index));
    }
    Index = m_index;
    m_taTable->Close();
    // Stays empty for an index without a list, and the test at the end then leaves the dataset
    // closed.
    m_taTable->SetSelectSQL(QString());
    if (m_index >= 0 && m_index <= LastListCategory) {
        m_taTable->SetSelectSQL(StrTable->GetSection(QString::fromLatin1(kCategoryNames[m_index])));
        Caption = QString::fromUtf8(kCaptions[m_index]);
    } else {
        Caption = MailSenderCaption();
    }
    if (!m_taTable->SelectSQL().trimmed().isEmpty()) m_taTable->Open();
}

// Runs Action as one unit: its changes are committed when it returns and rolled back when it
// throws, so the two deletes of DeleteAppointment take effect together or not at all. The
// retaining forms keep the transaction's context, so the open list can still be used afterwards.
template <class F> void TDMCheckAll::runRowAction(F&& Action)
{
    try {
        Action();
    } catch (const fb::Error& e) {
        // The rollback comes before the handler is called, so no change of the failed action is
        // still pending while the handler runs.
        if (Transaction() && Transaction()->Active()) Transaction()->RollbackRetaining();
        // The database's own text is the fallback; a handler with a message that is not empty
        // replaces it. The caller gets an ERuVexaError and not the fb::Error.
        QString text = QString::fromUtf8(e.what());
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, this);
            if (!handler->GetMessage().isEmpty()) text = handler->GetMessage();
        }
        throw ERuVexaError(text);
    } catch (...) {
        if (Transaction() && Transaction()->Active()) Transaction()->RollbackRetaining();
        throw;
    }
    // The commit stands outside the try block, so an error it raises reaches the caller as it was
    // thrown.
    Transaction()->CommitRetaining();
}

void TDMCheckAll::reopenList()
{
    // Runs the statement again, so rows that no longer match its condition drop out. Sort order
    // and position do not survive this, and a caller that needs them must save them first.
    m_taTable->Close();
    m_taTable->Open();
}

void TDMCheckAll::Quittieren(QWidget* Grid)
{
    if (!m_taTable->Active() || m_taTable->IsEmpty()) return;
    // Only these lists can be acknowledged: 4 and 6 show open MobileChanges entries, 10 shows
    // Bankeinzug rows not yet booked. For other categories the call does nothing.
    if (m_index != 4 && m_index != 6 && m_index != 10) return;
    // Place and order are read before the action, because reopenList loses them.
    const int recNo = m_taTable->RecNo();
    const QStringList sortFields = m_taTable->SortFieldNames();
    const QList<bool> ascending = m_taTable->SortAscending();
    runRowAction([&] {
        if (m_index == 10) {
            execWithRow(SPQuittiereBankeinzug, *m_taTable, {{"JAHR", "JAHR"}, {"LFDNR", "LFDNR"}});
        } else {
            // The same numbers as in the MAENGEL and FOTO statements: 41 for category 4 and 13 for
            // category 6. The value must be set before execWithRow, which runs the query at once.
            SPQuittieren->ParamByName(QStringLiteral("TABID")).SetAsInteger(m_index == 4 ? 41 : 13);
            execWithRow(SPQuittieren, *m_taTable, {{"OBJEKT", "OBJEKT"}});
        }
    });
    reopenList();
    // The list of category 10 stays in the order of its statement, by Jahr and LfdNr. An empty
    // list has no place to go back to.
    if (m_index == 10 || m_taTable->IsEmpty()) return;
    // The user keeps the order chosen in the grid and the place in the list.
    auto* grid = qobject_cast<TZPXDBGrid*>(Grid);
    // The grid is asked first; the saved sort fields are used only when there is no such grid or
    // it answers false. Without saved fields the order of the statement remains.
    if (!(grid && ZPChangeGridOrder(*grid, QString())) && !sortFields.isEmpty())
        m_taTable->DoSort(sortFields, ascending);
    // Goes to the saved number, not to the same row, which has just left the list. The sort has to
    // come first, as it decides which row has that number.
    m_taTable->GotoRecordNo(recNo);
}

// Needs the columns ID and TERMINID in the current row. The OUTLOOK_KONFLIKT list has no TERMINID,
// so this may be called only for a row of OUTLOOK_DELETE and inside runRowAction.
void TDMCheckAll::DeleteAppointment()
{
    execWithRow(SPDelTermin, *m_taTable, {{"ID", "TERMINID"}});
    execWithRow(SPDelTermin1, *m_taTable, {{"ID", "ID"}});
}

void TDMCheckAll::ResolveOutlookConflict(bool KeepOwn)
{
    if (!m_taTable->Active() || m_taTable->IsEmpty()) return;
    runRowAction([&] {
        // A conflict row (status 2) becomes 3 when the own version is kept and 4 when it is not. A
        // row of the deletion list (status 5) becomes 3 when the own appointment is kept.
        const QString status = m_taTable->FieldByName(QStringLiteral("SYNCSTATUS"))->AsString().trimmed();
        QString newStatus;
        if (status == QLatin1String("2"))
            newStatus = KeepOwn ? QStringLiteral("3") : QStringLiteral("4");
        else if (KeepOwn)
            newStatus = QStringLiteral("3");
        // Empty only for a row that is not in status 2 and is not to be kept, so the deletion made
        // in Outlook is carried out here as well.
        if (newStatus.isEmpty()) {
            DeleteAppointment();
            return;
        }
        SPOutlookSync->ParamByName(QStringLiteral("SYNCSTATUS")).SetAsString(newStatus);
        execWithRow(SPOutlookSync, *m_taTable, {{"ID", "ID"}});
    });
    // Both lists select by SyncStatus, so a row set to 3 or 4 disappears from the list, as a
    // deleted one does.
    reopenList();
}

int TDMCheckAll::GetOptionNumber(const QString& Name)
{
    // The answer stays 0 when there is no such option or its text is not a number, and callers
    // read 0 as a step still to be done.
    int value = 0;
    try {
        SPGetOpt->ParamByName(QStringLiteral("NAME")).SetAsString(Name);
        SPGetOpt->ExecQuery();
        if (!SPGetOpt->Eof()) {
            bool ok = false;
            const int number = SPGetOpt->Fields(0).AsString().trimmed().toInt(&ok);
            if (ok) value = number;
        }
    } catch (...) {
        // A missing table or right means the step has not been recorded: it is due again.
        value = 0;
    }
    // Closing has a try block of its own, so that an error here neither loses the value already
    // read nor reaches the caller.
    try {
        SPGetOpt->Close();
    } catch (...) {
    }
    return value;
}

void TDMCheckAll::QueueMaintenanceTasks()
{
    try {
        // These nine steps go into the list on each call; the ones added below depend on a number
        // read from the options.
        QStringList tasks{QStringLiteral("RefreshIndizes"),    QStringLiteral("RefreshTerminstatus"),
                          QStringLiteral("CHECK_GUTHABEN"),    QStringLiteral("Refresh_Leistungsroute"),
                          QStringLiteral("Reset_Mahnstufe"),   QStringLiteral("Korr_Rauchfangzuordnung"),
                          QStringLiteral("KORR_FalscheRoute"), QStringLiteral("Refresh_Terminzuordnung"),
                          QStringLiteral("Rewrite_Blobs")};
        const int korrektur = GetOptionNumber(QStringLiteral("DBKORREKTUR"));
        // The two tests build on each other: 0 queues both corrections, 1 queues only the second,
        // and 2 or more queues neither.
        if (korrektur < 1) tasks << QStringLiteral("DBKorrektur_1");
        if (korrektur < 2) tasks << QStringLiteral("DBKorrektur_2");
        switch (GetConfiguredLand()) {
        case 8: { // Kärnten
            // Unlike DBKORREKTUR, the stages exclude each other: 0 queues KORR_Bauart and
            // KORRFELD_KÄRNTEN, 1 queues only KORRFELD_KÄRNTEN2, and 2 or more queues nothing. The
            // second stage therefore waits for a call that finds the option at 1.
            const int k = GetOptionNumber(QStringLiteral("KORRFELD_KÄRNTEN"));
            if (k < 1)
                tasks << QStringLiteral("KORR_Bauart") << QStringLiteral("KORRFELD_KÄRNTEN");
            else if (k < 2)
                tasks << QStringLiteral("KORRFELD_KÄRNTEN2");
            break;
        }
        case 7: // Steiermark
            // A single stage, as in the two cases below: a recorded value of 1 or more means
            // nothing is queued.
            if (GetOptionNumber(QStringLiteral("KORRFELD_STMK")) < 1)
                tasks << QStringLiteral("KORRFELD_STMK");
            break;
        case 2: // Oberösterreich
            if (GetOptionNumber(QStringLiteral("KORRFELD_OOE")) < 1) tasks << QStringLiteral("KORRFELD_OOE");
            break;
        case 6: // Burgenland
            if (GetOptionNumber(QStringLiteral("KORRFELD_BGLD")) < 1)
                tasks << QStringLiteral("KORRFELD_BGLD");
            break;
        default:
            break;
        }
        // The program's task runner (TDMTasks) takes the list as one unit on a connection of its own.
        RunDatabaseTasks(tasks);
    } catch (...) {
        // The corrections are due again at the next start; the start itself must not fail for them.
    }
}

void RegisterCheckAllModule()
{
    // Only stores a factory under the class name; no query runs until that factory is called with
    // an owner.
    RegisterStartupClass(QStringLiteral("TDMCheckAll"),
                         [](QObject* owner) -> QObject* { return CreateDataModule<TDMCheckAll>(owner); });
}
