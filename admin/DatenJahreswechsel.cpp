/*
 * Serves the change to a new year: creates the year's rows through a stored procedure and offers
 * five lists of objects or services that do not fit the year. Each list pairs a select that finds
 * the cases with an update statement that corrects one row, fed from the columns of that select.
 * The working year is bound whenever a list opens. The changes wait in the module's transaction,
 * and SetModified tells the window that there is something to save or undo.
 */
#include "admin/DatenJahreswechsel.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/FbError.h"

#include <QGuiApplication>

namespace {

// The display columns of every list: the object, its occupant's search name and address.
const char* const kShown =
    "u_Str2SuchName(Pe.Titel, Pe.Vorname, Pe.Name1) AS TITELNAME, "
    "u_Str2Adresse(A.Strasse, Pe.Hnr, Pe.Hnrtxt) AS ADRESSE, Ort.PLZ, Ort.ORT";
// Left joins keep an object in the lists when its occupant, address or town is missing. The text
// needs a select that names Objekt as O, and its aliases Pe, A and Ort are the ones the display
// columns refer to.
const char* const kJoins = "LEFT JOIN Person Pe ON Pe.ID = O.Bewohner\n"
                           "LEFT JOIN Adresse A ON A.ID = Pe.Adresse\n"
                           "LEFT JOIN Ort ON Ort.ID = A.Ort\n";

// The marker %JOINS% is replaced together with its line break, because the inserted text brings
// its own; a %JOINS% that does not end its line would stay in the SQL. The texts are read as UTF-8
// for words such as "fällig".
QString sql(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1String("%SHOWN%"), QString::fromUtf8(kShown))
        .replace(QLatin1String("%JOINS%\n"), QString::fromUtf8(kJoins));
}

// Active objects without their year row or invoice row, or with a planned service lacking its
// sweep-book row of the year.
const char* const kKontrolle =
    "SELECT O.Nummer AS OBJEKT, %SHOWN%, CAST(:JAHR AS INTEGER) AS JAHR\n"
    "FROM Objekt O\n"
    "%JOINS%\n"
    "WHERE O.Aktiviert='J'\n"
    "AND (NOT EXISTS (SELECT 1 FROM Objekt_Jahr OJ WHERE OJ.Objekt=O.Nummer AND OJ.Jahr=:JAHR)\n"
    "  OR NOT EXISTS (SELECT 1 FROM Objekt_Jahr_Rech R WHERE R.Objekt=O.Nummer AND R.Jahr=:JAHR))\n"
    "UNION\n"
    "SELECT O.Nummer AS OBJEKT, %SHOWN%, CAST(:JAHR AS INTEGER) AS JAHR\n"
    "FROM Objekt O\n"
    "%JOINS%\n"
    "WHERE O.Aktiviert='J'\n"
    "AND EXISTS (SELECT 1 FROM Planleistung P WHERE P.Objekt=O.Nummer\n"
    "  AND COALESCE(P.Geloescht, 'N')='N' AND P.Jahresmodus>0\n"
    "  AND NOT EXISTS (SELECT 1 FROM Kehrbuch K WHERE K.Planleistung=P.ID AND K.Jahr=:JAHR))\n"
    "ORDER BY 1";

// Multi-year services whose sweep-book row of the year does not follow their rhythm.
const char* const kRhytmus =
    "SELECT P.Objekt, K.Tarif, P.Bezeichnung, CAST('Nicht fällig' AS VARCHAR(12)) AS FAELLIG, %SHOWN%,\n"
    "  K.KBID, CAST('FFFFFFFFFFFF' AS VARCHAR(12)) AS KEHRUNGPLAN\n"
    "FROM Kehrbuch K JOIN Planleistung P ON K.Planleistung=P.ID\n"
    "JOIN Objekt O ON O.Nummer=P.Objekt\n"
    "%JOINS%\n"
    "WHERE K.Jahr=:JAHR AND P.Jahresmodus>1 AND P.KehrungPlan<>'FFFFFFFFFFFF'\n"
    "AND POSITION('S' IN K.Kehrung)=0 AND P.Geloescht='N' AND P.JahrNext<=:JAHR\n"
    "AND K.Kehrung<>'FFFFFFFFFFFF' AND Mod(f_Absolut(P.JahrNext-K.Jahr), P.Jahresmodus)>0\n"
    "UNION\n"
    "SELECT P.Objekt, K.Tarif, P.Bezeichnung, CAST('Wäre fällig' AS VARCHAR(12)) AS FAELLIG, %SHOWN%,\n"
    "  K.KBID, P.KehrungPlan\n"
    "FROM Kehrbuch K JOIN Planleistung P ON K.Planleistung=P.ID\n"
    "JOIN Objekt O ON O.Nummer=P.Objekt\n"
    "%JOINS%\n"
    "WHERE K.Jahr=:JAHR AND P.Jahresmodus>1 AND P.KehrungPlan<>'FFFFFFFFFFFF'\n"
    "AND POSITION('S' IN K.Kehrung)=0 AND P.Geloescht='N' AND P.JahrNext<=:JAHR\n"
    "AND K.Kehrung='FFFFFFFFFFFF' AND Mod(f_Absolut(P.JahrNext-K.Jahr), P.Jahresmodus)=0\n"
    "ORDER BY 1";

