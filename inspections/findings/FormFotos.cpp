/*
 * Lists findings and photos, shows the photo of the current row and lets the user turn, shrink,
 * paste, import and store pictures. A change of row runs through sourceDataChange to ShowCurrent,
 * which takes the picture from a thumbnail or else from the data module. Record ids tie the parts
 * together: the grid row, the key of a thumbnail and the key of the large picture. m_shownID,
 * m_fotoRow and m_newFoto record what the large picture stands for, and so whether storing
 * overwrites a photo or adds one. The window depends on a bound TDMFotos, whose callbacks must be
 * cleared before the window goes.
 */
#include "inspections/findings/FormFotos.h"

#include "appliances/data/AnlTreeData.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPImage.h"
#include "components/controls/ZPThumbViewer.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "documents/modules/DatenBlobLoader.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/FormatSettings.h"
#include "inspections/findings/DatenFotos.h"
#include "inspections/findings/FrameBefundFilter.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The ART value that marks a row as a photo. It is both written for new photos and compared with
// case when rows are read, so a change here would cut off the photos already stored.
const QString kFotoArt = QStringLiteral("FOTO");
// Used on restore when no stored filter height above 0 is found.
constexpr int kFilterHeight = 130;
// The colours of the rows against the explorer's selection.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kInfo(0xFF, 0xFF, 0xE1);

// A caption lifts the width limits, so the button can grow with its text while its height stays in
// line with the plain glyph buttons. The caption is read as UTF-8 because it may hold umlauts.
TZPBitBtn* toolButton(const char* name, const char* hint, const char* icon, QWidget* parent,
                      const char* caption = nullptr)
{
    TZPBitBtn* b = ThemeGlyphButton(name, hint, icon, parent, 16, caption ? QSize(28, 25) : QSize(28, 25));
    if (caption) {
        b->setText(QString::fromUtf8(caption));
        b->setMinimumWidth(0);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        b->setFixedHeight(25);
    }
    return b;
}

} // namespace

// Counts in decimal units, not in 1024 steps. 1500000 bytes give "1.5MB" with the separator of the
// format settings, while exactly 1000000 is not above the limit and gives "1000kB". 400 bytes
// round down to "0kB", and a size of 0 or less gives an empty text.
QString FotoSizeText(qint64 Size)
{
    if (Size <= 0) return {};
    if (Size > 1000 * 1000) {
        QString mb = QString::number(double(Size) / (1000.0 * 1000.0), 'f', 1);
        // QString::number writes a point whatever the locale, so the separator has to be put in
        // afterwards.
        mb.replace(u'.', FormatSettings().DecimalSeparator);
        return mb + QStringLiteral("MB");
    }
    return QString::number(qRound64(double(Size) / 1000.0)) + QStringLiteral("kB");
}

QColor FotoRowColor(const data::DataSet& Row, const TAnlTreeData& Tree, bool& Remember)
{
    // Set before the first return, so the caller gets a defined value on each path.
    Remember = false;
    const QColor window = QApplication::palette().color(QPalette::Base);
    if (Tree.Ebene < 0) return window;
    const QVariant partei = NamedValue(Row, "PARTEIID");
    if (Tree.Ebene == 1) return !partei.isNull() && partei.toInt() == Tree.ID ? kSkyBlue : window;
    const QVariant ref = NamedValue(Row, "REFERENZID");
    if (!ref.isNull()) {
        const int id = ref.toInt();
        if (id == Tree.ID) {
            Remember = NamedText(Row, "ART").trimmed() == kFotoArt;
            return kYellow;
        }
        if (ExplorerIDsAbove(Tree).contains(id)) return kInfo;
    }
    // A row with a reference to some other record can still arrive here. Both null tests are
    // needed because toInt turns a null into 0, which would make a missing party equal to a party
    // 0.
    if (!partei.isNull() && !Tree.ParteiID.isNull() && partei.toInt() == Tree.ParteiID.toInt())
        return kSkyBlue;
    return window;
}

