/*
 * Fills the master, info and invoice pages and the information box of the property window with
 * bound controls, and handles their clicks, drags and value conversions. The constructor builds
 * the four parts in one go; after that the controls read and write through the window's data
 * sources, while the handlers fetch the data module anew on a call and work on its data sets.
 * Static functions turn stored values into shown texts and back, and the combo boxes call them
 * through their hooks. The drag of an open amount runs in two steps that share remembered fields:
 * the start stores the source invoice, the drop uses and clears it. InitControls and ApplyRegion
 * expect the controls to exist already.
 */
#include "customers/objectwindow/ObjektLeistungStammSeite.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjektFensterTeile.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/SepaMandatSeam.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormColor.h"
#include "shell/windows/ListeAuswahl.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// ModusText shows this for a stored mode outside the seven known ones, so that a strange value
// stands out from an empty one.
const QString kStammUnbekannt = QStringLiteral("WERT_ABRMOD_UNBEKANNT");
// Runs parallel to ModusTexte: index 4 holds 6 and the text at index 4 is "6 - Halbjährlich". A
// new mode has to go to the same place in both lists, and the fixed bound of 7 in ModusText has to
// grow with them.
const int kStammModusWerte[] = {1, 2, 3, 4, 6, 8, 12};

// The common first step of the stored-to-shown conversions: null and invalid values become an
// empty text, anything else is compared without surrounding blanks, so a padded " 3 " counts as
// "3".
QString stammWertText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

// Gives a vertical layout to build on, whatever the page brings along. A Qt widget can have one
// layout only, so a page that already has one of another kind gets an inner widget with its own
// vertical layout, appended to the existing one; a bare page gets the new layout directly.
QVBoxLayout* stammLayout(QWidget* page)
{
    if (auto* l = qobject_cast<QVBoxLayout*>(page->layout())) return l;
    if (page->layout()) {
        auto* inner = new QWidget(page);
        page->layout()->addWidget(inner);
        return new QVBoxLayout(inner);
    }
    return new QVBoxLayout(page);
}

// The form grid of a group box: rows of a caption and its control, one or two pairs to a row (columns
// 0/1 and 2/3). Rows are tight so that the master page's three groups stand side by side within the
// height the window may take.
class TStammRaster
{
public:
    // The grid is installed on the box, which owns it from then on. The raster itself is a helper
    // on the stack of the building method and may go away once the rows are filled, as it keeps
    // plain pointers and deletes nothing.
    explicit TStammRaster(QGroupBox* box) : m_box(box), m_grid(new QGridLayout(box))
    {
        m_grid->setContentsMargins(6, 4, 6, 6);
        m_grid->setHorizontalSpacing(6);
        m_grid->setVerticalSpacing(3);
    }
    // The control (named Name unless nullptr) in column Col + 1 of Row, its caption (when given) in Col.
    template <class T>
    T* add(int row, int col, const char* name, const char* caption, T* control, int span = 1)
    {
        if (name) control->setObjectName(QString::fromLatin1(name));
        if (caption) m_grid->addWidget(new QLabel(QString::fromUtf8(caption), m_box), row, col);
        // The span counts control columns, not the caption: add(10, 0, ..., 3) puts the caption in
        // column 0 and stretches the control over columns 1 to 3. Without a caption, column Col
        // stays free for a label the caller places itself.
        m_grid->addWidget(control, row, col + 1, 1, span);
        return control;
    }
    // Controls side by side across the whole row (check boxes, buttons); the rest of the row stays free.
    void zeile(int row, std::initializer_list<QWidget*> controls)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        for (QWidget* c : controls)
            line->addWidget(c);
        line->addStretch(1);
        // The column span of -1 reaches to the right edge of the grid, so a row of check boxes
        // doesn't depend on how many columns the other rows use.
        m_grid->addLayout(line, row, 0, 1, -1);
    }
    QGroupBox* box() const { return m_box; }
    QGridLayout* grid() const { return m_grid; }

private:
    QGroupBox* m_box;
    QGridLayout* m_grid;
};

// The caption is part of the check box, so such boxes need no label cell and go into the grid by
// zeile(). The box comes back unnamed; callers set the object name by which Control() finds it.
TZPDBCheckBox* stammJN(QWidget* parent, TZPDataSource* source, const char* field, const char* caption)
{
    TZPDBCheckBox* c = objektfenster::JNBox(parent, nullptr, source, field);
    c->setText(QString::fromUtf8(caption));
    return c;
}

// Two sources meet in one box: source and field hold the stored key, while list supplies the rows,
// with key as the field that is stored and shown as the one that is read. The price class stores
// ID and shows NAME; for the company both are BEZEICHNUNG, so there the property row holds the
// text itself.
TZPDBLookupCombo* stammLookup(QWidget* parent, TZPDataSource* source, const char* field, TZPDataSource* list,
                         const char* key, const char* shown)
{
    auto* c = new TZPDBLookupCombo(parent);
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    c->SetLookupSource(list);
    c->SetKeyField(QString::fromLatin1(key));
    c->SetLookupField(QString::fromLatin1(shown));
    return c;
}

} // namespace

// Makes a route box read its list again when it is entered and when it drops down, so that routes
// added in the meantime can be chosen. The hooks keep the bare pointer to Routen, which therefore
// has to outlive the box; its data set is asked for at the time of the event.
void TObjektLeistungStammSeite::RoutenAuswahl(TZPDBLookupCombo* Box, TZPDataSource* Routen)
{
    Box->SetKeyField(QStringLiteral("ID"));
    Box->SetLookupField(QStringLiteral("KURZBEZEICHNUNG"));
    const auto neuLesen = [Routen](QObject*) {
        data::DataSet* liste = Routen ? Routen->DataSet() : nullptr;
        // a route being typed into the list itself is the clerk's and stays
        if (!liste || !liste->Active() || liste->State() != data::DataSetState::Browse) return;
        // The ID is taken before the list is reopened, because reopening need not keep the current
        // row. An empty list gives a null key, and then there is no row to look for afterwards.
        const QVariant key = liste->IsEmpty() ? QVariant() : liste->FieldByName(QStringLiteral("ID"))->Value();
        ReopenDataSet(liste);
        if (!key.isNull()) liste->Locate(QStringLiteral("ID"), key, {});
    };
    Box->OnEnter = neuLesen;
    Box->OnDropDown = neuLesen;
}

namespace {

// The choices of the two time boxes: half hours from 00:00 to 20:00, then the full hours 21:00,
// 22:00 and 23:00, 44 entries in all. Minute 570, for example, becomes 570 / 60 = 9 and 570 % 60 =
// 30, padded to "09:30".
QStringList stammZeiten()
{
    QStringList t;
    for (int m = 0; m <= 20 * 60; m += 30) t << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    for (int h : {21, 22, 23}) t << QStringLiteral("%1:00").arg(h);
    return t;
}

// Clicks and double clicks of plain labels and panels.
class TStammKlick : public QObject
{
public:
    // The filter reacts to one event type only and then runs the action instead of the widget's
    // own handling. It keeps no pointer to the widget it watches; its parent decides how long the
    // action stays available.
    TStammKlick(QObject* parent, std::function<void()> action, QEvent::Type type)
        : QObject(parent), m_action(std::move(action)), m_type(type)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type) {
            // Returning true ends the handling here, so the event neither reaches the label nor
            // travels on to the panel behind it, which may carry a filter with the same action.
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
    QEvent::Type m_type;
};

// The new filter belongs to owner and not to w. Qt drops a filter by itself when either side is
// destroyed. Double click is the default; the colour square passes the mouse release instead, so
// that a single click is enough there.
void stammKlick(QWidget* w, QObject* owner, std::function<void()> action, QEvent::Type type = QEvent::MouseButtonDblClick)
{
    w->installEventFilter(new TStammKlick(owner, std::move(action), type));
}

// A press with the shift state, passed on (the text keeps its own handling).
class TStammDruck : public QObject
{
public:
    // Unlike TStammKlick this filter lets the press go on. Both can therefore sit on the same
    // label: the phone and e-mail lines use this one for the press with its modifier keys and the
    // other one for the double click.
    TStammDruck(QObject* parent, std::function<void(Qt::KeyboardModifiers)> action)
        : QObject(parent), m_action(std::move(action))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) m_action(static_cast<QMouseEvent*>(event)->modifiers());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Qt::KeyboardModifiers)> m_action;
};

// The open-amount drag between two invoices of the list.
const QString kStammOffenMime = QStringLiteral("application/x-ruvexa-offener-betrag");

