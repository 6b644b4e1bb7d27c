/*
 * Drives a list of pen pages on the left and the paper form of the current page on the right. A
 * move in the list changes DBId, which greys the delete and store buttons at once and shows the
 * page after a short rest. ShowCurrentPage gets the form from the module, keeps it in m_form and
 * docks it; the toolbar handlers then act on that form, on the list or on its filter. The module
 * has to be set before the list can open, and its forms have to leave the page control before the
 * window goes.
 */
#include "inspections/forms/FormImportDigmaPen.h"

#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/forms/DatenBlobdataDigmaPen.h"
#include "inspections/forms/DatenDigiPenData.h"
#include "inspections/forms/DatenImportDigmaPen.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FormBasisFormular.h"
#include "platform/data/Field.h"
#include "reports/druck/FormPDF.h"
#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace {

// The delay after which a page the list rests on is shown; moving on quickly shows nothing between.
constexpr int kShowDelay = 300;

// A missing dataset, an unknown field and a Null value all give an invalid QVariant. Callers can
// therefore test isNull or convert straight away, for example to an empty byte array.
QVariant pageValue(data::DataSet* ds, const char* name)
{
    data::Field* f = ds ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->Value() : QVariant();
}

} // namespace

// Qt does not support exceptions that leave a slot and run through its event loop, so an error is
// shown here instead. What follows the throwing call inside f is skipped. Anything not derived
// from std::exception still passes through.
template <class F> void TFOImportDigmaPen::guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

