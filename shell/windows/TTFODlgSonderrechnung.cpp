/*
 * Lets the user bill special works from a list, with state held in two places: the controls and
 * the current records of the bound data sets. The billing calls get the invoice circle and the
 * date as arguments, but neither the work nor the template. A handler therefore first places the
 * template's master data set on the chosen entry and moves through SRTermin to select the work.
 * The template list is rebuilt from group and filter when the dialog is shown and when one of
 * those two fields is left. Two field watchers on SRTermin keep the optional buttons in step with
 * the current work.
 */
#include "shell/windows/TTFODlgSonderrechnung.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPListBox.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IRechnungSonderarbeit.h"
#include "shell/windows/UpDown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Captions and hints are read as UTF-8 because they hold umlauts, while object names are plain
// Latin-1. The result belongs to the parent widget, which deletes it.
TZPBitBtn* dialogButton(const char* name, const char* caption, const char* hint, QWidget* parent)
{
    auto* b = new TZPBitBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    // A captioned button gets at least its text width plus 20 pixels: with a size hint of 80 and a
    // text of 75 the minimum becomes 95. Glyph buttons come with an empty caption and get their
    // fixed size in glyphButton instead.
    if (*caption)
        b->setMinimumWidth(
            std::max(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(b->text()) + 20));
    return b;
}

// The buttons without a caption show a picture of the icon theme as their glyph.
void glyphButton(TZPBitBtn* b, const char* icon)
{
    UseIconTheme();
    b->SetGlyph(ThemeIcon(icon).pixmap(16, 16).toImage());
    b->setFixedSize(30, 25);
}

QLabel* dialogLabel(const char* name, const char* caption, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// A field that is not there reads as Null, so a list without the column shows no optional button.
bool FieldIsNull(data::DataSet* ds, const char* name)
{
    // The state of the list is tested before the column, so a missing, closed or empty list gives
    // the same answer as a Null value and no field is read without a record.
    if (!ds || !ds->Active() || ds->IsEmpty()) return true;
    data::Field* f = ds->FindField(QString::fromLatin1(name));
    return !f || f->IsNull();
}

// Each row of the template list carries its template's ID under this role. RefreshTemplateList
// writes it and LocateTemplate searches by it, so two templates with the same name stay distinct.
const int kTemplateIdRole = Qt::UserRole;

} // namespace

