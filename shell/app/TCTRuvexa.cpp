/*
 * Starts the main program in the two phases that TCTInit::Start() drives. CreateModules() puts up
 * the start-up window and builds the data module; CreateForms() uses that module, creates the
 * windows by class name and finally removes the start-up window. Modules and windows belong to the
 * container through Own(), whereas the start-up window is held apart in m_startup and deleted
 * separately.
 */
#include "shell/app/TCTRuvexa.h"

#include "foundation/errors/MessageDlg.h"
#include "shell/app/TZPStartupWindow.h"
#include "shell/core/TDM.h"
#include "shell/core/TMMRuvexa.h"

#include <QApplication>
#include <QVariant>

namespace {

TZPStartupWindow* g_startup = nullptr;

} // namespace

TCTRuvexa::TCTRuvexa(QObject* owner, const QStringList& arguments) : TCTBasis(owner, arguments)
{
    setObjectName(QStringLiteral("CTRuvexa"));
}

TCTRuvexa::~TCTRuvexa()
{
    // This runs before the base destructor frees the modules, so a remaining start-up window goes
    // first. After a completed forms phase m_startup is null and the delete does nothing.
    if (g_startup == m_startup.data()) g_startup = nullptr;
    delete m_startup.data();
}

TZPStartupWindow* TCTRuvexa::GlobalStartupWindow()
{
    return g_startup;
}

const QStringList& TCTRuvexa::FormsPhaseClasses()
{
    // The order counts twice, as the container frees in reverse: the four modules ahead of "TMF"
    // exist before the main window and are freed after it. A name without a factory yields null,
    // which Own() skips.
    static const QStringList classes = {QStringLiteral("TDMHints"),
                                        QStringLiteral("TDMTasks"),
                                        QStringLiteral("TDMStartTaskServer"),
                                        QStringLiteral("TDMRuvexaLiveUpdate"),
                                        QStringLiteral("TMF"),
                                        QStringLiteral("TFOJahr"),
                                        QStringLiteral("TFOTextBaustein"),
                                        QStringLiteral("TFOSettings"),
                                        QStringLiteral("TFOBefund"),
                                        QStringLiteral("TAboutBox"),
                                        QStringLiteral("TFODataHint"),
                                        QStringLiteral("TDMScript"),
                                        QStringLiteral("TDMREPAuswahlRuvexa"),
                                        QStringLiteral("TDMLoadDefault"),
                                        QStringLiteral("TDMCheckBackup")};
    return classes;
}

TDM* TCTRuvexa::MainDataModule() const
{
    return m_dm.data();
}

// Replaces the base version without calling it: TDM takes the place of TDMDBRuvexa.
void TCTRuvexa::CreateModules()
{
    // The start-up window belongs to the container, never to the window factory, so that it cannot
    // become the main window.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Widgets need a QApplication; under a plain QCoreApplication the start-up runs without
        // this window.
        m_startup = new TZPStartupWindow;
        g_startup = m_startup;
        m_startup->show();
        // The constructors below keep control away from the event loop, so the window is painted
        // now or might stay blank.
        m_startup->repaint();
        QCoreApplication::processEvents();
    }
    Own(new TMMRuvexa(this));
    Own(CreateStartupClass(QStringLiteral("TDMErrorHandling"), this));
    m_dm = Own(new TDM(this));
    // m_dm is already set and owned here, so MainDataModule() works during this step and a failure
    // still frees the module.
    m_dm->AfterConstruction();
    Own(CreateStartupClass(QStringLiteral("TDMDBBlob"), this));
    // The database update check does all its work while it is constructed.
    delete CreateStartupClass(QStringLiteral("TDMCheckDBUpdate"), this);
}

void TCTRuvexa::CreateForms()
{
    // Start() has asked about the global connection; this tests the container's own module, which
    // is used below. On this return the start-up window is left to the destructor.
    if (!m_dm || !m_dm->Connected()) return;
    SetApplicationTitle(QStringLiteral("Rauchfangkehrersoftware Ruvexa"));

    // The update check reports a started installer through its property "UpdateStarted"; the program
    // then ends without windows.
    QObject* updates = Own(CreateStartupClass(QStringLiteral("TDMCheckUpdates"), this));
    // A missing module or an unset property counts as no update, since an invalid QVariant
    // converts to false.
    if (!updates || !updates->property("UpdateStarted").toBool()) {
        for (const QString& name : FormsPhaseClasses()) {
            QObject* created = Own(CreateStartupClass(name, this));
            // Stored as a QPointer, so MainWindow() returns nullptr once the window is destroyed.
            if (name == QLatin1String("TMF")) m_mainWindow = created;
        }
        m_dm->ImportFiles();
        Own(CreateStartupClass(QStringLiteral("TLMTextbaustein"), this));
        // The start-up notices report through "NothingToShow" that they need not stay.
        QObject* notices = Own(CreateStartupClass(QStringLiteral("TDMCheckAll"), this));
        // Without this, the notices would live until the container ends.
        if (notices && notices->property("NothingToShow").toBool()) Free(notices);
    }
    // Reached also when an installer was started, so the start-up window goes in both cases.
    if (m_startup) {
        m_startup->hide();
        delete m_startup.data();
    }
    // m_startup clears itself on the delete; this plain pointer has to be reset by hand.
    g_startup = nullptr;
}
