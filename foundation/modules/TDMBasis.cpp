/*
 * Turns a failed post or delete of a data set into an exception with a German text.
 * BindErrorEvents hangs two lambdas on the data set; they lead to OnPostError and OnDeleteError,
 * which show the error to the global handler, sort out lost connections and lock conflicts, and
 * then branch on the SQL code. The Raise operations are virtual and pick the text by the
 * constraint number that the global handler reports, so that handler must have seen the error
 * first. OnPostError also leaves the refused column in m_referenceColumn for RaiseReferenceError.
 * The destructor takes the lambdas off again, since they hold a bare pointer to the module.
 */
#include "foundation/modules/TDMBasis.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/FibDataSet.h"

#include <utility>

// The extern declarations in the header give these constants external linkage; without that
// include a const at namespace scope would stay private to this file. They are built during static
// initialisation, so static objects of other files must not read them while they are being built.
const QString kDeleteInUseText =
    QStringLiteral("Datensatz wird in anderen Tabellen verwendet und kann daher nicht gelöscht werden");
const QString kNoRightText = QStringLiteral("Der User hat keine Berechtigung diese Aktion auszuführen");
const QString kRecordInEditText =
    QStringLiteral("Der aktuelle Datensatz ist gerade in Bearbeitung.\n\rSpeichern Sie alle offenen Fenster "
                   "oder versuchen es später noch einmal.");