TTFODlgSonderrechnung::TTFODlgSonderrechnung(QWidget* owner)
    : TFOBasis(owner, QStringLiteral("TFODlgSonderrechnung")), m_srTermin(new TZPDataSource(this)),
      m_srEingabe(new TZPDataSource(this)), m_edRechnungskreis(new TZPEdit(this)),
      m_udRechnungskreis(new TUpDown(this)), m_edRechDat(new TZPDateEdit(this)),
      m_edGruppe(new TZPLookupEdit(this)), m_edFilter(new TZPEdit(this)),
      m_lbMusterrechnung(new TZPListBox(this)),
      m_cbAlle(new QCheckBox(QStringLiteral("Alle angezeigten verrechnen"), this)),
      m_btnOK(dialogButton("BtnOK", "Verrechnen",
                           "Sonderarbeit / Feuerbeschau mit angegebener Musterrechnung verrechnen", this)),
      m_btnAufPartei(dialogButton("BtnAufPartei", "Auf Partei", "Rechnung für Partei erstellen", this)),
      m_btnNicht(
          dialogButton("BtnNicht", "Nicht verrechnen", "Arbeit ohne Verrechnung aus Liste entfernen", this)),
      m_btnBack(dialogButton("BtnBack", "", "Zurück", this)),
      m_btnNext(dialogButton("BtnNext", "", "Weiter", this)),
      m_btnAuftrag(dialogButton("BtnAuftrag", "Verrechnen", "Rechnung aus Auftrag erstellen", this)),
      m_btnAuftragZeigen(dialogButton("BtnAuftragZeigen", "", "Auftrag anzeigen", this)),
      m_sfbParteiID(new TDBField(this)), m_dbAuftrag(new TDBField(this))
{
    setWindowTitle(QStringLiteral("Sonderarbeit verrechnen"));
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FODLGSonderrechnung\\"));
    // A dialog beside its window: no tool-bar buttons of a data window.
    SetToolButtons(0);
    SetEnabledToolButtons(0);

    m_srTermin->setObjectName(QStringLiteral("SRTermin"));
    m_srEingabe->setObjectName(QStringLiteral("SREingabe"));

    m_edRechnungskreis->setObjectName(QStringLiteral("EDRechnungskreis"));
    // The validator lets the user type at most two digits but also accepts an empty field, and it
    // does not check text set by code. ReadRechnungskreis therefore tests the number again before
    // billing.
    m_edRechnungskreis->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), m_edRechnungskreis));
    m_edRechnungskreis->setText(QStringLiteral("0"));
    m_udRechnungskreis->setObjectName(QStringLiteral("UDRechnungskreis"));
    // This range is also the limit ReadRechnungskreis checks against. The two digits of the
    // validator and the wording "0 bis 99" in the error box have to change along with it.
    m_udRechnungskreis->SetRange(0, 99);
    m_udRechnungskreis->SetAssociate(m_edRechnungskreis);
    m_edRechDat->setObjectName(QStringLiteral("EDRechDat"));
    m_edGruppe->setObjectName(QStringLiteral("EDGruppe"));
    m_edGruppe->SetLookupSource(m_srEingabe);
    m_edGruppe->SetLookupField(QStringLiteral("NAME"));
    m_edFilter->setObjectName(QStringLiteral("EDFilter"));
    m_lbMusterrechnung->setObjectName(QStringLiteral("LBMusterrechnung"));
    // The filter sends the list's key presses through eventFilter, which handles the Delete key.
    m_lbMusterrechnung->installEventFilter(this);
    m_cbAlle->setObjectName(QStringLiteral("CBAlle"));

    glyphButton(m_btnBack, "go-previous");
    glyphButton(m_btnNext, "go-next");
    glyphButton(m_btnAuftragZeigen, "document-preview");
    // These three start hidden and appear when UpdateOptionalButtons finds a party or an order on
    // the current work.
    for (TZPBitBtn* b : {m_btnAufPartei, m_btnAuftrag, m_btnAuftragZeigen})
        b->setVisible(false);

    m_sfbParteiID->setObjectName(QStringLiteral("SFBParteiID"));
    // Both watchers hang on the same source as the list of works, one on the party column and one
    // on the order column. The callbacks at the end of the constructor turn their events into
    // button visibility.
    m_sfbParteiID->SetDataSource(m_srTermin);
    m_sfbParteiID->SetDataField(QStringLiteral("PARTEIID"));
    m_dbAuftrag->setObjectName(QStringLiteral("DBAuftrag"));
    m_dbAuftrag->SetDataSource(m_srTermin);
    m_dbAuftrag->SetDataField(QStringLiteral("AUFTRAGID"));

    m_lblRechnungskreis = dialogLabel("LblRechnungskreis", "Rechnungskreis: ", m_edRechnungskreis, this);
    m_lblRechDat = dialogLabel("LblRechDat", "Rechnungsdatum:", m_edRechDat, this);
    m_lblGruppe = dialogLabel("LblGruppe", "Ertragsgruppe", m_edGruppe, this);
    m_lblFilter = dialogLabel("LblFilter", "Filter:", m_edFilter, this);

    auto* kreis = new QHBoxLayout;
    kreis->setSpacing(0);
    kreis->addWidget(m_edRechnungskreis);
    kreis->addWidget(m_udRechnungskreis);
    m_edRechnungskreis->setMaximumWidth(40);
    // The arrow buttons stretch vertically, so the fixed height makes the pair exactly as high as
    // the edit it sits against.
    m_udRechnungskreis->setFixedHeight(m_edRechnungskreis->sizeHint().height());
    m_edRechDat->setMinimumWidth(m_edRechDat->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) +
                                 60);

    auto* fields = new QGridLayout;
    fields->addWidget(m_lblRechnungskreis, 0, 0);
    fields->addLayout(kreis, 0, 1, Qt::AlignLeft);
    fields->addWidget(m_lblRechDat, 0, 2);
    fields->addWidget(m_edRechDat, 0, 3);
    fields->addWidget(m_lblGruppe, 1, 0);
    fields->addWidget(m_edGruppe, 1, 1);
    fields->addWidget(m_lblFilter, 1, 2);
    fields->addWidget(m_edFilter, 1, 3);
    // The two input columns share extra width equally, while the label columns keep the width of
    // their text.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* actions = new QHBoxLayout;
    for (TZPBitBtn* b : {m_btnOK, m_btnAufPartei, m_btnNicht})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(m_btnBack);
    actions->addWidget(m_btnNext);

    auto* order = new QHBoxLayout;
    order->addWidget(m_cbAlle);
    order->addStretch();
    order->addWidget(m_btnAuftrag);
    order->addWidget(m_btnAuftragZeigen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_lbMusterrechnung, 1);
    layout->addLayout(order);
    layout->addLayout(actions);
    resize(460, 380);

    // Group and filter act when their field is left, not at each keystroke, so the module is not
    // asked for a new list while the user is still typing.
    m_edFilter->OnExit = [this](QObject*) { RefreshTemplateList(); };
    m_edGruppe->OnExit = [this](QObject*) { RefreshTemplateList(); };
    connect(m_btnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(m_btnAufPartei, &QPushButton::clicked, this, [this] { BtnAufParteiClick(); });
    connect(m_btnNicht, &QPushButton::clicked, this, [this] { BtnNichtClick(); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { BtnBackClick(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    connect(m_btnAuftrag, &QPushButton::clicked, this, [this] { BtnAuftragClick(); });
    connect(m_btnAuftragZeigen, &QPushButton::clicked, this, [this] { BtnAuftragZeigenClick(); });

    // Both watchers look at the current work again when their field changes and when the list
    // changes its state while open (an inserted work, a cancelled edit).
    m_sfbParteiID->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        UpdateOptionalButtons();
    };
    m_sfbParteiID->OnStateChange = [this](data::DataSet* ds) {
        if (ds && ds->Active()) UpdateOptionalButtons();
    };
    m_dbAuftrag->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        UpdateOptionalButtons();
    };
    m_dbAuftrag->OnStateChange = [this](data::DataSet* ds) {
        if (ds && ds->Active()) UpdateOptionalButtons();
    };
}

TTFODlgSonderrechnung::~TTFODlgSonderrechnung()
{
    // The watchers are unbound first, so that no event of theirs reaches a button already freed.
    m_sfbParteiID->OnFieldChanged = nullptr;
    m_sfbParteiID->OnStateChange = nullptr;
    m_dbAuftrag->OnFieldChanged = nullptr;
    m_dbAuftrag->OnStateChange = nullptr;
    // The child objects are deleted after this body, by the base classes. Here the source still
    // exists, so both fields can let go of it whatever the order of that deletion.
    m_sfbParteiID->SetDataSource(nullptr);
    m_dbAuftrag->SetDataSource(nullptr);
}

IRechnungSonderarbeit* TTFODlgSonderrechnung::SonderarbeitModule() const
{
    // The cast gives nullptr both when no data module is bound and when the bound one does not
    // offer this interface, so callers have to test the result.
    return dynamic_cast<IRechnungSonderarbeit*>(GetDataModule());
}

void TTFODlgSonderrechnung::UpdateOptionalButtons()
{
    m_btnAufPartei->setVisible(!FieldIsNull(m_srTermin->DataSet(), "PARTEIID"));
    const bool order = !FieldIsNull(m_srTermin->DataSet(), "AUFTRAGID");
    m_btnAuftrag->setVisible(order);
    m_btnAuftragZeigen->setVisible(order);
}

void TTFODlgSonderrechnung::RefreshTemplateList()
{
    // The group stays 0 when the field is empty, the group list is closed or the name is not
    // found. Otherwise Locate moves the group list to the match, ignoring case: "feuerbeschau"
    // finds a record named "Feuerbeschau", and a TYPWERT of 3 there makes the group 3.
    int group = 0;
    data::DataSet* groups = m_srEingabe->DataSet();
    const QString groupName = m_edGruppe->Text();
    if (groups && groups->Active() && !groupName.isEmpty() &&
        groups->Locate(QStringLiteral("NAME"), groupName, data::loCaseInsensitive))
        group = groups->FieldByName(QStringLiteral("TYPWERT"))->AsInteger();

    // Clearing comes before the module test, so without a module the list ends up empty instead of
    // showing old entries. The selection is lost as well, and the user has to choose a template
    // again after a refresh.
    m_lbMusterrechnung->clear();
    IRechnungSonderarbeit* module = SonderarbeitModule();
    if (!module) return;
    TSchemaListe templates;
    module->GetSchemaListe(templates, group, m_edFilter->text());
    for (const TSchemaEintrag& entry : templates) {
        // Constructing the item with the list as its parent appends it and hands it over to the
        // list, which deletes it in the next clear().
        auto* item = new QListWidgetItem(entry.Name, m_lbMusterrechnung);
        item->setData(kTemplateIdRole, entry.ID);
    }
}

bool TTFODlgSonderrechnung::LocateTemplate(IRechnungSonderarbeit* module)
{
    // With nothing selected, or after the selected row was removed, there is no item, and the user
    // is told so. A missing module ends in a silent false instead.
    QListWidgetItem* item = m_lbMusterrechnung->item(m_lbMusterrechnung->ItemIndex());
    if (!item) {
        ShowMessageDlg(QStringLiteral("Es muss vorher eine Musterrechnung ausgewählt werden !"),
                       TMsgDlgType::Error, mbOK);
        return false;
    }
    data::DataSet* templates = module ? module->GetSchemaMaster() : nullptr;
    if (!templates) return false;
    if (!templates->Active()) templates->Open();
    // The search leaves the master data set on the chosen template, which is how the choice is
    // marked for the billing call that follows. It gives false when the ID is no longer among the
    // templates.
    return templates->Locate(QStringLiteral("ID"), item->data(kTemplateIdRole));
}

bool TTFODlgSonderrechnung::ReadRechnungskreis(int& Rechnungskreis)
{
    bool ok = false;
    // An empty or non-numeric text leaves ok false and the output at 0, so callers must not use
    // the number after a false result. "07" reads as 7 and passes.
    Rechnungskreis = m_edRechnungskreis->text().trimmed().toInt(&ok);
    if (ok && Rechnungskreis >= m_udRechnungskreis->Min() && Rechnungskreis <= m_udRechnungskreis->Max())
        return true;
    ShowMessageDlg(QStringLiteral("Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."), TMsgDlgType::Error,
                   mbOK);
    m_edRechnungskreis->setFocus();
    return false;
}

void TTFODlgSonderrechnung::BtnOKClick()
{
    IRechnungSonderarbeit* module = SonderarbeitModule();
    int kreis = 0;
    // The tests run from left to right, so at most one error box appears. LocateTemplate also
    // returns false for a null module, which is why the module is used below without a test of its
    // own.
    if (!LocateTemplate(module) || !ReadRechnungskreis(kreis)) return;
    const QDate datum = m_edRechDat->Date();
    data::DataSet* works = m_srTermin->DataSet();
    const bool listOpen = works && works->Active();
    if (m_cbAlle->isChecked()) {
        if (listOpen) {
            // The run starts at the first work wherever the user stood before. An exception from
            // the module leaves the handler at once, so the remaining works are not reached and
            // CBAlle stays checked.
            works->First();
            while (!works->Eof()) {
                module->CreateRechnungSonderarbeit(kreis, false, datum);
                works->Next();
            }
        }
    } else {
        module->CreateRechnungSonderarbeit(kreis, false, datum);
        // Stepping on lets the user bill the list work by work with repeated clicks.
        if (listOpen) works->Next();
    }
    // The mark holds for one run, so the next click bills a single work again.
    m_cbAlle->setChecked(false);
}

void TTFODlgSonderrechnung::BtnAufParteiClick()
{
    IRechnungSonderarbeit* module = SonderarbeitModule();
    int kreis = 0;
    if (!LocateTemplate(module) || !ReadRechnungskreis(kreis)) return;
    // The true asks for the bill to the party. CBAlle is not consulted here and the list does not
    // step on.
    module->CreateRechnungSonderarbeit(kreis, true, m_edRechDat->Date());
}

void TTFODlgSonderrechnung::BtnNichtClick()
{
    if (IRechnungSonderarbeit* module = SonderarbeitModule()) module->SetNichtVerrechnen();
}

void TTFODlgSonderrechnung::BtnBackClick()
{
    if (data::DataSet* works = m_srTermin->DataSet(); works && works->Active()) works->Prior();
}

void TTFODlgSonderrechnung::BtnNextClick()
{
    if (data::DataSet* works = m_srTermin->DataSet(); works && works->Active()) works->Next();
}

void TTFODlgSonderrechnung::BtnAuftragClick()
{
    IRechnungSonderarbeit* module = SonderarbeitModule();
    int kreis = 0;
    // An order is billed without a template, so LocateTemplate is not called and the module has to
    // be tested here.
    if (!module || !ReadRechnungskreis(kreis)) return;
    const QDate datum = m_edRechDat->Date();
    data::DataSet* works = m_srTermin->DataSet();
    if (m_cbAlle->isChecked()) {
        if (!works || !works->Active()) return;
        works->First();
        while (!works->Eof()) {
            // Works without an order are passed over: with AUFTRAGID values of 7, Null and 9 the
            // module is called twice.
            if (!FieldIsNull(works, "AUFTRAGID")) module->CreateAuftragRechnung(kreis, datum);
            works->Next();
        }
    } else {
        module->CreateAuftragRechnung(kreis, datum);
    }
}

void TTFODlgSonderrechnung::BtnAuftragZeigenClick()
{
    if (IRechnungSonderarbeit* module = SonderarbeitModule()) module->ShowAuftrag();
}

void TTFODlgSonderrechnung::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Skipping it keeps the user's selection and the entries removed by hand.
    if (!event->spontaneous()) RefreshTemplateList();
}

bool TTFODlgSonderrechnung::eventFilter(QObject* watched, QEvent* event)
{
    // takeItem gives up ownership, so the item has to be deleted here. With no row selected it
    // returns null, and deleting null does nothing.
    if (watched == m_lbMusterrechnung && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Only the list loses the entry: the template stays in the database and returns at the next
        // refresh.
        delete m_lbMusterrechnung->takeItem(m_lbMusterrechnung->ItemIndex());
        // The key counts as handled even when no row was selected, so the list itself does not see
        // it.
        return true;
    }
    return TFOBasis::eventFilter(watched, event);
}
