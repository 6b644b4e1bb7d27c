/*
 * Turns a text definition into a group of SQL data sets with their windows, filters and
 * parameters. LoadWSQ clears the old group, parses the text, applies the parameters and opens the
 * data sets, in that order, since opening needs the SELECT and the switches that parsing handed to
 * the windows. The data sets share one transaction and one list of "name=value" lines; a change to
 * that list goes through ApplyParams, which reopens the open data sets whose values changed. While
 * parsing and opening run, m_parsing holds back both that path and the windows' change callback.
 */
#include "shell/DatenLeseWSQ.h"

#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFilter.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlText.h"
#include "shell/FormParams.h"
#include "shell/ListeBasisSQL.h"
#include "shell/ListeWSQ.h"
#include "shell/OptionsRegistry.h"

#include <QRegularExpression>

namespace {

// Where the lines of a block without a keyword of their own go; under None they are dropped.
enum class WsqSection
{
    None,
    Sql,
    Filter,
    Order
};

// Parsing and opening run with this flag set, whatever they raise.
class ParsingScope
{
public:
    // The earlier value is restored rather than false, so a scope inside another one does not end
    // the outer one early.
    explicit ParsingScope(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~ParsingScope() { m_flag = m_before; }
    ParsingScope(const ParsingScope&) = delete;
    ParsingScope& operator=(const ParsingScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

QString ParamName(const QString& line)
{
    // Only the first "=" separates, so "A = x=y" has the name "A" and the value "x=y". A line
    // without "=" is all name, with an empty value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

QString ParamValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

// The SELECT of a block: its lines joined, trimmed and without any trailing ";".
QStringList CleanSelect(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n')).trimmed();
    // Trimming after each cut also removes semicolons on lines of their own: "SELECT 1;\n;"
    // becomes "SELECT 1".
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    // Splitting an empty text would give a list with one empty line, so that case returns an empty
    // list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

TDMLeseWSQ::TDMLeseWSQ(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMLeseWSQ"));
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Trans"));
    SetTransaction(transaction);
    // The window has no parent and works on m_params through a pointer, so the destructor deletes
    // it while the list still exists.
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
    delete m_paramWindow;
}

QList<TLIBasisSQL*> TDMLeseWSQ::ListWindows() const
{
    QList<TLIBasisSQL*> windows;
    // A window destroyed elsewhere leaves a null pointer in the list, which is skipped here.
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
    // Only the name is compared. A different text under the loaded name takes effect only after
    // ClearDataSets has emptied m_loadedName. True means the definition was already loaded, false
    // that it was loaded now.
    if (Name == m_loadedName) return true;
    ClearDataSets();
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break and not as
    // two with an empty line between.
    m_definitionLines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    ParseWSQ();
    ApplyParams();
    OpenDataSets();
    // Set only after opening. If a step before throws, the name stays empty and the same
    // definition can be loaded again.
    m_loadedName = Name;
    if (OnStateChange) OnStateChange(1);
    return false;
}

void TDMLeseWSQ::ClearDataSets()
{
    // Goes backwards because a master in this module has to exist before the block that refers to
    // it, so details close before their masters. All data sets are closed before the first window
    // is deleted.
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
    // Covers every data set that is a direct child of the module, not just those that still have a
    // window.
    for (fb::FibDataSet* ds : findChildren<fb::FibDataSet*>(Qt::FindDirectChildrenOnly)) {
        ds->Close();
        delete ds;
    }
    // Lets the next OpenDataSets call PrepareDataSet again for the new data sets.
    m_prepared = false;
    m_loadedName.clear();
    if (OnStateChange) OnStateChange(0);
}

// Builds everything one block needs. The name "Kunden" gives the data set "TAkunden", the source
// "SRKunden", the filter "FLTKunden" and the window "FOKunden". The first three are children of
// the module, the window has no parent, and ClearDataSets deletes all four.
TZPDataSet* TDMLeseWSQ::CreateDataSet(const QString& Name)
{
    auto* ds = new TZPDataSet(this);
    ds->setObjectName(QStringLiteral("TA") + Name.toLower());
    ds->SetTransaction(Transaction());
    if (Transaction()) ds->SetDatabase(&Transaction()->database());
    ds->SetModule(this);
    // Parameters the SELECT uses but the list lacks are added just before each opening; the
    // currency formats are set after it, when the fields exist.
    ds->BeforeOpen = [this](data::DataSet& dataSet) { DeclareParams(dataSet); };
    ds->AfterOpen = [this](data::DataSet& dataSet) { SetCurrencyFormats(dataSet); };

    auto* source = new TZPDataSource(this);
    source->setObjectName(QStringLiteral("SR") + Name);
    source->SetDataSet(ds);
    auto* filter = new TZPFilter(this);
    filter->setObjectName(QStringLiteral("FLT") + Name);
    filter->SetDataSet(ds);

    TLIBasisSQL* window = m_useToolWindows ? TFOVater::CreateForm<TLIWSQ>(nullptr, QStringLiteral("FO") + Name)
                                           : TFOVater::CreateForm<TLIBasisSQL>(nullptr, QStringLiteral("FO") + Name);
    window->setWindowTitle(Name);
    window->SetSQLDataSet(ds, source);
    window->OnListChange = [this](QObject* sender) {
        // Keeps changes that parsing and opening cause in the window from reaching OnChange.
        if (!m_parsing && OnChange) OnChange(sender);
    };
    m_listWindows << window;
    if (m_useToolWindows) window->show();
    return ds;
}

// Does nothing here; OpenDataSets calls it for a data set before the first opening after a load.
void TDMLeseWSQ::PrepareDataSet(TZPDataSet* /*DataSet*/) {}

TZPDataSource* TDMLeseWSQ::FindDataSource(const QString& Name) const
{
    // The module's own sources win over those of its parent with the same name. During parsing
    // only the sources of the blocks read so far exist, so a master in the same definition has to
    // stand above its details.
    const QString name = QStringLiteral("SR") + Name;
    if (auto* own = qobject_cast<TZPDataSource*>(FindModuleComponent(const_cast<TDMLeseWSQ*>(this), name)))
        return own;
    if (parent()) return qobject_cast<TZPDataSource*>(FindModuleComponent(parent(), name));
    return nullptr;
}

// Reads the lines in two states. Outside a block, a line with "[" opens one and "(Parameter)"
// starts the parameter list; inside, keywords switch the section or set an option, and the
// remaining lines go to the current section. The SELECT and the switches reach the window only at
// "[END]".
void TDMLeseWSQ::ParseWSQ()
{
    ParsingScope parsing(m_parsing);
    m_params.clear();
    m_objectSelection = false;

    bool inBlock = false;
    bool inParams = false;
    TLIBasisSQL* window = nullptr;
    TZPDataSet* ds = nullptr;
    WsqSection section = WsqSection::None;
    QStringList sql;
    bool filterOn = false;
    bool orderOn = false;

    for (const QString& raw : m_definitionLines) {
        if (!inBlock) {
            if (raw.contains(QLatin1Char('['))) {
                const qsizetype open = raw.indexOf(QLatin1Char('['));
                const qsizetype close = raw.indexOf(QLatin1Char(']'), open + 1);
                // Without a closing "]" the rest of the line is the name.
                const QString name = close < 0 ? raw.mid(open + 1) : raw.mid(open + 1, close - open - 1);
                inParams = false;
                inBlock = true;
                ds = CreateDataSet(name);
                window = ListWindowOf(ds);
                section = WsqSection::None;
                sql.clear();
                filterOn = false;
                orderOn = false;
            } else if (inParams) {
                if (raw.toUpper().contains(QLatin1String("(END)")))
                    inParams = false;
                else if (!raw.trimmed().isEmpty())
                    m_params << raw.trimmed();
            } else if (raw.contains(QLatin1String("(Parameter)"))) {
                inParams = true;
                // A second parameter section replaces the first one instead of adding to it.
                m_params.clear();
            }
            continue;
        }

        const QString line = raw.trimmed();
        // Keywords are recognised in the upper-case copy, while names, values and SQL come from
        // the trimmed line with its case kept.
        const QString upper = line.toUpper();
        bool intoSection = false;
        if (upper.startsWith(QLatin1String("(FILTER)"))) {
            if (window) window->ClearFilterLines();
            section = WsqSection::Filter;
        } else if (upper.startsWith(QLatin1String("(ORDER)"))) {
            if (window) window->ClearSortFields();
            section = WsqSection::Order;
        } else if (upper.startsWith(QLatin1String("SELECT"))) {
            section = WsqSection::Sql;
            // Added here because intoSection stays false for this line. A subquery line that
            // begins with SELECT takes the same way, so it continues the text and does not start
            // it anew.
            sql << line;
        } else if (upper.startsWith(QLatin1String("MASTERSOURCE"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString master = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
            if (ds) ds->SetDataSource(master.isEmpty() ? nullptr : FindDataSource(master));
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("FILTER"))) {
            filterOn = upper.contains(QLatin1String("ON"));
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("ORDER="))) {
            orderOn = upper.contains(QLatin1String("ON"));
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("FENSTER"))) {
            if (window && upper.contains(QLatin1String("OFF")))
                window->setWindowState(window->windowState() | Qt::WindowMinimized);
            intoSection = true;
        } else if (upper.startsWith(QLatin1String("AKTIV"))) {
            if (window && upper.contains(QLatin1String("OFF"))) window->CBAktiv()->setChecked(false);
            intoSection = true;
        } else if (upper.startsWith(QLatin1String("OBJEKTAUSWAHL"))) {
            m_objectSelection = true;
            intoSection = true;
        } else if (upper.contains(QLatin1String("[END]"))) {
            if (window) {
                window->SetSQLList(CleanSelect(sql));
                window->SetFilterSwitch(filterOn);
                window->SetOrderSwitch(orderOn);
            }
            inBlock = false;
            window = nullptr;
            ds = nullptr;
            section = WsqSection::None;
        } else if (upper.contains(QLatin1String("(END)"))) {
            section = WsqSection::None;
        } else {
            intoSection = true;
        }
        if (!intoSection) continue;
        // Reached only by lines that left intoSection true; a line that switched the section is
        // not part of its content.
        switch (section) {
        case WsqSection::Sql:
            if (!line.isEmpty()) sql << line;
            break;
        case WsqSection::Filter:
            if (window) window->AddFilterLine(line);
            break;
        case WsqSection::Order:
            if (window) window->SetSortFields(line);
            break;
        case WsqSection::None:
            break;
        }
    }
    m_paramWindow->SetList(&m_params);
    if (m_paramWindow->isVisible()) m_paramWindow->ShowList();
}

void TDMLeseWSQ::OpenDataSets()
{
    ParsingScope parsing(m_parsing);
    for (TLIBasisSQL* window : ListWindows()) {
        TZPDataSet* ds = window->SQLDataSet();
        if (!ds) continue;
        // Read before preparing and opening and applied after them, so nothing those steps do to
        // the window's sort fields changes what is applied.
        const QString sortFields = window->SortFields();
        if (!m_prepared) PrepareDataSet(ds);
        // A block that never reached its "[END]" has no SELECT to open.
        if (window->CBAktiv()->isChecked() && !ds->SelectSQL().trimmed().isEmpty()) {
            window->SRSource()->SetActive(true);
            if (!ds->Active()) ds->Open();
        }
        window->ApplySortFields(sortFields);
    }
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

void TDMLeseWSQ::ParamsChanged()
{
    if (m_paramWindow->isVisible()) m_paramWindow->ShowList();
    // During parsing and opening the list only grows; the values are applied by LoadWSQ or by the
    // next change.
    if (!m_parsing) ApplyParams();
}

void TDMLeseWSQ::ApplyParams()
{
    if (m_parsing) return;
    // The data sets run in this transaction, so it is started before any of them is reopened.
    if (Transaction() && !Transaction()->isActive()) Transaction()->start();
    bool reopened = false;
    for (TLIBasisSQL* window : ListWindows()) {
        TZPDataSet* ds = window->SQLDataSet();
        if (!ds) continue;
        bool changed = false;
        for (const QString& line : std::as_const(m_params)) {
            fb::SqlVar* param = ds->FindParam(ParamName(line));
            const QString value = ParamValue(line);
            // Skips lines without a matching parameter in this data set and values it already has,
            // so a data set is not reopened without need.
            if (!param || param->AsString() == value) continue;
            param->SetAsString(value);
            changed = true;
        }
        // A closed data set takes the new value but stays closed until something opens it.
        if (changed && ds->Active()) {
            ReopenDataSet(ds);
            reopened = true;
        }
    }
    // Reported once, after all data sets have been gone through, however many were reopened.
    if (reopened && OnChange) OnChange(m_paramWindow);
}

void TDMLeseWSQ::DeclareParams(data::DataSet& DataSet)
{
    auto* ds = qobject_cast<fb::FibDataSet*>(&DataSet);
    if (!ds) return;
    const QString sql = ds->SelectSQL();
    // Takes only parameters written with "?" and at least one character after it. "?Jahr" adds
    // "Jahr=0" unless the list already has that name in any case, as in "JAHR=2024". Since the new
    // line is in the list at once, a second "?Jahr" in the same SELECT adds nothing.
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
    // Only floating-point fields are touched, and the name decides both ways: a field whose name
    // does not count as a currency name has the format switched off.
    for (data::Field* f : DataSet.Fields())
        if (auto* field = dynamic_cast<data::FloatField*>(f))
            field->SetCurrency(IsCurrencyFieldName(field->FieldName()));
}
