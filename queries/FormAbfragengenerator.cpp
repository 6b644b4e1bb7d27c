/*
 * Lets the user pick an Excel workbook, lists the evaluations found in it and runs them through a
 * data module. Opening a workbook fills the list and makes the start button available; a run swaps
 * that button for the cancel button and reports back through Progress. The run happens on the GUI
 * thread, so Progress has to process events itself for the window to repaint and the cancel button
 * to respond. Without a module of the expected type, loading, starting and cancelling do nothing.
 */
#include "queries/FormAbfragengenerator.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "queries/DatenAbfragengenerator.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// A replaceable function, so the file choice can be supplied without showing a dialog. An empty
// string means that nothing was chosen.
TFOAbfragengenerator::TOpenDialogFunction TFOAbfragengenerator::OpenDialog =
    [](const QString& Title, const QString& Filter, const QString& DefaultExt, const QString& Folder) {
        QFileDialog dialog(nullptr, Title, Folder, Filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(DefaultExt);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };

TFOAbfragengenerator::TFOAbfragengenerator(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Abfragengenerator"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_tbLaden = ThemeGlyphButton("TBLaden", "Excel-Auswertung öffnen", "document-open", this);
    bar->addWidget(m_tbLaden);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(new QLabel(QStringLiteral("Liste der gefundenen Auswertungen:"), this));
    m_lbTables = new QListWidget(this);
    m_lbTables->setObjectName(QStringLiteral("LBTables"));
    layout->addWidget(m_lbTables, 1);
    auto* buttons = new QHBoxLayout;
    m_btnExecute = new QPushButton(QStringLiteral("Auswertung starten"), this);
    m_btnExecute->setObjectName(QStringLiteral("BtnExecute"));
    m_btnExecute->setToolTip(QStringLiteral("Auswertung wird gestartet"));
    // Hidden until LoadFile has opened a workbook, so a run cannot be started without one.
    m_btnExecute->setVisible(false);
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setToolTip(QStringLiteral("Auswertung wird gestartet"));
    m_btnCancel->setVisible(false);
    buttons->addWidget(m_btnExecute);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_lblTabName = new QLabel(this);
    m_lblTabName->setObjectName(QStringLiteral("LblTabName"));
    layout->addWidget(m_lblTabName);
    m_progBar = new QProgressBar(this);
    m_progBar->setObjectName(QStringLiteral("ProgBar"));
    layout->addWidget(m_progBar);

    // The open dialog's settings that outlive the window: its folder goes with the placement.
    m_openDialog = new QObject(this);
    // A plain QObject carries the folder as a dynamic property. Its object name and the property
    // name together must match the stored entry "OpenDialog.InitialDir".
    m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
    FormStorage()->SetStoredProps({QStringLiteral("OpenDialog.InitialDir")});

    connect(m_tbLaden, &QPushButton::clicked, this, [this] { TBLadenClick(); });
    connect(m_btnExecute, &QPushButton::clicked, this, [this] { BtnExecuteClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    resize(460, 420);
}

TFOAbfragengenerator::~TFOAbfragengenerator() = default;

void TFOAbfragengenerator::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that has already been assigned is kept; one is created only when there is none.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMAbfragengenerator>(this));
}

void TFOAbfragengenerator::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast gives nullptr for a module of another type, and the handlers test for that before
    // using it.
    m_module = qobject_cast<TDMAbfragengenerator*>(GetDataModule());
    if (m_module)
        m_module->OnProgress = [this](const QString& Name, int Row, int Count) { Progress(Name, Row, Count); };
}

QString TFOAbfragengenerator::StoredFolder() const
{
    return m_openDialog->property("InitialDir").toString();
}

void TFOAbfragengenerator::SetStoredFolder(const QString& Folder)
{
    m_openDialog->setProperty("InitialDir", Folder);
}

// A remembered folder wins and is returned without checking that it still exists. Otherwise the
// "Excel" folder below the data path is used and created if needed, so the dialog has a place to
// open.
QString TFOAbfragengenerator::StartFolder()
{
    if (const QString stored = StoredFolder(); !stored.isEmpty()) return stored;
    const QString folder = QDir(GetAppPath(apData)).filePath(QStringLiteral("Excel"));
    QDir().mkpath(folder);
    return folder;
}

void TFOAbfragengenerator::TBLadenClick()
{
    const QString fileName =
        OpenDialog ? OpenDialog(QStringLiteral("Excelauswertung öffnen"),
                                QStringLiteral("Excel 2003 (*.xls);;Excel (*.xlsx)"), QStringLiteral("xls"),
                                StartFolder())
                   : QString();
    if (fileName.isEmpty()) return;
    // Remembered before loading, so the next dialog starts in this folder even if the workbook
    // cannot be opened.
    SetStoredFolder(QFileInfo(fileName).absolutePath());
    LoadFile(fileName);
}

void TFOAbfragengenerator::LoadFile(const QString& FileName)
{
    if (!m_module) return;
    QStringList names;
    const bool ok = m_module->OpenWorkbook(FileName, names);
    if (ok && !names.isEmpty()) {
        m_lbTables->clear();
        m_lbTables->addItems(names);
    }
    m_btnExecute->setVisible(ok);
}

// RunQueries returns only when the run is over, so the buttons are swapped before and after the
// call. Hiding the start button matters because Progress lets clicks through during the run, and a
// second click would otherwise start a nested one.
void TFOAbfragengenerator::BtnExecuteClick()
{
    if (!m_module) return;
    m_btnCancel->setVisible(true);
    m_btnExecute->setVisible(false);
    m_module->RunQueries();
    m_btnExecute->setVisible(true);
    m_btnCancel->setVisible(false);
}

void TFOAbfragengenerator::BtnCancelClick()
{
    // Reached while RunQueries is still on the call stack, through the event processing in
    // Progress.
    if (m_module) m_module->Cancel();
}

void TFOAbfragengenerator::Progress(const QString& Name, int Row, int Count)
{
    m_lblTabName->setText(Name);
    // A maximum of 0 would turn the bar into Qt's busy indicator, so at least 1 is used. The value
    // is capped too, since QProgressBar ignores one outside its range: row 12 of 10 shows 10, and
    // row 0 of 0 shows 0 of 1.
    m_progBar->setMaximum(qMax(Count, 1));
    m_progBar->setValue(qMin(Row, qMax(Count, 1)));
    QApplication::processEvents();
}
