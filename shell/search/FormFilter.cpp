/*
 * Translates in both directions between filter lines such as "(P.NAME LIKE 'A%')" and rows of
 * field, operator and value boxes. ShowList takes each line apart through ParseCondition and fills
 * the rows; WriteList puts the rows together again through BuildCondition, which asks
 * OnGetFieldExpression for the SQL behind a field name. Without that hook no row yields a
 * condition, so it has to be set before the input is read. EDFeld1Change keeps the enabled state
 * of the boxes in step with the field texts.
 */
#include "shell/search/FormFilter.h"

#include "foundation/data/SqlClauses.h"
#include "foundation/errors/MessageDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace {

// Item texts and the SQL they stand for; the six comparison signs stand for themselves.
struct OperatorWord
{
    const char* item;
    const char* sql;
    bool hasValue;
};
// BuildCondition compares the operator text with both columns, so the item texts must be spelled
// as in OperatorItems. Where hasValue is false the value box is left out of the condition.
const OperatorWord kOperatorWords[] = {
    {"startet mit", "STARTING WITH", true},
    {"beinhaltet", "CONTAINING", true},
    {"ist leer", "IS NULL", false},
    {"ist nicht leer", "IS NOT NULL", false},
    {"ist wie", "LIKE", true},
};

// Keyword operators as a shown line is searched for them: each later match replaces an earlier one.
struct ShownKeyword
{
    const char* keyword;
    const char* item;
    bool hasValue;
};
// Keywords are upper case because ParseCondition searches an upper-cased copy of the line. A
// trailing blank belongs to the match, so the value starts right behind it. "IS NULL" does not
// occur within "IS NOT NULL", so these two entries cannot both match the same operator.
const ShownKeyword kShownKeywords[] = {
    {"CONTAINING ", "beinhaltet", true}, {"STARTING WITH ", "startet mit", true},  {"LIKE ", "ist wie", true},
    {"IS NULL", "ist leer", false},      {"IS NOT NULL", "ist nicht leer", false},
};

// Used twice by ParseCondition: the first such character ends the field, and the run of them that
// follows holds the comparison sign with its blanks.
bool IsFieldStop(QChar c)
{
    return c == u' ' || c == u'<' || c == u'=' || c == u'>';
}

// The value as a line shows it: a whole string literal is read back as written (doubled apostrophes
// undoubled), anything else loses its apostrophes.
QString ShownValue(const QString& rest)
{
    const QString trimmed = rest.trimmed();
    // 'O''Neil' is one literal and shows as O'Neil. 'a' || 'b' also begins and ends with an
    // apostrophe, but the lone one after a reveals an expression, which shows as a || b.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'\'') && trimmed.endsWith(u'\'')) {
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        bool literal = true;
        for (qsizetype i = 0; i < inner.size() && literal; ++i) {
            if (inner[i] != u'\'') continue;
            if (i + 1 < inner.size() && inner[i + 1] == u'\'')
                ++i;
            else
                literal = false;
        }
        if (literal) {
            QString value = inner;
            value.replace(QLatin1StringView("''"), QLatin1StringView("'"));
            return value.trimmed();
        }
    }
    QString value = trimmed;
    value.remove(u'\'');
    return value.trimmed();
}

} // namespace

// The order is relied on: ParseCondition returns a position in this list, and BuildCondition takes
// the first six entries as signs that need no translation. A new word belongs behind them and
// needs an entry in both tables above.
const QStringList& TFOFilter::OperatorItems()
{
    static const QStringList items{QStringLiteral("="),           QStringLiteral("<>"),
                                   QStringLiteral(">"),           QStringLiteral(">="),
                                   QStringLiteral("<"),           QStringLiteral("<="),
                                   QStringLiteral("startet mit"), QStringLiteral("beinhaltet"),
                                   QStringLiteral("ist leer"),    QStringLiteral("ist nicht leer"),
                                   QStringLiteral("ist wie")};
    return items;
}

