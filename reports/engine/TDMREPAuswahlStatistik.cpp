/*
 * Runs the statistics queries kept in a text file and lists the statistics reports held in the
 * database. The file is loaded once after construction into SQLMaster, from which names, titles
 * and statements are read by section. Opening a query sets its statement on TAMaster, presets the
 * year, asks the user for the parameters and only then executes it. The statement must be set
 * before any value, since the parameters are looked up on TAMaster. Windows read the rows through
 * QueryDataSet.
 */
#include "reports/engine/TDMREPAuswahlStatistik.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/SqlText.h"
#include "platform/firebird/SqlVar.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/search/FormParameter.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr int kStatistikTyp = 1500;
// Option number of the working year, used both as the query's initial value and as the preset in
// the parameter window.
constexpr int kOptionJahr = 1;
constexpr int kMaxDisplayWidth = 50;
const char* const kStatistikFile = "Statistik.sql";

// The function-local static exists from the first call on, independent of initialisation order
// between source files. It stays empty until a runner is set, and AskParams then shows the real
// window.
std::function<int(TFOParameter&)>& parameterDialogRunner()
{
    static std::function<int(TFOParameter&)> runner;
    return runner;
}

bool isYearParam(const QString& name)
{
    return name.compare(QLatin1String("Jahr"), Qt::CaseInsensitive) == 0;
}

// The parameter window's input of a parameter.
QString inputName(const QString& param)
{
    // Must yield the name under which AskParams added the input, otherwise the typed value is not
    // found again. The year keeps its own name and bypasses ParameterInputOf.
    return isYearParam(param) ? param : ParameterInputOf(param).Name;
}

} // namespace

QStringList StatistikFileLines(const QByteArray& Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(Bytes);
    // The error state is known only after decoding, so the original bytes are converted a second
    // time from the start.
    if (utf8.hasError()) text = CodePage::fromWindows1252(Bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
    // Only that one is removed, so further blank lines at the end survive; an empty file gives an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// "Umsatz # SELECT 1" gives the title "Umsatz" and the statement " SELECT 1". Only the first "#"
// separates, so later ones remain part of the SQL, and the statement is not trimmed.
TStatistikQuery SplitStatistikSection(const QString& Text)
{
    const qsizetype hash = Text.indexOf(QLatin1Char('#'));
    if (hash < 0) return {QString(), Text};
    return {Text.left(hash).trimmed(), Text.mid(hash + 1)};
}

QStringList StatistikStatementParams(const QString& Sql)
{
    QStringList names;
    // The token range includes the leading marker and its end is exclusive: ":Jahr" has length 5
    // and yields the 4 characters "Jahr". A marker without a name has length 1 and is skipped.
    for (const fb::sql::SqlToken& token : fb::sql::Tokenize(Sql))
        if (token.kind == fb::sql::SqlToken::Parameter && token.end - token.begin > 1)
            names << Sql.mid(token.begin + 1, token.end - token.begin - 1);
    return names;
}

TDMREPAuswahlStatistik::TDMREPAuswahlStatistik(QObject* owner) : TDMREPAuswahl(owner)
{
    setObjectName(QStringLiteral("DMREPAuswahlStatistik"));
    TAReport->SetSelectSQL(QStringLiteral("SELECT * FROM Report WHERE Typ=%1 AND Aktiv=:Aktiv ORDER BY Name")
                               .arg(kStatistikTyp));
    // The handler installed by the base is copied and called first, so the values set below win
    // over its defaults. Assigning without this copy would lose the base's initialisation of new
    // records.
    const auto newRecord = TAReport->OnNewRecord;
    TAReport->OnNewRecord = [newRecord](data::DataSet& ds) {
        if (newRecord) newRecord(ds);
        ds.FieldByName(QStringLiteral("AKTIV"))->SetAsString(QStringLiteral("J"));
        ds.FieldByName(QStringLiteral("BASEID"))->Clear();
        ds.FieldByName(QStringLiteral("OPTID"))->Clear();
    };
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetTransaction(Trans);
    BindErrorEvents(TAMaster);
    SQLMaster = new TZPStringContainer(this);
    SQLMaster->setObjectName(QStringLiteral("SQLMaster"));
    SQLMaster->SetEndKennung(QStringLiteral(";"));
}

TDMREPAuswahlStatistik::~TDMREPAuswahlStatistik() = default;

void TDMREPAuswahlStatistik::AfterConstruction()
{
    TDMREPAuswahl::AfterConstruction();
    LoadStatistik();
}

void TDMREPAuswahlStatistik::LoadStatistik()
{
    // Emptied before reading, so a failed reload does not leave the queries of the previous file
    // on offer.
    SQLMaster->SetStrings({});
    const QString folder = GetAppPath(apApplication);
    QFile file(folder + QLatin1String(kStatistikFile));
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Datei ") + folder + QLatin1String(kStatistikFile) +
                       QStringLiteral(" kann nicht geladen werden!"),
                   TMsgDlgType::Warning, mbOK);
        return;
    }
    SQLMaster->SetStrings(StatistikFileLines(file.readAll()));
}