class TStammOffenZiehen : public QObject
{
public:
    // Watches the viewport of the invoice grid and carries the drag from press to drop. The source
    // invoice is remembered in the page by OffenZiehen; the row number in the mime data isn't read
    // back, and the drop side looks at the format alone to recognise a drag of its own kind.
    TStammOffenZiehen(TObjektLeistungStammSeite* seite, TZPDBGrid* grid) : QObject(seite), m_seite(seite), m_grid(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The point (-1, -1) means that no drag may start. A press of another button sets it
            // too, so that a left press from before can't be taken for the start.
            m_start = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Moves count only while the left button is held, after a press seen here, and once
            // the pointer has gone far enough. The distance is the sum of both directions: with a
            // start distance of 10, 6 across and 4 down begin the drag, 5 and 4 do not.
            if (!(e->buttons() & Qt::LeftButton) || m_start.x() < 0 ||
                (e->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
                break;
            // The cell under the press decides, not the one under the pointer now, which may
            // already be in another row. Clearing the start point right away lets one press begin
            // one drag at most.
            const QModelIndex index = m_grid->indexAt(m_start);
            m_start = QPoint(-1, -1);
            if (!offen(index)) break;
            // Must come before exec(), which blocks in an event loop of its own until the drop is
            // over. OffenAblegen already runs inside that call and needs the remembered invoice.
            m_seite->OffenZiehen(index.row());
            auto* drag = new QDrag(m_grid);
            // The drag object takes over the mime data, and Qt deletes the drag object itself when
            // the drag has ended, so neither is deleted here.
            auto* mime = new QMimeData;
            mime->setData(kStammOffenMime, QByteArray::number(index.row()));
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast holds for both event types, since QDragEnterEvent derives from
            // QDragMoveEvent.
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Drags of another format are left to the grid's own handling.
            if (!e->mimeData()->hasFormat(kStammOffenMime)) break;
            if (offen(m_grid->indexAt(e->position().toPoint())))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!e->mimeData()->hasFormat(kStammOffenMime)) break;
            const QModelIndex index = m_grid->indexAt(e->position().toPoint());
            // The column is checked first, so OffenAblegen isn't called for a drop on another
            // column. When it returns false the drop is ignored, which also tells the drag that
            // nothing was taken.
            if (offen(index) && m_seite->OffenAblegen(index.row()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Tells the open-amount column by its field, because the grid leaves out columns whose field
    // the list lacks and column numbers can shift. A point outside the cells gives an invalid
    // index and therefore false.
    bool offen(const QModelIndex& index) const
    {
        const data::Field* f = index.isValid() ? m_grid->ColumnField(index.column()) : nullptr;
        return f && f->FieldName().compare(QLatin1String("RK_OFFEN"), Qt::CaseInsensitive) == 0;
    }
    TObjektLeistungStammSeite* m_seite;
    TZPDBGrid* m_grid;
    QPoint m_start{-1, -1};
};

// The recipient block reads the customer the property now points at.
void reopenRecipient(TZPDataSource* source)
{
    source->SetActive(false);
    source->SetActive(true);
}

} // namespace

// ------------------------------------------------------------------------------------------ conversions

const QStringList& TObjektLeistungStammSeite::ModusTexte()
{
    // Each entry must stand at the index of its number in kStammModusWerte, and the conversions
    // compare the whole text. Rewording an entry changes what is shown, not what is stored.
    static const QStringList t = {QStringLiteral("1 - Monatlich"),   QStringLiteral("2 - Alle 2 Monate"),
                                  QStringLiteral("3 - Vierteljährlich"), QStringLiteral("4 - Alle 4 Monate"),
                                  QStringLiteral("6 - Halbjährlich"), QStringLiteral("8 - Alle 8 Monate"),
                                  QStringLiteral("12 - Jährlich")};
    return t;
}

const QStringList& TObjektLeistungStammSeite::ZahlungsartTexte()
{
    // The position is the stored value: 0 for Erlagschein, 1 for Bankeinzug, 2 for Bar.
    // PASepaDblClick writes 0 and 1 directly, so entries may be appended but not moved, and an
    // appended one needs the bound in ZahlungsartText raised.
    static const QStringList t = {QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")};
    return t;
}

const QStringList& TObjektLeistungStammSeite::FormularTexte()
{
    // The position is the stored value here as well, from 0 for Erlagschein to 8 for
    // Parteienabrechnung. FormularText checks against that 8, so a tenth entry would stay blank
    // until the bound is raised.
    static const QStringList t = {QStringLiteral("Erlagschein"),   QStringLiteral("Sammelrech"),
                                  QStringLiteral("Spezial"),       QStringLiteral("Vorschreibung"),
                                  QStringLiteral("Lastschriften"), QStringLiteral("Einmalrechnung"),
                                  QStringLiteral("Emailrechnung"), QStringLiteral("eRechnung"),
                                  QStringLiteral("Parteienabrechnung")};
    return t;
}

// Compares as text with the known numbers: a stored 6 matches at index 4 and gives "6 -
// Halbjährlich", a stored 5 matches none and gives the marker for unknown modes. Null and blank
// values stay empty and aren't reported as unknown.
QString TObjektLeistungStammSeite::ModusText(const QVariant& Wert)
{
    const QString text = stammWertText(Wert);
    if (text.isEmpty()) return {};
    for (int i = 0; i < 7; ++i)
        if (text == QString::number(kStammModusWerte[i])) return ModusTexte().at(i);
    return kStammUnbekannt;
}

// The way back from ModusText. "12 - Jährlich" is found at index 6 and gives 12; a text outside
// the list falls back to 1, the monthly mode. An empty choice shouldn't end there, so the hook of
// DBModus turns it into null before calling this.
QVariant TObjektLeistungStammSeite::ModusWert(const QString& Text)
{
    const qsizetype i = ModusTexte().indexOf(Text.trimmed());
    return i < 0 ? 1 : kStammModusWerte[i];
}

// A stored 1 becomes "Bankeinzug". A value outside 0 to 2, or one that is no number, is shown as
// it stands, and ZahlungsartWert hands such a text back unchanged, so foreign entries survive
// being shown and stored again.
QString TObjektLeistungStammSeite::ZahlungsartText(const QVariant& Wert)
{
    const QString text = stammWertText(Wert);
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n <= 2 ? ZahlungsartTexte().at(n) : text;
}

// A known name gives its index, "Bar" for instance 2; any other text is returned as text,
// untrimmed, to match what ZahlungsartText lets through.
QVariant TObjektLeistungStammSeite::ZahlungsartWert(const QString& Text)
{
    const qsizetype i = ZahlungsartTexte().indexOf(Text.trimmed());
    return i < 0 ? QVariant(Text) : QVariant(int(i));
}

// Stricter than the payment type: a number outside 0 to 8 and a text that is no number both show
// as empty. 7 gives "eRechnung".
QString TObjektLeistungStammSeite::FormularText(const QVariant& Wert)
{
    const QString text = stammWertText(Wert);
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n <= 8 ? FormularTexte().at(n) : QString();
}

// A text that isn't in the list gives null and not a default form, so clearing the box clears the
// field.
QVariant TObjektLeistungStammSeite::FormularWert(const QString& Text)
{
    const qsizetype i = FormularTexte().indexOf(Text.trimmed());
    return i < 0 ? QVariant() : QVariant(int(i));
}

// Marks in a few characters how owner (E) and recipient (R) differ from the occupant. With
// occupant 7 and owner 5, recipient 5 gives "E=R", recipient 9 gives "E R" and recipient 7 just
// "E". If the owner is the occupant and the recipient is 9, the result is " R" with its leading
// blank. Unset or empty numbers add no mark.
QString TObjektLeistungStammSeite::AdressenText(const QVariant& Besitzer, const QVariant& Bewohner, const QVariant& Empfaenger)
{
    auto gesetzt = [](const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); };
    QString text;
    if (gesetzt(Besitzer) && Besitzer.toString() != Bewohner.toString()) text = QStringLiteral("E");
    if (gesetzt(Empfaenger) && Empfaenger.toString() != Bewohner.toString()) {
        if (Empfaenger.toString() == Besitzer.toString() && !text.isEmpty())
            text += QStringLiteral("=R");
        else
            text += QStringLiteral(" R");
    }
    return text;
}

// Gives the font colour of one cell of the invoice list. An invalid QColor means that the grid's
// own colour stays, which is what the caller tests for. The field name is compared in upper case,
// since the columns are defined in mixed case.
QColor TObjektLeistungStammSeite::RechnungFarbe(const QString& Feld, const data::DataSet& Zeile)
{
    const QString f = Feld.toUpper();
    // Amounts may be currency fields, whose values are no plain numbers.
    auto betrag = [&](const char* name) {
        // A missing or null field counts as 0 and so stays below the limit of 100.
        const data::Field* f = Zeile.FindField(QString::fromLatin1(name));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    const QColor rot(Qt::red);
    // The open amount turns red from 100 on: 99.99 stays normal, 100.00 is red. The balance needs
    // both amounts at the limit, so a SALDO of 250 with only 40 open keeps its normal colour.
    if (f == QLatin1String("RK_OFFEN")) return betrag("RK_OFFEN") >= 100.0 ? rot : QColor();
    if (f == QLatin1String("SALDO")) return betrag("SALDO") >= 100.0 && betrag("RK_OFFEN") >= 100.0 ? rot : QColor();
    if (f == QLatin1String("STRMAHNUNG")) return NamedText(Zeile, "RECHNUNGART").trimmed() == QLatin1String("I") ? rot : QColor();
    if (f == QLatin1String("RENR")) return NamedText(Zeile, "UEBERNOMMEN").trimmed() == QLatin1String("N") ? rot : QColor();
    return {};
}

// One step within 0 to 12: 11 goes up to 12 and 12 stays, 1 goes down to 0 and 0 stays. The
// unchanged value tells UDHKClick that there is nothing to write.
int TObjektLeistungStammSeite::HKSchritt(int HK, bool Auf)
{
    if (Auf) return HK <= 11 ? HK + 1 : HK;
    return HK > 0 ? HK - 1 : HK;
}

// ------------------------------------------------------------------------------------------ construction

TObjektLeistungStammSeite::TObjektLeistungStammSeite(TFOObjektLeistung* Window) : QObject(Window), m_window(Window)
{
    // The window must already have its pages and data sources here. The builders look up parts of
    // it by name and skip the tool bars and actions they don't find, so what the window makes
    // later won't be wired.
    buildStamm(Window->TSStamm());
    buildInfo(Window->TSInfo());
    buildRechnung(Window->TSRechnung());
    buildInfoBox();
}

// Searches the whole window and not just this page, so it also finds controls made by others, and
// returns nullptr for an unknown name. The object names given in the builders are therefore part
// of the behaviour: renaming one cuts off the code that looks it up.
QWidget* TObjektLeistungStammSeite::Control(const QString& Name) const
{
    return m_window->findChild<QWidget*>(Name);
}

// Asked for on each use and not kept, as there may be no module yet; callers test for nullptr.
TDMObjektLeistung* TObjektLeistungStammSeite::module() const
{
    return m_window->GetLeistungModule();
}

void TObjektLeistungStammSeite::buildStamm(QWidget* Page)
{
    // The recipient group binds to the customer row, the billing and sweep groups bind to the
    // property row. The two can belong to different numbers when another customer receives the
    // invoices.
    TZPDataSource* kunde = m_window->Source(TFOObjektLeistung::bitKunde);
    TZPDataSource* objekt = m_window->Source(TFOObjektLeistung::bitObjekt);
    // The three groups stand side by side below the owner block's column, each as high as its rows.
    auto* seite = new QWidget(Page);
    seite->setObjectName(QStringLiteral("PAStamm"));
    auto* spalten = new QHBoxLayout(seite);
    spalten->setContentsMargins(0, 0, 0, 0);
    // The layout may already hold entries of the window, among them spacers that would push the
    // new groups down. They are removed from the back, because taking an item out shifts the
    // indices of those behind it.
    QVBoxLayout* page = stammLayout(Page);
    page->setContentsMargins(6, 6, 6, 6);
    // The groups stand at the top of the page; spare height stays below them.
    for (int i = page->count() - 1; i >= 0; --i)
        if (page->itemAt(i)->spacerItem()) delete page->takeAt(i);
    page->addWidget(seite);
    page->addStretch(1);
    // In this window the invoice recipient takes the place of the owner block of the person windows:
    // the property's own person shows in the information box, whose double click edits it, and the
    // person's remark button moves there (buildInfoBox).
    if (QGroupBox* eigentuemer = m_window->GPPerson()) eigentuemer->hide();

    // The invoice recipient: the address with its buttons, then the customer's settings in two pairs a row.
    GPEmpfaenger = new QGroupBox(QStringLiteral("Rechnungsempfänger "), seite);
    // The new group carries this object name, so a search by name can find it, whereas
    // m_window->GPPerson() gives the owner block hidden above.
    GPEmpfaenger->setObjectName(QStringLiteral("GPPerson"));
    QGroupBox* person = GPEmpfaenger;
    TStammRaster p(person);
    auto* adresse = new QGridLayout;
    adresse->setHorizontalSpacing(12);
    adresse->setVerticalSpacing(0);
    // Places one address line and makes its double click open the recipient's person. Names fill
    // rows 0 to 2 of column 0, address, town line and e-mail the same rows of column 1. Postcode
    // and town share one cell through the layout ort, so the town follows directly on a short
    // postcode.
    auto text = [&](const char* name, const char* field, int row, int col) {
        auto* t = objektfenster::Gebunden<TZPDBText>(person, name, kunde, field);
        stammKlick(t, this, [this] { BtnChangePersonClick(); });
        adresse->addWidget(t, row, col);
        return t;
    };
    text("DBLName1", "TITELNAME", 0, 0);
    text("DBLName2", "NAME2", 1, 0);
    text("DBLName3", "NAME3", 2, 0);
    text("DBLAdresse", "ADRESSE", 0, 1);
    auto* ort = new QHBoxLayout;
    ort->setSpacing(6);
    adresse->addLayout(ort, 1, 1);
    text("DBLEmail", "EMAIL", 2, 1);
    auto* telefon = new QHBoxLayout;
    telefon->setSpacing(12);
    adresse->addLayout(telefon, 3, 0, 1, 2);
    for (const auto& [name, field, zeile] :
         std::initializer_list<std::tuple<const char*, const char*, QHBoxLayout*>>{
             {"DBLPlz", "PLZ", ort},
             {"DBLOrtsname", "ORT", ort},
             {"DBLTel1", "TEL1", telefon},
             {"DBLTel2", "TEL2", telefon},
             {"DBLTel3", "TEL3", telefon}}) {
        auto* t = objektfenster::Gebunden<TZPDBText>(person, name, kunde, field);
        stammKlick(t, this, [this] { BtnChangePersonClick(); });
        zeile->addWidget(t);
    }
    ort->addStretch(1);
    telefon->addStretch(1);
    // The customer number, red while another customer than the property's own receives the invoices.
    auto* nummer = objektfenster::Gebunden<TZPDBText>(person, "DBLKunde", kunde, "NUMMER");
    adresse->addWidget(nummer, 0, 2, Qt::AlignRight);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    auto* aendern = ThemeGlyphButton("BtnChangePerson", "Rechnungsadresse ändern", "document-edit", person);
    connect(aendern, &QAbstractButton::clicked, this, [this] { BtnChangePersonClick(); });
    auto* locate =
        ThemeGlyphButton("DBLocate", "Anderen Kunden zur Abrechnung auswählen", "edit-find", person);
    connect(locate, &QAbstractButton::clicked, this, [this] { DBLocateClick(); });
    knoepfe->addStretch(1);
    knoepfe->addWidget(aendern);
    knoepfe->addWidget(locate);
    // The customer number sits in row 0 of this column, so the two buttons take the two rows below
    // it.
    adresse->addLayout(knoepfe, 1, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    adresse->setColumnStretch(0, 1);
    adresse->setColumnStretch(1, 1);
    // The address grid is nested as row 0 over the four columns. Row 1 stays empty and merely
    // keeps a gap of 4 pixels, which is why the settings start at row 2.
    p.grid()->addLayout(adresse, 0, 0, 1, 4);
    p.grid()->setRowMinimumHeight(1, 4);

    // Made without a name, because add() gives it. The box is kept in a member since its items and
    // conversion hooks are set further down, together with those of the other combos.
    DBZahlungsart = p.add(2, 0, "DBZahlungsart", "Zahlungsart",
                          objektfenster::Gebunden<TZPDBComboBox>(person, nullptr, kunde, "ZAHLUNGSART"));
    p.add(2, 2, "DBBank", "Bank",
          stammLookup(person, kunde, "BANK", m_window->Source(TFOObjektLeistung::bitBankkonto), "ID",
                      "StrBankkonto"));
    auto* mahn = p.add(3, 0, "DBMahntyp", "Mahnen",
                       objektfenster::Gebunden<TZPDBComboBox>(person, nullptr, kunde, "MAHNTYP"));
    mahn->SetItems({QStringLiteral("Mahnen"), QStringLiteral("Ohne Spesen mahnen"), QStringLiteral("Diesmal nicht"),
                    QStringLiteral("Keine Mahnung")});
    // The position of the entry is the stored value, so "Mahnen" is 0 and "Keine Mahnung" is 3.
    // The order of the items is thus tied to the data already stored.
    mahn->SetIndexAsValue(true);
    DBFormular = p.add(3, 2, "DBFormular", "Formular",
                       objektfenster::Gebunden<TZPDBComboBox>(person, nullptr, kunde, "FORMULARART"));
    p.add(4, 0, "DBSkonto", "Skonto", objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "SKONTO"));
    p.add(4, 2, "DBSpesen", "Mahnspesen",
          objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "MAHNSPESEN"));
    p.add(5, 0, "ZPDBEdit2", "Rabatt", objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "RABATT"))
        ->setToolTip(QStringLiteral(
            "Individueller Kundenrabatt (Rabatte sind negativ, Zuschläge positiv einzugeben)"));
    p.add(5, 2, "DBUIDNr", "UID-Nr.", objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "UIDNR"));
    DBVerrechnungsart =
        p.add(6, 0, "DBVerrechnungsart", "Verrechnungsart",
              objektfenster::Gebunden<TZPDBComboBox>(person, nullptr, kunde, "VERRECHNUNGSART"));
    p.add(6, 2, "DBKundensuchcode", "Suchcode",
          objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "SUCHCODE"))
        ->setToolTip(QStringLiteral("Kundensuchcode (für alle Objekte des Kunden gleich!)"));
    // The order reference's caption is relabelled by region.
    auto* lbAufRef = new QLabel(QStringLiteral("Auftragsreferenz"), person);
    lbAufRef->setObjectName(QStringLiteral("LbAufRef"));
    p.grid()->addWidget(lbAufRef, 7, 0);
    // No caption is passed, because the named label above already fills column 0; the edit lands
    // in column 1 beside it.
    p.add(7, 0, "DBKRef", nullptr,
          objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "AUFTRAGSREFERENZ"));
    // The balance brought forward: its caption spans the row up to its edit.
    auto* lblAkonto = new QLabel(QStringLiteral("Guthaben: positiv / Restschuld: negativ"), person);
    lblAkonto->setObjectName(QStringLiteral("LblAkonto"));
    p.grid()->addWidget(lblAkonto, 8, 0, 1, 3);
    // Column 2 plus one puts the edit in column 3, the first one left free by the label that spans
    // columns 0 to 2.
    p.add(8, 2, "DBAkonto", nullptr, objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "AKONTO"));
    auto* iban =
        p.add(9, 0, "DBIban", "IBAN", objektfenster::Gebunden<TZPDBText>(person, nullptr, kunde, "IBAN"));
    // Changes the shown text alone. Blanks are removed first, so that a number stored with or
    // without them looks the same, then groups of four are formed: "AT12345678" becomes "AT12 3456
    // 78". The last group may be shorter.
    iban->OnGetText = [](QObject*, QString& text) {
        QString g;
        const QString roh = QString(text).remove(u' ');
        for (int i = 0; i < roh.size(); i += 4) g += (i ? QStringLiteral(" ") : QString()) + roh.mid(i, 4);
        text = g;
    };
    auto* bic =
        p.add(9, 2, "DBBic", "BIC", objektfenster::Gebunden<TZPDBText>(person, nullptr, kunde, "BIC"));
    // IBAN and BIC are display texts on this page and can't be typed into. They change through the
    // mandate dialog that the double click opens.
    for (QWidget* sepa : {static_cast<QWidget*>(iban), static_cast<QWidget*>(bic)})
        stammKlick(sepa, this, [this] { PASepaDblClick(); });
    p.add(10, 0, "DBRechtext", "Rechnungstext",
          objektfenster::Gebunden<TZPDBEdit>(person, nullptr, kunde, "RECHTEXT"), 3);
    auto* detail = stammJN(person, kunde, "DETAILLIERT", "Detailliert");
    detail->setObjectName(QStringLiteral("DBDetail"));
    auto* drucken = stammJN(person, kunde, "DRUCKRECHNUNG", "Rechn. drucken");
    drucken->setObjectName(QStringLiteral("DBRechnungDrucken"));
    auto* eRechnung = stammJN(person, kunde, "ERECHNUNG", "eRechnung");
    eRechnung->setObjectName(QStringLiteral("DBERechnung"));
    p.zeile(11, {detail, drucken, eRechnung});
    // Columns 1 and 3 hold the controls, so extra width goes to them and the captions keep their
    // size.
    p.grid()->setColumnStretch(1, 1);
    p.grid()->setColumnStretch(3, 1);
    spalten->addWidget(person, 3);

    // Billing settings of the year: one caption and control a row.
    GBVerrechnung = new QGroupBox(QStringLiteral("Angaben zur Verrechnung "), seite);
    GBVerrechnung->setObjectName(QStringLiteral("GBVerrechnung"));
    QGroupBox* verr = GBVerrechnung;
    TStammRaster v(verr);
    // Most controls of this group span two columns, because the flat amount in row 4 needs a third
    // column for its mode label beside the edit.
    DBModus = v.add(0, 0, "DBModus", "Modus",
                    objektfenster::Gebunden<TZPDBComboBox>(verr, nullptr, objekt, "MODUS"), 2);
    v.add(1, 0, "DBFirma", "Firma",
          stammLookup(verr, objekt, "FIRMA", m_window->Source(TFOObjektLeistung::bitFirma), "BEZEICHNUNG",
                      "BEZEICHNUNG"),
          2);
    v.add(2, 0, "DBPreisklasse", "Preisklasse",
          stammLookup(verr, objekt, "PREISKLASSE", m_window->Source(TFOObjektLeistung::bitPreisklasse), "ID",
                      "NAME"),
          2);
    // The mode of the tariff prices (option 77) describes the price class's tariffs, so it has a row
    // of its own under the price class; beside an amount it would read as that amount's mode.
    auto* lblTarifpreise = new QLabel(QStringLiteral("Tarifpreise"), verr);
    lblTarifpreise->setObjectName(QStringLiteral("LblTarifpreise"));
    v.grid()->addWidget(lblTarifpreise, 3, 0);
    auto* tarifBrutto = new QLabel(QStringLiteral("Netto"), verr);
    tarifBrutto->setObjectName(QStringLiteral("LblTarifBrutto"));
    v.grid()->addWidget(tarifBrutto, 3, 1);
    auto* lblPauschale = new QLabel(QStringLiteral("Bruttopauschale"), verr);
    lblPauschale->setObjectName(QStringLiteral("LblObjPauschale"));
    v.grid()->addWidget(lblPauschale, 4, 0);
    v.add(4, 0, "DBObjPauschale", nullptr,
          objektfenster::Gebunden<TZPDBEdit>(verr, nullptr, objekt, "PAUSCHALBETRAG"))
        ->setToolTip(QStringLiteral("JAHRESBETRAG !!!"));
    // The flat amount's own mode (option 97) beside it.
    auto* bruttoPausch = new QLabel(QStringLiteral("Netto"), verr);
    bruttoPausch->setObjectName(QStringLiteral("LblBruttoPausch"));
    v.grid()->addWidget(bruttoPausch, 4, 2);
    auto* lblObjGeb = new QLabel(QStringLiteral("Objektgeb."), verr);
    lblObjGeb->setObjectName(QStringLiteral("LblObjGeb"));
    v.grid()->addWidget(lblObjGeb, 5, 0);
    v.add(5, 0, "DBObjgeb", nullptr, objektfenster::Gebunden<TZPDBEdit>(verr, nullptr, objekt, "OBJGEB"));
    v.add(6, 0, "DBSuchCode", "Suchcode",
          objektfenster::Gebunden<TZPDBEdit>(verr, nullptr, objekt, "SUCHCODE"), 2);
    v.add(7, 0, "DBSammelNr", "SammelNr",
          objektfenster::Gebunden<TZPDBEdit>(verr, nullptr, objekt, "SAMMELNR"), 2);
    v.add(8, 0, "DBObjektbezeichnung", "Bezeichnung",
          objektfenster::Gebunden<TZPDBEdit>(verr, nullptr, objekt, "INTERNEBEZEICHNUNG"), 2);
    auto jn = [&](const char* name, const char* field, const char* caption) {
        auto* c = stammJN(verr, objekt, field, caption);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    QWidget* aliquot = jn("DBAliquot", "ALIQUOT", "Aliquot");
    QWidget* abrechnen = jn("DBAbrechnen", "ABRECHNEN", "Abrechnen");
    QWidget* abschluss = jn("DBJahresabschluss", "JAHRESABSCHLUSS", "mit Jahresabschluß");
    QWidget* quittierung = jn("DBQuittierung", "QUITTIERUNG", "Kehrbestätigung zur Verr.erforderl.");
    QWidget* termine = jn("DBDruckTermine", "DRUCKTERMINE", "Termine");
    QWidget* kehrtermine = jn("DBDruckKehrtermine", "DRUCKKEHRTERMINE", "Kehrungen");
    QWidget* perAdresse = jn("DBPerAdresse", "PERADRESSE", "p.A.");
    v.zeile(9, {aliquot, abrechnen, perAdresse});
    v.zeile(10, {abschluss});
    v.zeile(11, {quittierung});
    v.zeile(12, {termine, kehrtermine});
    GBBestellung = new QGroupBox(QStringLiteral("Bestellung"), verr);
    GBBestellung->setObjectName(QStringLiteral("GBBestellung"));
    TStammRaster b(GBBestellung);
    // The captions are relabelled by region.
    auto* lbBest1 = new QLabel(QStringLiteral("Best-Nr:"), GBBestellung);
    lbBest1->setObjectName(QStringLiteral("LbBest1"));
    b.grid()->addWidget(lbBest1, 0, 0);
    b.add(0, 0, "DBBest1", nullptr,
          objektfenster::Gebunden<TZPDBEdit>(GBBestellung, nullptr, objekt, "BESTELLUNG1"));
    b.add(0, 2, "DBBestDatum", "Datum",
          objektfenster::Gebunden<TZPDBEdit>(GBBestellung, nullptr, objekt, "BESTELLDATUM"))
        ->setToolTip(QStringLiteral("Datum der Bestellung"));
    b.add(1, 0, "DBBest2", nullptr,
          objektfenster::Gebunden<TZPDBEdit>(GBBestellung, nullptr, objekt, "BESTELLUNG2"), 3);
    // Starts without text. ApplyRegion writes "Zeile:" into it for region 0 and leaves it blank
    // for the others.
    auto* lbBest3 = new QLabel(GBBestellung);
    lbBest3->setObjectName(QStringLiteral("LbBest3"));
    b.grid()->addWidget(lbBest3, 2, 0);
    b.add(2, 0, "DBBest3", nullptr,
          objektfenster::Gebunden<TZPDBEdit>(GBBestellung, nullptr, objekt, "BESTELLUNG3"), 3);
    b.grid()->setColumnStretch(1, 1);
    b.grid()->setColumnStretch(3, 1);
    v.grid()->addWidget(GBBestellung, 13, 0, 1, -1);
    // Hidden from the start; DBCheckERechnungFieldChanged shows the order data once the customer
    // has eInvoice set to "J".
    GBBestellung->hide();
    v.grid()->setColumnStretch(1, 1);
    spalten->addWidget(verr, 2);

    // Sweep settings: two pairs a row.
    GBKehrung = new QGroupBox(QStringLiteral("Angaben zur Kehrung "), seite);
    GBKehrung->setObjectName(QStringLiteral("GBKehrung"));
    QGroupBox* kehr = GBKehrung;
    TStammRaster k(kehr);
    k.add(0, 0, "DBMitarbeiter", "Mitarbeiter",
          stammLookup(kehr, objekt, "MITARBEITER", m_window->Source(TFOObjektLeistung::bitMitarbeiter),
                      "BEZEICHNUNG", "BEZEICHNUNG"));
    k.add(0, 2, "DBWeg", "Wegzeit", objektfenster::Gebunden<TZPDBEdit>(kehr, nullptr, objekt, "WEGZEIT"));
    auto* route = k.add(1, 0, "DBRoute", "Route",
                        stammLookup(kehr, objekt, "ROUTE", m_window->Source(TFOObjektLeistung::bitRoute),
                                    "ID", "KURZBEZEICHNUNG"));
    RoutenAuswahl(route, m_window->Source(TFOObjektLeistung::bitRoute));
    // A changed route offers the rewriting of the appointments.
    route->OnCloseUp = [this](QObject*) {
        // The button belongs to the window and may be missing, hence the test. It is looked up
        // when the list closes and not while building, so it may also be made later.
        if (QWidget* b = Control(QStringLiteral("SBTerminAktualisieren"))) b->show();
    };
    k.add(1, 2, "EDKehrbuch", "Kehrbuch",
          objektfenster::Gebunden<TZPDBEdit>(kehr, nullptr, objekt, "KEHRBUCH"))
        ->setToolTip(QStringLiteral("Kehrbuch + Fortlaufende Nummer im Kehrbuch  (zB: 014-002)"));
    k.add(2, 0, "DBObjektTyp", "Objekttyp",
          objektfenster::Gebunden<TZPDBEdit>(kehr, nullptr, objekt, "OBJEKTTYP"));
    // HK with its spin buttons in one cell.
    auto* hk = new QHBoxLayout;
    hk->setSpacing(0);
    auto* hkEdit = objektfenster::Gebunden<TZPDBEdit>(kehr, "DBHK", objekt, "HK");
    hk->addWidget(hkEdit, 1);
    auto* hkAuf = ThemeGlyphButton("UDHKAuf", "HK erhöhen", "go-up", kehr);
    auto* hkAb = ThemeGlyphButton("UDHKAb", "HK verringern", "go-down", kehr);
    for (TZPBitBtn* b : {hkAuf, hkAb}) {
        // The edit's own height is used both ways, which gives square buttons level with it.
        b->setFixedSize(hkEdit->sizeHint().height(), hkEdit->sizeHint().height());
        hk->addWidget(b);
    }
    k.grid()->addWidget(new QLabel(QStringLiteral("HK"), kehr), 2, 2);
    k.grid()->addLayout(hk, 2, 3);
    connect(hkAuf, &QAbstractButton::clicked, this, [this] { UDHKClick(true); });
    connect(hkAb, &QAbstractButton::clicked, this, [this] { UDHKClick(false); });
    int spalte = 0;
    // The first pass uses columns 0 and 1, the second, after spalte has grown by 2, columns 2 and
    // 3 of the same row.
    for (const auto& [name, field] :
         std::initializer_list<std::pair<const char*, const char*>>{{"EDZeitVon", "VONZEIT"}, {"EDZeitBis", "BISZEIT"}}) {
        auto* zeit = k.add(3, spalte, name, field == QLatin1String("VONZEIT") ? "Von" : "Bis",
                           objektfenster::Gebunden<TZPDBComboBox>(kehr, nullptr, objekt, field));
        spalte += 2;
        zeit->SetItems(stammZeiten());
        // Stored as hours × 100 + minutes.
        zeit->OnGetValue = [](QObject*, QVariant& v) {
            if (v.isNull() || !v.isValid()) return;
            const int n = v.toInt();
            v = QStringLiteral("%1:%2").arg(n / 100, 2, 10, QLatin1Char('0')).arg(n % 100, 2, 10, QLatin1Char('0'));
        };
        // The way back: "09:30" is split at the colon and gives 9 * 100 + 30 = 930. Without a
        // colon the minutes count as 0, so a typed "9" is stored as 900. An emptied box stores
        // null.
        zeit->OnSetValue = [](QObject*, QVariant& v) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) {
                v = QVariant();
                return;
            }
            const QStringList hm = t.split(u':');
            v = hm.value(0).toInt() * 100 + hm.value(1).toInt();
        };
    }
    k.add(4, 0, "DBKehrbuchtext", "Freitext",
          objektfenster::Gebunden<TZPDBEdit>(kehr, nullptr, objekt, "FREITEXT"), 3);
    // The same field name means two things here: the property's GEMEINDENR stores the NR of the
    // list row, while the list's own GEMEINDENR is the text shown.
    k.add(5, 0, "DBGemeinde", "Gemeinde",
          stammLookup(kehr, objekt, "GEMEINDENR", m_window->SRGemeinde(), "NR", "GEMEINDENR"), 3);
    auto* kehrkarte = stammJN(kehr, objekt, "KEHRKARTE", "Kehrkarte");
    kehrkarte->setObjectName(QStringLiteral("DBKehrkarte"));
    auto* kehrkunde = stammJN(kehr, objekt, "KEHRKUNDE", "Kehrkunde");
    kehrkunde->setObjectName(QStringLiteral("DBKehrkunde"));
    k.zeile(6, {kehrkarte, kehrkunde});
    k.grid()->setColumnStretch(1, 1);
    k.grid()->setColumnStretch(3, 1);
    spalten->addWidget(kehr, 3);

    // The conversions of the four combos.
    DBModus->SetItems(ModusTexte());
    DBModus->OnGetValue = [](QObject*, QVariant& v) { v = ModusText(v); };
    // An emptied box is caught here and stored as null, since ModusWert would turn it into 1.
    DBModus->OnSetValue = [](QObject*, QVariant& v) {
        const QString t = v.toString();
        v = t.trimmed().isEmpty() ? QVariant() : ModusWert(t);
    };
    DBZahlungsart->SetItems(ZahlungsartTexte());
    DBZahlungsart->OnGetValue = [](QObject*, QVariant& v) { v = ZahlungsartText(v); };
    DBZahlungsart->OnSetValue = [](QObject*, QVariant& v) { v = ZahlungsartWert(v.toString()); };
    DBFormular->SetItems(FormularTexte());
    DBFormular->OnGetValue = [](QObject*, QVariant& v) { v = FormularText(v); };
    DBFormular->OnSetValue = [](QObject*, QVariant& v) { v = FormularWert(v.toString()); };
    // The names come from the default data. Without that module the stored number itself is shown,
    // and null isn't passed to the lookup. Storing works the same way: without the module the
    // value stays as it was entered.
    DBVerrechnungsart->OnGetValue = [](QObject*, QVariant& v) {
        if (TDMLoadDefault* d = TDMLoadDefault::Global(); d && !v.isNull()) v = d->GetVerrechnungsartName(v);
    };
    DBVerrechnungsart->OnSetValue = [](QObject*, QVariant& v) {
        if (TDMLoadDefault* d = TDMLoadDefault::Global()) v = d->GetVerrechnungsartID(v.toString());
    };

    // An invisible watcher of the field, owned by this page. It reports a change of the customer
    // row as well as of the value, so the order group follows the customer and not just clicks on
    // the check box. GBBestellung has to exist before the hook is set, as the handler uses it
    // without a test.
    auto* erechnung = new TDBField(this);
    erechnung->setObjectName(QStringLiteral("DBCheckERechnung"));
    erechnung->SetDataSource(kunde);
    erechnung->SetDataField(QStringLiteral("ERECHNUNG"));
    erechnung->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { DBCheckERechnungFieldChanged(); };

    // The object tool bar.
    if (auto* symbols = Control(QStringLiteral("PAObjektSymbols"))) {
        auto add = [&](const char* name, const char* hint, const char* icon) {
            TZPBitBtn* btn = ThemeGlyphButton(name, hint, icon, symbols);
            symbols->layout()->addWidget(btn);
            return btn;
        };
        connect(add("BtnObjektDeaktivieren", "Objekt wird deaktiviert", "edit-delete"), &QAbstractButton::clicked, this,
                [this] { BtnObjektDeaktivierenClick(); });
        connect(add("BtnMail", "Mail an Objekt senden", "mail-send"), &QAbstractButton::clicked, this, [this] { BtnMailClick(); });
        connect(add("BtnAlsPartei", "Objekt als Partei in einem anderen Objekt abspeichern", "user-group-new"),
                &QAbstractButton::clicked, this, [this] { m_window->BtnAlsParteiClick(); });
    }
    // The map has its own message; this button gives the invoice back to the property address.
    if (auto* adresse = m_window->findChild<QAbstractButton*>(QStringLiteral("SBObjektadresse"))) {
        // Removes just the window's connections to this click. Without that the window's handler
        // would run in addition to the one connected below.
        disconnect(adresse, &QAbstractButton::clicked, m_window, nullptr);
        adresse->setToolTip(QStringLiteral("Rechnung geht an die Objektadresse (rote Adressanzeige wird zurückgesetzt)"));
        connect(adresse, &QAbstractButton::clicked, this, [this] { SBObjektadresseClick(); });
    }
}

