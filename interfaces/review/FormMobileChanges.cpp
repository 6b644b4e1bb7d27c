/*
 * Presents changes sent by mobile devices: a grid on top, and below it a header and a stack of
 * detail pages for the current row. Grid and header share m_srMaster, whose notifications run
 * updateHeader and, through it, ShowDetailPage, which picks the page from the module's
 * DetailTabID. The constructor builds all widgets without data; DataModuleChanged later hands out
 * the data sets, applies the filter and binds the master list last. The buttons acknowledge
 * changes through the module, send a request to locate the property or open the filter dialog.
 */
#include "interfaces/review/FormMobileChanges.h"
#include "interfaces/review/ChangeTimeField.h"
#include "interfaces/review/ReviewColumns.h"

#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/FrameLeistung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "interfaces/review/DatenMobileChanges.h"
#include "interfaces/review/FormFilterMobileChanges.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Program options 2 to 9: the colours of the twelve-month row (plan, due, done, property, refused, free,
// special, billed).
constexpr int kFirstColourOption = 2;
// Both bounds are inclusive. DataModuleChanged pushes these eight options to FRLeistung once, and
// OptionChanged forwards later changes in the same range.
constexpr int kLastColourOption = 9;

// One row of a detail page; memo selects a multi-line TZPDBMemo instead of a TZPDBEdit. The struct
// only holds pointers, so the texts must outlive it, as string literals do. Field names are read
// as Latin-1, captions as UTF-8 because of their umlauts.
struct PageField
{
    const char* field;
    const char* caption;
    bool memo;
};

} // namespace