// Builds the controls first, then connects them, then sets up the form storage. No data module is
// bound yet at this point, so the handlers that need one test m_module when they run;
// DataModuleChanged fills it in later.
TFOFotos::TFOFotos(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Zugeordnete Befunde und Fotos"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SRBlob = new TZPDataSource(this);
    SRBlob->setObjectName(QStringLiteral("SRBlob"));
    // Its data set reads one store row by key: switching the source on must not read one without.
    SRBlob->SetAutoOpen(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitMain"));
    layout->addWidget(split, 1);

    // left: the buttons, the filter frame, the list and the remark
    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("PALinks"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(3);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    const char* fltHints[6] = {"Alle Befunde/Fotos anzeigen",
                               "Alle Fotos anzeigen",
                               "Keine Fotos",
                               "Zur Abgasanlage im Anlagenexplorer ",
                               "Zum Datensatz im Anlagenexplorer",
                               "Spezialfilterung öffnen"};
    const char* fltIcons[6] = {"view-list-details", "view-preview", "view-list-text", "go-up",
                               "go-jump",           "view-filter"};
    for (int i = 0; i < 6; ++i) {
        const QByteArray n = "BtnFlt" + QByteArray::number(i + 1);
        BtnFlt[i] = toolButton(n.constData(), fltHints[i], fltIcons[i], left);
        // one group: the button of the mode shown stays down
        BtnFlt[i]->SetGroupIndex(1);
        bar->addWidget(BtnFlt[i]);
    }
    // Presses the button only. The filter frame receives its mode in
    // FormStorageAfterRestorePlacement, which reads the button that is down.
    BtnFlt[0]->SetDown(true);
    bar->addSpacing(8);
    BtnOpen = toolButton("BtnOpen", "Befund öffnen", "document-open", left, "Öffnen");
    BtnFotos = toolButton("BtnFotos", "Voransicht der Fotos automatisch laden", "view-preview", left);
    // A group of its own, so this switch does not release the filter buttons of group 1.
    BtnFotos->SetGroupIndex(2);
    BtnRequestBefund = toolButton("BtnRequestBefund", "Befund/Foto neu holen", "mail-receive", left);
    BtnRefresh = toolButton("BtnRefresh",
                            "Ladet das aktuelle Foto aus der Datenbank.  (ältere Fotos werden ggf. nicht "
                            "immer automatisch geladen!)",
                            "view-refresh", left);
    BtnZuordnen = toolButton("BtnZuordnen", "Befund/Foto dem aktuellen Datensatz im Anlagenexplorer zuordnen",
                             "insert-link", left);
    BtnDatei = toolButton("BtnDatei", "Datei oder Bild als Befund/Foto hinzufügen", "document-import", left);
    for (QWidget* w : {static_cast<QWidget*>(BtnOpen), static_cast<QWidget*>(BtnFotos),
                       static_cast<QWidget*>(BtnRequestBefund), static_cast<QWidget*>(BtnRefresh),
                       static_cast<QWidget*>(BtnZuordnen), static_cast<QWidget*>(BtnDatei)})
        bar->addWidget(w);
    bar->addStretch(1);
    leftLayout->addLayout(bar);

    FRBefundFilter = new TFRBefundfilter(left);
    leftLayout->addWidget(FRBefundFilter);

    GridMaster = new TZPXDBGrid(left);
    GridMaster->setObjectName(QStringLiteral("GridMaster"));
    GridMaster->SetDataSource(SRMaster);
    GridMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridMaster->SetLayoutSection(QStringLiteral("FOFotos"));
    QList<TZPGridColumn> columns;
    for (auto [field, title, width] :
         {std::tuple{"DATUM", "Datum", 80}, std::tuple{"ART", "Art", 90},
          std::tuple{"NAME", "Bezeichnung", 200}, std::tuple{"TITELNAME", "Partei", 130},
          std::tuple{"WGSNR", "Whg.", 45}, std::tuple{"FORMULARART", "Formular", 100}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.Width = width;
        columns << c;
    }
    GridMaster->SetColumns(columns);
    leftLayout->addWidget(GridMaster, 1);

    ZPDBMemo1 = new TZPDBMemo(left);
    ZPDBMemo1->setObjectName(QStringLiteral("ZPDBMemo1"));
    ZPDBMemo1->SetDataSource(SRMaster);
    ZPDBMemo1->SetDataField(QStringLiteral("NOTIZ"));
    ZPDBMemo1->setToolTip(QStringLiteral("Bemerkung zum Befund / Foto"));
    ZPDBMemo1->setFixedHeight(70);
    leftLayout->addWidget(ZPDBMemo1);

    // right: the thumbnails above the photo with its buttons
    m_rightSplit = new QSplitter(Qt::Vertical, split);
    m_rightSplit->setObjectName(QStringLiteral("SplitFotos"));
    ThumbViewer = new TZPThumbViewer(m_rightSplit);
    ThumbViewer->setObjectName(QStringLiteral("ThumbViewer"));
    auto* picture = new QWidget(m_rightSplit);
    picture->setObjectName(QStringLiteral("PABild"));
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    PAFotos = new QFrame(picture);
    PAFotos->setObjectName(QStringLiteral("PAFotos"));
    auto* fotoBar = new QHBoxLayout(PAFotos);
    fotoBar->setContentsMargins(0, 0, 0, 0);
    fotoBar->setSpacing(2);
    BtnRotateLeft =
        toolButton("BtnRotateLeft", "Um 90° gegen den Uhrzeigersinn drehen", "object-rotate-left", PAFotos);
    BtnRotateRight =
        toolButton("BtnRotateRight", "Um 90° mit dem Uhrzeigersinn drehen", "object-rotate-right", PAFotos);
    BtnChangeSize = toolButton("BtnChangeSize", "Bild verkleinern", "zoom-out", PAFotos);
    BtnPictRedo =
        toolButton("BtnPictRedo", "Änderungen am Bild rückgängig machen / Original wiederherstellen",
                   "edit-undo", PAFotos);
    BtnPictStore =
        toolButton("BtnPictStore", "Bildänderungen in Datenbank speichern", "document-save", PAFotos);
    BtnShowStretched =
        toolButton("BtnShowStretched", "Tatsächliche Größe anzeigen", "zoom-original", PAFotos);
    BtnShowStretched->SetGroupIndex(3);
    BtnCopy = toolButton("BtnCopy", "Foto in Zwischenablage kopieren  (zum Einfügen in Befund)", "edit-copy",
                         PAFotos);
    // Outside the photo panel, which is off while no photo is shown: a pasted picture starts a new one.
    BtnPaste = toolButton("BtnPaste", "Foto aus Zwischenablage einfügen", "edit-paste", picture);
    BtnPaint = toolButton("BtnPaint", "Foto mit Paint zum Bearbeiten öffnen", "draw-brush", PAFotos);
    for (TZPBitBtn* b : {BtnRotateLeft, BtnRotateRight, BtnChangeSize, BtnPictRedo, BtnPictStore,
                         BtnShowStretched, BtnCopy, BtnPaint})
        fotoBar->addWidget(b);
    fotoBar->addStretch(1);
    LBGroesse = new QLabel(PAFotos);
    LBGroesse->setObjectName(QStringLiteral("LBGroesse"));
    fotoBar->addWidget(LBGroesse);
    auto* fotoRow = new QHBoxLayout;
    fotoRow->setSpacing(2);
    fotoRow->addWidget(PAFotos, 1);
    fotoRow->addWidget(BtnPaste);
    pictureLayout->addLayout(fotoRow);
    ZPImage = new TZPImage(picture);
    ZPImage->setObjectName(QStringLiteral("ZPImage"));
    ZPImage->setMinimumSize(200, 150);
    pictureLayout->addWidget(ZPImage, 1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // The array counts from 0 and the modes from 1: BtnFlt[0] asks for mode 1, BtnFlt[5] for mode
    // 6.
    for (int i = 0; i < 6; ++i)
        connect(BtnFlt[i], &QPushButton::clicked, this,
                [this, i] { guarded([this, i] { BtnFltClick(i + 1); }); });
    connect(BtnOpen, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_module) m_module->OpenBefund();
        });
    });
    GridMaster->OnDblClick = [this] {
        guarded([this] {
            if (m_module) m_module->OpenBefund();
        });
    };
    GridMaster->OnCellClick = [this](int column) {
        guarded([this, column] { GridMasterCellClick(column); });
    };
    // The colour is worked out from the current record of the data set, so the row being painted
    // must be the current one during this call. Painting also serves as a search: a photo that
    // belongs to the explorer's record leaves its id in m_rememberedFoto, which ZPSourceMessage
    // reads after a repaint.
    GridMaster->OnPaintColumnCell = [this](int, QColor& background, QColor&) {
        data::DataSet* ds = SRMaster->DataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        bool remember = false;
        background = FotoRowColor(*ds, CurrentAnlTreeData(), remember);
        if (remember) m_rememberedFoto = NamedValue(ds, "ID");
    };
    connect(BtnFotos, &QPushButton::clicked, this, [this] { guarded([this] { BtnFotosClick(); }); });
    connect(BtnRequestBefund, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_module) m_module->RequestBefund();
        });
    });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { guarded([this] { ShowCurrent(true, 0); }); });
    connect(BtnZuordnen, &QPushButton::clicked, this, [this] { guarded([this] { BtnZuordnenClick(); }); });
    connect(BtnDatei, &QPushButton::clicked, this, [this] { guarded([this] { BtnDateiClick(); }); });
    connect(BtnRotateLeft, &QPushButton::clicked, this, [this] { BtnRotateClick(true); });
    connect(BtnRotateRight, &QPushButton::clicked, this, [this] { BtnRotateClick(false); });
    connect(BtnChangeSize, &QPushButton::clicked, this, [this] { BtnChangeSizeClick(); });
    connect(BtnPictRedo, &QPushButton::clicked, this, [this] { guarded([this] { BtnPictRedoClick(); }); });
    connect(BtnPictStore, &QPushButton::clicked, this, [this] { guarded([this] { BtnPictStoreClick(); }); });
    connect(BtnShowStretched, &QPushButton::clicked, this, [this] { BtnShowStretchedClick(); });
    connect(BtnCopy, &QPushButton::clicked, this, [this] { BtnCopyClick(); });
    connect(BtnPaste, &QPushButton::clicked, this, [this] { BtnPasteClick(); });
    connect(BtnPaint, &QPushButton::clicked, this, [this] { guarded([this] { BtnPaintClick(); }); });
    // The context covers the picture pane and its children only. Copying or pasting text in the
    // remark on the left therefore does not reach the photo handlers.
    auto* copy = new QShortcut(QKeySequence::Copy, picture, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] { BtnCopyClick(); });
    auto* paste =
        new QShortcut(QKeySequence::Paste, picture, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, [this] { BtnPasteClick(); });
    // Without a focus policy a click on the picture would not bring the keyboard focus into this
    // pane, and the two shortcuts above need the focus there.
    ZPImage->setFocusPolicy(Qt::ClickFocus);
    ZPImage->AfterPaint = [this](TZPImage&) { ZPImageAfterPaint(); };
    ZPImage->OnChange = [this](TZPImage&) { ZPImageChange(); };
    ThumbViewer->OnImageClick = [this](TZPImage& thumb) { thumbClick(thumb); };
    connect(SRMaster, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        // field edits (the remark) report a field: only another row shows another photo
        if (!field) sourceDataChange();
    });
    FRBefundFilter->OnFilterChanged = [this] { guarded([this] { OnFilterChanged(); }); };

    SetFormStorageActive(true);
    // The stored names must match the names given to toolButton. Restoring sets only the down
    // states; their effects are applied in FormStorageAfterRestorePlacement.
    FormStorage()->SetStoredProps({QStringLiteral("BtnFlt1.Down"), QStringLiteral("BtnFlt2.Down"),
                                   QStringLiteral("BtnFlt3.Down"), QStringLiteral("BtnFlt4.Down"),
                                   QStringLiteral("BtnFlt5.Down"), QStringLiteral("BtnFlt6.Down"),
                                   QStringLiteral("BtnFotos.Down"), QStringLiteral("BtnShowStretched.Down")});
    FormStorage()->AddStoredValue(QStringLiteral("FilterHeight"), kFilterHeight);
    // 0 stands for no stored height. The pair is used on restore only when both values are above
    // 0.
    FormStorage()->AddStoredValue(QStringLiteral("ThumbHeight"), 0);
    FormStorage()->AddStoredValue(QStringLiteral("ImageHeight"), 0);
    // Reads the sizes at the moment of saving, so no handler has to follow the splitter. A hidden
    // thumbnail pane has the size 0, which makes the next restore keep the default split. value()
    // also gives 0 if the splitter has no such pane.
    FormStorage()->BeforeSavePlacement = [this] {
        FormStorage()->SetStoredValue(QStringLiteral("FilterHeight"), FRBefundFilter->FilterHeight());
        const QList<int> sizes = m_rightSplit->sizes();
        FormStorage()->SetStoredValue(QStringLiteral("ThumbHeight"), sizes.value(0));
        FormStorage()->SetStoredValue(QStringLiteral("ImageHeight"), sizes.value(1));
    };

    ZPImageAfterPaint();
    PAFotos->setEnabled(false);
    BtnPictStore->setEnabled(false);
    applyThumbHeight();
    resize(1100, 680);
}