// Binds the agreement, the info text and the short entries to the property row. The two texts
// stand above each other in column 1, and the short entries form a grid of their own in column 2
// over both rows.
void TObjektLeistungStammSeite::buildInfo(QWidget* Page)
{
    TZPDataSource* objekt = m_window->Source(TFOObjektLeistung::bitObjekt);
    auto* box = new QGroupBox(QStringLiteral("(Termin-) Vereinbarung mit dem Kunden"), Page);
    box->setObjectName(QStringLiteral("GBInfo"));
    // The two texts take the room; the short entries stand in a column beside them.
    TStammRaster r(box);
    r.add(0, 0, "DBVereinbarung", nullptr,
          objektfenster::Gebunden<TZPDBMemo>(box, nullptr, objekt, "VEREINBARUNG"));
    auto* infoText = new TFRRichEdit(box);
    // The inner editor is bound and not the frame around it. NotizenZurInfo appends to the same
    // field TEXT, so this editor shows the notes taken over.
    infoText->Editor()->SetDataSource(objekt);
    infoText->Editor()->SetDataField(QStringLiteral("TEXT"));
    r.add(1, 0, "FRRichEdit", nullptr, infoText);
    auto* rechts = new QGridLayout;
    rechts->setVerticalSpacing(3);
    int row = 0;
    // Appends an entry to the right-hand column and counts row on. A null caption leaves the label
    // cell empty, which puts GWZ2 and GWZ3 under the caption "Gaszähler" of GWZ1.
    auto feld = [&](const char* name, const char* caption, const char* field) {
        if (caption) rechts->addWidget(new QLabel(QString::fromUtf8(caption), box), row, 0);
        rechts->addWidget(objektfenster::Gebunden<TZPDBEdit>(box, name, objekt, field), row++, 1);
    };
    feld("DBAufnahme", "Aufnahme", "AUFNAHME");
    feld("DBFeuerbeschau", "Feuerbeschau", "FEUERBESCHAU");
    feld("DBFBJahr", "FB-Jahr", "FBJAHR");
    feld("DBFBArt", "FB-Art", "FBART");
    feld("DBGWZ1", "Gaszähler", "GWZ1");
    feld("DBGWZ2", nullptr, "GWZ2");
    feld("DBGWZ3", nullptr, "GWZ3");
    auto* zurInfo = new QPushButton(QStringLiteral("Alle Notizen zur Info übertragen"), box);
    zurInfo->setObjectName(QStringLiteral("BtnZurInfo"));
    rechts->addWidget(zurInfo, row++, 0, 1, 2);
    zurInfo->hide();
    // The empty row after the last entry takes the spare height, so the entries stay together at
    // the top.
    rechts->setRowStretch(row, 1);
    r.grid()->addLayout(rechts, 0, 2, 2, 1);
    r.grid()->setColumnStretch(1, 1);
    r.grid()->setRowStretch(0, 1);
    r.grid()->setRowStretch(1, 2);
    r.grid()->setColumnMinimumWidth(1, 0);
    // The button takes acknowledged notes along too, hence true. It starts hidden.
    connect(zurInfo, &QPushButton::clicked, this, [this] { NotizenZurInfo(true); });
    stammLayout(Page)->addWidget(box, 1);
}