// Multi-year services not done in their rhythm, due up to the year.
const char* const kNichtErledigt =
    "SELECT C.Objekt, C.Tarif, T.Name, C.LetztesJahr, C.NaechstesJahr, %SHOWN%, C.KBID, C.KehrungPlan,\n"
    "  CAST(:JAHR AS INTEGER) AS JAHR\n"
    "FROM Check_KB_Jahr(:JAHR) C\n"
    "JOIN Objekt O ON O.Nummer=C.Objekt\n"
    "%JOINS%\n"
    "LEFT JOIN Tarif T ON T.TarifNr=C.Tarif\n"
    "WHERE C.NaechstesJahr<=:JAHR\n"
    "ORDER BY C.Objekt";

// Objects whose planned days do not fit their month.
const char* const kTermine =
    "SELECT C.Objekt, C.TagFalsch, C.Monat, %SHOWN%, CAST(:JAHR AS INTEGER) AS JAHR\n"
    "FROM CHK_TERMINEPLANTAG(:JAHR) C\n"
    "JOIN Objekt O ON O.Nummer=C.Objekt\n"
    "%JOINS%\n"
    "ORDER BY C.Objekt";

// Objects active in the year although deactivated, and not active (or absent) the year before.
const char* const kDeaktiviert =
    "SELECT O.Nummer AS OBJEKT, %SHOWN%, OJ.JAHR\n"
    "FROM Objekt_Jahr OJ JOIN Objekt O ON O.Nummer=OJ.Objekt\n"
    "%JOINS%\n"
    "WHERE OJ.Jahr=:JAHR AND OJ.Aktiviert='J' AND O.Aktiviert='N'\n"
    "AND NOT EXISTS (SELECT 1 FROM Objekt_Jahr V WHERE V.Objekt=OJ.Objekt AND V.Jahr=OJ.Jahr-1 AND V.Aktiviert='J')\n"
    "ORDER BY 1";

} // namespace

TDMJahreswechsel::TDMJahreswechsel(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMJahreswechsel"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(QStringLiteral("Select * From Options WHERE Name='JAHRESWECHSEL_BIS'"));
    SRMaster->SetAutoOpen(true);

    SPJahrAnlegen = new TZPQuery(this);
    SPJahrAnlegen->setObjectName(QStringLiteral("SPJahrAnlegen"));
    // Creating the year is left to the database procedure; this module only supplies the year and
    // runs it from ExecJahrAnlegen.
    SPJahrAnlegen->SetSQL(QStringLiteral("EXECUTE PROCEDURE Jahr_Anlegen(:Jahr)"));
    SPJahrAnlegen->SetAutoStartTransaction(true);
    // The options are written to the table only by the options window; the year the services exist up
    // to goes with the created year into this transaction, so that saving keeps both and undo neither.
    SPJahrBis = new TZPQuery(this);
    SPJahrBis->setObjectName(QStringLiteral("SPJahrBis"));
    SPJahrBis->SetSQL(QStringLiteral(
        "UPDATE OR INSERT INTO OPTIONS (NAME, WERT) VALUES ('JAHRESWECHSEL_BIS', :WERT) MATCHING (NAME)"));
    SPJahrBis->SetAutoStartTransaction(true);

    // The parameters of the update are named after columns of the select. That is why this select
    // returns JAHR as a column of its own, cast from the parameter.
    TAKontrolle = makeList("TAKontrolle", sql(kKontrolle),
                           QStringLiteral("EXECUTE PROCEDURE Aktualisiere_Kehrbuch(:Objekt, :Jahr);"));
    // The select already supplies the value to write: a fixed one for "Nicht fällig" rows, the
    // service's own plan for "Wäre fällig" rows. With a rhythm of 3 and JahrNext 2022, the year
    // 2025 is 3 years away, 3 mod 3 is 0 and the service is due; with JahrNext 2023 the remainder
    // is 2 and it is not.
    TARhytmus = makeList("TARhytmus", sql(kRhytmus),
                         QStringLiteral("UPDATE Kehrbuch SET Kehrung=:KehrungPlan WHERE KBID=:KBID;"));
    // KBID picks the sweep-book row and JAHR is the checked year, both taken from the current row
    // of the list.
    TANichtErledigt = makeList("TANichtErledigt", sql(kNichtErledigt),
                               QStringLiteral("EXECUTE PROCEDURE Set_KB_JahrFaellig(:KBID, :JAHR);"));

    SPKorr = new TZPQuery(this);
    SPKorr->setObjectName(QStringLiteral("SPKorr"));
    SPKorr->SetSQL(QStringLiteral("EXECUTE PROCEDURE DB_Korr;"));
    SPKorr->SetAutoStartTransaction(true);

    TATermine = makeList("TATermine", sql(kTermine),
                         QStringLiteral("EXECUTE PROCEDURE Termine_Aktualisieren(:Objekt, :Jahr);"));
    // Switches off only the year row; the object itself already has Aktiviert='N', which is a
    // condition of the select.
    TADeaktiviert = makeList("TADeaktiviert", sql(kDeaktiviert),
                             QStringLiteral("UPDATE Objekt_JAHR SET Aktiviert='N' WHERE Objekt=:OBJEKT AND JAHR=:JAHR"));

    SetTransaction(Trans);
}