namespace {

// One row of a text table. The text is a plain literal, which keeps the tables constexpr; it is
// read as UTF-8 later, so the umlauts depend on the literals being UTF-8.
struct NumberText
{
    int number;
    const char* text;
};

// Searched row by row, so the order is free, but a second row with a number already present would
// never be reached. Several numbers may share a text, as 32 and 77 do.
constexpr NumberText kUniqueTexts[] = {
    {3, "Die Bankleitzahl wurde bereits angelegt"},
    {6, "Firmenkennung bereits vorhanden."},
    {7, "Mitarbeiterkennung bereits vorhanden."},
    {12, "Kundennummer schon angelegt"},
    {18, "Tarifnummer schon vorhanden"},
    {21, "Türnummer darf nicht gleich sein"},
    {25,
     "Die Feuerstättenbezeichnung wurde bereits verwendet.\n\rBitte geben Sie eine andere Bezeichnung an."},
    {26, "Die Rauchfangbezeichnung wurde bereits verwendet.\n\rBitte geben Sie eine andere Bezeichnung an."},
    {27, "Es ist bereits ein Mangel mit dieser Nummer angelegt.\n\rBitte geben Sie eine andere Mangelnummer "
         "an."},
    {29, "Diese Bemerkung wurde bereits gespeichert"},
    {30, "Rechnung kann nicht erstellt werden, da noch eine andere offene Rechnung mit gleichem "
         "Abrechnungsmonat existiert."},
    {32, "Zum angegebenen Datum ist bereits ein Datensatz angelegt.\n\rGeben Sie ein anderes Datum oder eine "
         "andere Preisklasse an!"},
    {77, "Zum angegebenen Datum ist bereits ein Datensatz angelegt.\n\rGeben Sie ein anderes Datum oder eine "
         "andere Preisklasse an!"},
    {33, "Der angegebene Gerätetyp ist bereits angelegt"},
    {55, "Erschwerniskennung ist schon angelegt"},
    {56, "Brennstoffkennung ist schon angelegt"},
    {66, "Bereits erstellte Mahnung wurde noch nicht gedruckt"},
    {85, "Objekt ist bereits im Pool"},
    {500, "Die Adresse ist bereits angelegt."},
};

// Same rules as the table above. A number listed here also suppresses the hint to the input field,
// which ReferenceErrorText adds only to the general text.
constexpr NumberText kReferenceTexts[] = {
    {101, "Die angegebene Firma ist noch nicht angelegt"},
    {136, "Die angegebene Firma ist noch nicht angelegt"},
    {102, "Die angegebene Gemeinde ist noch nicht angelegt"},
    {103, "Ort bzw. PLZ ist ungültig"},
    {106, "Adreßeingabe ist ungültig"},
    {107, "Bankleitzahl ist ungültig"},
    {110, "Es muß ein Firmenbesitzer angegeben werden"},
    {111, "Für eine Firma muß eine Bankverbindung angegeben werden"},
    {112, "Ungültiger Wert für Anstellungstyp"},
    {115, "Ungültiger Wert für Bemerkungsverknüpfung"},
    {116, "Ungültiger Wert für Bemerkungstyp"},
    {123, "Kundennummer nicht vorhanden."},
    {125, "Rechnung kann momentan nicht erstellt werden.\n\rSpeichern Sie alle offenen Fenster und versuchen "
          "es erneut."},
    {132, "Angegebener Zusatztarif kann nicht verwendet werden"},
    {133, "Angegebenes Konto ist ungültig"},
    {134, "Angegebenes Konto ist ungültig"},
    {135, "Der angegebene Mitarbeiter ist noch nicht angelegt"},
    {138, "Die angegebene Preisklasse ist noch nicht angelegt\n\rUm eine Preisklasse anzulegen öffnen Sie "
          "\"Stammdaten/Allgemeine Daten\""},
    {139, "Leistung kann keinem Objekt zugeordnet werden"},
    {153, "Leistung kann keinem Objekt zugeordnet werden"},
    {140, "Zur Leistung zugeordneter Rauchfang ist noch nicht angelegt"},
    {141, "Zur Leistung zugeordnete Feuerstätte ist noch nicht angelegt"},
    {142, "Zur Leistung zugeordneter Kunde ist noch nicht angelegt"},
    {143, "Ungültige Tarifnummer"},
    {145, "Ungültige Tarifnummer"},
    {144, "SQL-Error: Planleistung nicht gefunden"},
    {147, "Keine Objektadresse angegeben"},
    {148, "Keine Person angegeben"},
    {149, "Kein Kunde angegeben"},
    {150, "Angegebene Firma nicht vorhanden"},
    {151, "Preisklasse nicht vorhanden"},
    {152, "Mitarbeiter nicht vorhanden"},
    {155, "Kunde für Partei ist noch nicht angelegt"},
    {156, "Ungültiger Wert für Brennstoffsorte"},
    {163, "Ungültiger Wert für Brennstoffsorte"},
    {180, "Ungültiger Wert für Brennstoffsorte"},
    {157, "Ungültiger Wert für Brennerart"},
    {182, "Ungültiger Wert für Brennerart"},
    {160, "Ungültiger Wert für Luftzufuhr"},
    {176, "Ungültiger Wert für Luftzufuhr"},
    {162, "Ungültiger Wert für Kesselart"},
    {181, "Ungültiger Wert für Kesselart"},
    {175, "Ungültiger Wert für Brennstoffform"},
    {193, "Ungültiger Wert für Mangelverknüpfung"},
    {230, "Der Artikel wurde noch nicht angelegt."},
    {231, "Das Schema wurde noch nicht angelegt."},
    {232, "Die Leistungsart wurde noch nicht angelegt."},
    {233, "Für die Leistungsart wurde noch kein Verrechnungskonto angegeben"},
    {250, "Erschwerniskennung ist nicht angelegt."},
    {252, "Erschwerniskennung ist nicht angelegt."},
    {251, "Brennstoffkennung ist nicht angelegt."},
    {253, "Brennstoffkennung ist nicht angelegt."},
    {314, "Route nicht vorhanden"},
    {501, "Es wurde keine Kontonummer angegeben."},
    {508, "Bankverbindung nicht vollständig angegeben"},
    {510, "Frist für Skontozahlung muß größer 0 sein"},
    {511, "Frist für Verzugszinsen muß größer als Frist für Skontozahlung sein"},
    {512, "Fälligkeit muß größer als Frist für Verzugszinsen sein"},
    {513, "Frist für erste Mahnung muß größer als Fälligkeitszeitraum sein"},
    {514, "Frist für zweite Mahnung muß größer als Frist für erste Mahnung sein"},
    {515, "Frist für dritte Mahnung muß größer als Frist für zweite Mahnung sein"},
    {516, "Frist für Fälligkeit der Rechnung muß angegeben werden"},
};

// In this order: FEHLER_UPDATEBUCHUNG contains FEHLER_UPDATE and must be found first.
constexpr std::pair<const char*, const char*> kExceptionTexts[] = {
    {"FEHLER_UPDATEBUCHUNG", "Eine Veränderung einer durchgeführten Buchung ist nicht erlaubt"},
    {"FEHLER_ADRESSE", "Es muß eine Person und eine Adresse angegeben werden"},
    {"FEHLER_UPDATE", "Die Zuordnung eines Mangels darf nicht verändert werden"},
    {"FEHLER_SYSTEMKONTO", "Dieses Konto wird vom System verwendet und kann nicht verändert werden"},
    {"FEHLER_LEISTABR",
     "Eine Leistungsabrechnung kann keinem anderen Objekt oder Rechnung zugeordnet werden"},
    {"FEHLER_MAHNSTUFE", "Ungültige Mahnstufe angegeben"},
    {"FEHLER_BLZ", "Bankkonto ohne Bankleitzahl angegeben"},
    {"FEHLER_DEFAULT_OBJEKT",
     "Vorlagenobjekt darf nicht gelöscht werden.\r\nSie können jedoch das Vorlagenobjekt DEAKTIVIEREN!"},
    {"FEHLER_TARIFNR", "Es wurde keine neue Tarifnummer angegeben"},
};

// Takes the array by reference so that its length is deduced and a new row needs no count. The
// nullptr result matters to callers: it tells a number without a text of its own from a known one.
template <std::size_t N> const char* findText(const NumberText (&table)[N], int number)
{
    for (const NumberText& entry : table)
        if (entry.number == number) return entry.text;
    return nullptr;
}

// The program's and the data layer's exceptions carry a QString, which is taken as it is; any
// other exception offers only the bytes of what(), read here as UTF-8.
QString messageOf(const std::exception& e)
{
    if (auto* r = dynamic_cast<const ERuVexaError*>(&e)) return r->message();
    if (auto* d = dynamic_cast<const data::EDatabaseError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// Together with the data set's name this gives the place in a message, such as "DMKunde/TAKunde".
// A data set without a parent leaves the part before the slash empty.
QString ownerName(const data::DataSet& ds)
{
    return ds.parent() ? ds.parent()->objectName() : QString();
}

// Ask only after giveToHandler, so that the handler has been shown the current error. Without a
// handler the result is -1, which is in neither table and so leads to the general text.
int handlerConstraintNumber()
{
    IErrorHandler* handler = GlobalErrorHandler();
    return handler ? handler->GetConstraintNumber() : -1;
}

void giveToHandler(const fb::Error& e, data::DataSet& ds)
{
    if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, &ds);
}

// The column of "validation error for column "TABLE"."COLUMN", value ...".
QString validationColumn(const QString& serverMessage)
{
    const int dot = serverMessage.indexOf(QLatin1String("\".\""));
    if (dot < 0) return {};
    // The match starts at the quote that closes the table name, and the three characters quote,
    // dot, quote are skipped. From "KUNDE"."NAME" this leaves NAME up to the next quote; without a
    // closing quote the rest of the message is taken.
    const int start = dot + 3;
    const int end = serverMessage.indexOf(QLatin1Char('"'), start);
    return end < 0 ? serverMessage.mid(start) : serverMessage.mid(start, end - start);
}

// The first column of "Problematic key value is ("BLZ" = 99999)", the line the server adds to a
// foreign-key violation.
QString referenceColumn(const QString& serverMessage)
{
    const QLatin1String marker("Problematic key value is (\"");
    const int start = serverMessage.indexOf(marker);
    if (start < 0) return {};
    const int from = start + marker.size();
    const int end = serverMessage.indexOf(QLatin1Char('"'), from);
    // A name that is cut off gives an empty result here, so the message then names no field rather
    // than a wrong one.
    return end < 0 ? QString() : serverMessage.mid(from, end - from);
}

} // namespace

QString UniqueErrorText(int ConstraintNumber)
{
    const char* text = findText(kUniqueTexts, ConstraintNumber);
    return text ? QString::fromUtf8(text) : QStringLiteral("Datensatz schon angelegt");
}

QString ReferenceErrorText(int ConstraintNumber)
{
    const char* text = findText(kReferenceTexts, ConstraintNumber);
    return text ? QString::fromUtf8(text) : QStringLiteral("Referenzdatensatz nicht vorhanden");
}

QString ReferenceErrorText(int ConstraintNumber, const data::Field* Field)
{
    const QString text = ReferenceErrorText(ConstraintNumber);
    // A known number already says what is wrong: 143 yields "Ungültige Tarifnummer" with or
    // without a field. Only the general text, say for 999, gains the line that points to the
    // field.
    if (findText(kReferenceTexts, ConstraintNumber) || !Field) return text;
    const QString label = FieldLabel(*Field);
    return label.isEmpty() ? text : text + QStringLiteral("\n\r") + CheckFieldHint(label);
}

QString FieldLabel(const data::Field& Field)
{
    // A caption the window gives counts even where it reads like the column ("BLZ"); without one, a name
    // that is the column's own is no label.
    const QString name = Field.DisplayName();
    // The condition reads as (control label present or name differs from the column) ? name :
    // empty. A field BLZ whose display name is also "BLZ" and that has no control label therefore
    // yields an empty string.
    return !Field.ControlLabel().isEmpty() || name != Field.FieldName() ? name : QString();
}

QString CheckFieldHint(const QString& Label)
{
    return QStringLiteral("Bitte prüfen Sie die Eingabe im Feld \"%1\".").arg(Label);
}

void CheckIbanField(const data::Field& Iban)
{
    const QString text = Iban.AsString().trimmed();
    if (text.isEmpty() || CheckIban(text)) return;
    const QString label = FieldLabel(Iban);
    // The typed text is filled in before the hint is appended, so a percent sign in it cannot be
    // mistaken for a placeholder of the hint.
    throw ERVFieldError(
        QStringLiteral("Die IBAN \"%1\" ist ungültig: Prüfziffern oder Länge stimmen nicht.\n\r").arg(text) +
        CheckFieldHint(label.isEmpty() ? QStringLiteral("IBAN") : label));
}

QString DatabaseExceptionText(const QString& ServerMessage)
{
    // The order of the table decides, not the position in the message: when two names occur, the
    // upper row wins. The comparison is case-sensitive.
    for (const auto& [name, text] : kExceptionTexts)
        if (ServerMessage.contains(QLatin1String(name))) return QString::fromUtf8(text);
    return QStringLiteral("Fehler durch RuVexa-Exception");
}

TDMBasis::TDMBasis(QObject* owner) : QObject(owner) {}

TDMBasis::~TDMBasis()
{
    // The children still exist here, because QObject deletes them only in its own destructor,
    // after this one. Events they raise while being deleted would otherwise run into a module that
    // is already gone.
    DisarmOwnEvents();
}

void TDMBasis::DisarmOwnEvents()
{
    // findChildren searches the whole tree by default, so the data sets and sources of nested
    // modules are disarmed too, unlike OwnedComponents, which stops at the direct children.
    for (data::DataSet* ds : findChildren<data::DataSet*>())
        ds->DisarmEvents();
    for (data::DataSource* source : findChildren<data::DataSource*>())
        source->DisarmEvents();
}

// Replaces the handlers the data set had before; nullptr is ignored. The lambdas keep a bare this,
// and the destructor disarms only what lies below the module, so a data set owned elsewhere must
// not outlive it.
void TDMBasis::BindErrorEvents(data::DataSet* DataSet)
{
    if (!DataSet) return;
    DataSet->OnPostError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& action) {
        OnPostError(ds, e, action);
    };
    DataSet->OnDeleteError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& action) {
        OnDeleteError(ds, e, action);
    };
}