// The callbacks capture this window and the filter frame is its child, so the module has to let go
// of both before they are destroyed. The loader is suspended for the same reason: a load that
// finishes late must find nobody to call.
TFOFotos::~TFOFotos()
{
    if (m_module) {
        m_module->OnFotosLoaded = nullptr;
        m_module->OnMasterDataChange = nullptr;
        m_module->SuspendLoader();
        m_module->SetFilterFrame(nullptr);
    }
    // Disconnected before the data set is taken away, so a change reported by that step cannot
    // start sourceDataChange on a window that is being destroyed.
    SRMaster->disconnect(this);
    SRMaster->SetDataSet(nullptr);
    SRBlob->SetDataSet(nullptr);
}

TWindowModule* TFOFotos::CreateDataModule()
{
    // The leading :: is needed: inside the class the plain name finds this method and hides the
    // free function template.
    return ::CreateDataModule<TDMFotos>(this);
}

// Creates a module only if none is bound, so one set from outside beforehand is kept.
void TFOFotos::InitControls()
{
    TFOBasis::InitControls();
    if (!GetDataModule()) SetDataModule(CreateDataModule());
}

// A module of another type makes the cast give nullptr, and the actions that need TDMFotos then do
// nothing. The lambdas set here hold this window, which is why FormClose and the destructor clear
// them.
void TFOFotos::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    m_module = qobject_cast<TDMFotos*>(GetDataModule());
    if (!m_module) return;
    SRMaster->SetDataSet(m_module->TAMaster);
    SRBlob->SetDataSet(m_module->SPGetBlob);
    m_module->OnMasterDataChange = [this](data::DataSet& ds) { FRBefundFilter->RefreshKinds(ds); };
    m_module->SetFilterFrame(FRBefundFilter);
    m_module->OnFotosLoaded = [this](QObject* sender) { OnFotosLoaded(sender); };
}