// Name, select and update are all that differ between the lists; the binding of the year is shared
// here. The list belongs to the module, so the module captured by the handler is still there when
// the list opens.
TZPDataSet* TDMJahreswechsel::makeList(const char* Name, const QString& Select, const QString& Update)
{
    auto* list = new TZPDataSet(this);
    list->setObjectName(QString::fromLatin1(Name));
    list->SetSelectSQL(Select);
    list->SetUpdateSQL(Update);
    list->BeforeOpen = [this](data::DataSet& ds) {
        // Bound at each opening, so a changed working year takes effect when the list is closed
        // and opened again. A select without :JAHR is left alone.
        if (fb::SqlVar* year = static_cast<fb::FibDataSet&>(ds).FindParam(QStringLiteral("JAHR")))
            year->SetAsInteger(WorkingYear());
    };
    BindStateChange(list);
    return list;
}

int TDMJahreswechsel::WorkingYear() const
{
    // A year set on the module comes first; with 0 or less the program option is read anew at each
    // call.
    return m_workingYear > 0 ? m_workingYear : ReadOptionInt(1);
}

bool TDMJahreswechsel::JahrAnlegen(int Jahr)
{
    return ExecJahrAnlegen(Jahr);
}

bool TDMJahreswechsel::ExecJahrAnlegen(int Jahr)
{
    // 2000 and earlier years are refused before the cursor or the modified flag is touched; 2001
    // is the first year accepted.
    if (Jahr <= 2000) return false;
    // Whatever the outcome, the year's rows wait in the transaction for the window's save or undo, and
    // the wait cursor goes before a message shows.
    struct Outcome
    {
        // Becomes null once end() has run, which marks the work as done.
        TDMJahreswechsel* module;
        // Without a GUI application, for example under a plain QCoreApplication, there is no
        // cursor to change.
        bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        explicit Outcome(TDMJahreswechsel* m) : module(m)
        {
            if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Covers the successful return and also exceptions other than fb::Error, which the handler
        // below does not catch.
        ~Outcome() { end(); }
        void end()
        {
            // Qt keeps override cursors on a stack, so a second restore would take away a cursor
            // set by somebody else. The error path calls end() itself and the destructor calls it
            // again.
            if (!module) return;
            if (gui) QGuiApplication::restoreOverrideCursor();
            module->SetModified(true);
            module = nullptr;
        }
    } outcome(this);
    try {
        // The year is created first and recorded afterwards, so a failing procedure leaves
        // JAHRESWECHSEL_BIS unchanged.
        SPJahrAnlegen->Close();
        SPJahrAnlegen->ParamByName(QStringLiteral("Jahr")).SetAsInteger(Jahr);
        SPJahrAnlegen->ExecQuery();
        SPJahrAnlegen->Close();
        SPJahrBis->Close();
        // WERT is a text column value, so 2025 is stored as "2025".
        SPJahrBis->ParamByName(QStringLiteral("WERT")).SetAsString(QString::number(Jahr));
        SPJahrBis->ExecQuery();
        SPJahrBis->Close();
        // An open master still shows the old JAHRESWECHSEL_BIS; after closing, the next opening
        // reads the new one.
        if (TAMaster->Active()) TAMaster->Close();
        return true;
    } catch (const fb::Error& e) {
        // Either statement may have failed, so both are closed.
        SPJahrAnlegen->Close();
        SPJahrBis->Close();
        // Has to come before the message box, which would otherwise show under the wait cursor.
        outcome.end();
        // The plain error text is the fallback; with a global handler its prepared message is
        // shown instead.
        QString message = QString::fromUtf8(e.what());
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, SPJahrAnlegen);
            message = handler->GetMessage();
        }
        MessageDlg(message, TMsgDlgType::Error, mbOK);
        return false;
    }
}

void TDMJahreswechsel::ExecKorrektur()
{
    // Errors are not caught here: they reach the caller, and the module is then not marked as
    // modified by this call.
    SPKorr->ExecQuery();
    SPKorr->Close();
    SetModified(true);
}

void RegisterJahreswechselModule()
{
    // Makes the module available under its class name, so that code can request it without knowing
    // the type. This has to run before the first such request.
    RegisterModuleClass(QStringLiteral("TDMJahreswechsel"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMJahreswechsel>(owner);
    });
}
