/*
 * Extends the catalogue window to the main window and turns its buttons and menu items into calls
 * on the module. The constructor adds controls to the inherited grid and panel, binds them to the
 * current row through SRReport and ends with BuildMenu, which creates the actions and connects
 * them. The commands defined here that call the module hand their work to Run as a lambda. Where a
 * command needs the report's key it asks CurrentId, and a negative answer means that nothing is
 * done.
 */
#include "programs/berigo/FormBerigo.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/data/Field.h"
#include "programs/berigo/DatenREPAuswahlBerigo.h"
#include "shell/wizards/ReportSelection.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The menu owns the action it returns. Captions and hints are read as UTF-8 because they contain
// umlauts; a hint serves as both tool tip and status text, and without one neither is set here.
QAction* item(QMenu* menu, const char* name, const char* caption, const char* hint = nullptr)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (hint) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
    }
    return action;
}

} // namespace

TFOBerigo::TFOBerigo(QWidget* owner, TDMREPAuswahlBerigo* module) : TFORepAuswahl(owner, module)
{
    setObjectName(QStringLiteral("FOBerigo"));

    BtnDatei = new QPushButton(ThemeIcon("document-export"), QStringLiteral("Datei"), PARechts);
    BtnDatei->setObjectName(QStringLiteral("BtnDatei"));
    // Lets eventFilter see when this button loses the focus.
    BtnDatei->installEventFilter(this);
    BtnInherit = new QPushButton(ThemeIcon("document-new-from-template"), QString(), PARechts);
    BtnInherit->setObjectName(QStringLiteral("BtnInherit"));
    BtnInherit->setToolTip(QStringLiteral("Aktuellen Report ableiten"));
    // Hidden until FRVERSION of the current row is known to be 4 or more; DBVersion below switches
    // it.
    BtnInherit->setVisible(false);
    // Read once before adding, because the first addWidget makes the grid grow. With a rowCount of
    // 3 both buttons go into row 3, side by side in columns 0 and 1.
    const int row = ButtonGrid()->rowCount();
    ButtonGrid()->addWidget(BtnDatei, row, 0);
    ButtonGrid()->addWidget(BtnInherit, row, 1);

    auto* idRow = new QHBoxLayout;
    auto* idCaption = new QLabel(QStringLiteral("ID:"), PARechts);
    DBID = new TZPDBText(PARechts);
    DBID->setObjectName(QStringLiteral("DBID"));
    DBID->SetDataSource(SRReport);
    DBID->SetDataField(QStringLiteral("ID"));
    idRow->addWidget(idCaption);
    idRow->addWidget(DBID, 1);
    // below the title, above author and date
    PanelLayout()->insertLayout(1, idRow);

    DBAktiv = new TZPDBCheckBox(PARechts);
    DBAktiv->setObjectName(QStringLiteral("DBAktiv"));
    DBAktiv->setText(QStringLiteral("Aktiver Report"));
    DBAktiv->setToolTip(QStringLiteral(
        "Der Report kann hier deaktiviert werden und steht dann nicht mehr zum Ausdruck zur Verfügung"));
    // AKTIV holds the letters J and N rather than a boolean. The mapping is in place before the
    // box is bound to the field.
    DBAktiv->SetValueChecked(QStringLiteral("J"));
    DBAktiv->SetValueUnchecked(QStringLiteral("N"));
    DBAktiv->SetDataSource(SRReport);
    DBAktiv->SetDataField(QStringLiteral("AKTIV"));
    // Position 3 already counts the ID row inserted at position 1, so the order of the two
    // insertions matters.
    PanelLayout()->insertWidget(3, DBAktiv);

    DBVersion = new TDBField(this);
    DBVersion->setObjectName(QStringLiteral("DBVersion"));
    // Runs when the watched value changes, for example on a move to another row: 2 or null hides
    // the derive button, 4 shows it. It is set before binding so that no change is missed.
    DBVersion->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant& value) {
        BtnInherit->setVisible(!value.isNull() && value.toInt() >= 4);
    };
    DBVersion->SetDataSource(SRReport);
    DBVersion->SetDataField(QStringLiteral("FRVERSION"));
    // Sets the state for the row that is current right now, without waiting for a change. If the
    // field cannot be found, the visibility is left alone.
    if (data::Field* f = DBVersion->Field()) BtnInherit->setVisible(!f->IsNull() && f->AsInteger() >= 4);

    connect(BtnDatei, &QPushButton::clicked, this, &TFOBerigo::DateiErstellen);
    connect(BtnInherit, &QPushButton::clicked, this, &TFOBerigo::Ableiten);
    BuildMenu();
}

