/*
 * Builds and runs the customer window on top of the shared person mask: a master page with the
 * customer's settings and bank details, a list of properties and a list of invoices. The
 * constructor creates the controls and binds them to data sources; the window's own sources get
 * their data sets once the data module is known. UpdateControls then opens and enables the source
 * of the page in front and switches the other two off. From the lists, a program message asks for
 * the chosen property or invoice to be located, and two dialogs change the e-mail syntax and the
 * SEPA mandate of the current customer.
 */
#include "customers/persons/FormKunde.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBStringFields.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenKunde.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/MessageEmailSyntax.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/SepaMandatSeam.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QSizePolicy>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Option that keeps the invoice view: "J" for two lines, "N" for one. ZweizeiligClick writes it
// and OptionChanged reacts to it.
constexpr int kOptionRDetail = 90;

// The name becomes the object name, by which BuildObjekte and BuildRechnungen find their columns
// again with findChild. A column renamed in its kdText call must be renamed in the width tables as
// well.
TZPDBText* kdText(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* text = new TZPDBText(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    return text;
}

TZPDBEdit* kdEdit(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* edit = new TZPDBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

TZPDBCheckBox* kdCheck(QWidget* parent, const char* name, const QString& caption, TZPDataSource* source,
                       const char* field)
{
    auto* box = new TZPDBCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(caption);
    box->SetDataSource(source);
    box->SetDataField(QString::fromLatin1(field));
    // The field holds the letters "J" and "N", not a boolean.
    box->SetValueChecked(QStringLiteral("J"));
    box->SetValueUnchecked(QStringLiteral("N"));
    return box;
}

// Black is set explicitly, because the same control is used for row after row and would otherwise
// stay red after the first red one. The palette is changed on a copy and then assigned, since
// palette() gives only read access.
void kdSetRed(QWidget* widget, bool red)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
    widget->setPalette(palette);
}

} // namespace

TFOKunde::TFOKunde(QWidget* owner, const QString& name) : TFOMaskePerson(owner, name)
{
    setWindowTitle(QStringLiteral("Kundenverwaltung"));
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    SRRechnung = new TZPDataSource(this);
    SRRechnung->setObjectName(QStringLiteral("SRRechnung"));
    SRBankkonto = new TZPDataSource(this);
    SRBankkonto->setObjectName(QStringLiteral("SRBankkonto"));

    // Search line.
    LbIdent(1)->setText(QStringLiteral("Kundennr."));
    LbIdent(2)->setText(QStringLiteral("Name"));
    LbIdent(3)->setText(QStringLiteral("Strasse"));
    DBIdent(1)->SetLookupField(QStringLiteral("NUMMER"));
    DBIdent(1)->setToolTip(QStringLiteral("Kundennummer ändern"));
    DBIdent(2)->SetLookupField(QStringLiteral("NAME1"));
    DBIdent(3)->SetLookupField(QStringLiteral("STRASSE"));
    // The three search fields list the same columns, whichever of them is searched, so a customer
    // can be told apart by name and address.
    for (int i = 1; i <= 3; ++i)
        DBIdent(i)->SetColumnStrings({QStringLiteral("NUMMER;70"), QStringLiteral("NAME1;150"), QStringLiteral("STRASSE;150"),
                                      QStringLiteral("PLZ;50"), QStringLiteral("ORT;120")});

    // Information panel: the e-mail syntax and the subject it gives the current invoice.
    auto* info = new QGridLayout(GPInformation());
    info->addWidget(new QLabel(QStringLiteral("Syntax für individuelle Betreffzeile für Emailversand"), GPInformation()), 0, 0, 1, 2);
    DBEmailSyntax = kdEdit(GPInformation(), "DBEmailSyntax", SRMaster(), "EMAILSYNTAX");
    info->addWidget(DBEmailSyntax, 1, 0);
    BtnEmailSyntax = new TZPBitBtn(GPInformation());
    BtnEmailSyntax->setObjectName(QStringLiteral("BtnEmailSyntax"));
    BtnEmailSyntax->setText(QStringLiteral("Eingabefenster für Syntax"));
    // Measured from the caption in the button's own font, with 24 pixels to spare, so that the
    // text is not cut off in the grid.
    BtnEmailSyntax->setMinimumWidth(BtnEmailSyntax->fontMetrics().horizontalAdvance(BtnEmailSyntax->text()) + 24);
    connect(BtnEmailSyntax, &QPushButton::clicked, this, [this] { BtnEmailSyntaxClick(); });
    info->addWidget(BtnEmailSyntax, 1, 1);
    // Bound to the invoice source, not to the customer, so the subject belongs to the current
    // invoice. UpdateControls enables that source on the invoice page only.
    DBLBetreff = kdText(GPInformation(), "DBLBetreff", SRRechnung, "TextBetreff");
    info->addWidget(DBLBetreff, 2, 0);
    BtnSucheObjekt = new TZPBitBtn(GPInformation());
    BtnSucheObjekt->setObjectName(QStringLiteral("BtnSucheObjekt"));
    BtnSucheObjekt->setText(QStringLiteral("Sucht das Objekt"));
    BtnSucheObjekt->setToolTip(QStringLiteral("Sucht das Objekt"));
    BtnSucheObjekt->setMinimumWidth(BtnSucheObjekt->fontMetrics().horizontalAdvance(BtnSucheObjekt->text()) + 24);
    connect(BtnSucheObjekt, &QPushButton::clicked, this, [this] { SucheObjekt(); });
    info->addWidget(BtnSucheObjekt, 2, 1);

    // The person page of the base is the customer's master page.
    TSKundenstamm = PageControl()->widget(0);
    PageControl()->setTabText(0, QStringLiteral("Kundenstamm"));
    GPPerson()->setTitle(QStringLiteral("Kunde "));
    BuildStammdaten(TSKundenstamm);
    // The property page must be built before the invoice page: BuildRechnungen ends in
    // SetZweizeilig, which calls FitGrids, and that already uses GridObjekt.
    BuildObjekte();
    BuildRechnungen();
}