// The list is switched on only when the module's MSMaster has a data set. SRBlob may be switched
// on regardless, since its automatic opening was turned off in the constructor.
void TFOFotos::RefreshData()
{
    TFOBasis::RefreshData();
    if (!m_module) return;
    if (m_module->MSMaster->DataSet()) SRMaster->SetActive(true);
    SRBlob->SetActive(true);
}

// The loader is stopped and its callback cleared before the base class closes, so no finished load
// fills a closing window. Action is set last, so Free replaces whatever the base class chose.
void TFOFotos::FormClose(TCloseAction& Action)
{
    if (m_module) {
        m_module->SuspendLoader();
        m_module->OnFotosLoaded = nullptr;
    }
    TFOBasis::FormClose(Action);
    Action = TCloseAction::Free;
}

// Runs a step of a signal or grid handler and turns an exception into a message, because an
// exception must not travel through Qt's event dispatch. Only types derived from std::exception
// are caught.
void TFOFotos::guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// 0 means that there is no current record: no data set, a closed one or an empty one. ShowCurrent
// uses 0 in the same sense for its ID argument.
int TFOFotos::currentID() const
{
    data::DataSet* ds = SRMaster->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    return NamedValue(ds, "ID").toInt();
}

bool TFOFotos::currentIsFoto() const
{
    data::DataSet* ds = SRMaster->DataSet();
    return ds && ds->Active() && !ds->IsEmpty() && NamedText(ds, "ART").trimmed() == kFotoArt;
}