TFOBerigo::~TFOBerigo() = default;

void TFOBerigo::BuildMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the bar inside the window on platforms that would otherwise move it to a menu bar of
    // the desktop.
    MainMenu->setNativeMenuBar(false);
    MainLayout()->setMenuBar(MainMenu);

    QMenu* datei = MainMenu->addMenu(QStringLiteral("&Datei"));
    // Qt menus do not show the tool tips of their actions unless told to; this is switched on for
    // the two menus whose items carry hints.
    datei->setToolTipsVisible(true);
    MENVerwerfen =
        item(datei, "MENVerwerfen", "Änderungen &verwerfen", "Verwirft alle getätigten Änderungen ");
    MENSpeichern = item(datei, "MENSpeichern", "&Speichern", "Speichert die Änderungen");
    MENDatei = item(datei, "MENDatei", "&Datei erstellen", "Erstellt eine Reportdatei vom aktuellen Report");

    QMenu* report = MainMenu->addMenu(QStringLiteral("&Report"));
    MENAuswahl = item(report, "MENAuswahl", "Datensatz&auswahl öffnen");
    MENVoransicht = item(report, "MENVoransicht", "&Voransicht");
    MENOptionen = item(report, "MENOptionen", "&Optionen");

    QMenu* bearbeiten = MainMenu->addMenu(QStringLiteral("&Bearbeiten"));
    MENKopieren = item(bearbeiten, "MENKopieren", "Report &kopieren");
    MENLogo = item(bearbeiten, "MENLogo", "&Logo bearbeiten");
    MENAendern = item(bearbeiten, "MENAendern", "Report &ändern");

    QMenu* experte = MainMenu->addMenu(QStringLiteral("E&xpertenmodus"));
    experte->setToolTipsVisible(true);
    MENCopySettings = item(experte, "MENCopySettings", "Einstellungen übernehmen (Kopieren)");
    MENPasteSettings = item(experte, "MENPasteSettings", "Einstellungen übertragen (Paste)");
    MENMerge = item(experte, "MENMerge", "&Merge (Seiten eines vorh. Reports hinzufügen)");
    MENFelder = item(experte, "MENFelder", "&Felder abgleichen (Memo und Skript)");
    MENTexte = item(experte, "MENTexte", "&Textstrings ersetzen");
    MENInhalte = item(experte, "MENInhalte", "&Inhalte exportieren");
    MENConvert = item(experte, "MENConvert", "In FR4 &convertieren");
    MENOptLaden = item(experte, "MENOptLaden", "Optionen aus Datei &laden");
    MENOptSpeichern = item(experte, "MENOptSpeichern", "Optionen in Datei &speichern");
    MENOptEntfernen = item(experte, "MENOptEntfernen", "Unbenötigte Optionen &entfernen");
    MENDefaults = item(experte, "MENDefaults", "Default-Einstellungen entfernen",
                       "Entfernt Voreinstellungen in der Auswahl der Datensätze");
    MENDebug = item(experte, "MENDebug", "Debug Modus");
    MENDebug->setCheckable(true);
    // Takes over the current switch before toggled is connected further down, so building the menu
    // does not call DebugModus.
    MENDebug->setChecked(ScriptMergeSwitch());

    QMenu* anzeige = MainMenu->addMenu(QStringLiteral("&Anzeige"));
    MENInaktive = item(anzeige, "MENInaktive", "Deaktivierte Reports anzeigen");
    MENInaktive->setCheckable(true);

    // Sits directly in the menu bar as an action, without a menu of its own.
    MENBeenden = MainMenu->addAction(QStringLiteral("Be&enden"));
    MENBeenden->setObjectName(QStringLiteral("MENBeenden"));

    connect(MENVerwerfen, &QAction::triggered, this, &TFORepAuswahl::Verwerfen);
    connect(MENSpeichern, &QAction::triggered, this, &TFORepAuswahl::Speichern);
    connect(MENDatei, &QAction::triggered, this, &TFOBerigo::DateiErstellen);
    connect(MENAuswahl, &QAction::triggered, this, &TFORepAuswahl::Auswahl);
    connect(MENVoransicht, &QAction::triggered, this, &TFORepAuswahl::Voransicht);
    connect(MENOptionen, &QAction::triggered, this, &TFORepAuswahl::Optionen);
    connect(MENKopieren, &QAction::triggered, this, &TFORepAuswahl::Kopieren);
    connect(MENLogo, &QAction::triggered, this, &TFORepAuswahl::Logo);
    connect(MENAendern, &QAction::triggered, this, &TFORepAuswahl::Aendern);
    connect(MENCopySettings, &QAction::triggered, this, &TFOBerigo::EinstellungenKopieren);
    connect(MENPasteSettings, &QAction::triggered, this, &TFOBerigo::EinstellungenEinfuegen);
    // Connects an action to a module operation that has no parameters and no result. Module() is
    // asked when the action is triggered, not when it is connected. The inner lambda captures by
    // reference, so it is valid only while the call to Run lasts.
    const auto designer = [this](QAction* action, void (TDMREPAuswahlDesigner::*operation)()) {
        connect(action, &QAction::triggered, this,
                [this, operation] { Run([&] { (Module()->*operation)(); }); });
    };
    designer(MENMerge, &TDMREPAuswahlDesigner::MergeReportPages);
    designer(MENFelder, &TDMREPAuswahlDesigner::MatchReportFields);
    designer(MENTexte, &TDMREPAuswahlDesigner::ReplaceReportTexts);
    designer(MENInhalte, &TDMREPAuswahlDesigner::ExportReportContents);
    designer(MENOptLaden, &TDMREPAuswahlDesigner::LoadOptionsFromFile);
    designer(MENOptSpeichern, &TDMREPAuswahlDesigner::SaveOptionsToFile);
    designer(MENOptEntfernen, &TDMREPAuswahlDesigner::RemoveUnusedOptions);
    designer(MENDefaults, &TDMREPAuswahlDesigner::RemoveDefaults);
    // Written out rather than passed to the helper above, because the conversion takes the
    // report's key as an argument.
    connect(MENConvert, &QAction::triggered, this, [this] {
        Run([this] {
            const int id = CurrentId();
            if (id >= 0) Module()->ConvertToFR4(id);
        });
    });
    // The checkable items use toggled, which passes the new state and also reports a change made
    // by code, not only a click.
    connect(MENDebug, &QAction::toggled, this, &TFOBerigo::DebugModus);
    connect(MENInaktive, &QAction::toggled, this, &TFOBerigo::InaktiveAnzeigen);
    // close() sends a close event, so leaving by the menu takes the same path as closing the
    // window by its frame.
    connect(MENBeenden, &QAction::triggered, this, &QWidget::close);
}