TFOKunde::~TFOKunde()
{
    // The controls must not follow data sets that go with the module.
    for (TZPDataSource* s : {SRObjekt, SRRechnung, SRBankkonto}) s->SetDataSet(nullptr);
}

// Creates the SEPA panel and the settings box first and places them at the very end, where the
// layout that the base class gave the page is rearranged into two columns.
void TFOKunde::BuildStammdaten(QWidget* Page)
{
    // Null if the page has no layout or one of another kind; the rearranging at the end is then
    // skipped.
    auto* pageLayout = qobject_cast<QVBoxLayout*>(Page->layout());

    PASepa = new QFrame(Page);
    PASepa->setObjectName(QStringLiteral("PASepa"));
    PASepa->setFrameShape(QFrame::StyledPanel);
    PASepa->setToolTip(QStringLiteral("Doppelklicken um SEPA-Mandat einzugeben"));
    // The panel is the way to the mandate: it looks clickable, and a whole IBAN fits on its line.
    PASepa->setCursor(Qt::PointingHandCursor);
    auto* sepa = new QGridLayout(PASepa);
    sepa->addWidget(new QLabel(QStringLiteral("IBAN:"), PASepa), 0, 0);
    DBIban = kdText(PASepa, "DBIban", SRMaster(), "IBAN");
    DBIban->setMinimumWidth(
        DBIban->fontMetrics().horizontalAdvance(QStringLiteral("AT00000000000000000000")));
    sepa->addWidget(DBIban, 0, 1);
    sepa->addWidget(new QLabel(QStringLiteral("BIC:"), PASepa), 1, 0);
    DBBic = kdText(PASepa, "DBBic", SRMaster(), "BIC");
    sepa->addWidget(DBBic, 1, 1);
    sepa->setColumnStretch(1, 1);
    // A double click goes to the label or text under the mouse, not to the panel, so the children
    // are watched too. The list of children also holds the layout, which is no widget and is left
    // out. A widget added to the panel after this loop would not be watched.
    for (QObject* o : PASepa->children())
        if (o->isWidgetType()) o->installEventFilter(this);
    PASepa->installEventFilter(this);

    auto* stamm = new QGroupBox(QStringLiteral("Stammdaten "), Page);
    stamm->setObjectName(QStringLiteral("GBStammdaten"));
    auto* grid = new QGridLayout(stamm);
    int row = 0;
    // Puts a caption into the given column and its control into the next: column 0 fills columns 0
    // and 1, column 2 fills 2 and 3, which makes two pairs to a row. The row is captured by
    // reference, so each ++row below moves the following calls down.
    const auto addRow = [&](const QString& caption, QWidget* control, int column = 0) {
        grid->addWidget(new QLabel(caption, stamm), row, column);
        grid->addWidget(control, row, column + 1);
    };

    DBZahlungsart = new TZPDBComboBox(stamm);
    DBZahlungsart->setObjectName(QStringLiteral("DBZahlungsart"));
    DBZahlungsart->SetItems({QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")});
    // The field holds a code and the box shows a text; this turns the code into the text, and the
    // handler below turns it back. A null stays null, so a customer without a payment kind shows
    // nothing instead of a default. SepaMandatClick writes codes to the same field directly, so a
    // change of the codes concerns both places.
    DBZahlungsart->OnGetValue = [](QObject*, QVariant& value) {
        value = value.isNull() ? QVariant() : QVariant(TDMKunde::ZahlungsartText(value.toString()));
    };
    DBZahlungsart->OnSetValue = [](QObject*, QVariant& value) { value = TDMKunde::ZahlungsartWert(value.toString()); };
    DBZahlungsart->SetDataSource(SRMaster());
    DBZahlungsart->SetDataField(QStringLiteral("ZAHLUNGSART"));
    addRow(QStringLiteral("Zahlungsart"), DBZahlungsart);
    DBBank = new TZPDBLookupCombo(stamm);
    DBBank->setObjectName(QStringLiteral("DBBank"));
    // Two sources work together here: SRBankkonto supplies the accounts to choose from, and the ID
    // of the chosen one goes into BANK of the customer. UpdateControls enables SRBankkonto on the
    // master page.
    DBBank->SetLookupSource(SRBankkonto);
    DBBank->SetKeyField(QStringLiteral("ID"));
    DBBank->SetLookupField(QStringLiteral("StrBankkonto"));
    DBBank->SetDataSource(SRMaster());
    DBBank->SetDataField(QStringLiteral("BANK"));
    addRow(QStringLiteral("Verrechnungskonto"), DBBank, 2);
    ++row;

    // All nine forms, so that a form chosen in the object window is shown and kept here.
    DBFormular = new TZPDBComboBox(stamm);
    DBFormular->setObjectName(QStringLiteral("DBFormular"));
    DBFormular->SetItems(TDMKunde::Formulararten());
    DBFormular->OnGetValue = [](QObject*, QVariant& value) {
        // ok starts as false and is set only by a conversion that succeeds. A null and a text that
        // is no number therefore both end as an empty value, and the -1 is never looked up.
        bool ok = false;
        const int index = value.isNull() ? -1 : value.toInt(&ok);
        value = ok ? QVariant(TDMKunde::FormularartText(index)) : QVariant();
    };
    DBFormular->OnSetValue = [](QObject*, QVariant& value) { value = TDMKunde::FormularartWert(value.toString()); };
    DBFormular->SetDataSource(SRMaster());
    DBFormular->SetDataField(QStringLiteral("FORMULARART"));
    addRow(QStringLiteral("Formular"), DBFormular);
    DBVerrechnungsart = new TZPDBComboBox(stamm);
    DBVerrechnungsart->setObjectName(QStringLiteral("DBVerrechnungsart"));
    // Without the global defaults the list stays empty. Both handlers below ask for the defaults
    // again on every call instead of keeping the pointer, so they do not depend on the object that
    // existed when the window was built.
    if (TDMLoadDefault* defaults = TDMLoadDefault::Global()) DBVerrechnungsart->SetItems(defaults->GetVerrechnungsartNamen());
    DBVerrechnungsart->OnGetValue = [](QObject*, QVariant& value) {
        TDMLoadDefault* defaults = TDMLoadDefault::Global();
        value = defaults ? QVariant(defaults->GetVerrechnungsartName(value)) : QVariant();
    };
    DBVerrechnungsart->OnSetValue = [](QObject*, QVariant& value) {
        TDMLoadDefault* defaults = TDMLoadDefault::Global();
        value = defaults ? defaults->GetVerrechnungsartID(value.toString()) : QVariant();
    };
    DBVerrechnungsart->SetDataSource(SRMaster());
    DBVerrechnungsart->SetDataField(QStringLiteral("VERRECHNUNGSART"));
    addRow(QStringLiteral("Verrechnungsart"), DBVerrechnungsart, 2);
    ++row;

    addRow(QStringLiteral("UID-Nr:"), kdEdit(stamm, "DBUIDNr", SRMaster(), "UIDNR"));
    addRow(QStringLiteral("Steuernummer"), kdEdit(stamm, "DBSteuernr", SRMaster(), "STEUERNR"), 2);
    ++row;
    addRow(QStringLiteral("Saldo aus Vorpr."), kdEdit(stamm, "DBAkonto", SRMaster(), "AKONTO"));
    addRow(QStringLiteral("Mahnspesen"), kdEdit(stamm, "DBSpesen", SRMaster(), "MAHNSPESEN"), 2);
    ++row;
    addRow(QStringLiteral("Skonto"), kdEdit(stamm, "DBSkonto", SRMaster(), "SKONTO"));
    TZPDBEdit* rabatt = kdEdit(stamm, "DBRabatt", SRMaster(), "RABATT");
    rabatt->setToolTip(QStringLiteral("Individueller Kundenrabatt (Rabatte sind negativ, Zuschläge positiv einzugeben)"));
    addRow(QStringLiteral("Rabatt"), rabatt, 2);
    ++row;
    TZPDBEdit* suchcode = kdEdit(stamm, "DBKundensuchcode", SRMaster(), "SUCHCODE");
    suchcode->setToolTip(QStringLiteral("Kundensuchcode (für alle Objekte des Kunden gleich!)"));
    addRow(QStringLiteral("Suchcode"), suchcode);
    addRow(QStringLiteral("Auftragsreferenz"), kdEdit(stamm, "DBKRef", SRMaster(), "AUFTRAGSREFERENZ"), 2);
    ++row;

    auto* mahn = new QGroupBox(QStringLiteral("Mahnung "), stamm);
    mahn->setObjectName(QStringLiteral("GBMahntyp"));
    auto* mahnLayout = new QHBoxLayout(mahn);
    const char* const mahntexte[4] = {"Mahnen", "Ohne Spesen mahnen", "Diesmal nicht", "Keine Mahnung"};
    // The four buttons share the field MAHNTYP, and each stands for its position as text: "Diesmal
    // nicht" is "2". The order of the captions is thus the stored code, and a caption inserted in
    // the middle would change the meaning of existing records. The first button has the plain
    // object name, the others are DBMahntyp1 to DBMahntyp3.
    for (int i = 0; i < 4; ++i) {
        DBMahntyp[i] = new TZPDBRadioButton(mahn);
        DBMahntyp[i]->setObjectName(i == 0 ? QStringLiteral("DBMahntyp") : QStringLiteral("DBMahntyp%1").arg(i));
        DBMahntyp[i]->setText(QString::fromLatin1(mahntexte[i]));
        DBMahntyp[i]->SetDataSource(SRMaster());
        DBMahntyp[i]->SetDataField(QStringLiteral("MAHNTYP"));
        DBMahntyp[i]->SetAssignedValue(QString::number(i));
        mahnLayout->addWidget(DBMahntyp[i]);
    }
    grid->addWidget(mahn, row++, 0, 1, 4);

    DBDetail = kdCheck(stamm, "DBDetail", QStringLiteral("Detailliert"), SRMaster(), "DETAILLIERT");
    DBRechnungDrucken = kdCheck(stamm, "DBRechnungDrucken", QStringLiteral("Rechnung drucken"), SRMaster(), "DRUCKRECHNUNG");
    DBERechnung = kdCheck(stamm, "DBERechnung", QStringLiteral("eRechnung"), SRMaster(), "ERECHNUNG");
    auto* boxes = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(DBDetail), static_cast<QWidget*>(DBRechnungDrucken),
                       static_cast<QWidget*>(DBERechnung)})
        boxes->addWidget(w);
    boxes->addStretch(1);
    grid->addLayout(boxes, row++, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Rechnungstext"), stamm), row, 0);
    DBRechtext = new TZPDBMemo(stamm);
    DBRechtext->setObjectName(QStringLiteral("DBRechtext"));
    DBRechtext->SetDataSource(SRMaster());
    DBRechtext->SetDataField(QStringLiteral("RECHTEXT"));
    DBRechtext->setMaximumHeight(60);
    grid->addWidget(DBRechtext, row++, 1, 1, 3);

    // The person with its SEPA panel on the left, the customer's settings beside them; spare height stays
    // below both.
    if (pageLayout) {
        // Goes backwards, because takeAt moves the later items up and a forward loop would skip
        // one. The old spacers have to go, or they would share the spare height with the stretch
        // added at the end. takeAt hands the item over, so it is deleted here.
        for (int i = pageLayout->count() - 1; i >= 0; --i)
            if (pageLayout->itemAt(i)->spacerItem()) delete pageLayout->takeAt(i);
        pageLayout->removeWidget(GPPerson());
        auto* spalten = new QHBoxLayout;
        auto* links = new QVBoxLayout;
        links->addWidget(GPPerson());
        links->addWidget(PASepa);
        links->addStretch(1);
        // Stretch 2 against 3: the person gets about two fifths of the width, the settings about
        // three fifths.
        spalten->addLayout(links, 2);
        spalten->addWidget(stamm, 3, Qt::AlignTop);
        pageLayout->addLayout(spalten);
        pageLayout->addStretch(1);
    }
}

// Source and Field must give the number of a property: NUMMER in the property list, OBJEKT in the
// invoice list. An invoice row therefore offers the notes of the property it was written for.
TZPBemerkButton* TFOKunde::NotizButton(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field)
{
    // The notes of a panel are those of its property.
    auto* notiz = new TZPBemerkButton(Parent);
    notiz->setObjectName(QString::fromLatin1(Name));
    notiz->SetDataSource(Source);
    notiz->SetDataField(QString::fromLatin1(Field));
    notiz->SetBemerkungSource(SRNotiz());
    notiz->SetBemerkungKey(QStringLiteral("OBJEKT"));
    // The button passes master, detail, kind, while BemerkungEdit and BemerkungNew take master,
    // kind, detail. The last two are swapped here on purpose.
    notiz->OnEdit = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        BemerkungEdit(sender, master, typ, detail);
    };
    notiz->OnNew = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        BemerkungNew(sender, master, typ, detail);
    };
    return notiz;
}

