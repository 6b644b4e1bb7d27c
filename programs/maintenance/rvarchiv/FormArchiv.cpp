/*
 * Builds the archive window and ties it to the data module that does the work. The constructor
 * obtains the module, lays out the widgets, opens the list of archives and ends with
 * ShowSizeAdvice, which decides from the findings database whether the start button is usable. A
 * click hands the chosen folder to the module's Archive and then runs ShowSizeAdvice again, so the
 * display follows the new state of the database file.
 */
#include "programs/maintenance/rvarchiv/FormArchiv.h"

#include "components/edits/ZPFilenameEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/SmallHelpers.h"
#include "programs/maintenance/rvarchiv/ArchivFiles.h"
#include "programs/maintenance/rvarchiv/DatenArchiv.h"
#include "shell/core/ApplicationPaths.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFOArchiv::TFOArchiv(QWidget* owner, TDMArchiv* module) : QWidget(owner), m_module(module)
{
    setObjectName(QStringLiteral("FOArchiv"));
    setWindowTitle(QStringLiteral("Archivierungsprogramm"));
    // A module passed in is used as it stands, including its ApplicationFolder; only one created
    // here gets the folder from the installation.
    if (!m_module) {
        m_module = CreateDataModule<TDMArchiv>(this);
        QString application;
        try {
            application = GetAppPath(apApplication);
        } catch (const ERuVexaError&) {
            // no installation: the empty findings databases cannot be found, which step 6 reports
        }
        m_module->ApplicationFolder = application;
    }

    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        QStringLiteral("Archivierungstool:\n"
                       "Mit diesem Programm werden die Befunde in eine Archivdatenbank verschoben. \n"
                       "Alle bestehenden Befunde können weiterhin normal geöffnet werden. \n"
                       "Es ist ratsam, diese Archivdatenbank einmal zu sichern, die permanente laufende "
                       "Sicherung entfällt.\n"
                       "\n"
                       "Sie müssen den Ort der Archivdatei angeben. Wird die Archivdatei später in einen\n"
                       "anderen Ordner verschoben, so muss dies mit diesem Programm eingetragen werden.\n"
                       "\n"
                       "Dieses Programm kann nur auf dem Computer ausgeführt werden, auf dem sich die \n"
                       "Befunddatenbank befindet !"));
    Memo1->setMinimumHeight(170);
    layout->addWidget(Memo1);

    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Archivordner:"), this);
    Label2 = new QLabel(QStringLiteral("Befund-DB:"), this);
    Label3 = new QLabel(QStringLiteral("Dateigröße:"), this);
    EDArchiv = new TZPDirectoryEdit(this);
    EDArchiv->setObjectName(QStringLiteral("EDArchiv"));
    EDName = new QLineEdit(this);
    EDName->setObjectName(QStringLiteral("EDName"));
    EDName->setReadOnly(true);
    EDGroesse = new QLineEdit(this);
    EDGroesse->setObjectName(QStringLiteral("EDGroesse"));
    EDGroesse->setReadOnly(true);
    LblStatus = new QLabel(QStringLiteral("Befunddatenbank nicht gefunden !"), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EDArchiv, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EDName, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(EDGroesse, 2, 1);
    LblStatus->setWordWrap(true);
    grid->addWidget(LblStatus, 2, 2);
    layout->addLayout(grid);

    Label4 = new QLabel(QStringLiteral("Bestehende Archive:"), this);
    layout->addWidget(Label4);
    SRArchiv = new TZPDataSource(this);
    SRArchiv->setObjectName(QStringLiteral("SRArchiv"));
    // The grid reads the same data set the module inserts into, so the reopening at the end of
    // Archive refreshes the list without further code here.
    SRArchiv->SetDataSet(m_module->TAMaster);
    XDBGrid1 = new TZPDBGrid(this);
    XDBGrid1->setObjectName(QStringLiteral("XDBGrid1"));
    XDBGrid1->SetEditable(false);
    QList<TZPGridColumn> columns;
    // The names must match the columns selected by TAMaster; PFAD gets a set width because it
    // holds whole file paths.
    for (const char* name : {"ID", "SERVER", "PFAD", "DATUM"}) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(name);
        if (column.FieldName == QLatin1String("PFAD")) column.Width = 380;
        columns << column;
    }
    XDBGrid1->SetColumns(columns);
    XDBGrid1->SetDataSource(SRArchiv);
    layout->addWidget(XDBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    LblVersion = new QLabel(QStringLiteral("Version: ") + GetProgramVersion(), this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    BtnStart = new QPushButton(QStringLiteral("Archivierung starten"), this);
    BtnStart->setObjectName(QStringLiteral("BtnStart"));
    // Disabled until the size is known; ShowSizeAdvice is the only place here that enables it.
    BtnStart->setEnabled(false);
    bottom->addWidget(LblVersion);
    bottom->addStretch(1);
    bottom->addWidget(BtnStart);
    layout->addLayout(bottom);
    resize(760, 600);

    connect(BtnStart, &QPushButton::clicked, this, &TFOArchiv::BtnStartClick);

    // The archive folder starts in the program's data folder.
    try {
        EDArchiv->SetInitialDir(GetAppPath(apData));
    } catch (const ERuVexaError&) {
        // no installation around the program: the dialog starts where the system puts it
    }
    // A module passed in may already have its list open; it is then left as it is.
    if (!m_module->TAMaster->Active()) m_module->TAMaster->Open();
    // Needs the widgets above to exist, hence the last step.
    ShowSizeAdvice();
}

TFOArchiv::~TFOArchiv() = default;

void TFOArchiv::ShowSizeAdvice()
{
    try {
        // Decided before the size is looked at: with findings in the main database the path could
        // lead to that database itself, and the disabled button keeps a click from archiving it.
        if (FindingsInMainDatabase(m_module->FindingsDatabase,
                                   GetProgramSettingStr(QStringLiteral("DATENBANK")))) {
            // Nothing to analyse and nothing to move: the window says so instead of a failed analysis.
            EDName->setText(QStringLiteral("Hauptdatenbank"));
            EDGroesse->clear();
            LblStatus->setText(FindingsInMainDatabaseText());
            // An empty style sheet removes a colour set by an earlier advice.
            LblStatus->setStyleSheet(QString());
            BtnStart->setEnabled(false);
            return;
        }
        EDName->setText(m_module->FindingsDatabase);
        QString server, port, path;
        SplitDatabaseName(m_module->FindingsDatabase, server, port, path);
        // QFileInfo reports size 0 for a file that does not exist on this computer, which gives
        // the text for a failed analysis and a disabled button. A file of 3,000,000,000 bytes
        // gives "3000,00 MB" and an enabled one.
        const ArchiveSizeAdvice advice = AdviceForSize(QFileInfo(path).size());
        EDGroesse->setText(advice.sizeText);
        LblStatus->setText(advice.statusText);
        // QColor(255, 128, 0) becomes "color: #ff8000"; an invalid colour clears the style and so
        // restores the default.
        LblStatus->setStyleSheet(
            advice.colour.isValid() ? QStringLiteral("color: %1").arg(advice.colour.name()) : QString());
        BtnStart->setEnabled(advice.canStart);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Befunddatenbank konnte nicht analysiert werden !"), TMsgDlgType::Error,
                   mbOK);
    }
}

void TFOArchiv::BtnStartClick()
{
    // The result is not needed here, since Archive reports success and failure in its own
    // messages.
    m_module->Archive(EDArchiv->Directory());
    // After success the old path holds the new empty database, after a failure the previous one;
    // size and button are worked out anew either way.
    ShowSizeAdvice();
}