// m_dm is null while this runs and until a module arrives, so the handlers connected here test it
// before using it.
TFOMobileChanges::TFOMobileChanges(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOMobileChanges"))
{
    setWindowTitle(QStringLiteral("MobileVexa Änderungen"));
    resize(1100, 680);
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    // Kept apart from m_pageSources because its data set depends on the current row:
    // ShowDetailPage switches it between TATermin and TAAufgabe.
    m_srTermin = new TZPDataSource(this);
    m_srTermin->setObjectName(QStringLiteral("SRTerminPage"));

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("Quittieren"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnAlleOk = new QPushButton(QStringLiteral("Alle quittieren"), this);
    BtnAlleOk->setObjectName(QStringLiteral("BtnAlleOk"));
    CBDelete = new QCheckBox(QStringLiteral("Löschanfragen wirklich löschen"), this);
    CBDelete->setObjectName(QStringLiteral("CBDelete"));
    CBDelete->setToolTip(
        QStringLiteral("Aktiviert:  Der jeweilige Datensatz wird beim Quittieren wirklich gelöscht."));
    BtnObjektLocate = new QPushButton(QStringLiteral("Objekt suchen"), this);
    BtnObjektLocate->setObjectName(QStringLiteral("BtnObjektLocate"));
    BtnObjektLocate->setToolTip(QStringLiteral("Objekt in der Objektverwaltung suchen"));
    BtnFilter = new QPushButton(QStringLiteral("Filter"), this);
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    BtnFilter->setToolTip(QStringLiteral("Alte MobileVexa-Änderungen laden"));
    // The element type is spelled out because a plain braced list of buttons and a check box has
    // no common pointer type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnOk, BtnAlleOk, CBDelete, BtnObjektLocate, BtnFilter})
        buttons->addWidget(w);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnAlleOk, &QPushButton::clicked, this, [this] { BtnAlleOkClick(); });
    connect(BtnObjektLocate, &QPushButton::clicked, this, [this] { BtnObjektLocateClick(); });
    connect(BtnFilter, &QPushButton::clicked, this, [this] { BtnFilterClick(); });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    GridMaster = new TZPXDBGrid(splitter);
    GridMaster->setObjectName(QStringLiteral("GridMaster"));
    // the date with its minute
    GridMaster->SetColumns(ReviewColumns({{"DATUM", "Datum", 125},
                                          {"OBJEKT", "Objekt"},
                                          {"GERAET", "Gerät"},
                                          {"TITELNAME", "Name"},
                                          {"NAME2", "Name2"},
                                          {"ADRESSE", "Adresse"},
                                          {"PLZ", "Plz"},
                                          {"ORT", "Ort"}}));
    GridMaster->SetDataSource(m_srMaster);
    // the selected row keeps black text on the selection colour
    QPalette palette = GridMaster->palette();
    palette.setColor(QPalette::HighlightedText, Qt::black);
    GridMaster->setPalette(palette);
    // Reads QUITTIERT from the current record of TAMaster, so the painted row must be the current
    // one during the call. Both colours are set on every call, and without a module the cell is
    // white.
    GridMaster->OnPaintColumnCell = [this](int, QColor& background, QColor& font) {
        background = m_dm && NamedText(m_dm->TAMaster, "QUITTIERT") == QLatin1String("J") ? QColor(Qt::green)
                                                                                          : QColor(Qt::white);
        font = Qt::black;
    };

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    // The change: who, where, which device, what kind, which table and the device's message.
    auto* header = new QGroupBox(QStringLiteral("Änderung"), lower);
    header->setObjectName(QStringLiteral("PADetail"));
    auto* headerForm = new QFormLayout(header);
    for (const auto& [field, caption] :
         {std::pair{"TITELNAME", "Name:"}, std::pair{"NAME2", "Name 2:"}, std::pair{"ADRESSE", "Adresse:"},
          std::pair{"PLZ", "Plz:"}, std::pair{"ORT", "Ort:"}, std::pair{"OBJEKT", "Objekt:"},
          std::pair{"TEL1", "Tel 1:"}, std::pair{"TEL2", "Tel 2:"}, std::pair{"EMAIL", "E-Mail:"},
          std::pair{"GERAET", "Gerät:"}}) {
        auto* text = new TDBText(header);
        text->setObjectName(QStringLiteral("DB") + QString::fromLatin1(field));
        text->SetDataSource(m_srMaster);
        text->SetDataField(QString::fromLatin1(field));
        headerForm->addRow(QString::fromUtf8(caption), text);
    }
    // This label and LblTabelle are plain labels and not bound to a field, since their texts are
    // translated from STATE and TABNAME. updateHeader has to fill and clear them.
    LblState = new QLabel(header);
    LblState->setObjectName(QStringLiteral("LblState"));
    headerForm->addRow(QStringLiteral("Art:"), LblState);
    LblTabelle = new QLabel(header);
    LblTabelle->setObjectName(QStringLiteral("LblTabelle"));
    headerForm->addRow(QStringLiteral("Tabelle:"), LblTabelle);
    auto* msg = new TDBText(header);
    msg->setObjectName(QStringLiteral("DBMSG"));
    msg->setWordWrap(true);
    msg->SetDataSource(m_srMaster);
    msg->SetDataField(QStringLiteral("MSG"));
    headerForm->addRow(QStringLiteral("Meldung:"), msg);
    header->setMinimumWidth(300);
    lowerLayout->addWidget(header);
    // Only notifications without a field count, since an edit to one field does not change which
    // record is shown.
    connect(m_srMaster, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) updateHeader();
    });
    // A set that opens or closes changes whether there is a row at all, so the header is refreshed
    // on state changes too.
    connect(m_srMaster, &data::DataSource::stateChanged, this, [this] { updateHeader(); });

    PageControl = new QStackedWidget(lower);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    lowerLayout->addWidget(PageControl, 1);
    // Gives each page its own titled box as a child of the stack. The stack shows one page at a
    // time, and PageFor later returns these same boxes.
    auto page = [this](const char* name, const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), PageControl);
        box->setObjectName(QString::fromLatin1(name));
        PageControl->addWidget(box);
        return box;
    };
    // A page of edits bound to one of the module's detail sets (through a source of the window).
    auto fields = [this](QWidget* box, const char* sourceName, std::initializer_list<PageField> list) {
        auto* source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(sourceName));
        // The position in this list is the only link between a page and its data set. The calls
        // below append in the order Feuerstaette, Rauchfang, Mangel, Objekt, Partei, and the list
        // in DataModuleChanged must keep the same order. A new page needs its entry at the same
        // place in both.
        m_pageSources << source;
        auto* form = new QFormLayout(box);
        for (const PageField& f : list) {
            QWidget* edit;
            if (f.memo) {
                auto* memo = new TZPDBMemo(box);
                memo->SetDataSource(source);
                memo->SetDataField(QString::fromLatin1(f.field));
                // Caps the height so that a long text scrolls inside the memo and leaves room for
                // the other rows of the page.
                memo->setMaximumHeight(90);
                edit = memo;
            } else {
                auto* line = new TZPDBEdit(box);
                line->SetDataSource(source);
                line->SetDataField(QString::fromLatin1(f.field));
                edit = line;
            }
            edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(f.field));
            form->addRow(QString::fromUtf8(f.caption), edit);
        }
        return source;
    };
    // Added first, so the stack shows this page until a change is selected.
    TSLeer = page("TSLeer", "Kein Datensatz");
    new QVBoxLayout(TSLeer);
    // This page adds nothing to m_pageSources: the frame gets its data sets directly through
    // BindSources in DataModuleChanged.
    TSLeistung = page("TSLeistung", "Leistung");
    FRLeistung = new TFRLeistung(TSLeistung);
    (new QVBoxLayout(TSLeistung))->addWidget(FRLeistung);
    TSFeuerstaette = page("TSFeuerstaette", "Feuerstätte");
    fields(TSFeuerstaette, "SRFeuerstaettePage",
           {{"BEZEICHNUNG", "Bezeichnung:", false},
            {"TYPBEZEICHNUNG", "Typ:", false},
            {"NENNLEISTUNG_MAX", "Nennleistung max.:", false}});
    TSRauchfang = page("TSRauchfang", "Rauchfang");
    fields(TSRauchfang, "SRRauchfangPage",
           {{"BEZEICHNUNG", "Bezeichnung:", false},
            {"TYPBEZEICHNUNG", "Typ:", false},
            {"DURCHMESSER1", "Durchmesser 1:", false},
            {"DURCHMESSER2", "Durchmesser 2:", false}});
    TSMangel = page("TSMangel", "Mangel");
    fields(TSMangel, "SRMangelPage",
           {{"TITELNAME", "Partei:", false},
            {"TITEL", "Mangel:", false},
            {"STATUS", "Status:", false},
            {"BEHEBUNGSDATUM", "Behebung bis:", false},
            {"TEXT", "Text:", true}});
    TSInfo = page("TSInfo", "Information");
    fields(TSInfo, "SRObjektPage",
           {{"FREITEXT", "Freitext:", true},
            {"VEREINBARUNG", "Vereinbarung:", true},
            {"VONZEIT", "Von Zeit:", false},
            {"BISZEIT", "Bis Zeit:", false}});
    TSPartei = page("TSPartei", "Partei");
    fields(TSPartei, "SRParteiPage",
           {{"VORNAME", "Vorname:", false},
            {"NAME1", "Name:", false},
            {"TEL1", "Telefon:", false},
            {"STIEGE", "Stiege:", false},
            {"GESCHOSS", "Geschoss:", false},
            {"WGSNR", "Wohnung:", false}});
    TSTermin = page("TSTermin", "Termin");
    {
        // Built by hand because the fields helper would append a sixth source to m_pageSources,
        // and DataModuleChanged would then give it sets.value(5), a null set. The prefix EDTermin
        // keeps the names of BEZEICHNUNG and TEXT apart from the edits on the other pages.
        auto* form = new QFormLayout(TSTermin);
        for (const PageField& f :
             {PageField{"DATUM", "Datum:", false}, PageField{"MITARBEITER", "Mitarbeiter:", false},
              PageField{"BEZEICHNUNG", "Bezeichnung:", false}, PageField{"TEXT", "Text:", true}}) {
            QWidget* edit;
            if (f.memo) {
                auto* memo = new TZPDBMemo(TSTermin);
                memo->SetDataSource(m_srTermin);
                memo->SetDataField(QString::fromLatin1(f.field));
                memo->setMaximumHeight(90);
                edit = memo;
            } else {
                auto* line = new TZPDBEdit(TSTermin);
                line->SetDataSource(m_srTermin);
                line->SetDataField(QString::fromLatin1(f.field));
                edit = line;
            }
            edit->setObjectName(QStringLiteral("EDTermin") + QString::fromLatin1(f.field));
            form->addRow(QString::fromUtf8(f.caption), edit);
        }
    }
    splitter->addWidget(GridMaster);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

