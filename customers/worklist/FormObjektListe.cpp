/*
 * Runs the work list window: the filter frame loads the rows of DM->TAMaster into the grid, and
 * the buttons, the tools window and clicks in the grid change those rows. The action buttons and
 * the tools window go through RunAction, which picks the rows and passes an action code with its
 * value to RowAction or, for the batched codes, to blockListe; these call the data module and
 * leave an entry in the change pool. Clicks in click mode reach the module through clickTreat
 * instead. m_running keeps a second run from starting, and m_cancel stops a run between rows. The
 * control states that are stored with the window are restored before automatic filtering is
 * switched on, after which the first load follows.
 */
#include "customers/worklist/FormObjektListe.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DialogNeueLeistung.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "customers/worklist/FrameObjektListeFilter.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameGridSuchListe.h"
#include "shell/windows/FormColor.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameSelektion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One name serves every run over several rows: RunAction sets the savepoint before the first row,
// rolls back to it on an error and releases it at the end in either case.
const QString kListeSavepoint = QStringLiteral("GLOBCH");
// List rows per batch of "Kehrungen ändern".
constexpr int kKehrungenBlock = 200;
const QString kListeErfolg = QStringLiteral("Vorgang erfolgreich abgeschlossen! - Bitte jetzt speichern!");
const QString kListeKeineBearbeitung =
    QStringLiteral("Keine Bearbeitung! - Eventuell passt die geladene Liste nicht zur geplanten Aktion!?");
// UpdateMarkHints swaps these two texts inside the tooltips of the route, employee and sweep book
// buttons. The search is literal and case-sensitive, so a hint follows the marks only when it
// contains one of them in exactly this spelling.
const QString kListeAlleObjekte = QStringLiteral("alle Objekte");
const QString kListeAlleMarkierten = QStringLiteral("alle MARKIERTEN Objekte");

// The default colours of the work states 0 to 7 (blue in the high byte).
constexpr std::array<int, 8> kListeStatusDefault = {0xFFFFFF, 0xC0C0C0, 0x4080FF, 0x00FFFF,
                                               0x008080, 0x00FF00, 0x008000, 0xFF8000};

QString shapeStyle(const QColor& c)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }").arg(c.name());
}

// The form of a filter page to which the window adds its action controls: the page's own form, else
// one of the window's at the page's end.
QFormLayout* listePageForm(TFRObjektListeFilter* f, int page)
{
    QWidget* w = f->NavPanel->widget(page);
    if (auto* form = qobject_cast<QFormLayout*>(w->layout())) return form;
    // A page that got its container in an earlier call returns the same form, so that all controls
    // of the window line up in one. The cast holds because the container is created below with a
    // QFormLayout.
    if (auto* own = w->findChild<QWidget*>(QStringLiteral("PAAktionen"), Qt::FindDirectChildrenOnly))
        return static_cast<QFormLayout*>(own->layout());
    auto* own = new QWidget(w);
    own->setObjectName(QStringLiteral("PAAktionen"));
    auto* form = new QFormLayout(own);
    form->setContentsMargins(0, 0, 0, 0);
    if (auto* box = qobject_cast<QBoxLayout*>(w->layout()))
        box->addWidget(own);
    else if (auto* grid = qobject_cast<QGridLayout*>(w->layout()))
        grid->addWidget(own, grid->rowCount(), 0, 1, -1);
    else if (!w->layout())
        (new QVBoxLayout(w))->addWidget(own);
    return form;
}

QPushButton* listeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

// The index of the single "T" of a month text (1 to 12), 0 when none or several.
int listeEinzelmonat(const QString& text)
{
    int found = 0;
    // Only the first twelve characters count. "FFTFFFFFFFFF" gives 3, while a second 'T' makes the
    // choice ambiguous and gives 0 at once.
    for (int i = 0; i < text.size() && i < 12; ++i) {
        if (text.at(i) != u'T') continue;
        if (found) return 0;
        found = i + 1;
    }
    return found;
}

