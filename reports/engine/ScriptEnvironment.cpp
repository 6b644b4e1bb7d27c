/*
 * Builds the set of classes, members and functions that scripts can use, and loads stored pictures
 * into image controls. MakeScriptEnvironment enters the classes from two static tables, then
 * attaches members and functions; the member helpers name classes that the table has already
 * entered, with the same ancestors. Members are lambdas that receive the control as an untyped
 * pointer and turn it back into a QObject before they act. Function arguments arrive as a list
 * read with value(i), so a missing one is an invalid variant and converts to an empty or zero
 * value. A script's LoadImage call ends in LoadScriptImage, which fetches the data from the script
 * store.
 */
#include "reports/engine/ScriptEnvironment.h"

#include "components/controls/ZPDBStringFields.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/DateArithmetic.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IScriptStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cmath>

namespace {

// The two tables use the second column differently: in kScriptClasses it is the ancestor of the
// script class, in kQtClassMap it is the script class that the Qt class stands for.
struct ClassRow
{
    const char* name;
    const char* ancestor;
};

// The script classes of the controls and data sets, with the ancestors the scripts were written
// against. The ancestors without a class of ours come first, so every chain ends in TComponent.
const ClassRow kScriptClasses[] = {
    {"TControl", "TComponent"},
    {"TWinControl", "TControl"},
    {"TGraphicControl", "TControl"},
    {"TCustomListBox", "TWinControl"},
    {"TCustomEdit", "TWinControl"},
    {"TCustomMemo", "TCustomEdit"},
    {"TMemo", "TCustomMemo"},
    {"TDBMemo", "TCustomMemo"},
    {"TDBEdit", "TCustomEdit"},
    {"TMaskEdit", "TCustomEdit"},
    {"TCustomLabel", "TGraphicControl"},
    {"TDBText", "TCustomLabel"},
    {"TCustomCheckBox", "TWinControl"},
    {"TCheckBox", "TCustomCheckBox"},
    {"TDBCheckBox", "TCustomCheckBox"},
    {"TRadioButton", "TWinControl"},
    {"TCheckListBox", "TCustomListBox"},
    {"TImage", "TGraphicControl"},
    {"TPicture", "TObject"},
    {"TZPDataSet", "TDataset"},
    // named as its own ancestor in the old registration, which left it without TDataSource.DataSet
    {"TZPDataSource", "TDataSource"},
    {"TJvMemoryData", "TDataset"},
    {"TZPDBText", "TDBText"},
    {"TZPDBCheckListBox", "TCheckListBox"},
    {"TZPSFCheckListBox", "TZPDBCheckListBox"},
    {"TZPDBStringFields", "TComponent"},
    {"TZPEdit", "TCustomEdit"},
    {"TZPFloatEdit", "TZPEdit"},
    {"TZPCurrencyEdit", "TZPEdit"},
    {"TZPDBEdit", "TDBEdit"},
    {"TZPDBFloatEdit", "TZPFloatEdit"},
    {"TZPDBCurrencyEdit", "TZPEdit"},
    {"TZPMemo", "TMemo"},
    {"TZPDBMemo", "TDBMemo"},
    {"TZPSFMemo", "TCustomMemo"},
    {"TZPComboBox", "TWinControl"},
    {"TZPTimeComboBox", "TWinControl"},
    {"TZPLookupEdit", "TWinControl"},
    {"TZPDBTimeComboBox", "TZPTimeComboBox"},
    {"TZPDBLookupEdit", "TZPLookupEdit"},
    {"TZPDBEingabeCombo", "TZPLookupEdit"},
    {"TZPDBComboBox", "TZPComboBox"},
    {"TZPDBLookupCombo", "TZPDBLookupEdit"},
    {"TZPDBLookupEingabeCombo", "TZPDBLookupCombo"},
    {"TZPSFEdit", "TCustomEdit"},
    {"TZPSFComboBox", "TZPDBComboBox"},
    {"TZPSFEingabeCombo", "TZPDBEingabeCombo"},
    {"TZPSFLookupCombo", "TZPDBLookupCombo"},
    {"TZPSFLookupEdit", "TZPDBLookupEdit"},
    {"TZPSFLookupEingabeCombo", "TZPDBLookupEingabeCombo"},
    {"TZPSFTimeComboBox", "TZPDBTimeComboBox"},
    {"TZPDateEdit", "TCustomEdit"},
    {"TZPDBDateEdit", "TCustomEdit"},
    {"TZPSFDateEdit", "TZPDBDateEdit"},
    {"TZPCheckBox", "TCheckBox"},
    {"TZPDBCheckBox", "TDBCheckBox"},
    {"TZPSFCheckBox", "TCustomCheckBox"},
    {"TZPRadioButton", "TRadioButton"},
    {"TZPDBRadioButton", "TZPRadioButton"},
    {"TZPSFRadioButton", "TZPDBRadioButton"},
};

// Qt classes that stand for a script class of another name.
const ClassRow kQtClassMap[] = {
    {"QLabel", "TImage"},
    {"QLineEdit", "TCustomEdit"},
    {"QPlainTextEdit", "TCustomMemo"},
    {"QCheckBox", "TCustomCheckBox"},
    {"QRadioButton", "TRadioButton"},
    {"QListWidget", "TCustomListBox"},
    {"QWidget", "TWinControl"},
};

// Nothing checks this cast, so the pointer must have been handed over as a QObject*. The address
// of another base of the same object would be misread.
QObject* asObject(void* self)
{
    return static_cast<QObject*>(self);
}

// The pointer is taken as a QObject first, since qobject_cast needs one to ask for the real class;
// an object of another class gives null.
TZPDBStringFields* asStringFields(void* self)
{
    return qobject_cast<TZPDBStringFields*>(asObject(self));
}

void addStringFieldMembers(script::Environment& env)
{
    using SF = TZPDBStringFields;
    auto sf = [](void* self) {
        SF* f = asStringFields(self);
        // An object of the wrong class, or none, ends in an exception here instead of a call
        // through a null pointer in the members below.
        if (!f) throw std::runtime_error("TZPDBStringFields erwartet");
        return f;
    };
    // The indexed properties all take the field name as index and convert it to text. They differ
    // in the type the value is read and written as, so one field can be reached through several of
    // them.
    env.addClass(QStringLiteral("TZPDBStringFields"), QStringLiteral("TComponent"))
        .method(QStringLiteral("procedure Write"),
                [sf](void* self, QVariantList&) {
                    sf(self)->Write();
                    return QVariant();
                })
        .indexedProperty(
            QStringLiteral("FieldValue"),
            [sf](void* s, const QVariant& i) { return sf(s)->FieldValue(i.toString()); },
            [sf](void* s, const QVariant& i, const QVariant& v) { sf(s)->SetFieldValue(i.toString(), v); })
        .indexedProperty(
            QStringLiteral("FieldAsString"),
            [sf](void* s, const QVariant& i) { return QVariant(sf(s)->FieldAsString(i.toString())); },
            [sf](void* s, const QVariant& i, const QVariant& v) {
                sf(s)->SetFieldAsString(i.toString(), v.toString());
            })
        .indexedProperty(
            QStringLiteral("FieldAsInteger"),
            [sf](void* s, const QVariant& i) { return QVariant(sf(s)->FieldAsInteger(i.toString())); },
            [sf](void* s, const QVariant& i, const QVariant& v) {
                // toInt gives 0 for text that is no number, so assigning 'abc' writes 0 and raises
                // no error.
                sf(s)->SetFieldAsInteger(i.toString(), v.toInt());
            })
        .indexedProperty(
            QStringLiteral("FieldAsFloat"),
            [sf](void* s, const QVariant& i) { return QVariant(sf(s)->FieldAsFloat(i.toString())); },
            [sf](void* s, const QVariant& i, const QVariant& v) {
                // Text is converted with a decimal point whatever the locale: '2.5' becomes 2.5,
                // while '2,5' is no number and becomes 0.
                sf(s)->SetFieldAsFloat(i.toString(), v.toDouble());
            })
        .indexedProperty(
            QStringLiteral("FieldAsDateTime"),
            [sf](void* s, const QVariant& i) { return QVariant(sf(s)->FieldAsDateTime(i.toString())); },
            [sf](void* s, const QVariant& i, const QVariant& v) {
                // A value that cannot be read as a date and time is passed on as an invalid
                // QDateTime.
                sf(s)->SetFieldAsDateTime(i.toString(), v.toDateTime());
            })
        .indexedProperty(
            QStringLiteral("FieldAsBoolean"),
            [sf](void* s, const QVariant& i) { return QVariant(sf(s)->FieldAsBoolean(i.toString())); },
            [sf](void* s, const QVariant& i, const QVariant& v) {
                // Text counts as false when it is empty, '0' or 'false' in any letter case, and as
                // true otherwise.
                sf(s)->SetFieldAsBoolean(i.toString(), v.toBool());
            });
}

void addControlMembers(script::Environment& env)
{
    // The text is read by name through Qt's property system, so the C++ class of the control need
    // not be known here. A control without a property called text gives an empty string.
    env.addClass(QStringLiteral("TZPDateEdit"), QStringLiteral("TCustomEdit"))
        .property(QStringLiteral("Text"),
                  [](void* self) { return QVariant(asObject(self)->property("text").toString()); });
    // Pictures live in the image control itself: the script's TPicture is the label's picture.
    env.addClass(QStringLiteral("TImage"), QStringLiteral("TGraphicControl"))
        .property(QStringLiteral("Picture"), [](void* self) {
            // The reference carries the address of the control under the class name TPicture. The
            // self that LoadImage receives below is therefore the image control again, not a
            // separate picture object.
            return QVariant::fromValue(script::ObjectRef{self, nullptr, QStringLiteral("TPicture")});
        });
    env.addClass(QStringLiteral("TPicture"), QStringLiteral("TObject"))
        .method(QStringLiteral("procedure LoadImage(Nr: Integer)"), [](void* self, QVariantList& a) {
            // The cast gives null for a control that is no QLabel, which LoadScriptImage answers
            // with false. That result is dropped, so a script does not learn of a failed load.
            LoadScriptImage(qobject_cast<QLabel*>(asObject(self)), a.value(0).toInt());
            return QVariant();
        });
}

// Covers both ways an argument can be empty: an invalid variant, as value(i) returns past the end
// of the list, and a variant that has a type but is null.
bool isNullArgument(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

void addFunctions(script::Environment& env)
{
    // The lambdas read their arguments by position, so the order in the declaration text and the
    // index in a.value(i) must change together.
    auto add = [&env](const char* declaration, script::NativeFunction fn) {
        env.addFunction(QString::fromLatin1(declaration), std::move(fn));
    };
    add("function AddDays(const DT: TDateTime; const Days: Extended): TDateTime", [](QVariantList& a) {
        // fractions of a day move the time, as the date-time arithmetic of the scripts always did
        const QDateTime dt = a.value(0).toDateTime();
        // The date becomes a day number, the days are added, and the sum is turned back. Noon on
        // the 1st plus 1.5 gives 00:00 on the 3rd.
        return QVariant(DayNumberToDateTime(DateTimeToDayNumber(dt) + a.value(1).toDouble()));
    });
    // The script passes the date first and the months second, while the C++ function takes the
    // months first, so the two change places here.
    add("function AddMonths(const DT: TDateTime; const Months: Extended): TDateTime",
        [](QVariantList& a) { return QVariant(AddMonths(a.value(1).toDouble(), a.value(0).toDateTime())); });
    add("function Date2Day(const DT: TDateTime): Word",
        [](QVariantList& a) { return QVariant(GetDayOfMonth(a.value(0).toDateTime().date())); });
    // The second date minus the first, in whole days.
    add("function DaysApart(const DT1, DT2: TDateTime): LongInt", [](QVariantList& a) {
        // The time of day is cut off before counting, so 23:00 on one day and 01:00 on the next
        // count as different days although two hours lie between them.
        return QVariant(DaysBetween(a.value(0).toDateTime().date(), a.value(1).toDateTime().date()));
    });
    add("function Date2Str(const DT: TDateTime): String",
        [](QVariantList& a) { return QVariant(DateToTextOrEmpty(a.value(0).toDateTime())); });
    add("function Date2WeekNo(const DT: TDateTime): Integer",
        [](QVariantList& a) { return QVariant(GetISOWeekNumber(a.value(0).toDateTime().date())); });
    add("function UF_RuvexaOption(OptID: Integer): String",
        [](QVariantList& a) { return QVariant(GetOptionStr(a.value(0).toInt())); });
    // The employee's name (as it is now, or as it was on the date); Null when the designation is unknown.
    auto employeeName = [](const QVariant& designation, const QVariant& day) {
        // The loader is looked up at each call and not when the function is added, so the
        // environment may be built before the loader exists. Until then the answer is Null.
        TDMLoadDefault* loader = TDMLoadDefault::Global();
        if (!loader || isNullArgument(designation)) return QVariant();
        // GetMitarbeiterName passes no day and arrives here with an invalid date, just as
        // GetMitarbeiterFuerTermin does when its Datum is Null.
        const QDate date = isNullArgument(day) ? QDate() : day.toDateTime().date();
        const QString name = loader->GetMitarbeiterName(designation, date);
        return name.isEmpty() ? QVariant() : QVariant(name);
    };
    add("function GetMitarbeiterName(Bez: Variant): Variant",
        [employeeName](QVariantList& a) { return employeeName(a.value(0), QVariant()); });
    add("function GetMitarbeiterFuerTermin(Bez: Variant; Datum: Variant): Variant",
        [employeeName](QVariantList& a) { return employeeName(a.value(0), a.value(1)); });
    // No range check is made: 0, which is also what a missing argument reads as, gives minus
    // infinity, and a negative number gives NaN.
    add("function Log10(const X: Extended): Extended",
        [](QVariantList& a) { return QVariant(std::log10(a.value(0).toDouble())); });
    add("function GetAppPath: String", [](QVariantList&) {
        QString path;
        try {
            path = GetAppPath(apProgPath);
        } catch (const std::exception&) {
            // without a configuration the scripts still get a folder: the program's own
        }
        // Reached with an empty path both after an exception and when the configuration holds no
        // folder. Qt returns the directory without a closing slash, so one is added for scripts
        // that append a file name.
        if (path.isEmpty()) path = QCoreApplication::applicationDirPath() + u'/';
        return QVariant(path);
    });
    add("function StrToStrings(Str: String; Sep: String): String", [](QVariantList& a) {
        const QString sep = a.value(1).toString();
        // Splitting at an empty separator would cut between all the characters, so that case
        // answers with an empty text.
        if (sep.isEmpty()) return QVariant(QString());
        // Empty parts are kept: 'a;b;;c' split at ';' becomes four lines, the third of them empty.
        return QVariant(a.value(0).toString().split(sep).join(QStringLiteral("\r\n")));
    });
}

} // namespace

bool LoadScriptImage(QLabel* image, int Nr)
{
    // Both the control and the store can be missing, and neither case is an error for the caller:
    // the answer is false.
    IScriptStore* store = ScriptStore();
    if (!image || !store) return false;
    try {
        QBuffer buffer;
        // The buffer must be open before the store can write to it. Nothing needs to rewind it
        // afterwards, because data() returns the whole content whatever the position.
        buffer.open(QIODevice::ReadWrite);
        store->GetScriptStream(Nr, buffer);
        const QByteArray data = buffer.data();
        if (data.isEmpty()) return false;
        // Decoding goes into a separate image, so the label keeps its old picture until one of the
        // two attempts has succeeded. The second attempt names the format for data that the first
        // could not recognise.
        QImage picture = QImage::fromData(data);
        if (picture.isNull()) picture = QImage::fromData(data, "JPG");
        if (picture.isNull()) return false;
        image->setPixmap(QPixmap::fromImage(picture));
        return true;
    } catch (const std::exception&) {
        // An error derived from std::exception, such as a failed read in the store, becomes a
        // plain false here, so a missing picture does not stop the script.
        return false;
    }
}

std::shared_ptr<script::Environment> MakeScriptEnvironment()
{
    auto env = std::make_shared<script::Environment>();
    // Each script class is also mapped from a Qt class of the same name, since controls such as
    // TZPDBStringFields carry their script name in C++ too.
    for (const ClassRow& row : kScriptClasses) {
        const QString name = QString::fromLatin1(row.name);
        env->addClass(name, QString::fromLatin1(row.ancestor));
        env->mapQtClass(name, name);
    }
    for (const ClassRow& row : kQtClassMap)
        env->mapQtClass(QString::fromLatin1(row.name), QString::fromLatin1(row.ancestor));
    addStringFieldMembers(*env);
    addControlMembers(*env);
    addFunctions(*env);
    return env;
}