void TFOKunde::BuildObjekte()
{
    TSObjekte = AddPage(QStringLiteral("TSObjekte"), QStringLiteral("Objekte"));
    auto* layout = new QVBoxLayout(TSObjekte);
    GridObjekt = new TZPDBCtrlGrid(TSObjekte);
    GridObjekt->setObjectName(QStringLiteral("GridObjekt"));
    // The list is for looking up only: rows are neither added nor deleted here, and the wish to
    // edit one leads to the property through SucheObjekt.
    GridObjekt->AllowInsert = false;
    GridObjekt->AllowDelete = false;
    GridObjekt->SetPanelHeight(25);
    GridObjekt->SetDataSource(SRObjekt);
    GridObjekt->WantEdit = [this](QObject*) { SucheObjekt(); };
    auto* panel = new QHBoxLayout(GridObjekt->Panel());
    panel->setContentsMargins(2, 0, 2, 0);
    const struct
    {
        const char* name;
        const char* field;
        int stretch;
    } columns[] = {{"DBObjNummer", "NUMMER", 1}, {"DBObjName", "TITELNAME", 3}, {"DBObjName2", "NAME2", 2},
                   {"DBObjStrasse", "ADRESSE", 3}, {"DBObjPLZ", "PLZ", 1},        {"DBObjOrt", "ORT", 2},
                   {"DBObjSammelnr", "SAMMELNR", 1}};
    // The stretch factors add up to 13, so the title gets about 3/13 of the width to share and the
    // number 1/13. The notes button added below has no stretch and keeps its own size.
    for (const auto& c : columns) panel->addWidget(kdText(GridObjekt->Panel(), c.name, SRObjekt, c.field), c.stretch);
    // Every row is painted with the columns of the current one: the number columns are as wide as their
    // longest value.
    for (const auto& [name, muster] :
         {std::pair{"DBObjNummer", "0000000000"}, std::pair{"DBObjPLZ", "000000"},
          std::pair{"DBObjSammelnr", "000000"}}) {
        // Looks the column up by the object name that kdText gave it. The result is used
        // unchecked, so each name in this list must also stand in the table above.
        QWidget* spalte = GridObjekt->Panel()->findChild<QWidget*>(QString::fromLatin1(name));
        spalte->setMinimumWidth(spalte->fontMetrics().horizontalAdvance(QString::fromLatin1(muster)) + 8);
    }
    panel->addWidget(NotizButton(GridObjekt->Panel(), "BemObjekt", SRObjekt, "NUMMER"));
    layout->addWidget(GridObjekt, 1);
    // Lets eventFilter see the page being resized, upon which FitGrids fits the rows to the new
    // height.
    TSObjekte->installEventFilter(this);
}