// The text of a failed row action.
QString listeFehlertext(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// ================================================================================== rules

int TFOObjektListe::JahrFlagTyp(const std::array<int, 8>& Boxen, int EmailRechnung, int EmailObjekt)
{
    // The boxes have three states, and a grey one does not restrict the list. "Umstellen" needs
    // exactly one flag to change, so types 1 to 8 require that a single box is not grey and that
    // the e-mail invoice box is. With only the fifth box ticked or unticked the result is 5; with
    // two such boxes it is 0.
    int typ = 0;
    int nichtGrau = 0;
    for (int i = 0; i < 8; ++i)
        if (Boxen.at(std::size_t(i)) != Qt::PartiallyChecked) {
            ++nichtGrau;
            // Keeps the number of the last box that is not grey, which is meaningful only together
            // with the count: the caller gets it back only when the count is 1.
            typ = i + 1;
        }
    if (EmailRechnung == Qt::PartiallyChecked && nichtGrau == 1) return typ;
    // Type 9 has no box among the eight. It comes out when all of them are grey, the list is
    // narrowed to rows without e-mail invoice, and the e-mail box is ticked.
    if (nichtGrau == 0 && EmailRechnung == Qt::Unchecked && EmailObjekt == Qt::Checked) return 9;
    return 0;
}

// Names the state opposite to the one filtered for: Typ 5 ticked reads "KEINE DETAILLIERUNG",
// unticked "DETAILLIERUNG". Both arrays follow the box order of updateJahrFlag, so a change of
// that order has to be made here too. Type 9 has one text only, since it arises just for an
// unticked e-mail invoice box.
QString TFOObjektListe::UmstellenHint(int Typ, bool Angehakt, bool Markiert)
{
    static const char* const nicht[] = {" NICHT ABRECHNEN",     " NICHT ALIQUOT",     " KEHRSTÄTIGUNG NICHT ERFORDERLICH",
                                        " KEIN JAHRESABSCHLUSS", " KEINE DETAILLIERUNG", " KEIN RECHNUNGSDRUCK",
                                        " KEIN KEHRKUNDE",       " KEINE KEHRKARTE"};
    static const char* const doch[] = {" ABRECHNEN",     " ALIQUOT",     " KEHRSTÄTIGUNG ERFORDERLICH", " JAHRESABSCHLUSS",
                                       " DETAILLIERUNG", " RECHNUNGSDRUCK", " KEHRKUNDE",               " KEHRKARTE"};
    QString hint = Markiert ? QStringLiteral("Stellt alle markierten Objekte auf ") : QStringLiteral("Stellt alle Objekte auf ");
    if (Typ == 9)
        hint += QStringLiteral(" EMAILRECHNUNG (sofern Emailadresse vorhanden ist)");
    else if (Typ >= 1 && Typ <= 8)
        hint += QString::fromUtf8(Angehakt ? nicht[Typ - 1] : doch[Typ - 1]);
    return hint;
}

// Replaces the part before the first hyphen and keeps the running number: "A-0012" with Wert "B"
// becomes "B-0012". At most ten characters are kept from the hyphen on, the hyphen included.
// Without a hyphen there is no number to keep, and Eingabe is returned as typed.
QString TFOObjektListe::KehrbuchNeu(const QString& Aktuell, const QString& Wert, const QString& Eingabe)
{
    const qsizetype strich = Aktuell.indexOf(u'-');
    if (strich < 0) return Eingabe;
    return Wert.trimmed() + Aktuell.mid(strich, 10);
}

// An empty Praefix falls back to what stands before the first hyphen of the current text. So
// "A-0012" with Zaehler 7 and Stellen 4 becomes "A-0007"; Art 2 gives just "A", and Art 3 an empty
// text that clears the field.
QString TFOObjektListe::NummerText(int Art, const QString& Praefix, const QString& Aktuell, int Zaehler, int Stellen)
{
    QString praefix = Praefix.trimmed();
    if (praefix.isEmpty()) {
        const qsizetype strich = Aktuell.indexOf(u'-');
        praefix = strich < 0 ? QString() : Aktuell.left(strich);
    }
    if (Art == 2) return praefix;
    if (Art == 3) return {};
    // A negative width would make arg() align to the left, so it is raised to 0, which means no
    // padding. A counter longer than Stellen is not cut: 12345 with 4 digits stays 12345.
    return praefix + u'-' + QStringLiteral("%1").arg(Zaehler, std::max(0, Stellen), 10, QLatin1Char('0'));
}

// A time of midnight stands for a date without a time, so every row of the run gets that same
// date. Otherwise the rows follow each other: 08:30 with 20 minutes gives 08:50.
QDateTime TFOObjektListe::NaechsterTermin(const QDateTime& Vorher, int Minuten)
{
    if (Vorher.time() == QTime(0, 0)) return Vorher;
    return Vorher.addSecs(qint64(Minuten) * 60);
}

// Jahr is written even when the result is false: 0 for a text that is no number, and the number
// itself when it lies outside 1990 to 2100. Callers must therefore test the result before using
// it.
bool TFOObjektListe::FBJahrGueltig(const QString& Text, int& Jahr)
{
    bool ok = false;
    Jahr = Text.trimmed().toInt(&ok);
    return ok && Jahr >= 1990 && Jahr <= 2100;
}

// ================================================================================== construction

TFOObjektListe::TFOObjektListe(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOBearbeitungsliste"))
{
    setWindowTitle(QStringLiteral("Bearbeitungsliste"));
    m_farben = kListeStatusDefault;
    SetToolButtons(1292);
    SetEnabledToolButtons(1292);
    // The module has to exist before the filter frame, which takes it in its constructor, and
    // before the grid and the data sources below, which are bound to its data sets.
    DM = ::CreateDataModule<TDMObjektListe>(this);
    SetDataModule(DM);

    // Three columns side by side: the navigation pane with the selection filter under it, the object
    // filter panel with the object conditions, the colour marks and the work states, and the list with
    // its type over it and its details under it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    auto* links = new QWidget(splitter);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    auto* leiste = new QHBoxLayout;
    leiste->setSpacing(4);
    BtnNav1 = listeButton(links, "BtnNav1", QStringLiteral("»"), QStringLiteral("Objektfilter anzeigen"));
    BtnNav2 = listeButton(links, "BtnNav2", QStringLiteral("«"), QStringLiteral("Objektfilter schließen"));
    TOn1 = listeButton(links, "TOn1", QStringLiteral("Objektfilter"), QStringLiteral("Objektfilter anzeigen"));
    TBack5 = listeButton(links, "TBack5", QStringLiteral("×"), QStringLiteral("Objektfilter schließen"));
    for (QPushButton* b : {BtnNav1, BtnNav2, TOn1, TBack5}) leiste->addWidget(b);
    leiste->addStretch();
    linksLayout->addLayout(leiste);
    FRFilter = new TFRObjektListeFilter(DM, links);
    // Nothing loads before the stored settings are back.
    FRFilter->SetAutoFilter(false);
    linksLayout->addWidget(FRFilter, 1);
    // Needs FRFilter, because it adopts the keyword frame found there, and the finished button
    // row, because it puts its own button in front of the stretch that ends the row.
    buildSelektion(links, leiste);
    if (PASelektionsfilter->parentWidget() == links) linksLayout->addWidget(PASelektionsfilter);
    // The buttons over the navigation pane are as wide as their texts, so that the row keeps to the
    // pane's width.
    for (QPushButton* b : leiste->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + (b->text().size() > 1 ? 18 : 14));
    splitter->addWidget(links);
    // The two arrow buttons are alternatives: "»" appears only while the pane is hidden, and
    // SetNavigationShown swaps them from here on.
    BtnNav1->setVisible(false);
    connect(BtnNav1, &QPushButton::clicked, this, [this] { SetNavigationShown(true); });
    connect(BtnNav2, &QPushButton::clicked, this, [this] { SetNavigationShown(false); });

    PAObjektfilter = new QWidget(splitter);
    PAObjektfilter->setObjectName(QStringLiteral("PAObjektfilter"));
    // Runs after the filter frame is made, because it hands the month frame of the work states
    // over to FRFilter.
    buildStatusPanel(PAObjektfilter);
    splitter->addWidget(PAObjektfilter);
    connect(TOn1, &QPushButton::clicked, this, [this] { PAObjektfilter->setVisible(true); });
    connect(TBack5, &QPushButton::clicked, this, [this] { PAObjektfilter->setVisible(false); });

    auto* rechts = new QWidget(splitter);
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->setContentsMargins(0, 0, 0, 0);
    auto* right = new QSplitter(Qt::Vertical, rechts);
    rechtsLayout->addWidget(right, 1);
    FRGrid = new TFRGridSuchListe(right);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    GridMaster = FRGrid->GridMaster();
    GridMaster->setObjectName(QStringLiteral("GridMaster"));
    GridMaster->SetLayoutSection(QStringLiteral("Bearbeitungsliste"));
    FRGrid->SetDataSet(DM->TAMaster);
    // Starts off to match SetAutoFilter(false) above. FormStorageAfterRestorePlacement switches
    // both on together once the stored settings are back.
    FRGrid->BtnSwitchFilter()->setChecked(false);
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    SRPruefer = new TZPDataSource(this);
    SRPruefer->setObjectName(QStringLiteral("SRPruefer"));
    SRPruefer->SetDataSet(DM->TAPruefer);
    // Stays disabled until PageChanged finds the measurement page open, so the inspectors do not
    // follow the list on the other pages.
    SRPruefer->SetEnabled(false);
    // These callbacks capture the window, and the grid frame, being a child widget, is destroyed
    // only after the window's destructor body has run. The destructor therefore clears them; a
    // callback added here belongs there too.
    FRGrid->OnScriptRegister = [this](IScriptModule& program) { RegisterSerienbriefScript(program); };
    FRGrid->OnVorlageGewaehlt = [this] { SerienbriefVorlageGewaehlt(); };
    right->addWidget(FRGrid);

    PADetail = new QWidget(right);
    PADetail->setObjectName(QStringLiteral("PADetail"));
    auto* detail = new QVBoxLayout(PADetail);
    detail->setContentsMargins(0, 0, 0, 0);
    SRDetail = new TZPDataSource(this);
    SRDetail->setObjectName(QStringLiteral("SRDetail"));
    SRDetail->SetDataSet(DM->TADetail);
    GridDetail = new TZPXDBGrid(PADetail);
    GridDetail->setObjectName(QStringLiteral("GridDetail"));
    GridDetail->SetLayoutSection(QStringLiteral("BearbeitungsDetail"));
    GridDetail->SetDataSource(SRDetail);
    detail->addWidget(GridDetail);
    PAQuittierung = new QWidget(PADetail);
    PAQuittierung->setObjectName(QStringLiteral("PAQuittierung"));
    auto* quitt = new QHBoxLayout(PAQuittierung);
    BtnOk = new TZPBitBtn(PAQuittierung);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setText(QStringLiteral("Quittieren"));
    quitt->addWidget(BtnOk);
    quitt->addStretch();
    // Shown by PageChanged on the mobile page only, where its button acknowledges the entries.
    PAQuittierung->setVisible(false);
    detail->addWidget(PAQuittierung);
    right->addWidget(PADetail);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    splitter->addWidget(rechts);
    splitter->setStretchFactor(2, 1);
    // The navigation pane is 220 wide when shown.
    FRFilter->NavPanel->setMinimumWidth(220);

    buildActions();

    // Every control of the filter frame reaches the common change handler, after the frame's own load.
    for (QCheckBox* cb : FRFilter->findChildren<QCheckBox*>())
        connect(cb, &QCheckBox::stateChanged, this, [this, cb] { FilterChanged(cb); });
    for (QComboBox* combo : FRFilter->findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { FilterChanged(combo); });
    // An editable combo box contains a line edit of its own. It is skipped because the combo box
    // already reports its changes. The other line edits report when editing ends, not at each key.
    for (QLineEdit* edit : FRFilter->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { FilterChanged(edit); });
    for (QDateEdit* date : FRFilter->findChildren<QDateEdit*>())
        connect(date, &QDateEdit::dateChanged, this, [this, date] { FilterChanged(date); });
    // Choosing a radio button toggles two of them, the old one off and the new one on. Only the
    // one switched on is passed on, so one choice counts as one change.
    for (QRadioButton* rb : FRFilter->findChildren<QRadioButton*>())
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            if (on) FilterChanged(rb);
        });
    connect(FRFilter->NavPanel, &QToolBox::currentChanged, this, [this] { PageChanged(); });
    // The filter frame's selection panel stands under the navigation pane, its list type over the list
    // it chooses, its object conditions at the top of the object filter panel, which shows and hides
    // them with the colour marks and the work states; they scroll there when the panel is lower than
    // they are.
    FRFilter->layout()->setContentsMargins(0, 0, 0, 0);
    linksLayout->addWidget(PASelektionsfilter);
    FRFilter->SetListentypSpalten(3);
    rechtsLayout->insertWidget(0, FRFilter->RGListentyp);
    // The positioning switch stands under the list type rather than at the end of the grid's tool row,
    // which would make the list too wide for the smallest screen beside the two filter panes.
    if (QAbstractButton* position = FRGrid->CBPosition()) rechtsLayout->insertWidget(1, position);
    // The filter panes keep to a part of the smallest screen: their labels wrap, a form puts a long field
    // under its label, and a choice box is as wide as its field, not as its longest entry (its list
    // still shows every entry whole).
    const auto kompakt = [](QWidget* bereich) {
        QList<QFormLayout*> formen = bereich->findChildren<QFormLayout*>();
        if (auto* f = qobject_cast<QFormLayout*>(bereich->layout())) formen.append(f);
        for (QFormLayout* f : formen)
            f->setRowWrapPolicy(QFormLayout::WrapLongRows);
        for (QComboBox* c : bereich->findChildren<QComboBox*>()) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(8);
        }
        for (QLabel* l : bereich->findChildren<QLabel*>())
            if (l->buddy() == nullptr && l->text().size() > 20) l->setWordWrap(true);
    };
    if (auto* bedingungen = FRFilter->findChild<QGroupBox*>(QStringLiteral("GBObjektfilter"))) {
        kompakt(bedingungen);
        auto* rollen = new QScrollArea(PAObjektfilter);
        rollen->setObjectName(QStringLiteral("SBObjektfilter"));
        rollen->setFrameShape(QFrame::NoFrame);
        rollen->setWidgetResizable(true);
        rollen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The panel is as wide as its widest condition; the group's margins stay narrow for it.
        bedingungen->layout()->setContentsMargins(6, 6, 6, 6);
        rollen->setWidget(bedingungen);
        rollen->setMinimumWidth(bedingungen->minimumSizeHint().width() +
                                rollen->verticalScrollBar()->sizeHint().width());
        // The cast holds because buildStatusPanel gives the panel a QVBoxLayout. The conditions go
        // in front of the colour marks and work states, and the stretch of 1 gives them the spare
        // height.
        static_cast<QBoxLayout*>(PAObjektfilter->layout())->insertWidget(0, rollen, 1);
    }
    // The navigation pane is as wide as its widest page (its action controls included), so that the
    // pages do not scroll sideways and cut their inputs; no page is built wider than 320.
    int navBreite = 220;
    for (int i = 0; i < FRFilter->NavPanel->count(); ++i) {
        QWidget* seite = FRFilter->NavPanel->widget(i);
        // The compact settings come before the measurement, since wrapped labels and shortened
        // choice boxes lower the minimum width that is read next. With a scroll bar of 16, a page
        // that wants 400 counts as 320 + 16 + 4 = 340, and one that wants 150 as 170, which leaves
        // the floor of 220 in force.
        kompakt(seite);
        navBreite =
            std::max(navBreite, std::min(seite->minimumSizeHint().width(), 320) +
                                    FRFilter->NavPanel->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    }
    FRFilter->NavPanel->setMinimumWidth(navBreite);
    // After each load the list agrees with the filter again, so the warning colour of the switch
    // goes. The marks are dropped as well, and the hints then speak of all objects until rows are
    // marked anew.
    connect(FRFilter, &TFRObjektListeFilter::Loaded, this, [this] {
        FRGrid->BtnSwitchFilter()->setStyleSheet(QString());
        FRGrid->UpdateButtons();
        if (FRGrid->FilterRowEnabled()) FRGrid->RestartBuildTimer();
        if (GridMaster->DataSet() && GridMaster->DataSet()->Active()) GridMaster->ClearSelection();
        UpdateMarkHints();
    });

    // Connected to clicked, which setChecked from code does not emit. The restore can therefore
    // set the switch and the frame's automatic filtering one after the other without passing
    // through here.
    connect(FRGrid->BtnSwitchFilter(), &QAbstractButton::clicked, this, [this](bool on) {
        FRGrid->BtnSwitchFilter()->setStyleSheet(QString());
        FRFilter->SetAutoFilter(on);
        if (on) updateJahrFlag();
    });
    connect(FRGrid->BtnTools(), &QAbstractButton::clicked, this, [this] { BtnToolsClick(); });
    connect(FRGrid->BtnCalcSumme(), &QAbstractButton::clicked, this, [this] { BtnCalcSummeClick(); });
    // The window's tag mirrors the positioning switch. toggled also fires for setChecked, so the
    // tag drops to 0 when RunAction unticks the switch for a run and comes back when it restores
    // it.
    connect(FRGrid->CBPosition(), &QAbstractButton::toggled, this, [this](bool on) { SetTag(on ? 1 : 0); });
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { BtnOkClick(); });

    // The colours: the mark colour cell shows only its colour, every other cell the row's state colour.
    GridMaster->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        // Everything here is read from the data set's current record, so this relies on the grid
        // having placed the data set on the row it is painting.
        data::DataSet* ds = DM->TAMaster;
        data::Field* field = GridMaster->ColumnField(column);
        if (!field || !ds->Active() || ds->IsEmpty()) return;
        if (field->FieldName().compare(QStringLiteral("KENNFARBE"), Qt::CaseInsensitive) == 0) {
            if (!field->IsNull() && field->AsInteger() > 0) {
                background = ZPGridColor(field->AsInteger());
                // Text and background get the same colour, so the colour number in the cell cannot
                // be seen. A Null or a value of 0 or below leaves the cell in the grid's own
                // colours.
                font = background;
            }
            return;
        }
        if (data::Field* colour = ds->FindField(QStringLiteral("Color")); colour && colour->AsInteger() > 0) {
            // A marked row keeps the marking's background and shows its state in the text.
            if (GridMaster->SelectedBookmarks().contains(ds->GetBookmark()))
                font = ZPGridColor(colour->AsInteger());
            else
                background = ZPGridColor(colour->AsInteger());
        }
    };
    GridMaster->OnCellClick = [this](int column) { GridCellClick(column); };
    // The viewport receives the mouse events and the grid itself the key events, so eventFilter
    // has to be installed on both. The buttons are watched for the moment their tooltip is about
    // to show.
    GridMaster->viewport()->installEventFilter(this);
    GridMaster->installEventFilter(this);
    for (QPushButton* b : {BtnChange, BtnChangeRoute, BtnChangeMitarbeiter, BtnChangeKehrbuch}) b->installEventFilter(this);
    FRGrid->OnFilterEditClick = [this](QObject* sender) {
        auto* edit = qobject_cast<QLineEdit*>(sender);
        // Only the mark colour's search box is made read-only, by kennfarbeSuchbox; a click on any
        // editable box goes on as ordinary text input.
        if (!edit || !edit->isReadOnly()) return;
        QVariant colour;
        if (!KennfarbDialog || !KennfarbDialog(colour)) return;
        FRFilter->SetKennfarbe(colour);
        // A Null colour from the dialog unticks the colour filter. The colour is set first, so
        // that the tick already finds the new value when its change is reported.
        FRFilter->CBFarbe->setChecked(!colour.isNull());
    };
    // The boxes of the filter row are looked up by name, so the colour box has to be found and
    // prepared again each time the row has been built.
    FRGrid->OnFilterRowBuilt = [this] { kennfarbeSuchbox(); };
    connect(FRFilter, &TFRObjektListeFilter::KennfarbeChanged, this, [this] { kennfarbeSuchbox(); });
    connect(FRFilter->CBFarbe, &QCheckBox::toggled, this, [this] { kennfarbeSuchbox(); });
    // "Zeile löschen (F8)" removes rows from the filtered pool and has nothing to do without one.
    SetEnabledToolButtons(EnabledToolButtons() & ~ToolButton(tbDeleteLine));
    connect(FRFilter, &TFRObjektListeFilter::FilterPoolChanged, this, [this] { updateZeileLoeschen(); });
    // In service mode the first column shows the record number.
    GridMaster->OnCellText = [](int column, int recNo, QString& text) {
        if (column == 0 && MaintenanceMode()) text = QString::number(recNo);
    };

    // Wraps the value dialogs, which are created by class name for one use. A class that cannot be
    // created gives false just like a cancelled dialog, so the callers simply do nothing in either
    // case.
    WerteDialog = [this](const QString& className, QVariantList& values) {
        std::unique_ptr<IWerteDialog> dialog(CreateNeighbour<IWerteDialog>(className, this));
        if (!dialog) return false;
        if (data::DataSet* liste = werteListe(className)) dialog->SetListe(liste);
        return dialog->Execute(values);
    };
    FarbDialog = [this](int& colour) {
        // Colours are stored with red in the low byte and blue in the high byte, and ZPGridColor
        // turns them into a QColor. The way back packs the same order: red 255, green 128 and blue
        // 64 give 0x4080FF, the default of state 2.
        const QColor c = QColorDialog::getColor(ZPGridColor(colour), this);
        if (!c.isValid()) return false;
        colour = c.red() | (c.green() << 8) | (c.blue() << 16);
        return true;
    };
    KennfarbDialog = [this](QVariant& colour) {
        TFOColor dialog(this);
        if (dialog.exec() != QDialog::Accepted) return false;
        colour = dialog.GetColorValue();
        return true;
    };
    LeistungDialog = [this](QVariantList& params) {
        // Created on first use and then kept for the life of the window. The parameters are
        // fetched only after OK, so params stays as it was on cancel.
        if (!m_leistungDialog) m_leistungDialog = TFOVater::CreateForm<TDLGNeueLeistungBearb>(this);
        if (m_leistungDialog->ShowAndWait() != mrOk) return false;
        m_leistungDialog->GetBearbParams(params);
        return true;
    };

    // The window storage: the state colours, the sum hint counter and the user's filter presets.
    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    storage->SetAppStoragePath(QStringLiteral("FOBearbeitungsliste\\"));
    // The defaults matter for the restore: 0 means that no colour was stored, and only values
    // above 0 are applied. The ticks default to true, so every state is visible the first time.
    for (int i = 0; i < 8; ++i) {
        storage->AddStoredValue(QStringLiteral("Farbe%1").arg(i), 0);
        storage->AddStoredValue(QStringLiteral("CBA%1").arg(i), true);
    }
    // These names are registered with an invalid value, which the restore reads as an empty text
    // and takes as "nothing stored". For the filter controls the name must equal the control's
    // object name, since saving and restoring look most of them up that way.
    for (const char* name : {"HinweisCalcSumme", "CBB6", "CBB7", "PADetailHeight", "PAObjektfilterWidth",
                             "EDFirma", "EDMitarbeiter", "EDMFirma", "CBKehrkarte", "CBKehrkunde", "CBMFristabgelaufen",
                             "CBMOffen", "CBMangelGefahr", "CBMangelFB", "CBMangelBefund", "RBMobile"})
        storage->AddStoredValue(QString::fromLatin1(name), QVariant());
    storage->BeforeSavePlacement = [this] { saveStoredValues(); };

    // The window is the program's list window; F3 and F4 of the record windows step through it while
    // "Objekt immer positionieren" is ticked.
    PositioningListWindow = this;
    resize(1200, 700);
}