// Sets up the invoice grid with its columns, colours, drag and menu, and then wires the invoice
// tool bar. The grid hooks identify a column by its field, for a column number depends on which
// fields the list offers.
void TObjektLeistungStammSeite::buildRechnung(QWidget* Page)
{
    GridAlteRechnung = new TZPDBGrid(Page);
    GridAlteRechnung->setObjectName(QStringLiteral("GridAlteRechnung"));
    GridAlteRechnung->SetDataSource(m_window->Source(TFOObjektLeistung::bitRechnung));
    QList<TZPGridColumn> spalten;
    // the list's own column names would mean nothing to the office
    static const struct
    {
        const char* feld;
        const char* titel;
    } kSpalten[] = {{"RENR", "Rechnungsnr."}, {"DATUM", "Datum"}, {"VONMONAT", "Von"}, {"BISMONAT", "Bis"},
                    {"Brutto", "Brutto"}, {"SOLL", "Soll"}, {"HABEN", "Haben"}, {"SALDO", "Saldo"},
                    {"StrStatus", "Status"}, {"StrArt", "Art"}, {"KUNDE", "Kunde"}, {"EINGANG", "Eingang"},
                    {"StrBankeinzugKurz", "Bankeinzug"}, {"BERICHTIGUNG", "Berichtigung"},
                    {"BERICHTIGUNGSBETRAG", "Berichtigt um"}, {"RK_OFFEN", "Offen"}, {"StrMahnung", "Mahnung"},
                    {"OBJBETRAG", "Objektanteil"}};
    for (const auto& spalte : kSpalten) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(spalte.feld);
        c.Title = QString::fromUtf8(spalte.titel);
        if (c.FieldName == QLatin1String("RK_OFFEN")) c.Hint = QStringLiteral("Offener Betrag kann auf andere Rechnung gezogen werden!");
        if (c.FieldName == QLatin1String("StrStatus"))
            c.Hint = QStringLiteral("Doppelklicken zum Umschalten zwischen Emailrechnung / Papierrechnung");
        spalten << c;
    }
    GridAlteRechnung->SetColumns(spalten);
    // Only the font colour is changed, and only for a valid colour. The values come from the row
    // on which the data set stands while the cell is painted.
    GridAlteRechnung->OnPaintColumnCell = [this](int column, QColor&, QColor& font) {
        data::DataSet* ds = rechnungen();
        // The grid leaves out columns the list lacks: the field tells the column.
        const data::Field* f = GridAlteRechnung->ColumnField(column);
        if (!ds || !f) return;
        const QColor farbe = RechnungFarbe(f->FieldName(), *ds);
        if (farbe.isValid()) font = farbe;
    };
    // A double click on the status or customer column switches between e-mail and paper invoice;
    // elsewhere it opens the line for editing. If no field belongs to the selected column, the
    // name stays empty and the line is edited as well.
    GridAlteRechnung->OnDblClick = [this] {
        const int col = GridAlteRechnung->SelectedColumn();
        const data::Field* f = GridAlteRechnung->ColumnField(col);
        const QString feld = f ? f->FieldName().toUpper() : QString();
        if (feld == QLatin1String("STRSTATUS") || feld == QLatin1String("KUNDE"))
            StrStatusDblClick();
        else
            m_window->EditLine();
    };
    stammLayout(Page)->addWidget(GridAlteRechnung, 1);
    // The mouse and drag events of an item view arrive at its viewport and not at the grid widget,
    // so both the permission to drop and the filter belong there.
    GridAlteRechnung->viewport()->setAcceptDrops(true);
    GridAlteRechnung->viewport()->installEventFilter(new TStammOffenZiehen(this, GridAlteRechnung));
    if (QAction* zweizeilig = m_window->Action(QStringLiteral("PopRechnung"))) {
        zweizeilig->setText(QStringLiteral("Zweizeilige Anzeige"));
        connect(zweizeilig, &QAction::triggered, this, [this] { PopRechnungClick(); });
    }
    GridAlteRechnung->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point comes in viewport coordinates, so it is mapped by the viewport; mapping it by the
    // grid would shift the menu by the height of the header. The menu is looked up by name on each
    // request and nothing happens if it isn't there.
    connect(GridAlteRechnung, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (auto* menu = m_window->findChild<QMenu*>(QStringLiteral("PopupRechnung")))
            menu->popup(GridAlteRechnung->viewport()->mapToGlobal(p));
    });
    // Only a collective invoice shows the property's share.
    GridAlteRechnung->OnCellText = [this](int column, int, QString& text) {
        data::DataSet* ds = rechnungen();
        const data::Field* f = GridAlteRechnung->ColumnField(column);
        if (ds && f && f->FieldName().compare(QLatin1String("OBJBETRAG"), Qt::CaseInsensitive) == 0 &&
            NamedText(ds, "SAMMELRECHNUNG").trimmed() != QLatin1String("J"))
            text.clear();
    };

    if (auto* symbols = Control(QStringLiteral("PARechSymbols"))) {
        // Takes over a button of that name if the window already has one and otherwise makes it.
        // Either way the click is connected to the given method of this page.
        auto add = [&](const char* name, const char* hint, const char* icon, void (TObjektLeistungStammSeite::*slot)()) {
            TZPBitBtn* btn = m_window->findChild<TZPBitBtn*>(QString::fromLatin1(name));
            if (!btn) {
                btn = ThemeGlyphButton(name, hint, icon, symbols);
                symbols->layout()->addWidget(btn);
            }
            connect(btn, &QAbstractButton::clicked, this, [this, slot] { (this->*slot)(); });
        };
        // The two extra-invoice buttons go through the window, whose upper layers route them by tab.
        for (const char* name : {"TBRechNeu", "TBParteirechnung"}) {
            const bool partei = qstrcmp(name, "TBParteirechnung") == 0;
            TZPBitBtn* btn = m_window->findChild<TZPBitBtn*>(QString::fromLatin1(name));
            if (!btn) {
                btn = ThemeGlyphButton(
                    name, partei ? "Extrarechnung für Partei erstellen" : "Extrarechnung erstellen",
                    partei ? "user-identity" : "document-new", symbols);
                symbols->layout()->addWidget(btn);
            }
            // The button itself is passed along, because both buttons call the same method and it
            // tells them apart by that.
            connect(btn, &QAbstractButton::clicked, this, [this, btn] { m_window->TBRechNeuClick(btn); });
        }
        add("TBRechErstellen", "Objekt abrechnen", "accessories-calculator", &TObjektLeistungStammSeite::TBRechErstellenClick);
        add("TBRechUebernehmen", "Rechnung ins Soll übernehmen", "go-next", &TObjektLeistungStammSeite::TBRechUebernehmenClick);
        add("TBRechAusbuchen", "Rechnung ausbuchen", "wallet-open", &TObjektLeistungStammSeite::TBRechAusbuchenClick);
        add("TBRechStornieren", "Rechnung stornieren", "edit-undo", &TObjektLeistungStammSeite::TBRechStornierenClick);
        add("TBMahnung", "Rechnung mahnen", "dialog-warning", &TObjektLeistungStammSeite::TBMahnungClick);
        add("TBRechAdr", "Rechnungsadresse aktualisieren", "view-refresh", &TObjektLeistungStammSeite::TBRechAdrClick);
    }
}

