/*
 * Turns a definition text into data sets, data sources, filters and list windows, and carries one
 * shared parameter list into their queries. LoadWSQ sets the order: clear, parse, apply
 * parameters, open, and only then record the name. Each data set calls back here around its
 * opening, first to add parameters it lacks, then to format its fields. While m_parsing is set,
 * parameter changes are stored but not applied, and changes in list windows are not reported.
 */
#include "shell/search/DatenLeseWSQ.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlText.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/search/ListeWSQ.h"
#include "shell/search/WSQDefinition.h"
#include "shell/windows/FormParams.h"
#include "shell/windows/ListeBasisSQL.h"

namespace {

// Parsing and opening run with this flag set, whatever they raise.
class ParsingScope
{
public:
    // Keeps the earlier value instead of assuming false, so a scope inside another one does not
    // end the outer one's state early.
    explicit ParsingScope(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~ParsingScope() { m_flag = m_before; }
    ParsingScope(const ParsingScope&) = delete;
    ParsingScope& operator=(const ParsingScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

// The first '=' splits the line: "JAHR = 2024" gives "JAHR" here and "2024" in ParamValue, and
// "A=B=C" gives "A" and "B=C". A line without '=' is all name and has an empty value.
QString ParamName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

QString ParamValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

} // namespace

TDMLeseWSQ::TDMLeseWSQ(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMLeseWSQ"));
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Trans"));
    SetTransaction(transaction);
    m_paramWindow = new TFOParams(nullptr, QStringLiteral("ParamWindow"));
    m_paramWindow->SetList(&m_params);
    // The window shows its list again by itself once applying succeeded.
    m_paramWindow->OnListChange = [this] {
        if (!m_parsing) ApplyParams();
    };
}

TDMLeseWSQ::~TDMLeseWSQ()
{
    ClearDataSets();
    // The window has no owner and was given the address of m_params, so it is deleted here, while
    // that member still exists.
    delete m_paramWindow;
}

// Builds a new list on each call, so callers may delete windows while walking it. A QPointer whose
// window is gone reads as null and is left out.
QList<TLIBasisSQL*> TDMLeseWSQ::ListWindows() const
{
    QList<TLIBasisSQL*> windows;
    for (const QPointer<TLIBasisSQL>& w : m_listWindows)
        if (w) windows << w.data();
    return windows;
}

TLIBasisSQL* TDMLeseWSQ::ListWindowOf(const data::DataSet* DataSet) const
{
    for (TLIBasisSQL* w : ListWindows())
        if (w->SQLDataSet() == DataSet) return w;
    return nullptr;
}

bool TDMLeseWSQ::LoadWSQ(const QString& Name, const QString& Text)
{
    // Only the name is compared: a different text under the loaded name is not read until
    // ClearDataSets has emptied m_loadedName.
    if (Name == m_loadedName) return true;
    ClearDataSets();
    m_definitionLines = WSQLines(Text);
    ParseWSQ();
    // Comes before opening so that the first opening already uses the listed values; it also
    // starts the transaction if that is not active.
    ApplyParams();
    OpenDataSets();
    // Set last: if parsing or opening raises, the name stays empty and the same name can be loaded
    // again.
    m_loadedName = Name;
    if (OnStateChange) OnStateChange(1);
    return false;
}

// Works backwards through the blocks, since a later block may have an earlier one as its master:
// with blocks A and B, B is closed before A. The transaction and the parameter window stay for the
// next load.
void TDMLeseWSQ::ClearDataSets()
{
    const QList<TLIBasisSQL*> windows = ListWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (TZPDataSet* ds = (*it)->SQLDataSet()) ds->Close();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        delete *it;
    m_listWindows.clear();
    // What the windows referred to goes after them: filters before their data sets, data sources
    // before the data sets they show.
    for (TZPChangeSQL* filter : findChildren<TZPChangeSQL*>(Qt::FindDirectChildrenOnly))
        delete filter;
    for (data::DataSource* source : findChildren<data::DataSource*>(Qt::FindDirectChildrenOnly))
        delete source;
    for (fb::FibDataSet* ds : findChildren<fb::FibDataSet*>(Qt::FindDirectChildrenOnly)) {
        ds->Close();
        delete ds;
    }
    m_prepared = false;
    m_loadedName.clear();
    if (OnStateChange) OnStateChange(0);
}

TZPDataSet* TDMLeseWSQ::CreateDataSet(const QString& Name)
{
    auto* ds = new TZPDataSet(this);
    ds->setObjectName(QStringLiteral("TA") + Name.toLower());
    ds->SetTransaction(Transaction());
    if (Transaction()) ds->SetDatabase(&Transaction()->database());
    ds->SetModule(this);
    // Runs at each opening, reopening included, so a SELECT that has changed since gets its new
    // "?NAME" parameters listed too.
    ds->BeforeOpen = [this](data::DataSet& dataSet) { DeclareParams(dataSet); };
    ds->AfterOpen = [this](data::DataSet& dataSet) { SetCurrencyFormats(dataSet); };

    auto* source = new TZPDataSource(this);
    source->setObjectName(QStringLiteral("SR") + Name);
    source->SetDataSet(ds);
    auto* filter = new TZPFilter(this);
    filter->setObjectName(QStringLiteral("FLT") + Name);
    filter->SetDataSet(ds);

    QMdiArea* frame = TLIWSQ::MultiDocumentFrame();
    TLIBasisSQL* window = frame ? TFOVater::CreateForm<TLIWSQ>(nullptr, QStringLiteral("FO") + Name)
                                : TFOVater::CreateForm<TLIBasisSQL>(nullptr, QStringLiteral("FO") + Name);
    window->setWindowTitle(Name);
    window->SetSQLDataSet(ds, source);
    window->OnListChange = [this](QObject* sender) {
        if (!m_parsing && OnChange) OnChange(sender);
    };
    // The window was created without a parent, so this list is how ClearDataSets finds and frees
    // it. The list also fixes the order of opening.
    m_listWindows << window;
    if (frame) static_cast<TLIWSQ*>(window)->ShowIn(frame);
    return ds;
}

void TDMLeseWSQ::PrepareDataSet(TZPDataSet* /*DataSet*/) {}

TZPDataSource* TDMLeseWSQ::FindDataSource(const QString& Name) const
{
    const QString name = QStringLiteral("SR") + Name;
    // Own components come first, so a block takes precedence over a data source of the same name
    // in the owner.
    if (auto* own = qobject_cast<TZPDataSource*>(FindModuleComponent(const_cast<TDMLeseWSQ*>(this), name)))
        return own;
    if (parent()) return qobject_cast<TZPDataSource*>(FindModuleComponent(parent(), name));
    return nullptr;
}

void TDMLeseWSQ::ParseWSQ()
{
    ParsingScope parsing(m_parsing);
    // Emptied before reading, so a definition that raises leaves no parameters of the former one
    // behind.
    m_params.clear();
    m_objectSelection = false;
    const TWSQDefinition definition = ReadWSQDefinition(m_definitionLines);
    for (const TWSQBlock& block : definition.Blocks) {
        TZPDataSet* ds = CreateDataSet(block.Name);
        TLIBasisSQL* window = ListWindowOf(ds);
        // Looked up once its own block and those before it exist.
        if (block.HasMasterSource)
            ds->SetDataSource(block.MasterSource.isEmpty() ? nullptr : FindDataSource(block.MasterSource));
        // CreateDataSet can be overridden; a data set that comes without a list window gets only
        // its master link.
        if (!window) continue;
        if (block.Minimized) window->setWindowState(window->windowState() | Qt::WindowMinimized);
        window->CBAktiv()->setChecked(block.Aktiv);
        window->SetConditionList(block.FilterLines);
        window->SetSortFields(block.SortFields);
        if (!block.Ended) continue;
        window->SetSQLList(block.SQL);
        window->SetFilterSwitch(block.FilterOn);
        window->SetOrderSwitch(block.OrderOn);
    }
    m_params = definition.Params;
    m_objectSelection = definition.ObjectSelection;
    m_paramWindow->SetList(&m_params);
    if (m_paramWindow->isVisible()) m_paramWindow->ShowList();
}

void TDMLeseWSQ::OpenDataSets()
{
    ParsingScope parsing(m_parsing);
    for (TLIBasisSQL* window : ListWindows()) {
        TZPDataSet* ds = window->SQLDataSet();
        if (!ds) continue;
        // Remembered before preparing and opening, so the sort order applied at the end is the one
        // held before them.
        const QString sortFields = window->SortFields();
        if (!m_prepared) PrepareDataSet(ds);
        // A block that never reached its "[END]" has no SELECT to open.
        if (window->CBAktiv()->isChecked() && !ds->SelectSQL().trimmed().isEmpty()) {
            window->SRSource()->SetActive(true);
            if (!ds->Active()) ds->Open();
        }
        window->ApplySortFields(sortFields);
    }
    // Set after the whole loop: if an opening raises, the next call prepares the data sets again.
    m_prepared = true;
}

void TDMLeseWSQ::SetParams(const QStringList& Lines)
{
    m_params = Lines;
    ParamsChanged();
}

void TDMLeseWSQ::AddParam(const QString& Line)
{
    m_params << Line;
    ParamsChanged();
}

// A visible window is refreshed even during parsing, but the data sets are left alone then, so a
// parameter added while one of them opens does not reopen others.
void TDMLeseWSQ::ParamsChanged()
{
    if (m_paramWindow->isVisible()) m_paramWindow->ShowList();
    if (!m_parsing) ApplyParams();
}

// Values are compared as text, so an unchanged one causes no reopening. With "JAHR=2024" listed
// and 2023 in the parameter, the value is set and an open data set is reopened; a closed one only
// takes the value. If a name is listed twice, the later line wins. OnChange fires once, however
// many data sets were reopened.
void TDMLeseWSQ::ApplyParams()
{
    if (m_parsing) return;
    if (Transaction() && !Transaction()->isActive()) Transaction()->start();
    bool reopened = false;
    for (TLIBasisSQL* window : ListWindows()) {
        TZPDataSet* ds = window->SQLDataSet();
        if (!ds) continue;
        bool changed = false;
        for (const QString& line : std::as_const(m_params)) {
            fb::SqlVar* param = ds->FindParam(ParamName(line));
            const QString value = ParamValue(line);
            if (!param || param->AsString() == value) continue;
            param->SetAsString(value);
            changed = true;
        }
        if (changed && ds->Active()) {
            ReopenDataSet(ds);
            reopened = true;
        }
    }
    if (reopened && OnChange) OnChange(m_paramWindow);
}

void TDMLeseWSQ::DeclareParams(data::DataSet& DataSet)
{
    auto* ds = qobject_cast<fb::FibDataSet*>(&DataSet);
    if (!ds) return;
    const QString sql = ds->SelectSQL();
    // For "?JAHR" the token spans five characters and the name is the last four; a bare "?" is
    // skipped. The list is searched again for each token, so a name used twice is added once, and
    // "jahr=5" already covers "?JAHR".
    for (const fb::sql::SqlToken& token : fb::sql::Tokenize(sql)) {
        if (token.kind != fb::sql::SqlToken::Parameter || sql.at(token.begin) != QLatin1Char('?') ||
            token.end - token.begin < 2)
            continue;
        const QString name = sql.mid(token.begin + 1, token.end - token.begin - 1);
        bool known = false;
        for (const QString& line : std::as_const(m_params))
            known = known || ParamName(line).compare(name, Qt::CaseInsensitive) == 0;
        if (!known) AddParam(name + QStringLiteral("=0"));
    }
}

void TDMLeseWSQ::SetCurrencyFormats(data::DataSet& DataSet)
{
    for (data::Field* f : DataSet.Fields())
        if (auto* field = dynamic_cast<data::FloatField*>(f))
            field->SetCurrency(IsCurrencyFieldName(field->FieldName()));
}