TFOObjektListe::~TFOObjektListe()
{
    // Another window may have taken the pointer over since the constructor; only the window's own
    // entry is withdrawn.
    if (PositioningListWindow == this) PositioningListWindow = nullptr;
    GridMaster->OnPaintColumnCell = nullptr;
    GridMaster->OnCellClick = nullptr;
    GridMaster->OnCellText = nullptr;
    FRGrid->OnFilterRowBuilt = nullptr;
    FRGrid->OnScriptRegister = nullptr;
    FRGrid->OnVorlageGewaehlt = nullptr;
    // The callback goes first, so that nothing the tools window does while it is destroyed can
    // call into this half-destroyed window. The interface pointer is of no use once its widget has
    // been deleted, hence the reset.
    if (m_tools) {
        m_tools->SetCallback(nullptr);
        delete m_tools->ToolsWidget();
        m_tools = nullptr;
    }
}

void TFOObjektListe::buildStatusPanel(QWidget* Parent)
{
    auto* v = new QVBoxLayout(Parent);
    v->setContentsMargins(2, 2, 2, 2);
    auto* farbe = new QGroupBox(QStringLiteral("Farbmarkierung"), Parent);
    auto* fl = new QFormLayout(farbe);
    // The mark-colour filter ("Kennfarbe:", "Filterung ein") is the filter frame's; here only the
    // assignment.
    ShapeColorNeu = listeButton(farbe, "ShapeColorNeu", QString());
    ShapeColorNeu->setFixedSize(40, 20);
    BtnFarbeZuweisen = listeButton(farbe, "BtnFarbeZuweisen", QStringLiteral("Zuweisen"));
    auto* row2 = new QHBoxLayout;
    row2->addWidget(ShapeColorNeu);
    row2->addWidget(BtnFarbeZuweisen);
    fl->addRow(QStringLiteral("Neue Farbe:"), row2);
    // Starts with Null, which is painted in the window's own background colour.
    // BtnFarbeZuweisenClick passes that Null on as it is when no colour has been picked.
    applyShape(ShapeColorNeu, QVariant());
    v->addWidget(farbe);
    connect(ShapeColorNeu, &QPushButton::clicked, this, [this] {
        QVariant colour;
        if (KennfarbDialog && KennfarbDialog(colour)) applyShape(ShapeColorNeu, colour);
    });
    connect(BtnFarbeZuweisen, &QPushButton::clicked, this, [this] { BtnFarbeZuweisenClick(); });

    auto* status = new QGroupBox(QStringLiteral("Erledigungsstatus für Monate:"), Parent);
    SBObjektfilter1 = status;
    status->setObjectName(QStringLiteral("SBObjektfilter1"));
    auto* sl = new QVBoxLayout(status);
    // The filter frame unticks these months before loading the appointments page, so both share it.
    auto* monate = new TFRMonate(status);
    // One frame under three names: m_abeitsstatus for reading the months through the interface,
    // FRFilter's pointer for the filter frame, and FRAbeitsstatus as the widget.
    m_abeitsstatus = monate;
    FRFilter->FRAbeitsstatus = monate;
    FRAbeitsstatus = monate;
    FRAbeitsstatus->setObjectName(QStringLiteral("FRAbeitsstatus"));
    sl->addWidget(FRAbeitsstatus);
    // Connected to clicked, which is not emitted for ticks set from code. Only the user's own
    // clicks hand the months to the module and refresh the list.
    for (QCheckBox* cb : FRAbeitsstatus->findChildren<QCheckBox*>())
        connect(cb, &QCheckBox::clicked, this, [this] { StatusMonateChanged(); });
    static const char* const captions[] = {"Leere Objekte",          "Nicht fällige Objekte", "Offene Objekte anzeigen",
                                           "Teilweise erledigte Objekte", "Offene Gunstkehrungen", "Erledigte Objekte",
                                           "Abgeschlossene Objekte", "Abgerechnete Objekte"};
    // The index i is the work state itself. Caption, colour button, tick box, m_farben and the
    // states that the module receives from StatusChanged all share it, so the captions must stay
    // in state order.
    for (int i = 0; i < 8; ++i) {
        auto* row = new QHBoxLayout;
        JvShape[std::size_t(i)] = listeButton(status, "JvShape", QString());
        JvShape[std::size_t(i)]->setObjectName(QStringLiteral("JvShape%1").arg(i));
        JvShape[std::size_t(i)]->setFixedSize(24, 16);
        // Comes after the button has been put into JvShape, because applyShape recognises a state
        // button by looking it up there and only then keeps the colour in m_farben.
        applyShape(JvShape[std::size_t(i)], kListeStatusDefault.at(std::size_t(i)));
        CBA[std::size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), status);
        CBA[std::size_t(i)]->setObjectName(QStringLiteral("CBA%1").arg(i));
        CBA[std::size_t(i)]->setToolTip(QStringLiteral("Zeigt nur Objekte der angegebenen Farbe an"));
        CBA[std::size_t(i)]->setChecked(true);
        row->addWidget(JvShape[std::size_t(i)]);
        row->addWidget(CBA[std::size_t(i)], 1);
        sl->addLayout(row);
        connect(JvShape[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
            // The dialog gets a copy of the present colour to start from, and the state changes
            // only when the dialog is confirmed.
            int colour = m_farben.at(std::size_t(i));
            if (FarbDialog && FarbDialog(colour)) SetStatusFarbe(i, colour);
        });
        connect(CBA[std::size_t(i)], &QCheckBox::clicked, this, [this] { StatusChanged(); });
    }
    CBB7 = new QCheckBox(QStringLiteral("Berechnet auch den Abrechnungsstatus"), status);
    CBB7->setObjectName(QStringLiteral("CBB7"));
    CBB6 = new QCheckBox(QStringLiteral("Berechnet alle vollständig gekehrten Objekte"), status);
    CBB6->setObjectName(QStringLiteral("CBB6"));
    // CBB7 allows state 7 (billed) and CBB6 state 6 (completed) to come out. StatusChanged hands
    // both to the module; unticked, such rows keep the state that their months give.
    for (QCheckBox* cb : {CBB7, CBB6}) {
        cb->setChecked(true);
        sl->addWidget(cb);
        connect(cb, &QCheckBox::clicked, this, [this] { StatusChanged(); });
    }
    v->addWidget(status);
    CBTermintypFarbe = new QCheckBox(QStringLiteral("Farbe zum Termintyp anzeigen"), Parent);
    CBTermintypFarbe->setObjectName(QStringLiteral("CBTermintypFarbe"));
    CBTermintypFarbe->setChecked(true);
    // PageChanged shows it on the appointments and tasks pages only, and reads its tick there.
    CBTermintypFarbe->setVisible(false);
    connect(CBTermintypFarbe, &QCheckBox::clicked, this, [this] { PageChanged(); });
    v->addWidget(CBTermintypFarbe);
}

void TFOObjektListe::buildSelektion(QWidget* Parent, QHBoxLayout* Leiste)
{
    auto* zeigen = listeButton(Parent, "BtnSelektionsfilter", QStringLiteral("Selektion"),
                               QStringLiteral("Selektionsfilter anzeigen"));
    // The last entry of the row is the stretch, so count() - 1 places the button directly behind
    // the existing ones.
    Leiste->insertWidget(Leiste->count() - 1, zeigen);
    // The filter frame's keyword frame and panel when it has them (its keywords narrow the list); else
    // the window's own for the two actions.
    FRSelektion = FRFilter->findChild<TFRSelektion*>(QStringLiteral("FRSelektion"));
    QWidget* eigenerPanel = FRFilter->findChild<QWidget*>(QStringLiteral("PASelektionsfilter"));
    QBoxLayout* v = eigenerPanel ? qobject_cast<QBoxLayout*>(eigenerPanel->layout()) : nullptr;
    // The frame's own panel is usable only if it holds the keyword frame and has a box layout to
    // which the button row can be added. If one of these is missing, a new group box is made.
    if (FRSelektion && v) {
        PASelektionsfilter = eigenerPanel;
    } else {
        PASelektionsfilter = new QGroupBox(QStringLiteral("Selektionsfilter"), Parent);
        PASelektionsfilter->setObjectName(QStringLiteral("PASelektionsfilter"));
        v = new QVBoxLayout(PASelektionsfilter);
    }
    PASelektionsfilter->setVisible(false);
    if (!FRSelektion) {
        FRSelektion = new TFRSelektion(PASelektionsfilter);
        v->addWidget(FRSelektion);
    }
    // The keyword frame's own reaction (the frame's load) first, then the window's.
    FRSelektion->OnChange = [this, vorher = FRSelektion->OnChange](QObject* sender) {
        if (vorher) vorher(sender);
        FilterChanged(sender);
    };
    auto* zeile = new QHBoxLayout;
    BtnSelZuweisen = listeButton(PASelektionsfilter, "BtnSelZuweisen", QStringLiteral("Zuweisen"));
    BtnSelEntfernen = listeButton(PASelektionsfilter, "BtnSelEntfernen", QStringLiteral("Entfernen"));
    auto* schliessen = listeButton(PASelektionsfilter, "BtnSelektionSchliessen", QStringLiteral("×"),
                                   QStringLiteral("Selektionsfilter schließen"));
    for (QPushButton* b : {BtnSelZuweisen, BtnSelEntfernen, schliessen}) zeile->addWidget(b);
    zeile->addStretch();
    v->addLayout(zeile);
    connect(zeigen, &QPushButton::clicked, this, [this] { PASelektionsfilter->setVisible(true); });
    connect(schliessen, &QPushButton::clicked, this, [this] { PASelektionsfilter->setVisible(false); });
    connect(BtnSelZuweisen, &QPushButton::clicked, this, [this] { BtnSelektionClick(true); });
    connect(BtnSelEntfernen, &QPushButton::clicked, this, [this] { BtnSelektionClick(false); });
    updateSelektionButtons();
}

// Assigning and removing make sense only with at least one keyword, so the buttons are hidden
// otherwise. BtnSelektionClick tests the same condition once more before it starts a run.
void TFOObjektListe::updateSelektionButtons()
{
    const bool gewaehlt = !TFRSelektion::Keywords(FRSelektion->GetSelection().toString()).isEmpty();
    BtnSelZuweisen->setVisible(gewaehlt);
    BtnSelEntfernen->setVisible(gewaehlt);
}

void TFOObjektListe::BtnSelektionClick(bool Zuweisen)
{
    if (m_running) return;
    const QString stichworte = FRSelektion->GetSelection().toString();
    if (TFRSelektion::Keywords(stichworte).isEmpty()) return;
    // With All false the run covers the marked rows, or the current row when fewer than two are
    // marked. Nothing is marked automatically here, unlike with the buttons that call selectAll
    // first.
    RunAction(Zuweisen ? 10 : 11, stichworte, false);
}