// Adds note buttons, colour square and address panel to the window's information box. The inserts
// at 1, 2 and 3 count on the box having a horizontal layout with one entry in front; with another
// kind of layout the parts are still made, but not placed.
void TObjektLeistungStammSeite::buildInfoBox()
{
    QGroupBox* info = m_window->GPInformation();
    auto* row = qobject_cast<QHBoxLayout*>(info->layout());
    auto* notizen = new QWidget(info);
    notizen->setObjectName(QStringLiteral("PANotizen"));
    auto* n = new QHBoxLayout(notizen);
    n->setContentsMargins(0, 0, 0, 0);
    // The number in the name is tied to the note type: UpdateNotizButtons shows button i for type
    // 200000 + i. The buttons start hidden until a type has been read.
    for (int i = 1; i <= 5; ++i) {
        const QByteArray name = "SBBemerkung" + QByteArray::number(i);
        TZPBitBtn* btn = ThemeGlyphButton(name.constData(),
                                          "Klicken Sie mit der RECHTEN MAUSTASTE, um die Notiz zum Textfeld Info zu übertragen",
                                          "knotes", notizen);
        btn->hide();
        btn->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(btn, &QAbstractButton::clicked, this, [this, i] { SBBemerkungClick(i); });
        connect(btn, &QWidget::customContextMenuRequested, this,
                [this, btn](const QPoint& Pos) { NotizPopup(btn, Pos, false); });
        n->addWidget(btn);
    }
    TZPBitBtn* vorh = ThemeGlyphButton("SBNotizVorh", "Quittierte Notiz(en) vorhanden!", "mail-mark-read", notizen);
    // Uses the same handler as the five others. Its number 0 makes no difference there, but its
    // menu passes true and so includes acknowledged notes.
    vorh->hide();
    vorh->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vorh, &QAbstractButton::clicked, this, [this] { SBBemerkungClick(0); });
    connect(vorh, &QWidget::customContextMenuRequested, this,
            [this, vorh](const QPoint& Pos) { NotizPopup(vorh, Pos, true); });
    n->addWidget(vorh);
    // One menu serves all six note buttons. Its entry reads m_notizAlle when it is chosen, and
    // NotizPopup has set that just before opening the menu.
    PopupNotiz = new QMenu(m_window);
    PopupNotiz->setObjectName(QStringLiteral("PopupNotiz"));
    // Qt menus don't show the tool tips of their entries unless this is switched on.
    PopupNotiz->setToolTipsVisible(true);
    QAction* zurInfo = PopupNotiz->addAction(QStringLiteral("Notizen zu Info übertragen"));
    zurInfo->setObjectName(QStringLiteral("MENNotizZurInfo"));
    zurInfo->setToolTip(QStringLiteral("Überträgt nur die unquittierten Notizen zur Info"));
    connect(zurInfo, &QAction::triggered, this, [this] { NotizenZurInfo(m_notizAlle); });
    ShapeColor = new QFrame(notizen);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(16, 16);
    // UpdateShapeColor sets the colour as the palette's window colour, and the frame paints that
    // only with the background filled automatically.
    ShapeColor->setAutoFillBackground(true);
    stammKlick(ShapeColor, this, [this] { ShapeColorClick(); }, QEvent::MouseButtonRelease);
    n->addWidget(ShapeColor);
    if (row) row->insertWidget(1, notizen);

    auto* notizTyp = new TDBField(this);
    notizTyp->setObjectName(QStringLiteral("DBFNotizTyp"));
    notizTyp->SetDataSource(m_window->SRMaster());
    notizTyp->SetDataField(QStringLiteral("NOTIZTYP"));
    // Hooked up after the buttons are made, because UpdateNotizButtons uses SBNotizVorh without
    // testing whether it is there.
    notizTyp->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { UpdateNotizButtons(); };
    auto* farbe = new TDBField(this);
    farbe->setObjectName(QStringLiteral("DBFKennfarbe"));
    farbe->SetDataSource(m_window->Source(TFOObjektLeistung::bitObjekt));
    farbe->SetDataField(QStringLiteral("KENNFARBE"));
    farbe->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { UpdateShapeColor(); };

    // The address panel of the reference person: a double click changes the property's address.
    // Three columns of three lines: the names, the address with the e-mail, the phones.
    auto* adresse = new QFrame(info);
    adresse->setObjectName(QStringLiteral("PAAdresse"));
    auto* a = new QGridLayout(adresse);
    a->setContentsMargins(0, 0, 0, 0);
    a->setHorizontalSpacing(12);
    a->setVerticalSpacing(0);
    auto* ort = new QHBoxLayout;
    ort->setSpacing(6);
    a->addLayout(ort, 1, 1);
    // Name, field and cell of each text. A column of -1 stands for the shared line of postcode and
    // town, which fills cell 1/1 through its own layout.
    const struct
    {
        const char* name;
        const char* field;
        int row;
        int col;
    } texte[] = {
        {"DBRefName", "TitelName", 0, 0},  {"DBRefName2", "NAME2", 1, 0},  {"DBRefName3", "NAME3", 2, 0},
        {"DBRefAdresse", "ADRESSE", 0, 1}, {"DBRefPlz", "PLZ", 1, -1},     {"DBRefOrt", "ORT", 1, -1},
        {"DBAnzEmail", "AnzEmail", 2, 1},  {"DBAnzTel1", "AnzTel1", 0, 2}, {"DBAnzTel2", "AnzTel2", 1, 2}};
    for (const auto& [name, field, row, col] : texte) {
        auto* t = objektfenster::Gebunden<TZPDBText>(adresse, nullptr, m_window->SRReferenzperson(), field);
        t->setObjectName(QString::fromLatin1(name));
        if (col < 0)
            ort->addWidget(t);
        else
            a->addWidget(t, row, col);
        // The labels need the filter besides the panel, whose own one covers the gaps between
        // them. As the label's filter keeps the event, a double click on a text opens the dialog
        // once.
        stammKlick(t, this, [this] { BtnChangeObjektClick(); });
        // Ctrl+click: the phone or mail program.
        const QString n = QString::fromLatin1(name);
        // The prefix matches both phone lines. The handler gets the modifier keys and decides by
        // them, so a plain press passes through here as well.
        if (n.startsWith(QLatin1String("DBAnzTel")))
            t->installEventFilter(new TStammDruck(this, [this, t](Qt::KeyboardModifiers m) { m_window->MouseDownTelefon(t, m); }));
        else if (n == QLatin1String("DBAnzEmail"))
            t->installEventFilter(new TStammDruck(this, [this, t](Qt::KeyboardModifiers m) { m_window->MouseDownEmail(t, m); }));
    }
    stammKlick(adresse, this, [this] { BtnChangeObjektClick(); });
    if (row) row->insertWidget(2, adresse);
    // The remark button comes from the owner block that buildStamm hides, where it couldn't be
    // seen. Inserting it into this row gives it a new parent.
    if (QWidget* bemerkung = m_window->findChild<QWidget*>(QStringLiteral("BemPerson")); bemerkung && row)
        row->insertWidget(3, bemerkung, 0, Qt::AlignTop);
}