void TFOKunde::BuildRechnungen()
{
    TSRechnungen = AddPage(QStringLiteral("TSRechnungen"), QStringLiteral("Rechnungen"));
    auto* layout = new QVBoxLayout(TSRechnungen);
    // The captions stand over the columns of the invoice panel (placed once the panel is built).
    m_rechnungKopf = new QWidget(TSRechnungen);
    m_rechnungKopf->setObjectName(QStringLiteral("PARechnungKopf"));
    // Ignored across, so that the captions do not force a minimum width on the page; fixed in
    // height, because FitGrids reckons with the height of this row.
    m_rechnungKopf->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const char* const titel[] = {"Nummer", "Datum", "von-bis", "Netto", "Soll", "Haben", "Saldo", "Spesen",
                                 "Status", "Art", "Sammelnr."};
    // The labels get no object names, only their order links them to the columns. The eleven
    // titles must stay in the order of the table "spalten" below.
    for (const char* t : titel)
        new QLabel(QString::fromUtf8(t), m_rechnungKopf);
    layout->addWidget(m_rechnungKopf);

    GridRechnung = new TZPDBCtrlGrid(TSRechnungen);
    GridRechnung->setObjectName(QStringLiteral("GridRechnung"));
    GridRechnung->AllowInsert = false;
    GridRechnung->AllowDelete = false;
    GridRechnung->SetPanelHeight(20);
    GridRechnung->SetDataSource(SRRechnung);
    GridRechnung->WantEdit = [this](QObject*) { SucheObjekt(); };
    // The colours depend on the values of the row, so they are set again for the row about to be
    // painted.
    GridRechnung->OnPaintCurrent = [this](data::DataSet*) { RechnungPaint(); };
    auto* panel = new QGridLayout(GridRechnung->Panel());
    panel->setContentsMargins(2, 0, 2, 0);
    DBRechNr = kdText(GridRechnung->Panel(), "DBRechNr", SRRechnung, "RENR");
    panel->addWidget(DBRechNr, 0, 0);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBRechDatum", SRRechnung, "DATUM"), 0, 1);
    // Both months and the dash sit in one container, so that they count as a single grid column
    // and can be found under one name for the width and the caption.
    auto* zeitraum = new QWidget(GridRechnung->Panel());
    zeitraum->setObjectName(QStringLiteral("PAZeitraum"));
    auto* zeitraumLayout = new QHBoxLayout(zeitraum);
    zeitraumLayout->setContentsMargins(0, 0, 0, 0);
    zeitraumLayout->addWidget(kdText(zeitraum, "DBVonMonat", SRRechnung, "VONMONAT"));
    zeitraumLayout->addWidget(new QLabel(QStringLiteral("-"), zeitraum));
    zeitraumLayout->addWidget(kdText(zeitraum, "DBBisMonat", SRRechnung, "BISMONAT"));
    panel->addWidget(zeitraum, 0, 2);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBNetto", SRRechnung, "NETTOBETRAG"), 0, 3);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBSoll", SRRechnung, "SOLL"), 0, 4);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBHaben", SRRechnung, "HABEN"), 0, 5);
    DBSaldo = kdText(GridRechnung->Panel(), "DBSaldo", SRRechnung, "SALDO");
    panel->addWidget(DBSaldo, 0, 6);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBSpesen", SRRechnung, "Spesen"), 0, 7);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBStatus", SRRechnung, "StrStatus"), 0, 8);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBArt", SRRechnung, "StrArt"), 0, 9);
    panel->addWidget(kdText(GridRechnung->Panel(), "DBSammelnr", SRRechnung, "SAMMELNR"), 0, 10);
    // The second line of the two-line view.
    m_zweiteZeile = {kdText(GridRechnung->Panel(), "DBEingang", SRRechnung, "StrEingang"),
                     kdText(GridRechnung->Panel(), "DBBankeinzug", SRRechnung, "StrBankeinzugLang")};
    // The receipt takes columns 0 and 1 of the second line, the direct debit text columns 2 to 7.
    // SetZweizeilig shows and hides the two together.
    panel->addWidget(m_zweiteZeile.at(0), 1, 0, 1, 2);
    panel->addWidget(m_zweiteZeile.at(1), 1, 2, 1, 6);
    panel->addWidget(NotizButton(GridRechnung->Panel(), "BemRechnung", SRRechnung, "OBJEKT"), 0, 11);
    // Every row is painted with the columns of the current one: each column is as wide as the longest
    // value it shows (a number, a date, an amount, the longest status), the rest is shared out.
    const struct
    {
        const char* name;
        const char* muster;
    } spalten[] = {{"DBRechNr", "0000/00000"},   {"DBRechDatum", "00.00.0000"}, {"PAZeitraum", "00 - 00"},
                   {"DBNetto", "-000.000,00 €"}, {"DBSoll", "-000.000,00 €"},   {"DBHaben", "-000.000,00 €"},
                   {"DBSaldo", "-000.000,00 €"}, {"DBSpesen", "-000.000,00 €"}, {"DBStatus", "Korr.Gedr."},
                   {"DBArt", "Sammel"},          {"DBSammelnr", "000000"}};
    QStringList spaltenNamen;
    // The index is also the grid column, so the table must follow the order in which the controls
    // were added above: "PAZeitraum" is entry 2 and stands in column 2. Column 11 with the notes
    // button is not in the table and gets no stretch.
    for (int i = 0; i < int(std::size(spalten)); ++i) {
        QWidget* spalte = GridRechnung->Panel()->findChild<QWidget*>(QString::fromLatin1(spalten[i].name));
        // The patterns are read as UTF-8 because of the euro sign, which Latin-1 does not have.
        // Eight pixels are added as a margin.
        spalte->setMinimumWidth(
            spalte->fontMetrics().horizontalAdvance(QString::fromUtf8(spalten[i].muster)) + 8);
        panel->setColumnStretch(i, 1);
        spaltenNamen << QString::fromLatin1(spalten[i].name);
    }
    // In a proportional font the text with the most letters need not be the widest. The minimum
    // width set from "Korr.Gedr." is therefore raised to that of the widest status text. The loop
    // over a single element only gives the control a name.
    for (TZPDBText* status : {GridRechnung->Panel()->findChild<TZPDBText*>(QStringLiteral("DBStatus"))})
        for (const char* text : {"Teilw. bez", "Storniert", "Gelöscht", "Gedruckt", "Erstellt", "Mahnung"})
            status->setMinimumWidth(
                std::max(status->minimumWidth(),
                         status->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + 8));
    // Comes after the widths and stretches are set, with the column names in grid order.
    ZPColumnCaptions(m_rechnungKopf, GridRechnung->Panel(), spaltenNamen);
    layout->addWidget(GridRechnung, 1);
    TSRechnungen->installEventFilter(this);

    PMRechnung = new QMenu(this);
    PMRechnung->setObjectName(QStringLiteral("PMRechnung"));
    MENZweizeilig = PMRechnung->addAction(QStringLiteral("Zweizeilige Anzeige"));
    MENZweizeilig->setObjectName(QStringLiteral("MENZweizeilig"));
    MENZweizeilig->setCheckable(true);
    // triggered comes from the user's choice and not from setChecked. SetZweizeilig can therefore
    // tick the entry without coming back here and writing the option again.
    connect(MENZweizeilig, &QAction::triggered, this, [this] { ZweizeiligClick(); });
    // Without this policy the grid does not send customContextMenuRequested. The position arrives
    // in the grid's coordinates and must be mapped to the screen for the popup.
    GridRechnung->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridRechnung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PMRechnung->popup(GridRechnung->mapToGlobal(pos)); });
    // Starts with one line; a stored "J" takes effect through OptionChanged. This must remain the
    // last step, as it uses the menu entry, the second line, the caption row and both grids.
    SetZweizeilig(false);
}