void TFOObjektListe::buildActions()
{
    using P = TFRObjektListeFilter;
    QWidget* page = FRFilter->NavPanel->widget(P::PageAllgemein);
    BtnChange = listeButton(page, "BtnChange", QStringLiteral("Umstellen"));
    // updateJahrFlag shows the button only while the filter boxes determine a single flag to
    // change.
    BtnChange->setVisible(false);
    listePageForm(FRFilter, P::PageAllgemein)->addRow(BtnChange);
    connect(BtnChange, &QPushButton::clicked, this, [this] { BtnChangeClick(); });

    page = FRFilter->NavPanel->widget(P::PageFeuerbeschau);
    QFormLayout* form = listePageForm(FRFilter, P::PageFeuerbeschau);
    EDFBJahrNeu = new QLineEdit(page);
    EDFBJahrNeu->setObjectName(QStringLiteral("EDFBJahrNeu"));
    BtnFBJahr = listeButton(page, "BtnFBJahr", QStringLiteral("Jetzt zuweisen"));
    form->addRow(QStringLiteral("Jahr der nächsten Feuerbeschau"), EDFBJahrNeu);
    form->addRow(BtnFBJahr);
    EDFBArtNeu = new QLineEdit(page);
    EDFBArtNeu->setObjectName(QStringLiteral("EDFBArtNeu"));
    BtnFBArt = listeButton(page, "BtnFBArt", QStringLiteral("Jetzt zuweisen"));
    form->addRow(QStringLiteral("Art der Feuerbeschau (frei vergebbar!) zuweisen"), EDFBArtNeu);
    form->addRow(BtnFBArt);
    connect(BtnFBJahr, &QPushButton::clicked, this, [this] { BtnFBJahrClick(); });
    connect(BtnFBArt, &QPushButton::clicked, this, [this] { BtnFBArtClick(); });

    page = FRFilter->NavPanel->widget(P::PageRoute);
    form = listePageForm(FRFilter, P::PageRoute);
    EDSetRoute = new QLineEdit(page);
    EDSetRoute->setObjectName(QStringLiteral("EDSetRoute"));
    BtnChangeRoute = listeButton(page, "BtnChangeRoute", QStringLiteral("Route setzen"),
                                  QStringLiteral("Setzt für alle Objekte die neue Route"));
    // The group makes these three exclusive among themselves. Without it they would share one
    // choice with any other ungrouped radio buttons that have the same parent page.
    auto* routeGroup = new QButtonGroup(page);
    RBHauptroute = new QRadioButton(QStringLiteral("Hauptroute"), page);
    RBHauptroute->setObjectName(QStringLiteral("RBHauptroute"));
    RBNebenroute = new QRadioButton(QStringLiteral("Nebenroute"), page);
    RBNebenroute->setObjectName(QStringLiteral("RBNebenroute"));
    RBSonderroute = new QRadioButton(QStringLiteral("Sonderroute"), page);
    RBSonderroute->setObjectName(QStringLiteral("RBSonderroute"));
    auto* rbRow = new QHBoxLayout;
    for (QRadioButton* rb : {RBHauptroute, RBNebenroute, RBSonderroute}) {
        routeGroup->addButton(rb);
        rbRow->addWidget(rb);
    }
    RBHauptroute->setChecked(true);
    form->addRow(rbRow);
    form->addRow(QStringLiteral("Neue Route"), EDSetRoute);
    form->addRow(BtnChangeRoute);
    EDSetMitarbeiter = new QComboBox(page);
    EDSetMitarbeiter->setObjectName(QStringLiteral("EDSetMitarbeiter"));
    // The empty first entry stands for "no employee": BtnChangeMitarbeiterClick turns it into
    // Null. DataModuleChanged puts it in front again when it fills the box.
    EDSetMitarbeiter->addItem(QString());
    BtnChangeMitarbeiter = listeButton(page, "BtnChangeMitarbeiter", QStringLiteral("Mitarbeiter setzen"),
                                        QStringLiteral("Setzt für alle Objekte den neuen Mitarbeiter"));
    form->addRow(QStringLiteral("Neuer Mitarbeiter"), EDSetMitarbeiter);
    form->addRow(BtnChangeMitarbeiter);
    EDSetKehrbuch = new QLineEdit(page);
    EDSetKehrbuch->setObjectName(QStringLiteral("EDSetKehrbuch"));
    EDSetKehrbuch->setToolTip(
        QStringLiteral("Setzt für alle Objekte das neue Kehrbuch. (Die fortlaufende Nummer bleibt erhalten)"));
    BtnChangeKehrbuch = listeButton(page, "BtnChangeKehrbuch", QStringLiteral("Kehrbuch setzen"),
                                     QStringLiteral("Namen der Kehrbuchbezeichnung ändern"));
    form->addRow(QStringLiteral("Neues Kehrbuch"), EDSetKehrbuch);
    form->addRow(BtnChangeKehrbuch);
    // The same action as BtnChangeKehrung on the services page, offered here as well; both buttons
    // end in BtnChangeKehrungClick.
    BtnChangeKehrung1 = listeButton(page, "BtnChangeKehrung1", QStringLiteral("Kehrungen ändern"));
    form->addRow(BtnChangeKehrung1);
    connect(BtnChangeRoute, &QPushButton::clicked, this, [this] { BtnChangeRouteClick(); });
    connect(BtnChangeMitarbeiter, &QPushButton::clicked, this, [this] { BtnChangeMitarbeiterClick(); });
    connect(BtnChangeKehrbuch, &QPushButton::clicked, this, [this] { BtnChangeKehrbuchClick(); });
    connect(BtnChangeKehrung1, &QPushButton::clicked, this, [this] { BtnChangeKehrungClick(); });

    page = FRFilter->NavPanel->widget(P::PageAufgaben);
    BtnAufgabe = listeButton(page, "BtnAufgabe", QStringLiteral("Aufgabe anlegen"));
    listePageForm(FRFilter, P::PageAufgaben)->addRow(BtnAufgabe);
    connect(BtnAufgabe, &QPushButton::clicked, this, [this] { BtnAufgabeClick(); });

    page = FRFilter->NavPanel->widget(P::PageLeistung);
    form = listePageForm(FRFilter, P::PageLeistung);
    BtnChangeKehrung = listeButton(page, "BtnChangeKehrung", QStringLiteral("Kehrungen ändern"));
    BtnChangeTarif = listeButton(page, "BtnChangeTarif", QStringLiteral("Tarifnr ändern"));
    BtnChangeLeist = listeButton(page, "BtnChangeLeist", QStringLiteral("Bearbeiten"));
    for (QPushButton* b : {BtnChangeKehrung, BtnChangeTarif, BtnChangeLeist}) form->addRow(b);
    connect(BtnChangeKehrung, &QPushButton::clicked, this, [this] { BtnChangeKehrungClick(); });
    connect(BtnChangeTarif, &QPushButton::clicked, this, [this] { BtnChangeTarifClick(); });
    connect(BtnChangeLeist, &QPushButton::clicked, this, [this] { BtnChangeLeistClick(); });

    page = FRFilter->NavPanel->widget(P::PageKessel);
    form = listePageForm(FRFilter, P::PageKessel);
    // "Vorbereiten" and "Zurückstellen" are a pair here and on the measurement page. FilterChanged
    // shows just one of each pair, depending on the transfer state that is filtered for.
    BtnKSync = listeButton(page, "BtnKSync", QStringLiteral("Vorbereiten"));
    BTNKNotSync = listeButton(page, "BTNKNotSync", QStringLiteral("Zurückstellen"));
    BtnPeriode = listeButton(page, "BtnPeriode", QStringLiteral("Ändern"), QStringLiteral("Messintervall ändern"));
    for (QPushButton* b : {BtnKSync, BTNKNotSync, BtnPeriode}) form->addRow(b);
    page = FRFilter->NavPanel->widget(P::PageMessung);
    form = listePageForm(FRFilter, P::PageMessung);
    BtnSync2 = listeButton(page, "BtnSync2", QStringLiteral("Vorbereiten"));
    BtnNotSync2 = listeButton(page, "BtnNotSync2", QStringLiteral("Zurückstellen"));
    for (QPushButton* b : {BtnSync2, BtnNotSync2}) form->addRow(b);
    for (QPushButton* b : {BtnKSync, BtnSync2})
        connect(b, &QPushButton::clicked, this, [this] { BtnSyncClick(true); });
    for (QPushButton* b : {BTNKNotSync, BtnNotSync2})
        connect(b, &QPushButton::clicked, this, [this] { BtnSyncClick(false); });
    connect(BtnPeriode, &QPushButton::clicked, this, [this] { BtnPeriodeClick(); });

    page = FRFilter->NavPanel->widget(P::PageDiverses);
    BtnDivChange = listeButton(page, "BtnDivChange", QStringLiteral("Anpassen"));
    BtnDivChange->setVisible(false);
    listePageForm(FRFilter, P::PageDiverses)->addRow(BtnDivChange);
    connect(BtnDivChange, &QPushButton::clicked, this, [this] { BtnDivChangeClick(); });
    // The action adds the chosen row to 12000 to form its code, so it needs a choice: without one
    // the row is -1 and the code would be 11999. The button is therefore visible only for rows
    // from 0 up.
    connect(FRFilter->LBDiverses, &QListWidget::currentRowChanged, this,
            [this](int row) { BtnDivChange->setVisible(row >= 0); });
    UpdateMarkHints();
}

void TFOObjektListe::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    const int jahr = DM->Arbeitsjahr();
    // Set before any option message is handled: OptionChanged reloads only when a year is already
    // shown and the new one differs from it.
    m_shownYear = jahr;
    SetCaptionYear(QString::number(jahr));
    setWindowTitle(QStringLiteral("Bearbeitungsliste - ") + QString::number(jahr));
    // Transfer states of the state register exist only in these regions.
    const int land = GetConfiguredLand();
    const bool hdb = land == 0 || land == 1 || land == 3 || land == 6 || land == 7 || land == 10;
    // The button groups are no widgets themselves; what is shown or hidden is the group box that
    // is their parent.
    for (QButtonGroup* group : {FRFilter->RGKHdb, FRFilter->RGMHdb})
        if (auto* box = group ? qobject_cast<QGroupBox*>(group->parent()) : nullptr) box->setVisible(hdb);
    m_aktiveLeistungen = ReadOptionText(85).trimmed().toUpper() == QStringLiteral("J");
    DataModuleChanged();
    // The module starts with the states of the panel, also before any setting is restored.
    StatusChanged();
    PageChanged();
    // Switched on after the page's layout has been loaded, so that the search boxes are built for
    // the columns of that layout.
    FRGrid->SetFilterRowEnabled(true);
}

void TFOObjektListe::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The binding during construction comes before the controls; AfterConstruction binds again.
    if (!DM || !EDSetMitarbeiter) return;
    QStringList mitarbeiter;
    try {
        DM->FillMitarbeiter(mitarbeiter);
    } catch (const std::exception&) {
        // Without employees the box stays empty; the list itself does not depend on it.
    }
    // Filled from scratch, because this method runs more than once and the entries would otherwise
    // pile up.
    EDSetMitarbeiter->clear();
    EDSetMitarbeiter->addItem(QString());
    EDSetMitarbeiter->addItems(mitarbeiter);
    QStringList firmen;
    try {
        DM->FillFirmen(firmen);
    } catch (const std::exception&) {
        // Without the firms the boxes still take a typed number.
    }
    // The four firm boxes of the different pages share one list, which is read from the database
    // once.
    for (QLineEdit* box : {FRFilter->EDFirma, FRFilter->EDRFirma, FRFilter->EDMFirma, FRFilter->EDLFirma})
        FRFilter->SetPickList(box, firmen);
    // The serial letters of the grid frame read the report module; without one (not registered) the
    // frame keeps its letters closed.
    if (IObjektlisteReport* report = DM->GetReportModule()) {
        FRGrid->SetDataModule(report->ReportObject());
        SRObjekt->SetDataSet(report->ObjektDataSet());
    }
}

// Chooses the script by filter page: defects and appointments have their own, and all other pages
// share 203.
int TFOObjektListe::SerienbriefScript(int Page)
{
    if (Page == TFRObjektListeFilter::PageMangel) return 201;
    if (Page == TFRObjektListeFilter::PageTermin) return 202;
    return 203;
}

void TFOObjektListe::SerienbriefVorlageGewaehlt()
{
    // The script depends on the page that is open at this moment, so it is loaded for each chosen
    // template and not once for the window.
    FRGrid->LoadScript(SerienbriefScript(FRFilter->NavPanel->currentIndex()));
    IObjektlisteReport* report = DM->GetReportModule();
    if (!report) return;
    SRObjekt->SetDataSet(report->ObjektDataSet());
    // The object data follows the list's row from now on; before a letter nothing reads it.
    report->OpenObjektDataSet();
}

void TFOObjektListe::RegisterSerienbriefScript(IScriptModule& Program)
{
    Program.AddObject(QStringLiteral("SRObjektliste"), FRGrid->MasterSource());
    if (IObjektlisteReport* report = DM->GetReportModule()) report->RegisterScriptObjects(Program);
    // The function given to the script holds the module through a QPointer, so a call after the
    // module is gone does nothing. The script gets 0 in both cases, and a missing argument arrives
    // as an invalid value rather than as an index error.
    QPointer<TDMObjektListe> dm(DM);
    Program.AddFunction(QStringLiteral("function UpdateTerminStatus(ErledigtId, Status: Integer): Integer"),
                        [dm](QVariantList& args) {
                            if (dm) dm->UpdateTerminStatus(args.value(0), args.value(1));
                            return QVariant(0);
                        });
}

void TFOObjektListe::UpdateControls()
{
    // The base call comes first, so that the list and its details end up enabled whatever it has
    // set.
    TFOBasisMain::UpdateControls();
    FRGrid->MasterSource()->SetEnabled(true);
    SRDetail->SetEnabled(true);
}