TFOMobileChanges::~TFOMobileChanges() = default;

void TFOMobileChanges::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    SetEnabledToolButtons(ToolButton(tbSave));
    // A module that was set earlier is kept. A new one is stored in m_dm before SetDataModule, so
    // the member is already valid during that call.
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMMobileChanges>(this);
        SetDataModule(m_dm);
    }
}

// The order matters: the AfterOpen handler and the detail sets come first, then the filter, which
// opens the list if it is closed, and the master source last.
void TFOMobileChanges::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_dm = qobject_cast<TDMMobileChanges*>(GetDataModule());
    if (!m_dm) return;
    // Has to be in place before ApplyFilter below opens the list, otherwise the first opening
    // would pass without ShowChangeTime for DATUM.
    m_dm->TAMaster->AfterOpen = [](data::DataSet& ds) { ShowChangeTime(ds, QStringLiteral("DATUM")); };
    FRLeistung->BindSources(m_dm->TALeistung, m_dm->TATarif, m_dm->TABrennstoff, m_dm->TAErschwernis,
                            nullptr);
    const QList<data::DataSet*> sets{m_dm->TAFeuerstaette, m_dm->TARauchfang, m_dm->TAMangel, m_dm->TAObjekt,
                                     m_dm->TAPartei};
    // Pairs by index: source 0 gets TAFeuerstaette, source 4 gets TAPartei. value() returns null
    // for an index past the end, so a surplus source is left without data instead of reading
    // outside the list.
    for (int i = 0; i < m_pageSources.size(); ++i)
        m_pageSources[i]->SetDataSet(sets.value(i));
    // Gives the frame its starting values; after this it hears of a colour only when OptionChanged
    // reports a change.
    for (int option = kFirstColourOption; option <= kLastColourOption; ++option)
        FRLeistung->OptionChanged(option, QVariant(GetOptionInt(option)));
    if (!Filter) {
        Filter = new TFOFilterMobileChanges(m_dm, this);
        Filter->setObjectName(QStringLiteral("FOFilterMobileChanges"));
    }
    // The dialog's settings as they start: the open changes only.
    Filter->ApplyFilter(m_dm->FLTMaster);
    // Bound only now, so the grid and the header first see the filtered rows and not an
    // intermediate state.
    m_srMaster->SetDataSet(m_dm->TAMaster);
    // Called directly so that the page fits the current row even if binding the source sent no
    // notification.
    ShowDetailPage();
}

