/*
 * Lets the user collect keywords in a list and turns them into an SQL condition. The single state
 * is m_selection, a text such as "A;B;"; the list box is only a view rebuilt from it. Both buttons
 * take their keyword from the entry box, compute a new text with the static helpers and pass it to
 * SetSelection, which stores, shows and reports it. The condition is built on request from that
 * text and the current state of the switches.
 */
#include "shell/wizards/FrameSelektion.h"

#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/SqlClauses.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/windows/FormBasis.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

TFRSelektion::TFRSelektion(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRSelektion"));
    m_label = new QLabel(QStringLiteral("Selektionskriterium:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_edNeu = new TZPDBLookupEingabeCombo(this);
    m_edNeu->setObjectName(QStringLiteral("EDNeu"));
    m_edNeu->SetLookupField(QStringLiteral("WERT"));
    m_edNeu->SetEingabeKennFeld(QStringLiteral("TYP"));
    m_edNeu->SetEingabeId(EingabeKind);
    m_edNeu->SetMustFind(false);
    m_edNeu->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    m_edNeu->SetDropDownCount(19);
    m_btnAdd = ThemeGlyphButton("BtnAdd", "Fügt das Kriterium der Liste hinzu", "list-add", this);
    // In a dialog the Enter key presses this button, so a typed keyword can be added without the
    // mouse.
    m_btnAdd->setDefault(true);
    m_btnDel =
        ThemeGlyphButton("BtnDel", "Entfernt das aktuelle Kriterium als der Liste", "list-remove", this);
    m_listBox = new QListWidget(this);
    m_listBox->setObjectName(QStringLiteral("ListBox"));
    m_listBox->setToolTip(
        QStringLiteral("Wird verwendet, um Objekte mit den angegebenen Selektonskriterien zu filtern"));
    m_rbUnd = new QRadioButton(QStringLiteral("UND"), this);
    m_rbUnd->setObjectName(QStringLiteral("RBUnd"));
    m_rbUnd->setToolTip(QStringLiteral("Objekte, die ALLE angegebenen Selektionskriterien enthalten"));
    m_rbUnd->setChecked(true);
    m_rbOder = new QRadioButton(QStringLiteral("ODER"), this);
    m_rbOder->setObjectName(QStringLiteral("RBOder"));
    m_rbOder->setToolTip(QStringLiteral("Objekte, die EINES der angegebenen Selektionskriterien enthalten"));
    m_cbNicht = new QCheckBox(QStringLiteral("Nicht"), this);
    m_cbNicht->setObjectName(QStringLiteral("CBNicht"));
    m_cbNicht->setToolTip(QStringLiteral("Angehakt: Alle Objekte OHNE diese Selektionsfilter"));
    // Hidden until an owner shows it through CBNicht(); GetSelectionCondition reads its tick in
    // either case.
    m_cbNicht->setVisible(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_label, 0, 0, 1, 3);
    layout->addWidget(m_edNeu, 1, 0);
    layout->addWidget(m_btnAdd, 1, 1);
    layout->addWidget(m_btnDel, 1, 2);
    layout->addWidget(m_listBox, 2, 0, 1, 3);
    auto* switches = new QHBoxLayout;
    switches->addWidget(m_rbUnd);
    switches->addWidget(m_rbOder);
    switches->addWidget(m_cbNicht);
    switches->addStretch(1);
    layout->addLayout(switches, 3, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);

    connect(m_btnAdd, &QAbstractButton::clicked, this, [this] { BtnAddClick(); });
    connect(m_btnDel, &QAbstractButton::clicked, this, [this] { BtnDelClick(); });
    // Clicking a keyword copies it to the entry box, which is where BtnDelClick looks for the
    // keyword to remove.
    connect(m_listBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_edNeu->SetText(item->text()); });
    // The clicked signal comes from the user only, so an owner that sets a switch with setChecked
    // gets no change report.
    connect(m_rbUnd, &QAbstractButton::clicked, this, [this] { Changed(); });
    connect(m_rbOder, &QAbstractButton::clicked, this, [this] { Changed(); });
    connect(m_cbNicht, &QAbstractButton::clicked, this, [this] { Changed(); });
}

void TFRSelektion::SetEingabeSource(data::DataSource* Source)
{
    m_edNeu->SetLookupSource(Source);
}

QStringList TFRSelektion::Keywords(const QString& Value)
{
    return Value.split(u';', Qt::SkipEmptyParts);
}

QString TFRSelektion::AddKeyword(const QString& Value, const QString& Keyword)
{
    if (Keyword.isEmpty() || Keywords(Value).contains(Keyword)) return Value;
    // No separator is put in front, so Value must be empty or end with ";": "A;" plus "B" gives
    // "A;B;".
    return Value + Keyword + u';';
}

QString TFRSelektion::RemoveKeyword(const QString& Value, const QString& Keyword)
{
    QString result;
    for (const QString& k : Keywords(Value)) {
        // The text is rebuilt from the keywords that stay, so each one keeps its closing ";":
        // "A;B;a;" without "a" gives "B;".
        if (k.compare(Keyword, Qt::CaseInsensitive) != 0) result += k + u';';
    }
    return result;
}

QString TFRSelektion::Condition(const QString& Value, bool And, bool Not)
{
    // Apostrophes in a keyword are doubled, so that any keyword makes a valid statement.
    QString result;
    for (const QString& k : Keywords(Value)) {
        // The ";" belongs to the search text, so that "Gas" does not match an object that only has
        // "Gasofen;".
        const QString test = QStringLiteral("SELEKTION CONTAINING ") + queries::sqlQuoted(k + u';');
        if (result.isEmpty())
            result = test;
        else
            result += (And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u' ' + test;
    }
    if (result.isEmpty()) return result;
    // For a NULL field CONTAINING yields unknown, and so does its negation; without the second
    // test, objects with no keywords at all would drop out. The outer brackets let the owner join
    // the result with other conditions.
    if (Not) return QStringLiteral("(NOT (") + result + QStringLiteral(") OR SELEKTION IS NULL)");
    return u'(' + result + u')';
}

void TFRSelektion::SetSelection(const QVariant& Value)
{
    // Stored and shown before the report, so that a handler asking for the condition already gets
    // the new one.
    m_selection = Value;
    ShowSelection();
    Changed();
}

void TFRSelektion::ShowSelection()
{
    m_listBox->clear();
    if (m_selection.isNull()) return;
    m_listBox->addItems(Keywords(m_selection.toString()));
}

QString TFRSelektion::GetSelectionCondition() const
{
    if (m_selection.isNull()) return QString();
    return Condition(m_selection.toString(), m_rbUnd->isChecked(), m_cbNicht->isChecked());
}

QWidget* TFRSelektion::EntryWidget()
{
    return m_edNeu;
}

void TFRSelektion::BtnAddClick()
{
    const QString text = m_edNeu->Text();
    // This duplicate test respects case, like the one in AddKeyword: with "Gas" listed, "gas" is
    // still accepted. An empty or listed text ends here without a change report.
    if (text.isEmpty() || !m_listBox->findItems(text, Qt::MatchExactly).isEmpty()) return;
    // A null selection reads as an empty text, so the first keyword "A" simply gives "A;".
    SetSelection(AddKeyword(m_selection.toString(), text));
}

void TFRSelektion::BtnDelClick()
{
    const QString text = m_edNeu->Text();
    // Ignores case, as RemoveKeyword does, so typing "gas" removes "Gas". An unknown text leaves
    // the value alone and reports nothing.
    if (m_listBox->findItems(text, Qt::MatchFixedString).isEmpty()) return;
    SetSelection(RemoveKeyword(m_selection.toString(), text));
}

void TFRSelektion::Changed()
{
    // The handler is optional, and calling an empty std::function would throw.
    if (OnChange) OnChange(this);
}

void RegisterSelektionFrame()
{
    ClassRegistry<TSelektionFrameCreator>::Register(
        QStringLiteral("TFRSelektion"), [](QWidget* parent) -> ISelektionFrame* { return new TFRSelektion(parent); });
}