void TFOObjektListe::FormStorageAfterRestorePlacement()
{
    TFOBasisMain::FormStorageAfterRestorePlacement();
    try {
        const TZPFormStorage* storage = FormStorage();
        const auto value = [storage](const QString& name) { return storage->StoredValue(name); };
        // Only whether the width is above 0 matters: saveStoredValues writes 220 for a visible
        // panel and 0 for a hidden one. With nothing stored the panel stays as it is.
        if (const QVariant w = value(QStringLiteral("PAObjektfilterWidth")); !w.isNull() && w.toString() != QString())
            PAObjektfilter->setVisible(w.toInt() > 0);
        for (int i = 0; i < 8; ++i) {
            const int stored = value(QStringLiteral("Farbe%1").arg(i)).toInt();
            // applyShape also keeps the colour in m_farben, from where StatusChanged below hands
            // it to the module. That is why StatusChanged comes after all colours and ticks.
            if (stored > 0) applyShape(JvShape[std::size_t(i)], stored);
            const QVariant tick = value(QStringLiteral("CBA%1").arg(i));
            // An empty value means that nothing was stored and counts as ticked, so a new user
            // sees all states.
            CBA[std::size_t(i)]->setChecked(tick.toString().isEmpty() || tick.toBool());
        }
        for (QCheckBox* cb : {CBB6, CBB7}) {
            const QVariant tick = value(cb->objectName());
            cb->setChecked(tick.toString().isEmpty() || tick.toBool());
        }
        m_hinweisSumme = value(QStringLiteral("HinweisCalcSumme")).toInt();
        const auto text = [&](QLineEdit* e) {
            if (e && !value(e->objectName()).toString().isEmpty()) e->setText(value(e->objectName()).toString());
        };
        text(FRFilter->EDFirma);
        text(FRFilter->EDMFirma);
        if (!value(QStringLiteral("EDMitarbeiter")).toString().isEmpty())
            FRFilter->EDMitarbeiter->setCurrentText(value(QStringLiteral("EDMitarbeiter")).toString());
        for (QCheckBox* cb : {FRFilter->CBKehrkarte, FRFilter->CBKehrkunde, FRFilter->CBMFristabgelaufen,
                              FRFilter->CBMOffen, FRFilter->CBMangelGefahr, FRFilter->CBMangelFB, FRFilter->CBMangelBefund}) {
            const QString v = value(cb->objectName()).toString();
            // The boxes have three states, stored as the numbers 0 to 2 of Qt::CheckState. An
            // empty value keeps the box's default, which a plain toInt() would turn into unticked.
            if (!v.isEmpty()) cb->setCheckState(Qt::CheckState(v.toInt()));
        }
        // The stored number is the position in the list below. Nothing stored gives -1, which
        // leaves the default choice, and a number past the end is ignored as well.
        const int mobil = value(QStringLiteral("RBMobile")).toString().isEmpty() ? -1 : value(QStringLiteral("RBMobile")).toInt();
        const QList<QRadioButton*> mobile{FRFilter->RBMAlle, FRFilter->RBMNichtQuittiert, FRFilter->RBMAuchQuittiert};
        if (mobil >= 0 && mobil < mobile.size()) mobile.at(mobil)->setChecked(true);
        if (const int h = value(QStringLiteral("PADetailHeight")).toInt(); h > 0) PADetail->resize(PADetail->width(), h);
        StatusChanged();
    } catch (const std::exception&) {
        // A stored setting that cannot be applied leaves the default; the list still loads.
    }
    // Stands outside the try block, so that the list loads even when a stored setting failed.
    // Automatic filtering is switched on only now because the controls set above would otherwise
    // already work with it.
    FRGrid->BtnSwitchFilter()->setChecked(true);
    FRFilter->SetAutoFilter(true);
    ApplyOnChange(nullptr);
}

void TFOObjektListe::saveStoredValues()
{
    try {
        TZPFormStorage* storage = FormStorage();
        for (int i = 0; i < 8; ++i) {
            storage->SetStoredValue(QStringLiteral("Farbe%1").arg(i), m_farben.at(std::size_t(i)));
            storage->SetStoredValue(QStringLiteral("CBA%1").arg(i), CBA[std::size_t(i)]->isChecked());
        }
        storage->SetStoredValue(QStringLiteral("CBB6"), CBB6->isChecked());
        storage->SetStoredValue(QStringLiteral("CBB7"), CBB7->isChecked());
        storage->SetStoredValue(QStringLiteral("HinweisCalcSumme"), m_hinweisSumme);
        storage->SetStoredValue(QStringLiteral("PADetailHeight"), PADetail->height());
        // 220 is only a sign for "shown"; the restore does not set it as a width.
        storage->SetStoredValue(QStringLiteral("PAObjektfilterWidth"), PAObjektfilter->isVisible() ? 220 : 0);
        storage->SetStoredValue(QStringLiteral("EDFirma"), FRFilter->EDFirma->text());
        storage->SetStoredValue(QStringLiteral("EDMFirma"), FRFilter->EDMFirma->text());
        storage->SetStoredValue(QStringLiteral("EDMitarbeiter"), FRFilter->EDMitarbeiter->currentText());
        for (QCheckBox* cb : {FRFilter->CBKehrkarte, FRFilter->CBKehrkunde, FRFilter->CBMFristabgelaufen,
                              FRFilter->CBMOffen, FRFilter->CBMangelGefahr, FRFilter->CBMangelFB, FRFilter->CBMangelBefund})
            storage->SetStoredValue(cb->objectName(), int(cb->checkState()));
        const QList<QRadioButton*> mobile{FRFilter->RBMAlle, FRFilter->RBMNichtQuittiert, FRFilter->RBMAuchQuittiert};
        // Stores the position of the chosen button, so the order must match the list in
        // FormStorageAfterRestorePlacement.
        for (int i = 0; i < mobile.size(); ++i)
            if (mobile.at(i)->isChecked()) storage->SetStoredValue(QStringLiteral("RBMobile"), i);
    } catch (const std::exception&) {
        // Like the restore, a value that cannot be handed over keeps what was stored before.
    }
}

// ================================================================================== list

bool TFOObjektListe::guarded(const std::function<void()>& Step)
{
    // An exception ends here as a message and the result false. The callers are mostly button
    // handlers, and Qt does not support exceptions passing through its event loop.
    try {
        Step();
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

void TFOObjektListe::loadList()
{
    // The frame loads only while automatic filtering is on; a load asked for with it off switches it on
    // for this one load.
    if (FRFilter->AutoFilter()) {
        FRFilter->ApplyFilter();
    } else {
        FRFilter->SetAutoFilter(true);
        FRFilter->SetAutoFilter(false);
    }
    // The coloured switch means that the filter was changed without a load. After this load that
    // is no longer the case.
    FRGrid->BtnSwitchFilter()->setStyleSheet(QString());
}

void TFOObjektListe::ApplyFilter()
{
    loadList();
}

void TFOObjektListe::FilterChanged(QObject* Sender)
{
    // The controls already report changes while the window is being built and filled; until
    // construction is complete they are ignored, since buttons used below may not exist yet.
    if (!Constructed()) return;
    FRFilter->EDMitarbeiterGruppe->setVisible(!FRFilter->EDMitarbeiter->currentText().isEmpty());
    updateSelektionButtons();
    // A changed filter ends a click series, so that the next click in the grid does not go on
    // numbering or setting appointments by surprise.
    clickModeOff();
    if (m_tools) m_tools->ApplyListState({2, false});
    updateJahrFlag();
    // With automatic filtering off the list now lags behind the filter. The red switch shows this
    // until loadList or the switch itself clears it.
    if (!FRFilter->AutoFilter())
        FRGrid->BtnSwitchFilter()->setStyleSheet(shapeStyle(ZPGridColor(0x8C8CFF)));
    if (m_tools) {
        m_tools->SetMonat(AktionsMonat());
        // The route kind is sent only when its own box was changed, whereas the month is sent
        // every time, because several controls can influence it.
        if (Sender == FRFilter->EDRoutenart) m_tools->SetRouteKind(RoutenArt());
    }
    // The choice with id 2 offers "Zurückstellen", every other choice "Vorbereiten". The same rule
    // holds for the measurement page below.
    const bool vorbereitet = FRFilter->RGKHdb && FRFilter->RGKHdb->checkedId() == 2;
    BtnKSync->setVisible(!vorbereitet);
    BTNKNotSync->setVisible(vorbereitet);
    const bool vorbereitet2 = FRFilter->RGMHdb && FRFilter->RGMHdb->checkedId() == 2;
    BtnSync2->setVisible(!vorbereitet2);
    BtnNotSync2->setVisible(vorbereitet2);
}

void TFOObjektListe::ApplyOnChange(QObject* Sender)
{
    clickModeOff();
    if (m_tools) m_tools->ApplyListState({2, false});
    if (Sender == FRFilter->EDFBJahr) {
        // A year that is still being typed does not load: "202" waits, while "2024" and the
        // emptied box go on to the load.
        const int len = int(FRFilter->EDFBJahr->text().trimmed().size());
        if (len >= 1 && len <= 3) return;
    }
    if (FRFilter->NavPanel->currentIndex() != TFRObjektListeFilter::PageAllgemein) SetNavigationShown(true);
    updateJahrFlag();
    loadList();
}

void TFOObjektListe::updateJahrFlag()
{
    // The position gives the flag type, 1 for the first box to 8 for the last. UpdateMarkHints and
    // BtnChangeClick repeat this order and index it with the type minus 1, so the three lists have
    // to be changed together.
    const std::array<QCheckBox*, 8> boxes = {FRFilter->CBAbrechnen,       FRFilter->CBAliquot,
                                             FRFilter->CBQuittiert,       FRFilter->CBJahresabschluss,
                                             FRFilter->CBDetailliert,     FRFilter->CBDruckRechnung,
                                             FRFilter->CBKehrkunde,       FRFilter->CBKehrkarte};
    std::array<int, 8> states{};
    for (std::size_t i = 0; i < 8; ++i) states[i] = boxes[i]->checkState();
    // The type is worked out again at each filter change and kept in m_jahrFlagTyp. The hint, the
    // button and the row action with code 5 all read it from there.
    m_jahrFlagTyp = JahrFlagTyp(states, FRFilter->CBEmailRech->checkState(), FRFilter->CBEMail->checkState());
    BtnChange->setVisible(m_jahrFlagTyp > 0);
    UpdateMarkHints();
}

void TFOObjektListe::UpdateMarkHints()
{
    const bool markiert = !GridMaster->SelectedBookmarks().isEmpty();
    if (m_jahrFlagTyp > 0) {
        // For types 1 to 8 the box that belongs to the type decides. Type 9 has no box among the
        // eight and reads the e-mail invoice box instead.
        const bool angehakt = m_jahrFlagTyp == 9
                                  ? FRFilter->CBEmailRech->checkState() == Qt::Checked
                                  : std::array<QCheckBox*, 8>{FRFilter->CBAbrechnen,   FRFilter->CBAliquot,
                                                              FRFilter->CBQuittiert,   FRFilter->CBJahresabschluss,
                                                              FRFilter->CBDetailliert, FRFilter->CBDruckRechnung,
                                                              FRFilter->CBKehrkunde,   FRFilter->CBKehrkarte}
                                            .at(std::size_t(m_jahrFlagTyp - 1))
                                            ->checkState() == Qt::Checked;
        BtnChange->setToolTip(UmstellenHint(m_jahrFlagTyp, angehakt, markiert));
    }
    for (QPushButton* b : {BtnChangeRoute, BtnChangeMitarbeiter, BtnChangeKehrbuch}) {
        // The first call comes from within the construction, so a button that is not there yet is
        // passed over.
        if (!b) continue;
        QString hint = b->toolTip();
        // The replacement works on the hint as it stands and can be repeated: the text for marked
        // objects does not contain the one for all objects, so a second pass changes nothing.
        if (markiert)
            hint.replace(kListeAlleObjekte, kListeAlleMarkierten);
        else
            hint.replace(kListeAlleMarkierten, kListeAlleObjekte);
        b->setToolTip(hint);
    }
}

void TFOObjektListe::PageChanged()
{
    const int page = FRFilter->NavPanel->currentIndex();
    const QString name = PageName();
    try {
        // Each page has a column layout of its own, stored under the object name of the page
        // widget.
        FRGrid->LoadLayout(name + QStringLiteral(".ini"));
    } catch (const std::exception&) {
        // A missing or broken layout file leaves the grid's columns as they are.
    }
    if (m_tools) m_tools->SetListKind(name);
    SRPruefer->SetEnabled(page == TFRObjektListeFilter::PageMessung);
    const bool typSeite = page == TFRObjektListeFilter::PageTermin || page == TFRObjektListeFilter::PageAufgaben;
    CBTermintypFarbe->setVisible(typSeite);
    // Colouring by appointment type is possible on two pages only and needs the tick. While it is
    // on, the work state panel is hidden, because its colours do not apply to the rows then.
    DM->TermintypFarbe = typSeite && CBTermintypFarbe->isChecked();
    SBObjektfilter1->setVisible(!DM->TermintypFarbe);
    PAQuittierung->setVisible(page == TFRObjektListeFilter::PageMobileVexa);
    // A change of page counts as a change of the filter: it ends click mode, updates the buttons,
    // and colours the switch when automatic filtering is off.
    FilterChanged(FRFilter->NavPanel);
}

void TFOObjektListe::SetNavigationShown(bool Shown)
{
    // Only the pages are hidden. The button row over them stays, or there would be no way to bring
    // them back.
    FRFilter->NavPanel->setVisible(Shown);
    BtnNav1->setVisible(!Shown);
    BtnNav2->setVisible(Shown);
    // The planned months belong to the pages and go with them.
    if (FRFilter->FRKehrmonate) FRFilter->FRKehrmonate->setVisible(Shown);
}

QString TFOObjektListe::PageName() const
{
    QWidget* w = FRFilter->NavPanel->currentWidget();
    return w ? w->objectName() : QString();
}

int TFOObjektListe::AktionsMonat() const
{
    // The planned months have precedence; the work state months are asked only when the first
    // frame does not give exactly one month. With April alone planned the result is 4, whatever is
    // ticked in the other frame, and 0 means that neither is clear.
    for (IMonateFrame* months : {static_cast<IMonateFrame*>(FRFilter->FRKehrmonate), m_abeitsstatus}) {
        if (!months) continue;
        if (const int m = listeEinzelmonat(months->GetMonatsString())) return m;
    }
    return 0;
}

QVariant TFOObjektListe::SingleTermintyp() const
{
    // The frame is found by its object name and asked through its interface. If the filter frame
    // has none, the result is Null, just as when no single type is chosen.
    auto* frame = dynamic_cast<ITermintypFrame*>(FRFilter->findChild<QWidget*>(QStringLiteral("FRTermintypAufgaben")));
    if (!frame) return {};
    QString in = frame->GetTermintypenIn().trimmed();
    if (in.startsWith(u'(') && in.endsWith(u')')) in = in.mid(1, in.size() - 2);
    // Takes the list text apart as far as needed: "(7)" gives 7, while an empty text and "(7,9)"
    // give Null because no single type can be named.
    if (in.isEmpty() || in.contains(u',')) return {};
    bool ok = false;
    const int typ = in.trimmed().toInt(&ok);
    return ok ? QVariant(typ) : QVariant();
}

int TFOObjektListe::RoutenArt() const
{
    // The first entry of "Routenart:" is empty (no restriction), which counts as the main route.
    return std::max(0, FRFilter->EDRoutenart->currentIndex() - 1);
}

void TFOObjektListe::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisMain::OptionChanged(Number, Value);
    if (Number == 1) {
        const int jahr = Value.toInt();
        if (jahr <= 0) return;
        // The first year that arrives is only recorded, and the same year again causes no load.
        // Only a real change reloads, and it does so after the year parameter has been set below.
        const bool reload = m_shownYear != 0 && jahr != m_shownYear;
        m_shownYear = jahr;
        setWindowTitle(QStringLiteral("Bearbeitungsliste - ") + QString::number(jahr));
        DM->SetListParam(1, jahr);
        if (reload) {
            FilterChanged(nullptr);
            loadList();
        }
    } else if (Number == 85) {
        m_aktiveLeistungen = Value.toString().trimmed().toUpper() == QStringLiteral("J");
    }
}

void TFOObjektListe::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // During a run the list must not be reloaded, because RunAction is walking through its rows
    // and compares their bookmarks with the marks taken at the start.
    if (Mess.Msg == MSG_AFTER_SAVE && !m_running) {
        try {
            loadList();
        } catch (const std::exception&) {
            // The next change of a filter loads again.
        }
    }
}