// ------------------------------------------------------------------------------------------ init, region

void TObjektLeistungStammSeite::InitControls()
{
    // The names can only come from the default data; without that module the list of the box stays
    // empty, which matches the hooks that then leave the value as it is.
    if (TDMLoadDefault* d = TDMLoadDefault::Global()) {
        try {
            DBVerrechnungsart->SetItems(d->GetVerrechnungsartNamen());
        } catch (const std::exception&) {
            // Without the default data the box keeps its stored numbers and offers no names.
        }
    }
}

// Relabels the order fields by region; region 0 gets the Italian terms and shows the third line.
// The helpers look controls up by name and pass over missing ones, so the order and number of
// calls is free, but the page must have been built.
void TObjektLeistungStammSeite::ApplyRegion(int Land)
{
    auto hint = [this](const char* name, const QString& text) {
        if (QWidget* w = Control(QString::fromLatin1(name))) w->setToolTip(text);
    };
    auto label = [this](const char* name, const QString& text) {
        if (auto* l = qobject_cast<QLabel*>(Control(QString::fromLatin1(name)))) l->setText(text);
    };
    hint("DBBestDatum", QStringLiteral("Datum der Bestellung"));
    if (Land != 0) {
        hint("DBBest1", QStringLiteral("Bestellnummer (10-stellig:  zB: 4700000001)"));
        hint("DBBest2", QStringLiteral("Bestellbeschreibung"));
        // Used without a test, since buildStamm has made this control. Without the third line the
        // group needs less room, hence the fixed height below.
        Control(QStringLiteral("DBBest3"))->hide();
        label("LbBest1", QStringLiteral("Best-Nr:"));
        label("LbBest3", QString());
        GBBestellung->setFixedHeight(79);
        label("LbAufRef", QStringLiteral("Auftragsreferenz"));
        hint("DBKRef", QStringLiteral("Auftragsreferenz"));
    } else {
        hint("DBBest1", QStringLiteral("Codice Identificativo della Gara (zB:  Z6730E9A5A)"));
        hint("DBBest2", QStringLiteral("Kennung des Bestelldokuments (Identificativo ordine di acquisto)"));
        hint("DBBest3", QStringLiteral("Nummer der Bestellung im Bestelldokument (Numero linea di fattura a cui si riferisce)"));
        label("LbAufRef", QStringLiteral("Empfängerkodex"));
        label("LbBest1", QStringLiteral("CIG:"));
        label("LbBest3", QStringLiteral("Zeile:"));
        hint("DBKRef", QStringLiteral("Empfängerkodex bzw. Ämterkodex"));
    }
}