// The base class sees every option, the frame only the colours: number 5 is passed on, number 10
// is not.
void TFOMobileChanges::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisMain::OptionChanged(Number, Value);
    if (Number >= kFirstColourOption && Number <= kLastColourOption) FRLeistung->OptionChanged(Number, Value);
}

// The codes are 1, 2 and 4. Anything else, including the 0 that an empty STATE converts to, gives
// an empty text.
QString TFOMobileChanges::StateText(int State)
{
    switch (State) {
    case 1:
        return QStringLiteral("Neuanlage");
    case 2:
        return QStringLiteral("Änderung");
    case 4:
        return QStringLiteral("Löschanfrage");
    default:
        return QString();
    }
}

// The comparison ignores case and surrounding blanks, so "Kehrbuch " becomes LEISTUNG. Other names
// come back exactly as they were passed, blanks included.
QString TFOMobileChanges::TabellenText(const QString& TabName)
{
    return TabName.trimmed().compare(QLatin1String("KEHRBUCH"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("LEISTUNG")
               : TabName;
}

// The numbers must match what the module's DetailTabID returns. 73 and 79 share one page, so the
// caller also has to bind the right data set to it. An unlisted number such as 0 leads to TSLeer,
// so the result can go straight to the stack.
QWidget* TFOMobileChanges::PageFor(int TabID) const
{
    switch (TabID) {
    case 30:
        return TSLeistung;
    case 23:
        return TSFeuerstaette;
    case 62:
        return TSRauchfang;
    case 41:
        return TSMangel;
    case 48:
        return TSInfo;
    case 56:
        return TSPartei;
    case 73:
    case 79:
        return TSTermin;
    default:
        return TSLeer;
    }
}

void TFOMobileChanges::updateHeader()
{
    // The checks run from left to right, so the set is asked for rows only when it exists and is
    // open. Without rows both labels are emptied, and no field is read.
    const bool rows = m_dm && m_dm->TAMaster->Active() && !m_dm->TAMaster->IsEmpty();
    LblState->setText(rows ? StateText(NamedValue(m_dm->TAMaster, "STATE").toInt()) : QString());
    LblTabelle->setText(rows ? TabellenText(NamedText(m_dm->TAMaster, "TABNAME")) : QString());
    // Called without rows as well, so the detail page does not stay behind on the last record.
    ShowDetailPage();
}

void TFOMobileChanges::ShowDetailPage()
{
    if (!m_dm) return;
    const int tabId = m_dm->DetailTabID();
    // The source is switched before the page is raised, 73 to TATermin and 79 to TAAufgabe. For
    // other numbers it keeps its last set, which does no harm to the display because the page is
    // then hidden.
    if (tabId == 73 || tabId == 79) m_srTermin->SetDataSet(tabId == 73 ? m_dm->TATermin : m_dm->TAAufgabe);
    PageControl->setCurrentWidget(PageFor(tabId));
}

void TFOMobileChanges::acknowledge(bool All)
{
    if (!m_dm) return;
    try {
        // The check box is read at the moment of the click, and its state applies to the whole
        // call, for one row as for all.
        m_dm->Acknowledge(All, CBDelete->isChecked());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Also done after an error, so that rows already marked with QUITTIERT = J turn green.
    GridMaster->viewport()->update();
}

void TFOMobileChanges::BtnOkClick()
{
    acknowledge(false);
}

void TFOMobileChanges::BtnAlleOkClick()
{
    acknowledge(true);
}

void TFOMobileChanges::BtnObjektLocateClick()
{
    // Without a current row there is no property number to send, so the click does nothing.
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return;
    // The message carries a pair, the field name OBJEKT and its value in the current row, plus
    // this window.
    SendProgramMessage(MSG_LOCATE,
                       QVariantList{QStringLiteral("OBJEKT"), NamedText(m_dm->TAMaster, "OBJEKT")}, this);
}

void TFOMobileChanges::BtnFilterClick()
{
    if (!m_dm || !Filter) return;
    // The stems are read from the rows without the grid and the pages following every step.
    m_dm->SRMaster->SetEnabled(false);
    // Both sources are switched off, the module's for the detail sets and this one for grid and
    // header, because LoadStems walks through the whole list. They are switched on again in
    // reverse order once it is back on its old row.
    m_srMaster->SetEnabled(false);
    TFOFilterMobileChanges::LoadStems(m_dm->TAMaster, Filter->LB);
    // show() returns at once, so the sources are active again while the dialog is open. The
    // choices reach the list only when the dialog ends in done.
    Filter->show();
    Filter->raise();
    m_srMaster->SetEnabled(true);
    m_dm->SRMaster->SetEnabled(true);
}

void RegisterTFOMobileChanges()
{
    // The lambda is only stored here; the window is built when the factory calls it with an owner.
    RegisterWindowClass(QStringLiteral("TFOMobileChanges"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOMobileChanges>(owner);
    });
}