void TFOObjektListe::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // F9 loads with the present filter even when automatic filtering is off. Like F8 it returns
    // here, so the base class does not handle the key a second time.
    if (Key == Qt::Key_F9) {
        ApplyOnChange(nullptr);
        return;
    }
    if (Key == Qt::Key_F8) {
        DeleteLine();
        return;
    }
    TFOBasisMain::FormKeyDown(Key, Shift);
}

void TFOObjektListe::SaveChanges()
{
    clickModeOff();
    // Closed before the changes are saved, so that no further action can be started from the tools
    // window meanwhile. CancelChanges does the same.
    if (m_tools) m_tools->ToolsWidget()->close();
    TFOBasisMain::SaveChanges();
}

void TFOObjektListe::CancelChanges()
{
    clickModeOff();
    if (m_tools) m_tools->ToolsWidget()->close();
    TFOBasisMain::CancelChanges();
    // After the base class has dropped the pending changes, the rows on screen still carry them,
    // so the list is read again. An error is shown and does not interrupt the cancelling.
    guarded([this] { loadList(); });
}

QVariant TFOObjektListe::GefilterterPool() const
{
    // A pool set on the window itself has precedence over the one chosen in the filter frame. Null
    // from both means that the list is not limited to a pool.
    return FilteredPool.isNull() ? FRFilter->FilterPool() : FilteredPool;
}

void TFOObjektListe::updateZeileLoeschen()
{
    // Starts from the enabled buttons without the delete button and adds it only when there is a
    // pool, so the other buttons keep their state.
    const TToolButtons ohne = EnabledToolButtons() & ~ToolButton(tbDeleteLine);
    SetEnabledToolButtons(GefilterterPool().isNull() ? ohne : ohne | ToolButton(tbDeleteLine));
}

void TFOObjektListe::DeleteLine()
{
    const QVariant pool = GefilterterPool();
    // Without a pool there is nothing from which a row could be removed. F8 also arrives here
    // while the button is disabled, so the test is needed in this place too.
    if (m_running || pool.isNull()) return;
    // The question is asked only when option 99 is "J"; otherwise the removal starts at once.
    if (ReadOptionText(99).trimmed().toUpper() == QStringLiteral("J") &&
        ShowMessageDlg(QStringLiteral("Zeile löschen ?"), TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    RunAction(4, pool, false);
    // The removed rows are still in the loaded list; the refresh takes them out and stays near the
    // old position.
    guarded([this] { DM->RefreshKeepPosition(); });
}

// ================================================================================== bulk run

bool TFOObjektListe::RunAction(int Code, const QVariant& Value, bool All)
{
    // A second action started from a message processed between rows would set the same savepoint
    // again, so that the outer rollback could no longer take back the rows done before it.
    if (m_running) return false;
    // A stop left over from an earlier run would end this one before its first row.
    m_cancel = false;
    // Invalid again for each run, so that setzeKehrtermin takes the date of the dialog for the
    // first row and counts on from there only for the following ones.
    m_laufDatum = QDateTime();
    DM->InitChangePool(false);
    data::DataSet* ds = DM->TAMaster;
    if (!ds->Active()) return false;
    const QList<quint64> marked = GridMaster->SelectedBookmarks();
    // One mark counts like none: the current row is treated, which need not be the marked one.
    // This path sets no savepoint and gives no closing message, and afterwards it moves to the
    // next row, so that repeated clicks work down the list.
    if (marked.size() <= 1 && !All) {
        if (ds->IsEmpty()) return false;
        bool done = false;
        m_running = true;
        try {
            done = RowAction(Code, Value);
        } catch (const std::exception& e) {
            // Reset before the message is shown, so that the window is ready for the next action
            // even while the message is open.
            m_running = false;
            ShowError(e);
            return false;
        }
        m_running = false;
        ds->Next();
        return done;
    }

    m_running = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const data::Bookmark bookmark = ds->GetBookmark();
    // Codes below 13 run with the controls switched off. From 13 up they stay on, so that whatever
    // is bound to the list follows each row; blockListe switches them off itself for as long as it
    // can work in batches.
    const bool frozen = Code < 13;
    if (frozen) ds->DisableControls();
    QAbstractButton* position = FRGrid->CBPosition();
    const bool positionWas = position->isChecked();
    // Positioning is switched off so that other windows are not moved along with every row of the
    // run. The old state is put back at the end, also after an error.
    position->setChecked(false);
    // The marks are copied into a set at the start, because each row of the list is looked up in
    // it and a search through the plain list would grow with rows times marks.
    const QSet<quint64> markedSet(marked.begin(), marked.end());
    bool done = false;
    bool failed = false;
    try {
        DM->Transaction->savepoint(kListeSavepoint);
        // These codes write many rows by one statement. All others go row by row in the loop
        // below.
        if (Code == 5 || Code == 13 || Code == 14 || Code == 26) {
            done = blockListe(Code, Value, All, markedSet);
        } else {
            for (ds->First(); !ds->Eof(); ds->Next()) {
                if (m_cancel) break;
                // One successful row is enough for the success message; rows that were refused do
                // not change that.
                if ((All || markedSet.contains(ds->GetBookmark())) && RowAction(Code, Value)) done = true;
                // Lets the stop button of the tools window through, which sets m_cancel by
                // ToolsCallback. A stop ends the loop but rolls nothing back, so the rows done so
                // far stay as pending changes.
                QCoreApplication::processEvents();
            }
        }
    } catch (const std::exception& e) {
        failed = true;
        MessageDlg(QStringLiteral("Fehler: ") + listeFehlertext(e), TMsgDlgType::Error, mbOK);
        try {
            // An open edit is cancelled first, so that the data set does not hold a half-changed
            // record when its database state is taken back. The rollback then undoes the rows of
            // this run only; earlier pending changes remain.
            if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) ds->Cancel();
            DM->Transaction->rollbackToSavepoint(kListeSavepoint);
        } catch (const std::exception&) {
            // The rollback of a savepoint that was never set has nothing to undo.
        }
    }
    try {
        DM->Transaction->releaseSavepoint(kListeSavepoint);
    } catch (const std::exception&) {
        // A savepoint that could not be set cannot be released either.
    }
    position->setChecked(positionWas);
    // The remembered row may have gone through the action itself, so its bookmark is tested before
    // the jump. This happens before the controls are switched on, so the grid does not show the
    // way there.
    if (ds->Active() && ds->BookmarkValid(bookmark)) ds->GotoBookmark(bookmark);
    if (frozen) ds->EnableControls();
    if (failed) {
        // The rows refreshed after their change show values that the rollback took back.
        try {
            DM->RefreshKeepPosition();
        } catch (const std::exception&) {
            // The list keeps its rows; the next load shows the database again.
        }
    }
    QGuiApplication::restoreOverrideCursor();
    m_running = false;
    // The error has already been reported above, so no second message follows.
    if (failed) return false;
    if (done)
        MessageDlg(kListeErfolg, TMsgDlgType::Information, mbOK);
    else
        MessageDlg(kListeKeineBearbeitung, TMsgDlgType::Warning, mbOK);
    return done;
}

// "Umstellen" and "Kehrungen ändern" over many rows: the rows (and their services) are read and written a
// batch at a time instead of row by row through the service list, which a clerk would otherwise wait
// minutes for.
bool TFOObjektListe::blockListe(int Code, const QVariant& Value, bool All, const QSet<quint64>& Marked)
{
    data::DataSet* ds = DM->TAMaster;
    // The module walks through the rows itself and asks the first function whether a row belongs
    // to the run and the second whether to go on. The number of rows done decides on the message.
    if (Code == 5)
        // The tools window can still stop the run after any row.
        return DM->SetJahrFlagListe(
                   m_jahrFlagTyp, Value.toBool(), Code,
                   [&] { return All || Marked.contains(ds->GetBookmark()); },
                   [this] {
                       QCoreApplication::processEvents();
                       return !m_cancel;
                   }) > 0;
    // Translates the action code into the mode of the sweep change: 13 removes sweeps by ordinal,
    // 14 moves them and drops the rest, and 26 moves them and keeps the rest. RowAction uses the
    // same pairs.
    const int modus = Code == 13 ? 0 : Code == 14 ? 1 : 2;
    // The bookmarks are collected first, in list order, so that the batches do not depend on the
    // current position of the list.
    QList<quint64> zeilen;
    qsizetype i = 0;
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next())
            if (All || Marked.contains(ds->GetBookmark())) zeilen << ds->GetBookmark();
        while (i < zeilen.size() && !m_cancel) {
            // The call may do fewer rows than it was offered, so i advances by its result. With
            // 450 rows, batches fully done are 200, 200 and 50; if the first does only 180, the
            // second starts at row 180.
            const int n =
                DM->ChangeKehrmonateZeilen(modus, Value.toString(), zeilen.mid(i, kKehrungenBlock), Code);
            // A negative result means that batches are not possible with this service list. i
            // still points to the first row not yet done, and the loop further down continues from
            // there.
            if (n < 0) break;
            i += n;
            QCoreApplication::processEvents();
        }
    } catch (...) {
        // The controls are switched on again before the exception goes on to RunAction, which
        // never switched them off for these codes and so would not switch them on.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    // Rows whose service list cannot be read in one statement go one by one, the service list following.
    for (; i < zeilen.size() && !m_cancel; ++i) {
        ds->GotoBookmark(zeilen.at(i));
        RowAction(Code, Value);
        QCoreApplication::processEvents();
    }
    // The service list of the current row shows the months now stored.
    if (DM->TALeistung->Active()) {
        DM->TALeistung->Close();
        DM->TALeistung->Open();
    }
    // Says whether any row was chosen, not whether the schedule of a row really changed.
    return !zeilen.isEmpty();
}