void TFOKunde::InitControls()
{
    TFOMaskePerson::InitControls();
    // A module that was already set is kept; otherwise the window creates its own, with itself as
    // the owner.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMKunde>(this));
}

void TFOKunde::DataModuleChanged()
{
    TFOMaskePerson::DataModuleChanged();
    // Null when the module is gone or of another class. The methods that need the module check
    // this pointer first and then do nothing.
    m_module = qobject_cast<TDMKunde*>(GetDataModule());
    if (!m_module) return;
    // The data sets are only attached here; UpdateControls opens them when their page is first
    // shown.
    SRObjekt->SetDataSet(m_module->TAObjekt);
    SRRechnung->SetDataSet(m_module->TARechnung);
    SRBankkonto->SetDataSet(m_module->TABankkonto);
}

TEINPersonBezeichnung* TFOKunde::CreatePersonDialog()
{
    TEINPersonBezeichnung* dialog = TFOMaskePerson::CreatePersonDialog();
    // The number in the dialog is the customer's own, which this master keeps in NUMMER.
    if (dialog && dialog->FRNummer) dialog->FRNummer->EDNummer->SetDataField(QStringLiteral("NUMMER"));
    if (dialog && dialog->FRPerson) {
        // A customer is found, written to and billed by name: without one the address is not taken
        // and the dialog stays open on the name.
        TFRPerson* person = dialog->FRPerson;
        // Puts itself in front of the handler that was set before. The old one is copied into the
        // lambda before the assignment replaces it, and is called only when there is a name, so it
        // can still refuse the saving. A name of blanks only counts as empty.
        person->OnBeforeSave = [person, before = person->OnBeforeSave](bool& CanSave) {
            if (person->EDName1->text().trimmed().isEmpty()) {
                CanSave = false;
                MessageDlg(QStringLiteral("Feld '%1' muss einen Wert haben").arg(ControlCaption(person->EDName1)),
                           TMsgDlgType::Error, mbOK);
                person->EDName1->setFocus();
                return;
            }
            if (before) before(CanSave);
        };
    }
    return dialog;
}