TFOImportDigmaPen::TFOImportDigmaPen(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Datenimport DigmaPen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(ToolBar);

    auto action = [this](QAction*& a, const char* objectName, const char* hint, const char* icon, bool toggle,
                         bool down) {
        a = ToolBar->addAction(QIcon::fromTheme(QLatin1String(icon)), QString::fromUtf8(hint));
        a->setObjectName(QLatin1String(objectName));
        a->setToolTip(QString::fromUtf8(hint));
        // Checkable comes before checked, because QAction ignores setChecked while it is not
        // checkable.
        a->setCheckable(toggle);
        a->setChecked(down);
    };
    action(TBOpen, "TBOpen", "Noch nicht eingelesene Formulare vom Stift laden", "document-open", false, false);
    action(TBArchiv, "TBArchiv", "Archivierte Daten frisch einlesen", "view-history", false, false);
    action(TBSave, "TBSave", "Speichern", "document-save", false, false);
    // Stays grey until ZPSourceMessage learns of a pending change.
    TBSave->setEnabled(false);
    ToolBar->addSeparator();
    action(TBPen, "TBPen", "Formular neu vom Stift laden", "draw-freehand", false, false);
    action(TBDatabase, "TBDatabase", "Formular aus der Datenbank laden", "server-database", false, false);
    action(TBPDF, "TBPDF", "PDF-Datei anzeigen", "application-pdf", false, false);
    action(TBPng, "TBPng", "Handschrift anzeigen", "draw-brush", true, false);
    action(TBEingabe, "TBEingabe", "Eingabe aktivieren", "document-edit", true, true);
    ToolBar->addSeparator();
    action(TBZoomKlein, "TBZoomKlein", "Klein", "zoom-out", true, false);
    action(TBZoomMittel, "TBZoomMittel", "Mittel", "zoom-original", true, true);
    action(TBZoomGross, "TBZoomGross", "Groß", "zoom-in", true, false);
    // An action group is exclusive by default, so exactly one zoom level is checked, at first the
    // middle one.
    auto* zoom = new QActionGroup(this);
    for (QAction* a : {TBZoomKlein, TBZoomMittel, TBZoomGross})
        zoom->addAction(a);
    ToolBar->addSeparator();
    action(TBRecWeiss, "TBRecWeiss", "Übernommene Datensätze anzeigen", "view-list-details", true, true);
    action(TBRecGruen, "TBRecGruen", "Bestätigte Datensätze anzeigen", "dialog-ok-apply", true, true);
    action(TBFB, "TBFB", "Feuerbeschauten anzeigen", "view-filter", true, true);
    action(TBNotiz, "TBNotiz", "Notizen anzeigen", "view-pim-notes", true, true);
    action(TBPB, "TBPB", "Prüfbericht anzeigen", "view-pim-tasks", true, true);
    ToolBar->addSeparator();
    action(TBPool, "TBPool", "Objekte in ein Objektpool schreiben", "folder-new", false, false);
    action(TBSucheObjekt, "TBSucheObjekt", "Objekt in Objektverwaltung suchen", "edit-find", false, false);

    // The handlers hang on triggered, which setChecked does not emit. Code can therefore set a
    // toggle, as ShowCurrentPage does with TBPng, without running its handler.
    connect(TBOpen, &QAction::triggered, this, [this] { guarded([this] { TBOpenClick(); }); });
    connect(TBArchiv, &QAction::triggered, this, [this] { guarded([this] { TBArchivClick(); }); });
    connect(TBSave, &QAction::triggered, this, [this] { TBSaveClick(); });
    connect(TBPen, &QAction::triggered, this, [this] { guarded([this] { TBDatabaseClick(true); }); });
    connect(TBDatabase, &QAction::triggered, this, [this] { guarded([this] { TBDatabaseClick(false); }); });
    connect(TBPDF, &QAction::triggered, this, [this] { guarded([this] { TBPDFClick(); }); });
    connect(TBPng, &QAction::triggered, this, [this] { guarded([this] { TBPngClick(); }); });
    connect(TBEingabe, &QAction::triggered, this, [this] { TBEingabeClick(); });
    // The three levels share one handler, which reads from the group's state which of them is
    // checked.
    for (QAction* a : {TBZoomKlein, TBZoomMittel, TBZoomGross})
        connect(a, &QAction::triggered, this, [this] { TBZoomKleinClick(); });
    // Any of the five toggles sends the whole filter anew, so the handler need not know which one
    // was clicked.
    for (QAction* a : {TBRecWeiss, TBRecGruen, TBFB, TBNotiz, TBPB})
        connect(a, &QAction::triggered, this, [this] { guarded([this] { TBFBClick(); }); });
    connect(TBPool, &QAction::triggered, this, [this] { guarded([this] { TBPoolClick(); }); });
    connect(TBSucheObjekt, &QAction::triggered, this, [this] { TBSucheObjektClick(); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    SRDigmaPen = new TZPDataSource(this);
    SRDigmaPen->setObjectName(QStringLiteral("SRDigmaPen"));
    GridTermine = new TZPXDBGrid(left);
    GridTermine->setObjectName(QStringLiteral("GridTermine"));
    QList<TZPGridColumn> columns;
    for (const auto& [field, width, title] : {std::tuple{"ID", 50, "Id"}, std::tuple{"OBJEKT_NR", 70, "Objekt"},
                                              std::tuple{"Formular", 110, "Formular"},
                                              std::tuple{"SEITE_DATUM", 85, "Datum"}, std::tuple{"SEITE_NR", 40, "Seite"}}) {
        TZPGridColumn column;
        column.FieldName = QLatin1String(field);
        column.Width = width;
        // Titles and field names are read as Latin-1, so they must stay plain ASCII here; a UTF-8
        // umlaut would come out as two wrong characters. The button captions and hints go through
        // fromUtf8 for that reason.
        column.Title = QLatin1String(title);
        columns << column;
    }
    GridTermine->SetColumns(columns);
    GridTermine->SetDataSource(SRDigmaPen);
    GridTermine->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first argument is not used: the colour depends on the record's status and is the same
    // for all its columns.
    GridTermine->OnPaintColumnCell = [this](int, QColor& background, QColor& font) {
        background = StatusColor(pageValue(SRDigmaPen->DataSet(), "STATUS"));
        font = Qt::black;
    };
    GridTermine->OnDblClick = [this] { locateObjekt(); };
    leftLayout->addWidget(GridTermine, 1);

    auto button = [left](QPushButton*& b, const char* objectName, const char* caption, const char* hint) {
        b = new QPushButton(QString::fromUtf8(caption), left);
        b->setObjectName(QLatin1String(objectName));
        b->setToolTip(QString::fromUtf8(hint));
    };
    button(BtnPrior, "BtnPrior", "Zurück", "Zurück");
    button(BtnNext, "BtnNext", "Vor", "Vor");
    button(BtnDelete, "BtnDelete", "Löschen", "Daten löschen (Formular wird nicht übernommen!)");
    button(BtnStore, "BtnStore", "Übernehmen", "Daten übernehmen");
    auto* moves = new QHBoxLayout;
    moves->addWidget(BtnPrior);
    moves->addWidget(BtnNext);
    leftLayout->addLayout(moves);
    auto* marks = new QHBoxLayout;
    marks->addWidget(BtnDelete);
    marks->addWidget(BtnStore);
    leftLayout->addLayout(marks);
    BtnDelete->setEnabled(false);
    BtnStore->setEnabled(false);
    connect(BtnPrior, &QPushButton::clicked, this, [this] { PriorRecord(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { NextRecord(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { guarded([this] { BtnDeleteClick(); }); });
    connect(BtnStore, &QPushButton::clicked, this, [this] { guarded([this] { BtnStoreClick(); }); });

    PageControl = new QTabWidget(splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The tabs are hidden because the record in the list decides which form is shown. Their texts
    // still matter, as dock finds a form by them.
    PageControl->tabBar()->hide();
    splitter->addWidget(left);
    splitter->addWidget(PageControl);
    // Only the form side has a stretch factor, so extra width goes to it.
    splitter->setStretchFactor(1, 1);
    // 390 and 850 add up to the 1240 pixels the window is given below.
    splitter->setSizes({390, 850});

    DBId = new TDBField(this);
    DBId->setObjectName(QStringLiteral("DBId"));
    DBId->SetDelay(kShowDelay);
    DBId->SetDataSource(SRDigmaPen);
    DBId->SetDataField(QStringLiteral("ID"));
    // The first callback runs on each change of the Id, the second only after the delay. Only the
    // second loads a page, which keeps fast scrolling cheap.
    DBId->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { DBIdFieldChanged(); };
    DBId->OnDelayedFieldChange = [this](QObject*, data::DataSet*, const QVariant&) {
        guarded([this] { DBIdDelayedFieldChange(); });
    };
    resize(1240, 700);
}

TFOImportDigmaPen::~TFOImportDigmaPen()
{
    // Field and grid let go of the source before the source lets go of the dataset, so neither
    // reacts to the list being taken away.
    DBId->SetDataSource(nullptr);
    GridTermine->SetDataSource(nullptr);
    SRDigmaPen->SetDataSet(nullptr);
    // The forms belong to the module; they leave the page control before it goes.
    while (PageControl->count() > 0) {
        // Index 0 is right on each pass, since removing a tab moves the others down.
        QWidget* page = PageControl->widget(0);
        PageControl->removeTab(0);
        // removeTab neither deletes the page nor takes it out of the control's children. Without
        // this line the page control would delete a form that the module owns.
        page->setParent(nullptr);
        page->hide();
    }
}

void TFOImportDigmaPen::InitControls()
{
    TFOBasisMain::InitControls();
    // A module set beforehand is kept; only a window without one makes its own, with itself as
    // owner.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMImportDigmaPen>(this));
}

void TFOImportDigmaPen::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast gives null for a module of another class, and the handlers then do nothing because
    // they test m_module.
    m_module = qobject_cast<TDMImportDigmaPen*>(GetDataModule());
    if (!m_module) return;
    SRDigmaPen->SetDataSet(m_module->TADaten());
    // The filter is handed over before the list opens, so the first list already follows the
    // toggles.
    TBFBClick();
    // Guarded here because this call does not come from a guarded click: a list that fails to open
    // shows its error and the window remains.
    guarded([this] { TBOpenClick(); });
}

TFOShowPDF* TFOImportDigmaPen::PdfWindow() const
{
    // The cast holds because TBPDFClick alone sets m_pdf, and it stores a TFOShowPDF. The result
    // is null before the first PDF and after that window was deleted.
    return static_cast<TFOShowPDF*>(m_pdf.data());
}

// Statuses 1 and 2 share red, 3 is yellow, 4 lime and 5 blue; a 0 or a 6 falls through to white.
QColor TFOImportDigmaPen::StatusColor(const QVariant& Status)
{
    if (Status.isNull()) return Qt::white;
    switch (Status.toInt()) {
    case 1:
    case 2:
        return Qt::red;
    case 3:
        return Qt::yellow;
    case 4:
        return QColor(0, 255, 0); // lime
    case 5:
        return Qt::blue;
    default:
        return Qt::white;
    }
}

// One toggle can stand for several form names. With only TBFB and TBNotiz checked the list is
// Niederschrift, Feuerbeschau, Notizen; with all three off it is empty.
QStringList TFOImportDigmaPen::FilterFormNames() const
{
    QStringList names;
    if (TBFB->isChecked()) names << QStringLiteral("Niederschrift") << QStringLiteral("Feuerbeschau");
    if (TBNotiz->isChecked()) names << QStringLiteral("Notizen");
    if (TBPB->isChecked())
        names << QStringLiteral("Prüfbericht") << QStringLiteral("Prüfbericht 2.0")
              << QStringLiteral("Sichtpruefung");
    return names;
}

void TFOImportDigmaPen::TBFBClick()
{
    if (m_module) m_module->SetFilter(FilterFormNames(), TBRecWeiss->isChecked(), TBRecGruen->isChecked());
}

void TFOImportDigmaPen::TBOpenClick()
{
    if (m_module) m_module->OpenOpen();
}

void TFOImportDigmaPen::TBArchivClick()
{
    if (!m_module) return;
    // The dialog is made by class name, so this code needs no header of it. The unique_ptr frees
    // it on every way out.
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TDLGDatum"), this));
    // Null both when the factory made nothing and when it made a window of another kind; either
    // way the user gets the message.
    auto* dialog = qobject_cast<TFOBasis*>(made.get());
    if (!dialog) {
        ShowMessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
        return;
    }
    if (dialog->ShowAndWait() != mrOk) return;
    // The date edits are found by object name, so renaming them in the dialog ends in the warning
    // below and not in a compile error.
    auto* von = dialog->findChild<TZPDateEdit*>(QStringLiteral("EDVonDatum"));
    auto* bis = dialog->findChild<TZPDateEdit*>(QStringLiteral("EDBisDatum"));
    if (!von || !bis || !von->Date().isValid() || !bis->Date().isValid()) {
        ShowMessageDlg(QStringLiteral("Bitte ein gültiges Von- und Bis-Datum eingeben."), TMsgDlgType::Warning,
                       mbOK);
        return;
    }
    m_module->OpenRange(von->Date(), bis->Date());
}

void TFOImportDigmaPen::SaveChanges()
{
    TFOBasisMain::SaveChanges();
    // After a failed save the button keeps its state and the list is not reopened.
    if (!LastSaveSucceeded()) return;
    TBSave->setEnabled(false);
    // The commit ended the list's transaction; the list comes back on the page it stood on.
    if (m_module && !m_module->TADaten()->Active()) {
        // The Id is taken before the list reopens, because opening it moves the record. A Null Id
        // means there is no page to go back to.
        const QVariant id = DBId->GetValue();
        m_module->OpenOpen();
        if (!id.isNull()) m_module->TADaten()->Locate(QStringLiteral("ID"), id);
    }
}

void TFOImportDigmaPen::TBSaveClick()
{
    SaveChanges();
}

void TFOImportDigmaPen::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // The forms' modules share the import's transaction, so any of them may report the change.
    if (Mess.Msg == MSG_MODIFIED && m_module) TBSave->setEnabled(m_module->UpdatesPending());
}

void TFOImportDigmaPen::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_F2:
        TBSaveClick();
        break;
    case Qt::Key_F3:
        PriorRecord();
        break;
    case Qt::Key_F4:
        NextRecord();
        break;
    default:
        TFOBasisMain::FormKeyDown(Key, Shift);
    }
}

// Only the dataset moves here; the form follows through DBId, just as after a click in the grid.
void TFOImportDigmaPen::PriorRecord()
{
    if (m_module && m_module->TADaten()->Active()) m_module->TADaten()->Prior();
}

void TFOImportDigmaPen::NextRecord()
{
    if (m_module && m_module->TADaten()->Active()) m_module->TADaten()->Next();
}

// m_form still holds the form of the page before, so storing in this interval would act on the
// wrong page.
void TFOImportDigmaPen::DBIdFieldChanged()
{
    BtnDelete->setEnabled(false);
    BtnStore->setEnabled(false);
}

void TFOImportDigmaPen::DBIdDelayedFieldChange()
{
    // An empty list has a Null Id; the buttons then stay grey.
    if (DBId->GetValue().isNull()) return;
    ShowCurrentPage(true);
    // Enabled after the page is loaded: if loading throws, the guard around this handler shows the
    // error and both buttons stay off.
    BtnDelete->setEnabled(true);
    BtnStore->setEnabled(true);
}

void TFOImportDigmaPen::ShowCurrentPage(bool PenMode)
{
    if (!m_module) return;
    TFOBasisFormular* form = m_module->ShowPage(PenMode);
    if (!form) {
        ShowMessageDlg(QStringLiteral("Formular unbekannt!"), TMsgDlgType::Error, mbOK);
        return;
    }
    // Set before the steps below, so the toolbar handlers find the new form.
    m_form = form;
    // A form in handwriting mode needs the image of the new record, otherwise it would go on
    // showing the one it was given before.
    if (form->HandwritingShown()) showHandwriting(form);
    TBPng->setChecked(form->HandwritingShown());
    // An open PDF window follows the list; a closed one is not brought up by moving on.
    if (m_pdf && m_pdf->isVisible()) TBPDFClick();
    dock(form);
}

void TFOImportDigmaPen::showHandwriting(TFOBasisFormular* Form)
{
    QByteArray png = pageValue(m_module->TADaten(), "PNG").toByteArray();
    // QBuffer works on png itself and does not copy it, so the stream is good only until this
    // method returns. A Null image gives an open but empty stream.
    QBuffer stream(&png);
    stream.open(QIODevice::ReadOnly);
    Form->ShowHandwriting(stream);
}

// The window title is the key: a form whose title is already on a tab is only brought to the
// front, a new one gets a tab. Titles must therefore differ between forms.
void TFOImportDigmaPen::dock(TFOBasisFormular* Form)
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->tabText(i) == Form->windowTitle()) {
            PageControl->setCurrentIndex(i);
            return;
        }
    // The form was made as a window of its own; with plain widget flags it can sit inside the page
    // control.
    Form->setWindowFlags(Qt::Widget);
    const int index = PageControl->addTab(Form, Form->windowTitle());
    PageControl->tabBar()->hide();
    Form->show();
    PageControl->setCurrentIndex(index);
}

// The pen button passes true and the database button false; both reload the current record and do
// nothing when there is none.
void TFOImportDigmaPen::TBDatabaseClick(bool PenMode)
{
    if (!DBId->GetValue().isNull()) ShowCurrentPage(PenMode);
}

void TFOImportDigmaPen::TBPngClick()
{
    if (!m_form) {
        // Qt has already flipped the toggle when triggered arrives, so without a form it is set
        // back.
        TBPng->setChecked(false);
        return;
    }
    if (TBPng->isChecked()) {
        showHandwriting(m_form);
    } else {
        m_form->ShowFormImage();
    }
}

void TFOImportDigmaPen::TBEingabeClick()
{
    if (m_form) m_form->SetInputVisible(TBEingabe->isChecked());
}

void TFOImportDigmaPen::TBZoomKleinClick()
{
    if (!m_form) return;
    // Gives 75, 100 or 125; the middle level is what is left when neither of the others is
    // checked.
    m_form->SetZoom(TBZoomKlein->isChecked() ? 75 : TBZoomGross->isChecked() ? 125 : 100);
}

void TFOImportDigmaPen::TBPDFClick()
{
    if (!m_module) return;
    data::DataSet* page = m_module->TADaten();
    const QVariant pdfId = pageValue(page, "PDFID");
    if (pdfId.isNull()) return;
    // Made on first use and then reused. If the window has been deleted, the QPointer is null and
    // a new one is made.
    if (!m_pdf) m_pdf = TFOVater::CreateForm<TFOShowPDF>(this);
    TFOShowPDF* window = PdfWindow();
    // The name comes from the PDF's Id, so Id 57 gives XML57.pdf in the temp folder and different
    // PDFs do not overwrite each other.
    const QString fileName =
        QDir::temp().filePath(QStringLiteral("XML") + QString::number(pdfId.toInt()) + QStringLiteral(".pdf"));
    const QVariant pdf = pageValue(page, "PDF");
    if (!pdf.isNull()) TDMDigiPenData::WritePdfOnce(fileName, pdf.toByteArray());
    // A record with a PDFID but no PDF data passes an empty name in place of a file.
    window->ShowFile(pdf.isNull() ? QString() : fileName);
    // Brings the focus back from the PDF window, so the keys for moving and saving keep working
    // here.
    activateWindow();
}

void TFOImportDigmaPen::BtnStoreClick()
{
    if (!m_form || !m_module) return;
    const QVariant id = DBId->GetValue();
    if (!m_form->Store()) return;
    // Storing may itself move the list. If it stood on 12 and still does, it steps on; if it is
    // already on 13, another step would skip that page.
    if (DBId->GetValue() == id) NextRecord();
}

void TFOImportDigmaPen::BtnDeleteClick()
{
    if (m_module && !DBId->GetValue().isNull()) m_module->DeletePage();
}

void TFOImportDigmaPen::locateObjekt()
{
    if (!m_module) return;
    data::DataSet* page = m_module->TADaten();
    QVariant value = pageValue(page, "OBJEKT");
    // The object number steps in when OBJEKT is Null or empty, as toString turns both into an
    // empty text. If both fields are empty, no message is sent.
    if (value.toString().isEmpty()) value = pageValue(page, "OBJEKT_NR");
    if (value.toString().isEmpty()) return;
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), value}, this);
}

void TFOImportDigmaPen::TBSucheObjektClick()
{
    locateObjekt();
}

void TFOImportDigmaPen::TBPoolClick()
{
    if (!m_module) return;
    std::unique_ptr<IObjektpoolDialog> dialog(
        CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
    // Null when no such part is available under that name; the user is told and nothing is
    // written.
    if (!dialog) {
        ShowMessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
        return;
    }
    if (!dialog->Execute()) return;
    // Hands over the list's dataset and the field to read the objects from, and only after the
    // dialog was confirmed.
    dialog->AddObjekte(m_module->TADaten(), QStringLiteral("ObjNr"));
}

void RegisterImportDigmaPenClasses()
{
    RegisterWindowClass(QStringLiteral("TFOImportDigmaPen"), [](QWidget* owner) -> QWidget* {
        // The constructor makes no module; InitControls does. Plain new would leave that step to
        // the caller, so the window is made through CreateForm.
        return TFOVater::CreateForm<TFOImportDigmaPen>(owner);
    });
    RegisterDigiPenDataClasses();
}