// The source can report a change while the row stays the same. Skipping an id already shown
// matters because ShowCurrent clears the picture, and with it a rotation or pasted photo that has
// not been stored.
void TFOFotos::sourceDataChange()
{
    const int id = currentID();
    if (QVariant(id) == m_shownID) return;
    ShowCurrent(false, 0);
}

// Drops the picture with its unsaved changes and builds the view for the current row again. An ID
// other than 0 replaces the row's id as the key for the thumbnail lookup, as after a click on a
// thumbnail. A thumbnail is preferred because it needs no read; WithoutArchive matters only when
// the module has to load. A row that is no photo leaves the picture empty.
void TFOFotos::ShowCurrent(bool WithoutArchive, int ID)
{
    // Noted before the loading, so a change reported for the same row in the meantime ends in
    // sourceDataChange instead of starting a second load.
    m_shownID = currentID();
    ZPImage->Clear();
    m_newFoto = false;
    m_fotoRow = currentIsFoto();
    PAFotos->setEnabled(m_fotoRow);
    BtnPictStore->setEnabled(false);
    for (TZPBitBtn* b : {BtnPictRedo, BtnChangeSize, BtnRefresh})
        b->setEnabled(m_fotoRow);
    if (m_fotoRow) {
        const int id = ID != 0 ? ID : currentID();
        if (TZPImage* thumb = ThumbViewer->FindByKey(id)) {
            ZPImage->AssignImage(*thumb);
        } else if (m_module) {
            QBuffer stream;
            // Open for both directions, as the module writes the photo into the buffer and the
            // picture then reads it from there.
            stream.open(QIODevice::ReadWrite);
            try {
                if (m_module->LoadFoto(&stream, WithoutArchive)) ZPImage->LoadFromStream(&stream);
            } catch (const std::exception&) {
                // an unreadable photo leaves the picture empty; the refresh button reads it again
            }
        }
        // Set even if nothing could be read. Storing and updating a thumbnail go by this key, not
        // by the grid row.
        ZPImage->Key = id;
    }
    ZPImageAfterPaint();
}

// Derives the button states from the picture as it is now. It runs after each paint and is also
// called directly where the states must be right before the next one. The photo panel needs a
// picture and either a photo row or a newly pasted photo; BtnPaste needs only a module, since it
// can start a new photo.
void TFOFotos::ZPImageAfterPaint()
{
    const bool picture = !ZPImage->IsEmpty();
    PAFotos->setEnabled((m_fotoRow || m_newFoto) && picture);
    for (TZPBitBtn* b : {BtnCopy, BtnPaint})
        b->setEnabled(picture);
    BtnPaste->setEnabled(m_module != nullptr);
    // isEnabled also takes the parents into account, so these buttons follow the photo panel as
    // well as the picture. The panel and BtnCopy must therefore be set before these lines.
    BtnRotateLeft->setEnabled(BtnCopy->isEnabled());
    BtnRotateRight->setEnabled(BtnCopy->isEnabled());
    BtnChangeSize->setEnabled(BtnCopy->isEnabled());
    const QString size = PAFotos->isEnabled() ? FotoSizeText(ZPImage->LoadedSize()) : QString();
    // Compared first because this runs on each paint, and an unchanged text should not make the
    // label redraw.
    if (LBGroesse->text() != size) LBGroesse->setText(size);
}

// The handlers for rotating and shrinking touch no buttons themselves; they rely on this change
// report to make storing and undoing available.
void TFOFotos::ZPImageChange()
{
    BtnPictStore->setEnabled(true);
    BtnPictRedo->setEnabled(true);
}