bool TFOObjektListe::RowAction(int Code, const QVariant& Value)
{
    data::DataSet* ds = DM->TAMaster;
    const QVariantList list = Value.toList();
    // Most operations report no result and count as done unless they throw. Only those that can
    // refuse a row overwrite this.
    bool done = true;
    switch (Code) {
    case 1: DM->SetFBJahr(Value.toInt()); break;
    case 2: DM->SetFBArt(Value.toString()); break;
    case 3: DM->SetKennfarbe(Value); break;
    case 4: DM->RemoveFromPool(Value); break;
    case 5: DM->SetJahrFlag(m_jahrFlagTyp, Value.toBool()); break;
    // The code itself goes along, since it tells the module which field is meant: 6, 61 and 62 are
    // the routes, 7, 71 and 72 the employees, in the order main, secondary and special.
    case 6:
    case 61:
    case 62:
    case 7:
    case 71:
    case 72:
    case 9:
    case 10:
    case 11: DM->ChangeObjekt(Code, Value); break;
    case 8: {
        data::Field* kb = ds->FindField(QStringLiteral("KEHRBUCH"));
        // The new text is built per row, because each row keeps its own running number behind the
        // hyphen. A list without the KEHRBUCH column gives an empty text, and the input is then
        // taken as typed.
        DM->ChangeObjekt(8, KehrbuchNeu(kb ? kb->AsString() : QString(), Value.toString(), EDSetKehrbuch->text()));
        break;
    }
    // The row chosen in the list of various changes becomes part of the code: row 3 gives 12003.
    // The order of the entries in that list therefore has to match what the module expects.
    case 12: DM->ChangeObjekt(12000 + FRFilter->LBDiverses->currentRow(), Value); break;
    case 13: DM->ChangeKehrmonate(0, Value.toString()); break;
    case 14: DM->ChangeKehrmonate(1, Value.toString()); break;
    case 26: DM->ChangeKehrmonate(2, Value.toString()); break;
    case 15: DM->SetHdbStatus(Value.toInt()); break;
    case 16: DM->ChangeTarif(list.value(0).toString(), list.value(1).toString()); break;
    case 17: DM->SetMessintervall(Value.toInt()); break;
    case 18: done = DM->EditLeistung(list); break;
    case 20: done = DM->ChangeTermin(list); break;
    case 21: done = setzeKehrtermin(list); break;
    case 22: DM->InitChangePool(true); break;
    case 23: done = setzeSonderTermin(list); break;
    case 25: done = nummeriere(); break;
    default: break;
    }
    // The change pool gets its entry only after the action has succeeded. The batch calls in
    // blockListe are given the code instead and write the entries themselves.
    if (done) DM->AddToChangePool(Code);
    return done;
}

bool TFOObjektListe::setzeKehrtermin(const QVariantList& Werte)
{
    int monat = AktionsMonat();
    // On the appointments page a missing single month is passed on as -1 instead of 0, so the
    // module can tell this case from the others.
    if (monat == 0 && FRFilter->NavPanel->currentIndex() == TFRObjektListeFilter::PageTermin) monat = -1;
    // The first row takes the date of the dialog, each further one the date before it plus the
    // duration that the module set for the previous row. After 08:00 and a duration of 30 the next
    // row gets 08:30, whereas a date without a time stays the same.
    const QDateTime datum = m_laufDatum.isValid() ? NaechsterTermin(m_laufDatum, DM->TerminDauer)
                                                  : ListenDatum(Werte.value(0)).toDateTime();
    m_laufDatum = datum;
    const int art = Werte.value(2).toInt();
    // Packs the kind of duration into one number: kind 1 is passed as -1, kind 2 as the minutes
    // entered, and any other kind as 0. clickTreat uses the same rule.
    const int dauer = art == 1 ? -1 : art == 2 ? Werte.value(3).toInt() : 0;
    const QString mitarbeiter = Werte.value(1).toString();
    const bool mitPlan = Werte.value(4).toBool();
    bool ok;
    // Secondary and special routes have a setter of their own, used on the services page only.
    // RoutenArt counts them as 1 and 2, the setter as 2 and 3, hence the + 1.
    if (FRFilter->NavPanel->currentIndex() == TFRObjektListeFilter::PageLeistung && RoutenArt() > 0)
        ok = DM->SetzeTerminRoute(monat, mitarbeiter, RoutenArt() + 1, mitPlan, dauer, datum);
    else
        ok = DM->SetzeTermin(monat, mitarbeiter, Werte.size() > 5 ? Werte.at(5).toInt() : 0, mitPlan, dauer, datum);
    // The result is shown for each row, also when refused: Fehlertext then carries the reason and
    // TerminDauer the duration from the module.
    if (m_tools) m_tools->ShowTerminResult(ok, DM->Fehlertext, DM->TerminDauer);
    return ok;
}

bool TFOObjektListe::setzeSonderTermin(const QVariantList& Werte)
{
    // SingleTermintyp gives the one type that is filtered for, or Null, as the substitute type of
    // the module's call.
    const bool ok = DM->SetzeSonderTermin(Werte, SingleTermintyp());
    if (m_tools) m_tools->ShowTerminResult(ok, DM->Fehlertext, 0);
    return ok;
}

bool TFOObjektListe::nummeriere()
{
    // Prefix, counter and number of digits come from the inputs of the tools window, so nothing is
    // numbered while it is closed.
    if (!m_tools || !m_tools->ToolsWidget()->isVisible()) return false;
    const QVariantList p = m_tools->GetActionParams();
    data::DataSet* ds = DM->TAMaster;
    const QString objekt = ds->FieldByName(QStringLiteral("OBJEKT"))->AsString();
    // An object can stand in several rows of the list. Within one pass it is numbered once, so the
    // counter has no gaps, unless repetition was asked for.
    if (!m_wiederholen && m_nummeriert.contains(objekt)) return false;
    const QString feld = p.value(5).toBool() ? QStringLiteral("TOURFOLGE") : QStringLiteral("KEHRBUCH");
    data::Field* ziel = ds->FindField(feld);
    const int zaehler = p.value(3).toInt();
    const QString text =
        NummerText(p.value(1).toInt(), p.value(2).toString(), ziel ? ziel->AsString() : QString(), zaehler, p.value(4).toInt());
    DM->SetMasterText(feld, text);
    // Noted only after the text has been written, so an object whose change threw an error can be
    // numbered on the next attempt.
    m_nummeriert << objekt;
    // Reports the counter just used back to the tools window, from which the next row reads its
    // number again.
    m_tools->ApplyListState({1, zaehler});
    return true;
}

// ================================================================================== action controls

void TFOObjektListe::selectAll()
{
    // Marks made by the user are respected; only without any does the action apply to the whole
    // list. This is what the hints about all or all marked objects promise.
    if (GridMaster->SelectedBookmarks().isEmpty()) GridMaster->SelectAll();
}

void TFOObjektListe::reopen()
{
    guarded([this] { DM->RefreshKeepPosition(); });
}

void TFOObjektListe::BtnChangeClick()
{
    if (m_running || m_jahrFlagTyp <= 0) return;
    const std::array<QCheckBox*, 8> boxes = {FRFilter->CBAbrechnen,   FRFilter->CBAliquot,
                                             FRFilter->CBQuittiert,   FRFilter->CBJahresabschluss,
                                             FRFilter->CBDetailliert, FRFilter->CBDruckRechnung,
                                             FRFilter->CBKehrkunde,   FRFilter->CBKehrkarte};
    // The value handed on is the present tick of the box that decides the type, read before the
    // run because the reload afterwards can change the controls.
    const bool flag = m_jahrFlagTyp == 9 ? FRFilter->CBEmailRech->checkState() == Qt::Checked
                                         : boxes.at(std::size_t(m_jahrFlagTyp - 1))->checkState() == Qt::Checked;
    selectAll();
    RunAction(5, flag, false);
    // The changed rows may no longer fit the filter, so the list is read again.
    reopen();
}

void TFOObjektListe::BtnFBJahrClick()
{
    if (m_running) return;
    int jahr = 0;
    if (!FBJahrGueltig(EDFBJahrNeu->text(), jahr)) {
        MessageDlg(QStringLiteral("Falsches Jahr eingegeben!"), TMsgDlgType::Error, mbOK);
        return;
    }
    // Unlike the buttons on the route page this one marks nothing by itself: without marks only
    // the current row gets the year.
    RunAction(1, jahr, false);
}

void TFOObjektListe::BtnFBArtClick()
{
    if (m_running) return;
    // The kind is a single character; anything typed after the first one is dropped, and an empty
    // box passes an empty text.
    RunAction(2, EDFBArtNeu->text().left(1), false);
}

void TFOObjektListe::BtnFarbeZuweisenClick()
{
    if (m_running) return;
    RunAction(3, shapeColour(ShapeColorNeu), false);
}

int TFOObjektListe::routenIndex() const
{
    return RBNebenroute->isChecked() ? 1 : RBSonderroute->isChecked() ? 2 : 0;
}

void TFOObjektListe::BtnChangeRouteClick()
{
    if (m_running) return;
    QVariant id;
    const QString kurz = EDSetRoute->text().trimmed();
    // An empty box leaves id Null, which is passed on for all rows. A short name that is not found
    // ends the action, so a typing mistake cannot reach the rows.
    if (!kurz.isEmpty()) {
        bool found = false;
        // The routes are opened on first use. If that fails, guarded shows the error and found
        // stays false, so the action does not start.
        guarded([&] {
            if (!DM->TARoute->Active()) DM->TARoute->Open();
            found = DM->TARoute->Locate(QStringLiteral("KURZBEZEICHNUNG"), kurz);
        });
        if (!found) {
            MessageDlg(QStringLiteral("Route \"%1\" nicht gefunden!").arg(kurz), TMsgDlgType::Error, mbOK);
            return;
        }
        id = DM->TARoute->FieldByName(QStringLiteral("ID"))->Value();
    }
    // The index comes from routenIndex: main, secondary and special route give 6, 61 and 62. The
    // employee button below uses 7, 71 and 72 in the same way.
    static const int codes[] = {6, 61, 62};
    selectAll();
    RunAction(codes[routenIndex()], id, false);
    reopen();
}

void TFOObjektListe::BtnChangeMitarbeiterClick()
{
    if (m_running) return;
    const QString text = EDSetMitarbeiter->currentText();
    static const int codes[] = {7, 71, 72};
    selectAll();
    // The entry's first character is the key of the employee, and only that is stored. The empty
    // entry becomes Null instead of an empty text.
    RunAction(codes[routenIndex()], text.isEmpty() ? QVariant() : QVariant(text.left(1)), false);
    reopen();
}

void TFOObjektListe::BtnChangeKehrbuchClick()
{
    if (m_running) return;
    selectAll();
    RunAction(8, EDSetKehrbuch->text(), false);
    reopen();
}

bool TFOObjektListe::werte(const QString& ClassName, QVariantList& Werte)
{
    return WerteDialog && WerteDialog(ClassName, Werte);
}

data::DataSet* TFOObjektListe::werteListe(const QString& ClassName)
{
    // Only the tariff dialog chooses from a data set; the other dialogs get none.
    if (ClassName != QLatin1String("TMSChangeTarif") || !DM) return nullptr;
    // Read anew, so that tariffs created since the last change are offered too.
    DM->TATarife->Close();
    DM->TATarife->Open();
    return DM->TATarife;
}

void TFOObjektListe::BtnAufgabeClick()
{
    if (m_running) return;
    QVariantList values;
    if (!werte(QStringLiteral("TDlgAufgabe"), values)) return;
    selectAll();
    RunAction(9, values, false);
    reopen();
}

bool TFOObjektListe::leistungVorbereiten()
{
    if (!m_warned) {
        // Set before the question, so the warning appears once per window, also when it is
        // answered with cancel.
        m_warned = true;
        if (MessageDlg(QStringLiteral("ACHTUNG:\r\nMit dieser Funktion können Leistungen global (für mehrere Objekte) "
                                      "verändert, angelegt, bzw. auch gelöscht werden.\r\nEs wird empfohlen, vorher "
                                      "über \"Wartung/Datenbank sichern\" eine Sicherung der Datenbank anzulegen!"),
                       TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
            return false;
    }
    // Changes to services act on many objects, so the rows must agree with the filter on screen.
    // With automatic filtering off the list may be older, and it is loaded before the action goes
    // on.
    if (!FRFilter->AutoFilter()) {
        MessageDlg(QStringLiteral("Filtereinstellungen werden vorher aktualisiert!"), TMsgDlgType::Information, mbOK);
        ApplyOnChange(nullptr);
    }
    return true;
}

void TFOObjektListe::BtnChangeKehrungClick()
{
    if (m_running || !leistungVorbereiten()) return;
    QVariantList values = m_kehrungWahl;
    if (!werte(QStringLiteral("TMSChangeKehrung"), values)) return;
    // Kind and text are offered again next time. The third value, whether surplus sweeps are kept,
    // is left out on purpose of the slice and has to be chosen anew.
    m_kehrungWahl = {values.value(0), values.value(1)};
    const int art = values.value(0).toInt();
    // Kind 0 moves sweeps, with 26 when the surplus ones keep their month and 14 when they are
    // dropped. Every other kind removes sweeps by their ordinals with 13.
    const int code = art == 0 ? (values.value(2).toBool() ? 26 : 14) : 13;
    RunAction(code, values.value(1).toString(), false);
}

void TFOObjektListe::BtnChangeTarifClick()
{
    if (m_running || !leistungVorbereiten()) return;
    QVariantList values;
    if (!werte(QStringLiteral("TMSChangeTarif"), values) || values.value(0).toString().isEmpty()) return;
    // The new description is passed only when its switch is set. Otherwise an empty text goes
    // along with the tariff number.
    RunAction(16, QVariantList{values.value(0), values.value(2).toBool() ? values.value(1).toString() : QString()},
              false);
}

void TFOObjektListe::BtnChangeLeistClick()
{
    if (m_running || !leistungVorbereiten()) return;
    QVariantList params;
    if (!LeistungDialog || !LeistungDialog(params)) return;
    RunAction(18, params, false);
}

void TFOObjektListe::BtnSyncClick(bool Vorbereiten)
{
    if (m_running) return;
    RunAction(15, Vorbereiten ? 1 : 0, false);
}

void TFOObjektListe::BtnPeriodeClick()
{
    if (m_running) return;
    QVariantList values;
    if (!werte(QStringLiteral("TMSChangeIntervall"), values)) return;
    RunAction(17, values.value(0).toInt(), false);
}

void TFOObjektListe::BtnDivChangeClick()
{
    if (m_running) return;
    // The value is Null because the chosen entry of the list itself determines the change;
    // RowAction reads it when it forms the code.
    RunAction(12, QVariant(), false);
}

void TFOObjektListe::BtnOkClick()
{
    if (m_running) return;
    guarded([this] { DM->Quittieren(); });
}

void TFOObjektListe::BtnObjektLocateClick()
{
    data::DataSet* ds = DM->TAMaster;
    if (!ds->Active() || ds->IsEmpty()) return;
    // Two messages go out, one for the object and one for its customer, so open windows of either
    // kind can move to the record. The list calls the customer field KUNDE, while the message
    // names it KUNDENR.
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), ds->FieldByName(QStringLiteral("OBJEKT"))->AsString()},
                       this);
    if (data::Field* kunde = ds->FindField(QStringLiteral("KUNDE")))
        SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), kunde->AsString()}, this);
}