// Replaces whatever query was open. A failed open has already been reported to the user and leaves
// nothing to format, so the method simply returns.
void TDMREPAuswahlStatistik::OpenStatistik(const QString& Name)
{
    const QString statement = SplitStatistikSection(SQLMaster->GetSection(Name)).Statement;
    TAMaster->Close();
    TAMaster->SetSelectSQL(statement);
    // Set before the question, so that a cancelled window still runs the query for the working
    // year. Statements without this parameter skip the step.
    if (fb::SqlVar* year = TAMaster->FindParam(QStringLiteral("JAHR")))
        year->SetValue(GetOptionInt(kOptionJahr));
    // a cancelled question keeps the values the parameters had
    AskParams(statement);
    if (!openMaster()) return;
    for (data::Field* field : TAMaster->Fields()) {
        if (auto* money = dynamic_cast<TZPCurrencyField*>(field)) {
            money->SetCurrency(false);
            // two decimals, as the column's total under the rows shows them
            money->SetDisplayFormat(QStringLiteral("###,##0.00"));
        }
        // Only narrows: a width of 200 becomes 50, while 12 stays 12.
        if (field->DisplayWidth() > kMaxDisplayWidth) field->SetDisplayWidth(kMaxDisplayWidth);
    }
}

bool TDMREPAuswahlStatistik::openMaster()
{
    // The windows that open queries run in the event loop, which an exception must not reach: the
    // error goes to the global handler, which logs it, and the user reads it in a box.
    try {
        // Reuses a transaction that is already active, as the report table and the query share
        // Trans.
        if (!Trans->isActive()) Trans->start();
        TAMaster->Open();
        return true;
    } catch (const fb::Error& e) {
        QString text;
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            handler->HandleError(e, TAMaster);
            text = handler->GetMessage();
        }
        // The driver's own text is the fallback when no global handler exists or it returns an
        // empty message.
        MessageDlg(text.isEmpty() ? QString::fromUtf8(e.what()) : text, TMsgDlgType::Error, mbOK);
    } catch (const std::exception& e) {
        // These exceptions do not pass through the global handler; the user only sees the
        // converted text.
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
    return false;
}