void TFOKunde::DeleteRecord()
{
    // EAbort ends an action quietly, so it stops here without a message. Other exceptions still
    // reach the caller.
    try {
        TFOMaskePerson::DeleteRecord();
    } catch (const data::EAbort&) {
    }
}

void TFOKunde::UpdateControls()
{
    TFOMaskePerson::UpdateControls();
    if (!m_module) return;
    // The master is opened before the lists, since these depend on the current customer.
    if (!m_module->TAMaster->Active()) m_module->TAMaster->Open();
    QWidget* page = PageControl()->currentWidget();
    const bool objekte = page == TSObjekte;
    const bool rechnungen = page == TSRechnungen;
    // Any page other than the two lists counts as the master page, so a further page would also
    // have the bank accounts switched on.
    const bool stamm = !objekte && !rechnungen;
    // Only the window's own sources are switched: switching their masters off would close the lists
    // of the other pages with the customer list.
    const auto follow = [](TZPDataSource* source, TZPDataSet* ds, bool on) {
        // Opens the data set the first time its page is shown. Leaving the page only disables the
        // source; the data set stays open and need not be opened again on return.
        if (on && !ds->Active()) ds->Open();
        source->SetEnabled(on);
    };
    follow(SRBankkonto, m_module->TABankkonto, stamm);
    follow(SRObjekt, m_module->TAObjekt, objekte);
    follow(SRRechnung, m_module->TARechnung, rechnungen);
    if (rechnungen) RechnungPaint();
    // The pictures of the other panels were taken, if at all, while the list was switched off.
    if (objekte) GridObjekt->RefreshPanels();
    if (rechnungen) GridRechnung->RefreshPanels();
}