TFOFilter::TFOFilter(QWidget* owner) : TFOStrEdit(owner, QStringLiteral("FOFilter"))
{
    setWindowTitle(QStringLiteral("Filter setzen"));
    auto* grid = new QGridLayout(Client());
    grid->setContentsMargins(6, 6, 6, 6);
    const char* headers[] = {"Filterfeld", "Ausdruck", "Filterwert"};
    const char* headerNames[] = {"Label1", "Label2", "Label3"};
    for (int c = 0; c < 3; ++c) {
        auto* label = new QLabel(QString::fromUtf8(headers[c]), Client());
        label->setObjectName(QString::fromLatin1(headerNames[c]));
        grid->addWidget(label, 0, c);
    }
    // Grid row 0 holds the headers, so input row n lies in grid row n but in array slot n - 1.
    for (int n = 1; n <= RowCount; ++n) {
        auto* feld = new QComboBox(Client());
        feld->setEditable(true);
        feld->setInsertPolicy(QComboBox::NoInsert);
        // EDFeld1Change reads the row number from the last character of this name.
        feld->setObjectName(QStringLiteral("EDFeld%1").arg(n));
        feld->setMinimumWidth(140);
        auto* op = new QComboBox(Client());
        op->setEditable(true);
        op->setInsertPolicy(QComboBox::NoInsert);
        op->addItems(OperatorItems());
        op->setCurrentIndex(-1);
        op->setObjectName(n == 3 || n == 5 ? QStringLiteral("EDOP%1").arg(n)
                                           : QStringLiteral("EDOp%1").arg(n));
        op->setMinimumWidth(110);
        auto* wert = new QLineEdit(Client());
        wert->setObjectName(QStringLiteral("EDWert%1").arg(n));
        wert->setMinimumWidth(140);
        grid->addWidget(feld, n, 0);
        grid->addWidget(op, n, 1);
        grid->addWidget(wert, n, 2);
        m_feld[n - 1] = feld;
        m_op[n - 1] = op;
        m_wert[n - 1] = wert;
        // Rows open from the top: a later field box is enabled once the row above it has a field.
        if (n > 1) feld->setEnabled(false);
        connect(feld, &QComboBox::editTextChanged, this, [this, feld] { EDFeld1Change(feld); });
        feld->installEventFilter(this);
    }
    grid->setRowStretch(RowCount + 1, 1);
    m_op[0]->setEnabled(false);
    m_wert[0]->setEnabled(false);
    resize(470, 300);
}

// Replaces the offered names while each box keeps the text it shows, even when that text is not
// among the new names.
void TFOFilter::SetFieldNames(const QStringList& Names)
{
    for (QComboBox* feld : m_feld) {
        const QString text = feld->currentText();
        // Clearing and refilling change the edit text for a moment; unblocked, each change would
        // run EDFeld1Change and toggle the neighbouring boxes.
        const QSignalBlocker block(feld);
        feld->clear();
        feld->addItems(Names);
        feld->setCurrentIndex(-1);
        feld->setEditText(text);
    }
}

void TFOFilter::SetFieldNameHook(std::function<QString(const QString&)> Hook)
{
    // An empty hook is stored as no hook at all, because BuildCondition tests for one before
    // calling; wrapped in the lambda it would pass that test and throw when called.
    if (!Hook) {
        OnGetFieldExpression = nullptr;
        return;
    }
    OnGetFieldExpression = [hook = std::move(Hook)](const QString& field, QString& expression) {
        expression = hook(field);
    };
}

// "(P.ID >= '5')" gives the field P.ID, then the run " >= " trimmed to ">=", which is position 3
// in OperatorItems, and the value 5. An operator that is not in the list leaves operatorIndex at
// -1.
bool TFOFilter::ParseCondition(const QString& Line, ShownRow& Row)
{
    // The condition lies between the line's first "(" and its last ")", so that brackets of a field
    // expression or of a value stay inside it.
    const qsizetype open = Line.indexOf(u'(');
    const qsizetype close = Line.lastIndexOf(u')');
    if (open < 0 || close <= open + 1) return false;
    const QString text = Line.mid(open + 1, close - open - 1);
    if (text.isEmpty()) return false;

    const qsizetype length = text.size();
    qsizetype pos = 0;
    while (pos < length && text[pos] == u' ')
        ++pos;
    qsizetype end = pos;
    while (end < length - 1 && !IsFieldStop(text[end]))
        ++end;
    Row.field = text.mid(pos, end - pos);
    pos = end;

    const QString upper = text.toUpper();
    QString item;
    bool hasValue = true;
    bool keyword = false;
    for (const ShownKeyword& k : kShownKeywords) {
        const QString word = QString::fromLatin1(k.keyword);
        const qsizetype at = upper.indexOf(word, pos);
        if (at < 0) continue;
        item = QString::fromLatin1(k.item);
        hasValue = k.hasValue;
        keyword = true;
        pos = at + word.size();
    }
    // No keyword was found, so the operator is whatever signs and blanks stand directly behind the
    // field.
    if (!keyword) {
        const qsizetype start = pos;
        while (pos < length && (IsFieldStop(text[pos])))
            ++pos;
        item = text.mid(start, pos - start).trimmed();
    }
    Row.operatorIndex = OperatorItems().indexOf(item);
    Row.value = hasValue ? ShownValue(text.mid(pos)) : QString();
    return true;
}