// Handles two kinds of load. A request for one picture replaces only the large picture, while
// other loads rebuild the thumbnails from the loader's records. When the module itself is the
// sender, no records are taken: the thumbnails are emptied and the current row is shown.
void TFOFotos::OnFotosLoaded(QObject* Sender)
{
    ZPImage->Clear();
    BtnPictStore->setEnabled(false);
    if (m_module && Sender != m_module && m_module->Loader() &&
        m_module->Loader()->RequestNumber() == TDMFotos::RequestPicture) {
        // a load of one picture: the first record is shown, the thumbnails stay
        TObjArrayList<TBlobRecord>& records = m_module->Loader()->Records();
        const TBlobRecord* record = records.Size() > 0 ? records.GetObject(0) : nullptr;
        if (record && !record->Data.isEmpty()) {
            QBuffer stream;
            stream.setData(record->Data);
            stream.open(QIODevice::ReadOnly);
            ZPImage->LoadFromStream(&stream);
            ZPImage->Key = record->ID;
        }
        ZPImageAfterPaint();
        return;
    }
    ThumbViewer->Clear();
    if (m_module && Sender != m_module && m_module->Loader()) {
        TObjArrayList<TBlobRecord>& records = m_module->Loader()->Records();
        for (int i = 0; i < records.Size(); ++i) {
            const TBlobRecord* record = records.GetObject(i);
            // Records without content get no thumbnail, so ShowCurrent finds no key for them and
            // asks the module instead.
            if (!record || record->Data.isEmpty()) continue;
            TZPImage* thumb = ThumbViewer->AddImage(record->Data);
            thumb->Key = record->ID;
            thumb->setToolTip(QString::number(record->ID));
        }
        // The thumbnails have just been made anew, so an active filter has to be applied to them
        // again.
        if (FRBefundFilter->IsActive()) ThumbViewer->ShowOnly(m_module->FilteredIDs());
    }
    // Comes after the thumbnails are filled, so the current photo can be taken from them without
    // another read.
    ShowCurrent(false, 0);
}

// The module's filter is set before its ids are asked for, so the thumbnails follow the same
// filter as the list. The picture is then shown again, because the current row may be another one.
void TFOFotos::OnFilterChanged()
{
    if (!m_module) return;
    const bool active = FRBefundFilter->IsActive();
    m_module->SetFilterFotos(active);
    if (active)
        ThumbViewer->ShowOnly(m_module->FilteredIDs());
    else
        ThumbViewer->ShowAll();
    m_shownID = QVariant();
    ShowCurrent(false, 0);
}

// LocateID moves the list to the thumbnail's record; if it fails, the picture stays as it is.
// ShowCurrent is called explicitly because sourceDataChange does nothing when the list already
// stood on that row.
void TFOFotos::thumbClick(TZPImage& Thumb)
{
    if (!m_module) return;
    if (m_module->LocateID(Thumb.Key)) ShowCurrent(false, Thumb.Key);
}

void TFOFotos::BtnRotateClick(bool Left)
{
    ZPImage->Rotate(Left);
}

void TFOFotos::BtnChangeSizeClick()
{
    try {
        ZPImage->Resize(75);
    } catch (const std::exception&) {
        // a picture too large to resample stays as it is
    }
}

// Reads the photo of the current row again and passes it on to its thumbnail. The key is set
// before UpdateImage, which receives only the picture and so has just its key to go by. The store
// button goes off last, after the steps that may report a change.
void TFOFotos::BtnPictRedoClick()
{
    if (!m_module) return;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ZPImage->Clear();
    if (m_module->LoadFoto(&stream, true)) ZPImage->LoadFromStream(&stream);
    ZPImage->Key = currentID();
    ThumbViewer->UpdateImage(*ZPImage);
    BtnPictStore->setEnabled(false);
}

// A pasted photo without a record becomes a new finding; otherwise the record named by the
// picture's key is overwritten. In both cases the loaded size becomes the number of bytes just
// written, so the label shows the stored size.
void TFOFotos::BtnPictStoreClick()
{
    if (!m_module || ZPImage->IsEmpty()) return;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ZPImage->SaveToStream(&stream);
    if (m_newFoto) {
        const int id = m_module->AddFinding(
            QStringLiteral("Foto vom %1")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))),
            kFotoArt, &stream, QString());
        // With an id of 0 there is no new record. The picture, m_newFoto and the store button stay
        // as they are, so the user can try again.
        if (id == 0) return;
        // From here on the picture counts as a stored photo: the next store goes to StoreFoto
        // under the new id instead of adding a second finding. Setting m_shownID also keeps a
        // later change report for that row from loading the picture again.
        m_newFoto = false;
        m_fotoRow = true;
        m_shownID = id;
        ZPImage->Key = id;
        TZPImage* thumb = ThumbViewer->AddImage(ZPImage->ToJpeg());
        thumb->Key = id;
        thumb->setToolTip(QString::number(id));
        ZPImage->SetLoadedSize(stream.size());
        BtnPictStore->setEnabled(false);
        ZPImageAfterPaint();
        return;
    }
    m_module->StoreFoto(ZPImage->Key, &stream);
    ZPImage->SetLoadedSize(stream.size());
    ThumbViewer->UpdateImage(*ZPImage);
    BtnPictStore->setEnabled(false);
}