void TDMBasis::OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    // Set before anything else, so that each path that returns or throws without choosing
    // otherwise leaves the data set with "abort".
    Action = data::DataAction::Abort;
    if (const auto* changed = dynamic_cast<const fb::RecordChangedError*>(&E)) {
        // Like a record held by another user, the typed values stay in edit state; only the user can
        // decide what becomes of them once the row is read again.
        if (IErrorHandler* handler = GlobalErrorHandler())
            handler->SetError(changed->table(), changed->message().section(QLatin1Char('\n'), 0, 0));
        throw ERVDeadlock(changed->message());
    }
    const auto* fbError = dynamic_cast<const fb::Error*>(&E);
    if (!fbError) {
        // An error that did not come from the database has no SQL code to translate, so its own
        // message is shown with the module and data set where it arose.
        throw ERVDataSetError(QStringLiteral("Post-Error: :\n\r") + messageOf(E) + QStringLiteral("\n\r") +
                              ownerName(DataSet) + QLatin1Char('/') + DataSet.objectName());
    }
    // Comes before every branch below, so the handler also sees lost connections and lock
    // conflicts, and the constraint number asked for later belongs to this error.
    giveToHandler(*fbError, DataSet);
    if (fbError->isConnectionLost()) {
        // Not a message for this window: the main window's handler must see the lost connection to
        // close every window and end the program.
        Action = data::DataAction::Fail;
        return;
    }
    if (fbError->isLockConflict()) {
        // The record stays in edit state with the typed values, so that the user can save again once
        // the other user is done, or undo.
        throw ERVDeadlock(kRecordInEditText);
    }
    const QString& serverMessage = fbError->message();
    switch (fbError->sqlCode()) {
    // A descendant's raise operation that raises nothing leaves the action "abort": the post ends
    // silently.
    case -836:
        RaiseDatabaseException(DataSet, serverMessage);
        return;
    case -803:
        // Action is handed on by reference, so a descendant that returns without throwing may also
        // choose another outcome than "abort".
        RaiseUniqueError(DataSet, handlerConstraintNumber(), Action);
        return;
    case -802:
        throw ERVDataSetError(QStringLiteral("Fehler beim Speichern des verwendeten Charactersets!"));
    case -551:
        // A role that may read a table but not write it (journeymen and prices, for one).
        throw ERVDataSetError(kNoRightText);
    case -625: {
        const data::Field* field = DataSet.FindField(validationColumn(serverMessage));
        // The text set on the field takes precedence; when no field is found or it has no such
        // text, the server's message is shown unchanged.
        const QString text = field && !field->ConstraintErrorMessage().isEmpty()
                                 ? field->ConstraintErrorMessage()
                                 : serverMessage;
        throw ERVDataSetError(text);
    }
    case -530:
    case -297:
        // Assigned on each such error, even when the message names no column, so that a column
        // from an earlier violation cannot end up in this message. It must be set before the call,
        // since the virtual operation has no parameter for it.
        m_referenceColumn = referenceColumn(serverMessage);
        RaiseReferenceError(DataSet, handlerConstraintNumber(), Action);
        return;
    default:
        break;
    }
    // Reached by codes without a case of their own; the server's text stays in the message so that
    // the cause is not lost.
    throw ERVDataSetError(QStringLiteral("Post-Error: :\n\r") + serverMessage + QStringLiteral("\n\r") +
                          ownerName(DataSet) + QLatin1Char('/') + DataSet.objectName());
}