void TFOBerigo::DateiErstellen()
{
    Run([this] {
        // The success text appears only when the export returns true; on false this method leaves
        // the status text as it is.
        if (Module()->ExportReportFiles())
            SetStatusText(QStringLiteral("Report ") +
                          Module()->TAReport->FieldByName(QStringLiteral("NAME"))->AsString() +
                          QStringLiteral(" wurde geschrieben."));
    });
}

// Reached only from BtnInherit, whose visibility keeps it to rows with FRVERSION 4 or more; the
// menu has no item for it.
void TFOBerigo::Ableiten()
{
    Run([this] { Module()->DeriveReport(); });
}

void TFOBerigo::EinstellungenKopieren()
{
    Run([this] {
        const int id = CurrentId();
        // The key is tested first, so CopySettings is not called without a current report, and the
        // message appears only if copying succeeded.
        if (id >= 0 && Module()->CopySettings(id))
            SetStatusText(QStringLiteral("Einstellungen vom Report \"") +
                          Module()->TAReport->FieldByName(QStringLiteral("NAME"))->AsString() +
                          QStringLiteral("\" in die Zwischenablage kopiert"));
    });
}

void TFOBerigo::EinstellungenEinfuegen()
{
    Run([this] {
        const int id = CurrentId();
        if (id >= 0) Module()->PasteSettings(id);
    });
}

void TFOBerigo::DebugModus(bool On)
{
    // ScriptMergeSwitch() gives a reference, so this changes the switch itself, the same one
    // BuildMenu reads for the initial check mark.
    ScriptMergeSwitch() = On;
}

void TFOBerigo::InaktiveAnzeigen(bool Show)
{
    // Show is captured by value, so the lambda carries its own copy of the new state.
    Run([this, Show] { Module()->ShowInactiveReports(Show); });
}

bool TFOBerigo::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the message goes out and the base class still handles the event,
    // so the button's normal focus handling goes on.
    if (watched == BtnDatei && event->type() == QEvent::FocusOut)
        SendProgramMessage(MSG_SELECTION_OPENED, 0, this);
    return TFORepAuswahl::eventFilter(watched, event);
}
