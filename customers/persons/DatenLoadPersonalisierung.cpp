/*
 * Relabels the controls of a window from the rows of TEXTE. ApplyTo walks the rows once, looks up
 * the control that TITEL names and sets its caption by kind; a bare panel goes to FillPanel, which
 * rebuilds its radio buttons from the lines of INHALT. A row whose control is not found, or is of
 * another kind, changes nothing. The constructor decides whose transaction the reading uses.
 */
#include "customers/persons/DatenLoadPersonalisierung.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "shell/windows/FormVater.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace {

QWidget* findPersonalisierungControl(QWidget* window, const QString& name)
{
    // An empty name must end here, as a search without a name could return an arbitrary child.
    if (name.isEmpty()) return nullptr;
    // The windows find their components also inside nested panels and frames; other widgets are searched
    // through their whole tree.
    if (auto* form = qobject_cast<TFOVater*>(window))
        return qobject_cast<QWidget*>(form->FindComponentDeep(name));
    return window->findChild<QWidget*>(name);
}

// A panel is a bare container: a frame or a plain widget (labels are frames too, but have their kind).
bool isPersonalisierungPanel(const QWidget* w)
{
    // The class is compared exactly, since a cast would accept derived controls too and FillPanel
    // would then delete their inner widgets.
    const QMetaObject* meta = w->metaObject();
    return meta == &QFrame::staticMetaObject || meta == &QWidget::staticMetaObject;
}

// The lines of a memo as a string list holds them: CR LF or LF separated, a final line end ends the
// last line rather than starting an empty one.
QStringList personalisierungLines(const QString& text)
{
    QString t = text;
    // CR LF has to go first; otherwise the next replacement would turn it into two line ends and
    // add an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    // Splitting an empty text would give one empty line, and so a button without caption.
    if (t.isEmpty()) return {};
    return t.split(QLatin1Char('\n'));
}

} // namespace

TDMLoadPersonalisierung::TDMLoadPersonalisierung(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMLoadPersonalisierung"));
    TAPersonalisierung = NamedDataSet(this, "TAPersonalisierung",
                                      QStringLiteral("SELECT Titel, Inhalt FROM TEXTE "
                                                     "WHERE (Kategorie='PERSONALISIERUNG')"));
    auto* ownerModule = qobject_cast<TDMFIBVater*>(owner);
    if (ownerModule && ownerModule->Transaction()) {
        // m_trans stays nullptr in this case, since the owner's module keeps the transaction.
        SetTransaction(ownerModule->Transaction());
    } else {
        m_trans = new TZPTransaction(this);
        m_trans->setObjectName(QStringLiteral("Transaction"));
        SetTransaction(m_trans);
    }
}

TDMLoadPersonalisierung::~TDMLoadPersonalisierung() = default;

void TDMLoadPersonalisierung::ApplyTo(QWidget* Window)
{
    if (!Window) return;
    TAPersonalisierung->Open();
    TAPersonalisierung->First();
    while (!TAPersonalisierung->Eof()) {
        const QString titel = TAPersonalisierung->FieldByName(QStringLiteral("TITEL"))->AsString();
        const QString inhalt = TAPersonalisierung->FieldByName(QStringLiteral("INHALT"))->AsString();
        if (QWidget* control = findPersonalisierungControl(Window, titel.trimmed())) {
            if (auto* label = qobject_cast<QLabel*>(control))
                label->setText(inhalt);
            else if (auto* radio = qobject_cast<QRadioButton*>(control))
                radio->setText(inhalt);
            else if (auto* check = qobject_cast<TZPCustomCheckBox*>(control))
                check->setText(inhalt);
            else if (isPersonalisierungPanel(control))
                FillPanel(control, inhalt);
        }
        TAPersonalisierung->Next();
    }
    TAPersonalisierung->Close();
}

void TDMLoadPersonalisierung::FillPanel(QWidget* Panel, const QString& Inhalt)
{
    // Only direct children are listed: deleting one takes its own descendants along, so a deeper
    // list would hold pointers to widgets already gone.
    const QList<QWidget*> children = Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QPointer<data::DataSource> source;
    QString field;
    for (QWidget* child : children)
        if (auto* db = qobject_cast<TZPDBRadioButton*>(child)) {
            // The binding is taken from the first bound button before the children are deleted;
            // the QPointer turns null should the source go with them.
            source = db->DataSource();
            field = db->DataField();
            break;
        }
    const int left = children.isEmpty() ? 0 : children.first()->x();
    int top = children.isEmpty() ? 0 : children.first()->y();
    for (QWidget* child : children)
        delete child;

    int bottom = top;
    // A panel 200 wide whose first child stood at x = 8 gives buttons 190 wide.
    const int width = Panel->width() - left - 2;
    for (const QString& line : personalisierungLines(Inhalt)) {
        const QStringList parts = line.split(QLatin1Char(';'));
        QRadioButton* button = nullptr;
        // "Herr;1" becomes a bound button with caption "Herr" and value "1"; parts after the
        // second are ignored.
        if (parts.size() >= 2) {
            auto* db = new TZPDBRadioButton(Panel);
            db->setText(parts.at(0));
            db->SetAssignedValue(parts.at(1));
            db->SetDataField(field);
            db->SetDataSource(source);
            button = db;
        } else {
            button = new QRadioButton(line, Panel);
        }
        const int height = button->sizeHint().height();
        button->setGeometry(left, top, qMax(width, 0), height);
        // Children added to a panel that is already visible stay hidden until shown.
        button->show();
        bottom = top + height;
        top = bottom;
    }
    // Two buttons of height 20 starting at y = 10 end at 50, so the panel becomes 53 high.
    const int panelHeight = bottom + 3;
    Panel->setMinimumHeight(panelHeight);
    Panel->resize(Panel->width(), panelHeight);
}