// Follows the same order as OnPostError but ends in ERVDeleteError, for a lock conflict as well,
// where a post gives ERVDeadlock.
void TDMBasis::OnDeleteError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    Action = data::DataAction::Abort;
    const auto* fbError = dynamic_cast<const fb::Error*>(&E);
    if (!fbError) throw ERVDeleteError(kDeleteInUseText + DataSet.objectName());
    giveToHandler(*fbError, DataSet);
    if (fbError->isConnectionLost()) {
        // As with a post, the lost connection is not translated: "fail" lets the original error go
        // on to the caller.
        Action = data::DataAction::Fail;
        return;
    }
    if (fbError->isLockConflict()) throw ERVDeleteError(kRecordInEditText);
    switch (fbError->sqlCode()) {
    case -836:
        RaiseDatabaseException(DataSet, fbError->message());
        return;
    case -530:
        // In a delete this code means that other rows still refer to the record, so it leads to
        // RaiseDeleteError and not to the reference texts, which speak of a missing master record.
        RaiseDeleteError(DataSet, handlerConstraintNumber(), Action);
        return;
    case -625:
        throw ERVDeleteError(fbError->message());
    case -551:
        throw ERVDeleteError(kNoRightText);
    default:
        break;
    }
    throw ERVDeleteError(kDeleteInUseText + DataSet.objectName());
}

// Uses one text for all constraints and ignores the number; a descendant that knows its numbers
// can name the table that still uses the record.
void TDMBasis::RaiseDeleteError(data::DataSet&, int, data::DataAction&)
{
    throw ERVDeleteError(kDeleteInUseText);
}

void TDMBasis::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction&)
{
    // Relies on the column OnPostError has just stored. If it is empty or the data set has no such
    // field, field is null and the text goes without a hint.
    const data::Field* field = m_referenceColumn.isEmpty() ? nullptr : DataSet.FindField(m_referenceColumn);
    // The number travels with the exception, so a caller can tell the constraints apart without
    // reading the text.
    throw ERVDataSetError(ReferenceErrorText(ConstraintNumber, field), ConstraintNumber);
}

void TDMBasis::RaiseUniqueError(data::DataSet&, int ConstraintNumber, data::DataAction&)
{
    throw ERVDataSetError(UniqueErrorText(ConstraintNumber), ConstraintNumber);
}

void TDMBasis::RaiseDatabaseException(data::DataSet&, const QString& ServerMessage)
{
    // A database exception has no constraint number, so 0 is passed in its place.
    throw ERVDataSetError(DatabaseExceptionText(ServerMessage), 0);
}