// Collects the inputs, shows the window and copies the answers to TAMaster. False means either
// that the statement has no parameters or that the user cancelled; in both cases no parameter is
// touched, and OpenStatistik goes on regardless.
bool TDMREPAuswahlStatistik::AskParams(const QString& Statement)
{
    const QStringList params = StatistikStatementParams(Statement);
    if (params.isEmpty()) return false;
    TFOParameter dialog;
    QStringList textInputs;
    for (const QString& param : params) {
        if (isYearParam(param)) {
            dialog.AddParam(6, param, QString::number(GetOptionInt(kOptionJahr)));
            continue;
        }
        const TParameterInput input = ParameterInputOf(param);
        if (input.Type == 3) {
            // a text parameter used again shares its first input
            if (textInputs.contains(param, Qt::CaseInsensitive)) continue;
            textInputs << param;
            dialog.AddParam(3, param, QString());
        } else {
            // Yes/no inputs of type 1 start as "J"; the remaining types start empty.
            dialog.AddParam(input.Type, input.Name, input.Type == 1 ? QStringLiteral("J") : QString());
        }
    }
    const std::function<int(TFOParameter&)>& runner = parameterDialogRunner();
    const int result = runner ? runner(dialog) : dialog.ShowModal();
    if (result != mrOk) return false;
    // Walks the statement's names again, repeats included; a repeated name looks up the same input
    // and just sets the same value once more.
    for (const QString& param : params) {
        fb::SqlVar* var = TAMaster->FindParam(param);
        if (!var) continue;
        const QString value = dialog.Value(inputName(param));
        // An empty answer is sent as NULL, not as an empty string, so a comparison with it matches
        // no row unless the SQL handles NULL. This also applies to a year the user has cleared.
        var->SetValue(value.isEmpty() ? QVariant() : QVariant(value));
    }
    return true;
}

bool TDMREPAuswahlStatistik::GetBeschreibung(const QString& Name, QString& Text)
{
    if (!LocateName(Name)) return false;
    Text = fieldText(QStringLiteral("BESCHREIBUNG"));
    return true;
}

void TDMREPAuswahlStatistik::GetStatistikTitel(const QString& Name, QString& Title)
{
    Title = SplitStatistikSection(SQLMaster->GetSection(Name)).Title;
}

void TDMREPAuswahlStatistik::GetStatistikNames(QStringList& List)
{
    SQLMaster->GetSectionNames(List);
}

TReportModuleCreator TDMREPAuswahlStatistik::GetModuleClass(int DmTyp)
{
    return GetReportModuleClass(DmTyp);
}

// An empty creator tells the base that there is no wizard for any type.
TReportWizardCreator TDMREPAuswahlStatistik::GetWizardClass(int)
{
    return {};
}

void TDMREPAuswahlStatistik::StorePrintout(TDMREPEngineBasis*) {}

QStringList TDMREPAuswahlStatistik::GetReportNames()
{
    QList<std::pair<QString, int>> reports;
    // The empty id list is passed on as no restriction from this side.
    GetReportNamesImpl(reports, QString());
    QStringList names;
    for (const auto& report : std::as_const(reports))
        names << report.first;
    return names;
}

QStringList TDMREPAuswahlStatistik::GetStatistikNames()
{
    QStringList names;
    GetStatistikNames(names);
    return names;
}

// Returns an empty text for an unknown name, which looks the same as an empty description; the
// two-argument form tells them apart.
QString TDMREPAuswahlStatistik::GetBeschreibung(const QString& Name)
{
    QString text;
    GetBeschreibung(Name, text);
    return text;
}

QString TDMREPAuswahlStatistik::GetStatistikTitel(const QString& Name)
{
    QString title;
    GetStatistikTitel(Name, title);
    return title;
}

// The data set remains owned by the catalogue, and the next OpenStatistik closes it and changes
// its statement, so callers must not keep rows or fields across that call.
data::DataSet* TDMREPAuswahlStatistik::QueryDataSet()
{
    return TAMaster;
}

// Applies to all instances, because the runner is static. Passing an empty function brings the
// modal window back.
void TDMREPAuswahlStatistik::SetParameterDialogRunner(std::function<int(TFOParameter& Dialog)> Runner)
{
    parameterDialogRunner() = std::move(Runner);
}

void RegisterStatistikKatalog()
{
    StatistikKatalogRegistry::Register(
        QStringLiteral("TDMREPAuswahlStatistik"),
        [](QObject* owner) -> IStatistikKatalog* { return CreateDataModule<TDMREPAuswahlStatistik>(owner); });
}