// The button down means actual size, so both scaling flags take the opposite of its state.
// Restoring the form calls this too, because a restored down state alone does not reach the
// picture.
void TFOFotos::BtnShowStretchedClick()
{
    const bool real = BtnShowStretched->Down();
    ZPImage->Stretch = !real;
    ZPImage->Proportional = !real;
    ZPImage->update();
}

void TFOFotos::BtnCopyClick()
{
    if (ZPImage->IsEmpty()) return;
    QApplication::clipboard()->setImage(ZPImage->Picture());
}

// Over a photo row the key stays, so storing replaces that photo. Over another row, or none, the
// key becomes 0 and storing adds a finding. Until then the pasted picture exists only in this
// window.
void TFOFotos::BtnPasteClick()
{
    const QImage image = QApplication::clipboard()->image();
    // a clipboard without a picture changes nothing
    if (image.isNull()) return;
    // Over a row that is no photo, or none, the picture becomes a new photo when it is stored.
    if (!m_fotoRow) {
        m_newFoto = true;
        ZPImage->Key = 0;
    }
    ZPImage->SetPicture(image);
    // A picture from the clipboard has no stored bytes, so it is encoded once just to show the
    // size it would have as a JPEG.
    ZPImage->SetLoadedSize(ZPImage->ToJpeg().size());
    BtnPictStore->setEnabled(true);
    BtnPictRedo->setEnabled(true);
    ThumbViewer->UpdateImage(*ZPImage);
    // the buttons as the picture now stands, before its next paint
    ZPImageAfterPaint();
}

// Writes the picture to a file of a fixed name in the temporary directory and starts the image
// editor on it. Each call overwrites the file of the one before. The content is JPEG in spite of
// the file's ending.
void TFOFotos::BtnPaintClick()
{
    if (ZPImage->IsEmpty()) return;
    QString temp = GetProgramSettingStr(QStringLiteral("TEMP"));
    if (temp.isEmpty()) temp = QDir::tempPath();
    QDir().mkpath(temp);
    const QString file = QDir(temp).filePath(QStringLiteral("clpbrd.img"));
    {
        // The inner block closes the file before the editor starts, so the editor finds the whole
        // content on disk.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(ZPImage->ToJpeg()) < 0) {
            ShowMessageDlg(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(file),
                           TMsgDlgType::Error, mbOK);
            return;
        }
    }
    // the image editor of the program's settings, started with the file as its only argument
    QString editor = GetProgramSettingStr(QStringLiteral("BILDEDITOR"));
    if (editor.isEmpty()) editor = QStringLiteral("gimp");
    if (Shell::start(editor, {file}) != ShellStatus::Ok)
        ShowMessageDlg(QStringLiteral("Das Bildbearbeitungsprogramm \"%1\" konnte nicht gestartet werden.\r\n"
                                      "(Einstellung BILDEDITOR in der Programmkonfiguration)")
                           .arg(editor),
                       TMsgDlgType::Information, mbOK);
}

// One hook shared by all windows of this class, returned by reference so that it can be set. When
// it holds a function, BtnDateiClick asks that for the file name instead of opening the dialog; an
// empty name counts as cancelled.
std::function<QString(QWidget*)>& TFOFotos::OpenFileNameHook()
{
    static std::function<QString(QWidget*)> hook;
    return hook;
}

// Needs a findings module before it asks for a file, so the user does not choose one in vain. The
// name of the finding is the file name without its last ending: "plan.2.png" becomes "plan.2".
void TFOFotos::BtnDateiClick()
{
    if (!m_module) return;
    if (!m_module->BefundModule()) {
        ShowMessageDlg(
            QStringLiteral("Dateien lassen sich nur zu einem Objekt hinzufügen, das im Objektfenster "
                           "geöffnet ist."),
            TMsgDlgType::Information, mbOK);
        return;
    }
    const QString file = OpenFileNameHook()
                             ? OpenFileNameHook()(this)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Datei hinzufügen"));
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        ShowMessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(file),
                       TMsgDlgType::Error, mbOK);
        return;
    }
    // A picture is filed as a photo, whose content is a JPEG; any other file as it is.
    const QImage image(file);
    // Whether the file is a picture is decided by Qt being able to decode it, not by its ending. A
    // picture is passed on as a stream without a path, another file as a path without a stream. A
    // thumbnail is added only when the new finding got an id.
    if (!image.isNull()) {
        TZPImage picture;
        picture.SetPicture(image);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        picture.SaveToStream(&stream);
        const int id = m_module->AddFinding(info.completeBaseName(), kFotoArt, &stream, QString());
        if (id != 0) {
            TZPImage* thumb = ThumbViewer->AddImage(picture.ToJpeg());
            thumb->Key = id;
            thumb->setToolTip(QString::number(id));
        }
    } else {
        m_module->AddFinding(info.completeBaseName(), QStringLiteral("DATEI"), nullptr, file);
    }
    m_shownID = QVariant();
    ShowCurrent(false, 0);
}