void TFOFilter::ShowList()
{
    // The backup stays empty: the list window's conditions are dropped when an apply fails.
    const QStringList lines = List() ? *List() : QStringList();
    // Rows beyond the last line get a default ShownRow, which empties whatever they showed before.
    // Setting a field text also runs EDFeld1Change through the box's signal.
    for (int n = 1; n <= RowCount; ++n) {
        ShownRow row;
        if (n <= lines.size()) {
            if (!ParseCondition(lines.at(n - 1), row)) break;
        }
        m_feld[n - 1]->setEditText(row.field);
        m_op[n - 1]->setCurrentIndex(row.operatorIndex);
        if (row.operatorIndex < 0) m_op[n - 1]->setEditText(QString());
        m_wert[n - 1]->setText(row.value);
    }
}

QString TFOFilter::BuildCondition(const QString& Field, const QString& Operator, const QString& Value)
{
    // Rows without a field or without an expression drop out before the operator is looked at, so
    // an unknown operator raises no error there.
    if (Field.isEmpty()) return QString();
    QString expression;
    if (OnGetFieldExpression) OnGetFieldExpression(Field, expression);
    if (expression.isEmpty()) return QString();

    // Only the items and the SQL they stand for are placed into the statement.
    const QString typed = Operator.trimmed();
    QString sql;
    bool hasValue = true;
    // Both the German item and the SQL words are accepted in either case: "ist leer" becomes IS
    // NULL, while a typed "is null" is kept as typed.
    for (const OperatorWord& w : kOperatorWords) {
        if (typed.compare(QString::fromUtf8(w.item), Qt::CaseInsensitive) == 0) {
            sql = QString::fromLatin1(w.sql);
            hasValue = w.hasValue;
        } else if (typed.simplified().compare(QString::fromLatin1(w.sql), Qt::CaseInsensitive) == 0) {
            sql = typed;
            hasValue = w.hasValue;
        }
    }
    if (sql.isEmpty() && OperatorItems().mid(0, 6).contains(typed)) sql = typed;
    // A blank operator ends here too: a row with a known field needs a comparison.
    if (sql.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Unbekannter Vergleich \"%1\" beim Feld %2").arg(Operator, Field).toStdString());

    // Gives for example "(P.NAME IS NULL )"; text left in the value box is ignored.
    if (!hasValue) return u'(' + expression + u' ' + sql + QStringLiteral(" )");
    return u'(' + expression + u' ' + sql + u' ' + queries::sqlQuoted(Value) + u')';
}

void TFOFilter::WriteList(QStringList& List)
{
    for (int n = 1; n <= RowCount; ++n) {
        const QString line =
            BuildCondition(m_feld[n - 1]->currentText(), m_op[n - 1]->currentText(), m_wert[n - 1]->text());
        if (!line.isEmpty()) List << line;
    }
}

void TFOFilter::ShowError(const QString& Error)
{
    MessageDlg(QStringLiteral("Filter fehlerhaft:\n\n") + Error, TMsgDlgType::Error, mbOK);
}

bool TFOFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the field boxes have this filter installed. The event is passed on, so the box still
    // receives its focus.
    if (Event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QComboBox*>(Watched)) EDFeld1Change(box);
    }
    return TFOStrEdit::eventFilter(Watched, Event);
}

void TFOFilter::EDFeld1Change(QComboBox* Box)
{
    const QString name = Box->objectName();
    // One digit is enough for eight rows; a tenth row would be read as 0 and ignored by the range
    // check.
    const int n = name.right(1).toInt();
    if (n < 1 || n > RowCount) return;
    const bool filled = !Box->currentText().isEmpty();
    // Operator boxes are found by name without regard to case (two of them are spelled EDOP).
    const QString opName = QStringLiteral("EDOp%1").arg(n);
    for (QComboBox* op : Client()->findChildren<QComboBox*>()) {
        if (op->objectName().compare(opName, Qt::CaseInsensitive) == 0) op->setEnabled(filled);
    }
    m_wert[n - 1]->setEnabled(filled);
    // m_feld[n] is the box of row n + 1. It stays enabled while it holds text, so a later
    // condition can still be edited after the row above was emptied.
    if (n < RowCount) m_feld[n]->setEnabled(filled || !m_feld[n]->currentText().isEmpty());
}

void RegisterFilterDialog()
{
    // The factory returns only the IFilterDialog side of the form; its widget is reached through
    // DialogWidget.
    RegisterShellPart<IFilterDialog>(QStringLiteral("TFOFilter"), [](QWidget* parent) -> IFilterDialog* {
        return TFOVater::CreateForm<TFOFilter>(parent);
    });
}