void TFOObjektListe::BtnCalcSummeClick()
{
    // The hint appears for the first three activations only. The counter is stored with the window
    // and so holds across program starts.
    if (FRGrid->BtnCalcSumme()->isChecked() && m_hinweisSumme < 3) {
        ++m_hinweisSumme;
        MessageDlg(QStringLiteral("Hinweis:\r\nDie dauerhafte Aktivierung der Summenberechnung kann (vor allem bei "
                                  "größeren Datenbanken)\r\ndeutliche Performanceeinbußen mit sich bringen.\r\nBitte "
                                  "achten sie darauf, dass nicht zu viele Datensätze auf einmal geladen werden wenn die "
                                  "Summenberechnung ein ist."),
                   TMsgDlgType::Information, mbOK);
    }
}

// ================================================================================== colours

void TFOObjektListe::applyShape(QPushButton* Shape, const QVariant& Colour)
{
    // The colour is kept as a property, because the style sheet shows only the painted result and
    // could not tell Null from the window colour.
    Shape->setProperty("farbe", Colour);
    const QColor c = Colour.isNull() ? palette().color(QPalette::Window) : ZPGridColor(Colour.toInt());
    Shape->setStyleSheet(shapeStyle(c));
    // For the eight state buttons the colour also goes to m_farben, from where it is stored and
    // handed to the module. Other buttons, such as the one for the new mark colour, are not found
    // here and change nothing else.
    for (std::size_t i = 0; i < JvShape.size(); ++i)
        if (JvShape[i] == Shape && !Colour.isNull()) m_farben[i] = Colour.toInt();
}

QLineEdit* TFOObjektListe::KennfarbeSuchbox() const
{
    // The search box is named after the column's index, and the index depends on the layout loaded
    // for the page. It is therefore looked up by field name each time and not remembered.
    for (int column = 0; column < GridMaster->ColumnCount(); ++column) {
        data::Field* field = GridMaster->ColumnField(column);
        if (field && field->FieldName().compare(QStringLiteral("KENNFARBE"), Qt::CaseInsensitive) == 0)
            return FRGrid->PASuch()->findChild<QLineEdit*>(QStringLiteral("LEdit%1").arg(column));
    }
    return nullptr;
}

void TFOObjektListe::kennfarbeSuchbox()
{
    QLineEdit* box = KennfarbeSuchbox();
    if (!box) return;
    // Colour values are no text to search for; a click on the box chooses the filter colour instead.
    box->setReadOnly(true);
    // With the colour filter off the box is shown without a colour, even if the filter frame still
    // remembers one.
    const QVariant farbe = FRFilter->CBFarbe->isChecked() ? FRFilter->Kennfarbe() : QVariant();
    box->setProperty("farbe", farbe);
    box->setStyleSheet(farbe.isNull() ? QString()
                                      : QStringLiteral("QLineEdit { background-color: %1; }")
                                            .arg(ZPGridColor(farbe.toInt()).name()));
}

QVariant TFOObjektListe::shapeColour(QPushButton* Shape) const
{
    return Shape->property("farbe");
}

void TFOObjektListe::SetStatusFarbe(int State, int Colour)
{
    // States outside 0 to 7 are ignored, since the value indexes the array of buttons.
    if (State < 0 || State > 7) return;
    applyShape(JvShape[std::size_t(State)], Colour);
    DM->SetStatusFarbe(State, Colour);
    GridMaster->viewport()->update();
}

void TFOObjektListe::StatusMonateChanged()
{
    if (!m_abeitsstatus) return;
    // Only the ticked months are of interest; the frame's "any" months are not.
    QString monate = m_abeitsstatus->GetMonatsString().left(12).leftJustified(12, u'F');
    for (QChar& c : monate)
        if (c != u'T') c = u'F';
    DM->SetStatusMonate(monate);
    if (m_tools) m_tools->SetMonat(AktionsMonat());
    // The months decide both the colour and the visibility of each row, so an open list has to be
    // worked out again. A closed one picks the months up when it is loaded.
    if (DM->TAMaster->Active()) guarded([this] { DM->RefreshKeepPosition(); });
}

void TFOObjektListe::StatusChanged()
{
    // Hands the whole panel over each time, whichever control was changed. The module then always
    // agrees with the panel, and the same method serves the start, the restore and each click.
    for (int i = 0; i < 8; ++i) {
        DM->SetStatusFarbe(i, m_farben.at(std::size_t(i)));
        DM->SetStatusSichtbar(i, CBA[std::size_t(i)]->isChecked());
    }
    DM->SetCalcAbgerechnet(CBB7->isChecked());
    DM->SetCalcAbgeschlossen(CBB6->isChecked());
    if (DM->TAMaster->Active()) guarded([this] { DM->RefreshKeepPosition(); });
}

// ================================================================================== tools and click mode

IBearbTools* TFOObjektListe::GetTools()
{
    if (!m_tools) {
        // Created on first use. When the class is not available the result is null, the caller
        // does nothing, and the next request tries again.
        m_tools = CreateNeighbour<IBearbTools>(QStringLiteral("TFOBearbTools"), this);
        if (!m_tools) return nullptr;
        m_tools->SetCallback(
            [this](int code, const QVariantList& value, bool all) { return ToolsCallback(code, value, all); });
    }
    return m_tools;
}

void TFOObjektListe::BtnToolsClick()
{
    IBearbTools* tools = GetTools();
    if (!tools) return;
    QVariant periode;
    const QVariant typ = SingleTermintyp();
    if (!typ.isNull()) {
        if (TDMLoadDefault* defaults = TDMLoadDefault::Global()) {
            try {
                // A period of 0 means that the type has none and leaves the value Null, so the box
                // is empty instead of showing 0.
                if (const int monate = defaults->GetTermintypPeriode(typ); monate != 0) periode = monate;
            } catch (const std::exception&) {
                // Without the type's period the box stays empty for the user to fill.
            }
        }
    }
    // All settings are handed over at every opening, because page, months and route kind may have
    // changed since the window was last shown.
    tools->SetPeriode(periode);
    tools->SetListKind(PageName());
    tools->SetMonat(AktionsMonat());
    tools->SetRouteKind(RoutenArt());
    tools->ToolsWidget()->show();
    tools->ToolsWidget()->raise();
}

bool TFOObjektListe::ToolsCallback(int Code, const QVariantList& Value, bool All)
{
    // Code 0 is the stop and has to be tested before m_running, since it arrives precisely while a
    // run is going on. The run itself ends at its next test of m_cancel.
    if (Code == 0) {
        m_cancel = true;
        return false;
    }
    if (m_running) return false;
    switch (Code) {
    case 22:
        DM->InitChangePool(true);
        return true;
    case 24:
        SetClickMode(Value, false);
        return true;
    case 25:
        // The click mode is set before the run because nummeriere reads its repetition switch and
        // its list of numbered objects. Repetition is on here, so each row is numbered even when
        // its object occurs twice.
        SetClickMode(Value, true);
        return RunAction(25, Value, All);
    case -1:
        SaveChanges();
        return true;
    default:
        return RunAction(Code, Value, All);
    }
}

void TFOObjektListe::SetClickMode(const QVariantList& Value, bool Wiederholen)
{
    // The positions are those of the tools window's action parameters: 0 switches the mode on or
    // off, 1 is the kind of action, and 5 chooses TOURFOLGE instead of KEHRBUCH. Missing entries
    // count as off or 0.
    m_clickMode = Value.value(0).toBool();
    m_serie = false;
    m_nummeriert.clear();
    m_clickArt = Value.value(1).toInt();
    m_wiederholen = Wiederholen;
    m_tourfolge = Value.value(5).toBool();
}

void TFOObjektListe::clickModeOff()
{
    m_clickMode = false;
    m_serie = false;
}

bool TFOObjektListe::eventFilter(QObject* Watched, QEvent* Event)
{
    // The grid reports no change of its marks: the hints follow the marks when they are about to show,
    // and after every mouse or key action in the grid.
    if (Event->type() == QEvent::ToolTip && qobject_cast<QPushButton*>(Watched))
        UpdateMarkHints();
    else if ((Watched == GridMaster->viewport() && Event->type() == QEvent::MouseButtonRelease) ||
             (Watched == GridMaster && Event->type() == QEvent::KeyRelease))
        UpdateMarkHints();
    if (Watched == GridMaster->viewport() && Event->type() == QEvent::MouseButtonPress) {
        m_pressActive = true;
        // The filter sees the press before the grid does, so the current record is still the row
        // from before the click. GridCellClick compares with it to find out whether the click
        // chose another row.
        m_pressSerie = m_serie;
        data::DataSet* ds = DM->TAMaster;
        m_pressBookmark = ds->Active() && !ds->IsEmpty() ? ds->GetBookmark() : 0;
    }
    // The event is only observed and always goes on to the base class, so the grid handles it as
    // usual.
    return TFOBasisMain::eventFilter(Watched, Event);
}

void TFOObjektListe::GridCellClick(int Column)
{
    // The press is used up by the first cell click that follows. A cell change without a new
    // press, for example by keyboard, therefore does not count as a further row of the series.
    const bool press = m_pressActive;
    m_pressActive = false;
    if (!m_clickMode) return;
    data::Field* field = GridMaster->ColumnField(Column);
    const QString name = field ? field->FieldName().toUpper() : QString();
    // Kinds 0 to 3 number the rows and react only to the column that receives the number, so a
    // click elsewhere cannot overwrite anything.
    const bool nummer = m_clickArt >= 0 && m_clickArt <= 3 &&
                        name == (m_tourfolge ? QStringLiteral("TOURFOLGE") : QStringLiteral("KEHRBUCH"));
    const bool termin = (m_clickArt == 5 || m_clickArt == 23) &&
                        (name == QStringLiteral("DATUM") || name == QStringLiteral("TERMIN"));
    data::DataSet* ds = DM->TAMaster;
    // A further row chosen with the mouse while a series runs: one row per press.
    const bool andereZeile = press && ds->Active() && !ds->IsEmpty() && ds->GetBookmark() != m_pressBookmark;
    // Continues a running series: both the state at the press and the present one must be on, and
    // the row must be a different one. A second click on the same row is thus not treated again.
    if (m_pressSerie && m_serie && andereZeile && (nummer || termin)) clickTreat();
    // Each click is a pass of its own, so an object numbered earlier may be numbered again when
    // the user clicks it once more.
    m_nummeriert.clear();
    if (nummer || termin) {
        // The first click on a fitting column starts the series and treats its row here. In a
        // running series the row was already treated above, so it is not done twice. A click on
        // any other column ends the series.
        const bool lief = m_serie;
        m_serie = true;
        if (!lief) clickTreat();
    } else {
        m_serie = false;
    }
}

void TFOObjektListe::clickTreat()
{
    if (!m_tools || !m_tools->ToolsWidget()->isVisible()) return;
    guarded([this] {
        if (m_clickArt >= 0 && m_clickArt <= 3) {
            // Clicks do not pass through RowAction, so the entry in the change pool is written
            // here, with the code that the same action has in a run.
            if (nummeriere()) DM->AddToChangePool(25);
            return;
        }
        const QVariantList p = m_tools->GetActionParams();
        if (m_clickArt == 5) {
            const int art = p.value(2).toInt();
            const int dauer = art == 1 ? -1 : art == 2 ? p.value(3).toInt() : 0;
            // Every click takes the date from the tools window as it stands; it does not count on
            // from the row before as a run does. The month comes from the filter, and 0 is passed
            // for the end month.
            const bool ok = DM->SetzeTermin(AktionsMonat(), p.value(1).toString(), 0, p.value(4).toBool(),
                                            dauer, ListenDatum(p.value(0)).toDateTime());
            m_tools->ShowTerminResult(ok, DM->Fehlertext, DM->TerminDauer);
            if (ok) DM->AddToChangePool(21);
        } else if (m_clickArt == 23) {
            // The method has already shown its result in the tools window; only the pool entry is
            // left to do, and only on success.
            if (setzeSonderTermin(p)) DM->AddToChangePool(23);
        }
    });
}