void TFOKunde::OptionChanged(int Number, const QVariant& Value)
{
    TFOMaskePerson::OptionChanged(Number, Value);
    // Blanks around the letter do not matter, and anything other than "J", an empty value
    // included, means one line.
    if (Number == kOptionRDetail) SetZweizeilig(Value.toString().trimmed() == QLatin1String("J"));
}

// Brings the panel height, the second line and the menu entry into the same state. The height has
// to be set before FitGrids, which reads it back from the grid.
void TFOKunde::SetZweizeilig(bool On)
{
    GridRechnung->SetPanelHeight(On ? 39 : 20);
    for (QWidget* w : m_zweiteZeile) w->setVisible(On);
    MENZweizeilig->setChecked(On);
    FitGrids();
}

void TFOKunde::ZweizeiligClick()
{
    // Qt has already toggled the entry when this runs, so isChecked gives the new state. The view
    // is then switched directly, without relying on OptionChanged.
    SetOption(kOptionRDetail, MENZweizeilig->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    SetZweizeilig(MENZweizeilig->isChecked());
}

// True from one cent upwards: 0.01 gives 100 and is red, 0.0099 gives 99 and is not. A zero
// balance is not red, nor is a credit, as -5.00 gives -50000.
bool TFOKunde::SaldoRot(double Saldo)
{
    // On whole hundredths of a cent, so that 0.01 stored as a binary fraction counts as one cent.
    return std::llround(Saldo * 10000.0) >= 100;
}

// Colours the controls for the row on which the data set stands. Without an open data set or
// without rows there are no values to judge, and the colours stay as they are.
void TFOKunde::RechnungPaint()
{
    data::DataSet* ds = SRRechnung->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    // The invoice number is red as long as UEBERNOMMEN holds "N".
    kdSetRed(DBRechNr, NamedText(ds, "UEBERNOMMEN") == QLatin1String("N"));
    const data::Field* saldo = NamedField(ds, "SALDO");
    // A missing field or a null balance counts as not red.
    kdSetRed(DBSaldo, saldo && !saldo->IsNull() && SaldoRot(saldo->AsFloat()));
}

// Fits the rows of both lists to their pages. It runs when either page is resized and when the
// view changes between one and two lines. Only a visible grid has its pictures taken again; a
// hidden one gets them from UpdateControls when its page is shown.
void TFOKunde::FitGrids()
{
    FitCtrlGridRowsHeight(GridObjekt, 0, 25);
    // The caption row above this grid takes up height, while the property list has none and passes
    // 0. The panel height is read back, because it is 20 or 39 depending on the view.
    FitCtrlGridRowsHeight(GridRechnung, m_rechnungKopf->height(), GridRechnung->PanelHeight());
    // The pictures of the other panels are taken again at the new size.
    for (TZPDBCtrlGrid* grid : {GridObjekt, GridRechnung})
        if (grid->isVisible()) grid->RefreshPanels();
}

void TFOKunde::BtnEmailSyntaxClick()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    TMSEmailSyntax dialog(this);
    dialog.LoadSyntax(NamedText(m_module->TAMaster, "EMAILSYNTAX"));
    // If ShowSyntaxDialog is set, it is called in place of the modal dialog and its result decides
    // whether the syntax is taken.
    const bool ok = ShowSyntaxDialog ? ShowSyntaxDialog(dialog) : dialog.exec() == mrOk;
    if (!ok) return;
    try {
        data::DataSet* ds = m_module->TAMaster;
        // Edit is called only from Browse. If the customer is already being edited or inserted,
        // the syntax joins the pending changes, and Post writes them all together.
        if (ds->State() == data::DataSetState::Browse) ds->Edit();
        SetNamed(ds, "EMAILSYNTAX", dialog.EDErgebnis->text());
        ds->Post();
    } catch (const std::exception& e) {
        // Shown here because this runs from a button click, and exceptions must not pass through
        // Qt's event handling.
        ShowError(e);
    }
}