void TFOFotos::BtnZuordnenClick()
{
    if (m_module) m_module->AssignToExplorerRecord();
    // The row colours depend on the reference the assignment may have changed, so the visible rows
    // are painted again.
    GridMaster->viewport()->update();
}

// Shares the height between thumbnails and photo. With a window height of 680 and a splitter
// height of 600 the panes get 340 and 260. The lower limits keep the sizes positive while the
// splitter is still low: at 300 the rest would be -40 and becomes 1.
void TFOFotos::applyThumbHeight()
{
    const bool shown = BtnFotos->Down();
    const int total = std::max(2, m_rightSplit->height());
    if (shown)
        m_rightSplit->setSizes({height() / 2, std::max(1, total - height() / 2)});
    else
        m_rightSplit->setSizes({0, total});
    ThumbViewer->setVisible(shown);
}

void TFOFotos::BtnFotosClick()
{
    applyThumbHeight();
    if (m_module) m_module->SetAutoLoad(BtnFotos->Down());
}

// The button is pressed only for modes 1 to 6, which keeps the array index in range; the filter
// frame receives the mode in either case.
void TFOFotos::BtnFltClick(int Mode)
{
    if (Mode >= 1 && Mode <= 6) BtnFlt[Mode - 1]->SetDown(true);
    FRBefundFilter->SetMode(Mode);
}

// Turns the clicked cell into a special filter, but only with the special filter box ticked or
// Ctrl held, so plain clicks just select. A date filters by its month: 14.03.2021 becomes MONAT
// with "03.2021", and an invalid date changes nothing. Other columns pass their field name and the
// cell's text.
void TFOFotos::GridMasterCellClick(int Column)
{
    const bool hand = FRBefundFilter->CBSpezialfilter->isChecked() ||
                      (QApplication::keyboardModifiers() & Qt::ControlModifier);
    if (!hand) return;
    data::Field* field = GridMaster->ColumnField(Column);
    if (!field) return;
    if (field->FieldName().compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0) {
        const QDateTime datum = field->AsDateTime();
        if (!datum.isValid()) return;
        FRBefundFilter->SetSpecialFilter(QStringLiteral("MONAT"), datum.toString(QStringLiteral("MM.yyyy")));
    } else {
        FRBefundFilter->SetSpecialFilter(field->FieldName(), field->AsString());
    }
}

// When another record is selected in the explorer, recolours the list and moves to a photo that
// belongs to that record. Only rows on screen are painted, so only a visible photo can be found
// this way; if several match, the one painted last wins.
void TFOFotos::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    if (Mess.Msg != MSG_ANLAGE_SELECT) return;
    m_rememberedFoto = QVariant();
    // repaint draws at once, whereas update would only queue it. The paint handler must have
    // filled m_rememberedFoto before the next line tests it.
    GridMaster->viewport()->repaint();
    if (!m_rememberedFoto.isNull() && m_module && m_module->LocateID(m_rememberedFoto))
        ShowCurrent(false, m_rememberedFoto.toInt());
}

// Gives the restored values their effect, since setting a down state does not run the click
// handlers. A filter height that is missing, unreadable or not above 0 falls back to the default.
void TFOFotos::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    bool ok = false;
    const int height = FormStorage()->StoredValue(QStringLiteral("FilterHeight")).toInt(&ok);
    FRBefundFilter->SetFilterHeight(ok && height > 0 ? height : kFilterHeight);
    applyThumbHeight();
    const int thumbs = FormStorage()->StoredValue(QStringLiteral("ThumbHeight")).toInt();
    const int image = FormStorage()->StoredValue(QStringLiteral("ImageHeight")).toInt();
    // Follows applyThumbHeight, which sets an even split first; stored heights then replace it
    // only if the thumbnails are shown and both values are usable.
    if (BtnFotos->Down() && thumbs > 0 && image > 0) m_rightSplit->setSizes({thumbs, image});
    if (m_module) m_module->SetAutoLoad(BtnFotos->Down());
    // Mode 1 applies if no button is down. If several were restored as down, the last one counts,
    // and pressing it again settles the group on that button.
    int mode = 1;
    for (int i = 0; i < 6; ++i)
        if (BtnFlt[i]->Down()) mode = i + 1;
    BtnFlt[mode - 1]->SetDown(true);
    FRBefundFilter->SetMode(mode);
    BtnShowStretchedClick();
}

// Must run before a window is asked for under this name. The windows are made through CreateForm
// instead of a plain constructor call.
void RegisterTFOFotos()
{
    RegisterWindowClass(QStringLiteral("TFOFotos"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOFotos>(owner); });
}