// ------------------------------------------------------------------------------------------ persons

void TObjektLeistungStammSeite::BtnChangePersonClick()
{
    // Nothing happens without a module or while the window shows a template. The other handlers
    // that change the recipient or the address start with the same test.
    TDMObjektLeistung* dm = module();
    if (!dm || !m_window->IsNotVorlage()) return;
    TEINPersonBezeichnung* dialog = m_window->PersonDialog();
    try {
        QVariant person = NamedValue(dm->TAKunde, "PID");
        // A customer and property that share one PID share the address too. In that case the clerk
        // is asked whether to split them; a null PID doesn't lead to the question.
        const bool objektAdresse = !person.isNull() && person.toString() == NamedValue(dm->TAObjekt, "PID").toString();
        // A separate invoice address is a copy, so that the occupant's own address stays as it is.
        if (objektAdresse &&
            m_window->ShowMessageDlg(QStringLiteral("Ist die Rechnungsadresse unterschiedlich zur Objektadresse ?"),
                                     TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
            dm->CreatePerson(true, person);
        if (dialog) {
            dialog->SetPerson(person, QStringLiteral("Nummer"), false);
            // The dialog belongs to the window and its number frame normally shows the property.
            // For this run it is pointed at the customer and set back after closing, or it would
            // go on showing the recipient's number elsewhere.
            if (dialog->FRNummer) dialog->FRNummer->SRMaster->SetDataSet(dm->TAKunde);
            // The customer is touched only after OK and if the person has changed. If the customer
            // still has PID 12 and person holds 57 after the copy, 57 is written and posted; if
            // both are 12, the row isn't edited at all.
            if (dialog->ShowModal() == mrOk && person != NamedValue(dm->TAKunde, "PID")) {
                if (dm->TAKunde->State() == data::DataSetState::Browse) dm->TAKunde->Edit();
                SetNamed(dm->TAKunde, "PID", person);
                dm->TAKunde->Post();
            }
            if (dialog->FRNummer) dialog->FRNummer->SRMaster->SetDataSet(dm->TAObjekt);
        }
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
    // Runs after a cancel and after an error too, because the person's data may have been changed
    // under the same PID. A row still being edited is left alone so that the entries aren't lost.
    if (dm->TAKunde->Active() && dm->TAKunde->State() == data::DataSetState::Browse) dm->TAKunde->Refresh();
}

void TObjektLeistungStammSeite::BtnChangeObjektClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !m_window->IsNotVorlage()) return;
    try {
        // Open entries are saved before the dialog starts. If that fails, the error is shown and
        // the dialog doesn't open.
        dm->PostEdits();
        m_window->PageControl()->setCurrentIndex(0);
        if (dm->TAReferenzperson->Active()) dm->TAReferenzperson->Refresh();
        m_window->EditPerson(false);
        if (dm->TAReferenzperson->Active()) {
            // Closed and opened, not just refreshed, so that the query runs again and finds the
            // person the property refers to after the dialog.
            dm->TAReferenzperson->Close();
            dm->TAReferenzperson->Open();
        }
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::DBLocateClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !m_window->IsNotVorlage()) return;
    TZPDataSource* liste = m_window->Source(TFOObjektLeistung::bitKundenListe);
    try {
        // The customer list has to be open before the choice. With the arguments below, NUMMER of
        // the chosen row goes into KUNDE of the property.
        liste->SetActive(true);
        // Choosing a recipient only points the property at that customer: the list row carries the
        // number too, so that services added afterwards are billed to it. No customer's number changes
        // (that is the owner change's business).
        if (ShowAuswahl(QStringLiteral("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus"),
                        m_window->Source(TFOObjektLeistung::bitObjekt), liste, QStringLiteral("NUMMER"),
                        QStringLiteral("KUNDE")))
            dm->SetObjektKunde(NamedText(dm->TAObjekt, "KUNDE"));
        // Also runs when the choice was cancelled; the block then shows the same customer again.
        reopenRecipient(m_window->Source(TFOObjektLeistung::bitKunde));
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::SBObjektadresseClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !m_window->IsNotVorlage()) return;
    try {
        const QString nummer = NamedText(dm->TAObjekt, "NUMMER");
        // The property already bills its own number, so nothing is written. With NUMMER 4711 and
        // KUNDE 5200 it goes on and KUNDE becomes 4711 again.
        if (NamedText(dm->TAObjekt, "KUNDE") == nummer) return;
        // The property's own customer bears its number; the customer billed so far keeps its number.
        dm->SetObjektKunde(nummer);
        reopenRecipient(m_window->Source(TFOObjektLeistung::bitKunde));
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::BtnObjektDeaktivierenClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !dm->TAObjekt->Active() || dm->TAObjekt->IsEmpty()) return;
    if (m_window->ShowMessageDlg(QStringLiteral("Soll das Objekt wirklich deaktiviert werden?\r\n(Deaktivierte Objekte können "
                                                "unter \"Extras/Deaktivierte Objekte wiederherstellen\" wieder aktiviert werden!)"),
                                 TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    try {
        if (dm->TAObjekt->State() == data::DataSetState::Browse) dm->TAObjekt->Edit();
        // The row is only flagged and not deleted, which is what makes it possible to restore the
        // property later. Posting comes before the list is read again, or the property would still
        // be in it.
        SetNamed(dm->TAObjekt, "AKTIVIERT", QStringLiteral("N"));
        dm->TAObjekt->Post();
        // The master list reads active properties only: read again, the property is gone from it.
        const int zeile = dm->TAMaster->RecNo();
        // The row number was taken before closing. If row 4 of 10 is deactivated, the cursor then
        // stands on the row that was number 5.
        dm->TAMaster->Close();
        dm->TAMaster->Open();
        // the row of the same number, or the last one; the rows behind it stay unread
        if (!dm->TAMaster->IsEmpty()) dm->TAMaster->SetRecNo(zeile);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::BtnMailClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    bool ok = false;
    // A refusal by the mail call and an exception lead to the same message, so the clerk needn't
    // tell them apart. Subject and text are passed empty.
    try {
        ok = SendOutlookMail(NamedText(dm->TAObjekt, "EMAIL"), QString(), QString());
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) m_window->ShowMessageDlg(QStringLiteral("Mailserver kann nicht geöffnet werden!"), TMsgDlgType::Error, mbOK);
}

void TObjektLeistungStammSeite::UDHKClick(bool Auf)
{
    TDMObjektLeistung* dm = module();
    if (!dm || !dm->TAObjekt->Active() || dm->TAObjekt->IsEmpty()) return;
    // A null HK counts as 0, so the first step up stores 1.
    const int alt = NamedValue(dm->TAObjekt, "HK").toInt();
    const int neu = HKSchritt(alt, Auf);
    // At either end the row isn't even put into edit mode, so it doesn't count as changed.
    if (neu == alt) return;
    if (dm->TAObjekt->State() == data::DataSetState::Browse) dm->TAObjekt->Edit();
    // The value stays in the open edit and isn't posted here; it is saved with the other entries
    // of the property.
    SetNamed(dm->TAObjekt, "HK", neu);
}

void TObjektLeistungStammSeite::DBCheckERechnungFieldChanged()
{
    TDMObjektLeistung* dm = module();
    // Without a module or an open customer the group is hidden, so the handler may be called
    // before data has been loaded.
    const bool an = dm && dm->TAKunde->Active() && NamedText(dm->TAKunde, "ERECHNUNG").trimmed() == QLatin1String("J");
    GBBestellung->setVisible(an);
}

// ------------------------------------------------------------------------------------------ notes, colour

void TObjektLeistungStammSeite::UpdateNotizButtons()
{
    data::DataSet* master = m_window->SRMaster()->DataSet();
    // A closed or empty master list gives an invalid value, which counts as null below and hides
    // the five numbered buttons.
    const QVariant typ = master && master->Active() && !master->IsEmpty() ? NamedValue(master, "NOTIZTYP") : QVariant();
    for (int i = 1; i <= 5; ++i)
        if (QWidget* b = Control(QStringLiteral("SBBemerkung%1").arg(i))) b->setVisible(!typ.isNull() && typ.toInt() == 200000 + i);
    data::DataSet* notizen = m_window->SRNotiz()->DataSet();
    const bool vorhanden = notizen && notizen->Active() && !notizen->IsEmpty();
    // Notes exist, but the master row names no note type: that is the case for the button of
    // acknowledged notes. As soon as a type is set, one of the numbered buttons takes its place.
    Control(QStringLiteral("SBNotizVorh"))->setVisible(vorhanden && master && master->Active() && typ.isNull());
}

void TObjektLeistungStammSeite::SBBemerkungClick(int Nummer)
{
    Q_UNUSED(Nummer);
    data::DataSet* notizen = m_window->SRNotiz()->DataSet();
    if (!notizen || !notizen->Active() || notizen->IsEmpty()) return;
    // A note is due when it isn't acknowledged and its warning date is today or earlier; without a
    // valid date it isn't due. The note on which the list stands is preferred, and only if it
    // isn't due is the list searched from the start for the first due one.
    auto faellig = [&] {
        const QDate warn = NamedValue(notizen, "WARNDATUM").toDate();
        return NamedText(notizen, "QUITTIERT").trimmed() != QLatin1String("J") && warn.isValid() && warn <= QDate::currentDate();
    };
    if (!faellig())
        for (notizen->First(); !notizen->Eof(); notizen->Next())
            if (faellig()) break;
    // In the window's own note window, made with it.
    m_window->BemerkungEdit(m_window, NamedValue(notizen, "OBJEKT"), NamedValue(notizen, "TABELLE").toInt(),
                            NamedValue(notizen, "ID"));
}

// Called with false by the five numbered buttons and with true by the one for acknowledged notes.
// The menu is opened without waiting, so the choice has to be kept in a member for the later
// trigger.
void TObjektLeistungStammSeite::NotizPopup(QWidget* Knopf, const QPoint& Pos, bool Alle)
{
    // The entry transfers for the button it was opened on.
    m_notizAlle = Alle;
    PopupNotiz->popup(Knopf->mapToGlobal(Pos));
}

// Moves notes into the info text: each one taken over is appended to TEXT and deleted from the
// list. With Alle only the acknowledgement stops mattering; otherwise just notes with QUITTIERT
// "N" go. The text is collected in a local string and written once at the end, into an edit that
// stays open.
void TObjektLeistungStammSeite::NotizenZurInfo(bool Alle)
{
    TDMObjektLeistung* dm = module();
    data::DataSet* notizen = m_window->SRNotiz()->DataSet();
    if (!dm || !notizen || !notizen->Active() || !dm->TAObjekt->Active() || dm->TAObjekt->IsEmpty()) return;
    try {
        // Saves open entries first, so that TEXT is read with what the clerk has just typed.
        dm->PostEdits();
        if (dm->TAObjekt->State() == data::DataSetState::Browse) dm->TAObjekt->Edit();
        QString text = NamedText(dm->TAObjekt, "TEXT");
        // Walked from the last note; notes that stay are only passed by, never deleted.
        for (notizen->Last(); !notizen->IsEmpty() && !notizen->Bof();) {
            // Notes A (N), B (J) and C (N) with Alle false: C is appended and deleted, B is
            // passed, A is appended and deleted, then B is met again as row 1 and ends the loop.
            // The text receives C before A. The loop ends because each round either deletes a row
            // or moves one up.
            const bool offen = NamedText(notizen, "QUITTIERT").trimmed() == QLatin1String("N");
            if (Alle || offen) {
                // Creation date, a tab and the note's text form one line. A missing date leaves
                // the part before the tab empty.
                const QString zeile =
                    NamedValue(notizen, "ERSTELLDATUM").toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                    u'\t' + NamedText(notizen, "INHALT");
                // A formatted info text takes the note as a paragraph of its own; text behind the RTF
                // document's closing brace would be lost.
                text = IsRtfText(text) ? AppendRtfParagraph(text, zeile) : text + u'\r' + zeile;
                notizen->Delete();
                if (notizen->IsEmpty()) break;
                notizen->Last();
                // Delete moved onto the row after; start again from the end below the passed rows.
                continue;
            }
            // The first row was a note that stays, so there is nothing above it left to look at.
            if (notizen->RecNo() <= 1) break;
            notizen->Prior();
        }
        SetNamed(dm->TAObjekt, "TEXT", text);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
    // Deleting may have removed the last note, so the buttons are set anew, also when an error has
    // ended the transfer.
    UpdateNotizButtons();
}

void TObjektLeistungStammSeite::UpdateShapeColor()
{
    TDMObjektLeistung* dm = module();
    const QVariant farbe = dm && dm->TAObjekt->Active() && !dm->TAObjekt->IsEmpty() ? NamedValue(dm->TAObjekt, "KENNFARBE") : QVariant();
    QPalette p = ShapeColor->palette();
    if (farbe.isNull() || !farbe.isValid()) {
        // Without a colour the square takes the background of the information box and can't be
        // seen against it.
        p.setColor(QPalette::Window, m_window->GPInformation()->palette().color(QPalette::Window));
    } else {
        // Stored as a Windows colour: red in the low byte.
        const quint32 bgr = quint32(farbe.toLongLong());
        // The value 255 is 0x0000FF and gives pure red; 16711680 is 0xFF0000 and gives pure blue,
        // the reverse of the usual RGB reading. Bits above the lower 24 are ignored.
        p.setColor(QPalette::Window, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    }
    ShapeColor->setPalette(p);
}

void TObjektLeistungStammSeite::ShapeColorClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    TFOColor dialog(m_window);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        // The property source is opened only after the choice was confirmed, so a cancel changes
        // nothing. An empty property leaves the square as it was.
        m_window->Source(TFOObjektLeistung::bitObjekt)->SetActive(true);
        if (dm->TAObjekt->IsEmpty()) return;
        if (dm->TAObjekt->State() == data::DataSetState::Browse) dm->TAObjekt->Edit();
        SetNamed(dm->TAObjekt, "KENNFARBE", dialog.GetColorValue());
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
    // Called directly, so that the square is right even if the change was refused and the field
    // still has its old value.
    UpdateShapeColor();
}

// ------------------------------------------------------------------------------------------ invoices

data::DataSet* TObjektLeistungStammSeite::rechnungen() const
{
    // Taken from the source on each call, because the source may have no data set or get another
    // one; callers test for nullptr.
    return m_window->Source(TFOObjektLeistung::bitRechnung)->DataSet();
}

// The common condition of the actions on an existing invoice: list assigned, open and not empty.
bool TObjektLeistungStammSeite::rechnungDa() const
{
    data::DataSet* ds = rechnungen();
    return ds && ds->Active() && !ds->IsEmpty();
}

void TObjektLeistungStammSeite::autoSave()
{
    // Saves at once only if option 103 is set. Callers use it inside their try block, so an error
    // while saving is shown like one of the action itself.
    if (GetOptionBool(103)) m_window->SaveChanges();
}

void TObjektLeistungStammSeite::TBRechNeuClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    try {
        // Saves the open entries first, so that the new invoice is made from stored data. Customer
        // and person come from the master row and not from the property row.
        dm->PostEdits();
        if (IRechnungObjekt* r = dm->RechnungModule())
            r->CreateRechnungManuell(NamedText(dm->TAMaster, "KUNDE"), NamedValue(dm->TAMaster, "PID"), true);
        autoSave();
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// Bills the property and then reads the services again, but only if billing reported success and
// their tab is the one on screen. The call stands first in the condition, so it runs regardless of
// the tab.
void TObjektLeistungStammSeite::TBRechErstellenClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm) return;
    try {
        dm->PostEdits();
        if (m_window->AbrechnenObjekt() &&
            m_window->PageControl()->currentWidget() == m_window->TSLeistung() && dm->TALeistung->Active()) {
            dm->TALeistung->Close();
            dm->TALeistung->Open();
        }
        autoSave();
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// Five handlers differ only in the module method they call. They do nothing without an invoice in
// the list or without an invoice module, and show an error in the window. The macro expands to
// whole method definitions, so the uses below take no semicolon. StrStatusDblClick is also called
// by the grid's double click.
#define RECHNUNG_AKTION(Name, Call)                                                                                    \
    void TObjektLeistungStammSeite::Name()                                                                             \
    {                                                                                                                  \
        TDMObjektLeistung* dm = module();                                                                              \
        if (!dm || !rechnungDa()) return;                                                                              \
        try {                                                                                                          \
            if (IRechnungObjekt* r = dm->RechnungModule()) r->Call();                                                  \
        } catch (const std::exception& e) {                                                                            \
            m_window->ShowError(e);                                                                                    \
        }                                                                                                              \
    }
RECHNUNG_AKTION(TBRechUebernehmenClick, RechnungUebernehmen)
RECHNUNG_AKTION(TBRechAusbuchenClick, RechnungAusbuchen)
RECHNUNG_AKTION(TBRechStornierenClick, RechnungStornieren)
RECHNUNG_AKTION(TBMahnungClick, RechnungMahnen)
RECHNUNG_AKTION(StrStatusDblClick, EmailPapierUmschalten)
#undef RECHNUNG_AKTION

void TObjektLeistungStammSeite::TBRechAdrClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !rechnungDa()) return;
    try {
        // Not made by the macro because it confirms the result. The message stands inside the test
        // and after the call, so it appears only if a module was there and didn't throw.
        if (IRechnungObjekt* r = dm->RechnungModule()) {
            r->RechnungsadresseAktualisieren();
            m_window->ShowMessageDlg(QStringLiteral("Adresse wurde aktualisiert"), TMsgDlgType::Information, mbOK);
        }
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

// ------------------------------------------------------------------------------------------ SEPA, list

void TObjektLeistungStammSeite::PASepaDblClick()
{
    TDMObjektLeistung* dm = module();
    if (!dm || !dm->TAKunde->Active() || dm->TAKunde->IsEmpty()) return;
    data::DataSet* kunde = dm->TAKunde;
    try {
        // Saves open entries before the dialog, as the row is refreshed afterwards and the dialog
        // gets the customer by number alone.
        if (kunde->State() != data::DataSetState::Browse) kunde->Post();
        // The window is passed as parent, but the pointer owns the dialog and deletes it at the
        // end of the block. No dialog counts as a cancel.
        std::unique_ptr<ISepaMandatDialog> dialog(
            CreateNeighbour<ISepaMandatDialog>(QStringLiteral("TDLGSepaMandat"), m_window));
        const bool ok = dialog && dialog->Execute(NamedText(kunde, "NUMMER"), dm->GetSepaMandat());
        // Comes before the test of ok, so that the IBAN below is the one stored now and the page
        // shows the current row after a cancel too.
        kunde->Refresh();
        if (!ok) return;
        kunde->Edit();
        // The payment type follows the IBAN: without one it becomes 0, Erlagschein, with one it
        // becomes 1, Bankeinzug. The numbers are positions in ZahlungsartTexte.
        SetNamed(kunde, "ZAHLUNGSART", NamedText(kunde, "IBAN").trimmed().isEmpty() ? 0 : 1);
        kunde->Post();
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::PopRechnungClick()
{
    try {
        // Toggles option 90 between "J" and "N". The method itself changes nothing in the grid.
        SetOption(90, GetOptionBool(90) ? QStringLiteral("N") : QStringLiteral("J"));
    } catch (const std::exception& e) {
        m_window->ShowError(e);
    }
}

void TObjektLeistungStammSeite::OffenZiehen(int Zeile)
{
    // Cleared first, so that a start that fails doesn't leave the invoice of an earlier drag
    // behind. A null ID then makes OffenAblegen refuse the drop.
    m_offenID = QVariant();
    m_offenFirma = QVariant();
    data::DataSet* ds = rechnungen();
    if (!ds || !ds->Active() || Zeile < 0 || Zeile >= ds->ViewCount()) return;
    // The scope puts the data set on the dragged row for the two reads. Zeile counts from 0 and
    // has been checked against the number of rows above.
    data::DataSet::RecordScope scope(*ds, Zeile);
    m_offenID = NamedValue(ds, "ID");
    m_offenFirma = NamedValue(ds, "FIRMA");
}

bool TObjektLeistungStammSeite::OffenAblegen(int Zeile)
{
    TDMObjektLeistung* dm = module();
    data::DataSet* ds = rechnungen();
    // Refuses the drop when no drag has stored an invoice, when the list is closed or when the row
    // lies outside it.
    if (!dm || !ds || !ds->Active() || m_offenID.isNull() || !m_offenID.isValid() || Zeile < 0 ||
        Zeile >= ds->ViewCount())
        return false;
    QVariant nachID, nachFirma;
    {
        // The inner block ends the scope before the invoice module is called, which then works on
        // the list without a borrowed row position.
        data::DataSet::RecordScope scope(*ds, Zeile);
        nachID = NamedValue(ds, "ID");
        nachFirma = NamedValue(ds, "FIRMA");
    }
    // Dropped on the invoice it came from: there is nothing to offset.
    if (nachID == m_offenID) return false;
    try {
        IRechnungObjekt* r = dm->RechnungModule();
        if (!r) {
            ShowNotAvailable();
            return false;
        }
        // Mind the order: source ID, target ID, then the target's company before the source's.
        r->OffenVerrechnen(m_offenID, nachID, nachFirma, m_offenFirma);
    } catch (const std::exception& e) {
        m_window->ShowError(e);
        return false;
    }
    // Forgotten only after success, so the same drag can't be offset twice. After a failure the
    // values stay until the next drag clears them in OffenZiehen.
    m_offenID = QVariant();
    m_offenFirma = QVariant();
    return true;
}