void TFOKunde::SepaMandatClick()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    data::DataSet* ds = m_module->TAMaster;
    try {
        // Pending changes are written first, so that the mandate dialog works on the stored
        // customer and the Refresh below meets no open edit.
        if (ds->State() != data::DataSetState::Browse) ds->Post();
        std::unique_ptr<ISepaMandatDialog> dialog(CreateNeighbour<ISepaMandatDialog>(QStringLiteral("TDLGSepaMandat"), this));
        // If no dialog could be created, this counts as cancelled. The unique_ptr frees the dialog
        // at the end of the block, also after an exception.
        const bool ok = dialog && dialog->Execute(NamedText(ds, "NUMMER"), m_module->GetSepaMandat());
        // The record is read again even after a cancel. It must happen before the IBAN is looked
        // at, so that the decision below rests on what is stored after the dialog.
        ds->Refresh();
        if (!ok) return;
        ds->Edit();
        // The payment kind follows the bank account: with an IBAN it becomes "1", without one "0".
        // A cancelled dialog has already returned above and leaves it unchanged.
        SetNamed(ds, "ZAHLUNGSART", NamedText(ds, "IBAN").isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        ds->Post();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Decides by the page in front what is to be located. The property page sends "OBJEKT" with the
// property's number; every other page, the master page included, goes by the current invoice.
// Nothing is sent while the list concerned is closed or empty.
void TFOKunde::SucheObjekt()
{
    if (!m_module) return;
    if (PageControl()->currentWidget() == TSObjekte) {
        data::DataSet* ds = m_module->TAObjekt;
        if (!ds->Active() || ds->IsEmpty()) return;
        SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), NamedValue(ds, "NUMMER")}, this);
        return;
    }
    data::DataSet* ds = m_module->TARechnung;
    if (!ds->Active() || ds->IsEmpty()) return;
    // An invoice is identified by three values together, so they travel as a nested list in the
    // order year, firm, number: invoice 17 of firm 1 in 2020 is sent as "RECHNUNG" with [2020, 1,
    // 17].
    SendProgramMessage(MSG_LOCATE,
                       QVariantList{QStringLiteral("RECHNUNG"), QVariantList{NamedValue(ds, "JAHR"), NamedValue(ds, "FIRMA"),
                                                                             NamedValue(ds, "RECHNR")}},
                       this);
}

bool TFOKunde::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the resize; the event still goes on to the base class below.
    if (event->type() == QEvent::Resize && (watched == TSObjekte || watched == TSRechnungen)) FitGrids();
    // PASepa is checked because events can arrive before the panel is built. isWidgetType has to
    // come before the cast, since a watched object need not be a widget.
    if (event->type() == QEvent::MouseButtonDblClick && PASepa &&
        (watched == PASepa || (watched->isWidgetType() && PASepa->isAncestorOf(static_cast<QWidget*>(watched))))) {
        SepaMandatClick();
        // The double click is used up here, so that neither the control nor the base class acts on
        // it as well.
        return true;
    }
    return TFOMaskePerson::eventFilter(watched, event);
}

void RegisterKundeWindow()
{
    // Registers both classes by name. The lambdas state their return types because the factories
    // expect the base pointers, not TDMKunde or TFOKunde.
    RegisterModuleClass(QStringLiteral("TDMKunde"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMKunde>(owner); });
    RegisterWindowClass(QStringLiteral("TFOKunde"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKunde>(owner); });
}
