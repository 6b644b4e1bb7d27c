/*
 * Builds the window that creates a new service year, shows five check lists for the working year
 * and starts a database correction. The window holds no data itself: an attached data module
 * supplies the year row and the lists by name and runs the creation and the correction.
 * UpdateControls is the common end of a page change, a new module, a changed working year and a
 * refresh; it decides which list is open. Creating a year passes ConfirmExistingYear first and
 * CreateYear second, and the result stays in the module's transaction until it is saved. List
 * corrections post rows again and then reload the list.
 */
#include "shell/masterdata/FormJahrAktualisieren.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameButtonGrid.h"
#include "shell/windows/FormBasis.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The working year: read by workingYear and watched by OptionChanged. It is separate from the year
// in the spin box, which only CreateYear uses as its target.
constexpr int kOptionJahr = 1;
constexpr int kOptionJahreswechselBis = 104;

// Captions, source names and data set names are parallel arrays, indexed by the same list number
// as m_sources and m_frames. A new list needs an entry in each, at the same position, and an info
// text.
const char* const kListPages[] = {"Jahr kontrollieren", "Deaktivierte", "Terminplanung überprüfen",
                                  "Mehrjährige Leistungen", "Bisher nicht durchgeführte"};
const char* const kListSources[] = {"SRKontrolle", "SRDeaktiviert", "SRTermine", "SRRyhtmus", "SRNichtErledigt"};
// Used as lookup keys in the data module, so the spelling must match the names there exactly, even
// where it looks odd.
const char* const kListSets[] = {"TAKontrolle", "TADeaktiviert", "TATermine", "TARhytmus", "TANichtErledigt"};

// Ordered by tab position: entry 0 belongs to the first page, entries 1 to 5 to the lists 0 to 4,
// entry 6 to the correction page.
const char* const kInfoTexts[] = {
    "Mit dieser Funktion wird ein neues Jahr angelegt.\n"
    "Die Daten des Objektstamms und der Leistungen werden für das neue Jahr gemäß den Einstellungen im "
    "Vorjahr angelegt bzw. aktualisiert.\n"
    "Bereits für das Jahr durchgeführte Änderungen (z.B. Routen, Kehrungen, Termine) werden dabei "
    "zurückgesetzt.",
    "Hier wird kontrolliert, ob alle Objekte vollständig ins neue Jahr übernommen wurden.",
    "Es werden alle Objekte angezeigt, die im vergangenen Jahr deaktiviert waren,\n"
    "im Bearbeitungsjahr aber aktiv sind.",
    "Kontrolle der vergebenen Termine.\nEs werden Objekte angezeigt, deren Planungstag nicht stimmt.",
    "Es werden hier alle Objekte angezeigt, bei denen für das angegebene Jahr die \n"
    "Kehrungen nicht dem eingestellten Rhytmus entsprechen.",
    "Hier werden alle jene Objekte mit mehrjährigen Leistungen angezeigt,\n"
    "die in den vergangenen Jahren nicht oder nicht im Rhytmus durchgeführt wurden.",
    "Mit dieser Funktion werden eventuell Probleme in der Datenbank bereinigt."};

QPlainTextEdit* jahrInfoMemo(QWidget* page, const char* text)
{
    auto* memo = new QPlainTextEdit(QString::fromUtf8(text), page);
    memo->setObjectName(QStringLiteral("EDInfo"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(90);
    return memo;
}

// The hourglass for as long as the object lives.
class JahrBusyCursor
{
public:
    // Qt keeps override cursors on a stack, so nested objects are fine as long as each set is
    // matched by one restore; the destructor ensures that on early returns and exceptions too.
    JahrBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~JahrBusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one set elsewhere.
    JahrBusyCursor(const JahrBusyCursor&) = delete;
    JahrBusyCursor& operator=(const JahrBusyCursor&) = delete;
};

QString jahrMessage(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// Replaceable source of the current date. The year checks in this window ask it instead of QDate
// directly, so one assignment moves them all to another day.
std::function<QDate()> TFOJahrAktualisieren::Today = [] { return QDate::currentDate(); };

// Creates the tabs in the fixed order that the rest of the class counts on: page 0 creates the
// year, page i + 1 shows list i, the last page corrects. No data is touched here, because the
// module is attached later.
TFOJahrAktualisieren::TFOJahrAktualisieren(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Jahr anlegen / Aktualisieren"));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    m_lblJahrBis = new QLabel(this);
    m_lblJahrBis->setObjectName(QStringLiteral("LblJahrBis"));
    m_lblJahr = new QLabel(this);
    m_lblJahr->setObjectName(QStringLiteral("LblJahr"));
    header->addWidget(m_lblJahrBis);
    header->addStretch(1);
    header->addWidget(m_lblJahr);
    layout->addLayout(header);

    m_pages = new TZPPageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(m_pages, 1);

    // "Jahr anlegen"
    auto* first = new QWidget(m_pages);
    first->setObjectName(QStringLiteral("TSJahrAnlegen"));
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(jahrInfoMemo(first, kInfoTexts[0]));
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Jahr:"), first));
    m_edJahr = new QSpinBox(first);
    m_edJahr->setObjectName(QStringLiteral("EDJahr"));
    m_edJahr->setRange(1900, 2999);
    yearRow->addWidget(m_edJahr);
    m_btnJahrAnlegen = new TZPBitBtn(first);
    m_btnJahrAnlegen->setObjectName(QStringLiteral("BtnJahrAnlegen"));
    m_btnJahrAnlegen->setText(QStringLiteral("Jahr anlegen"));
    m_btnJahrAnlegen->setToolTip(
        QStringLiteral("Legt das Jahr neu bzw. aktualisiert die Daten gemäß den Einstellungen im Vorjahr."));
    yearRow->addWidget(m_btnJahrAnlegen);
    yearRow->addStretch(1);
    firstLayout->addLayout(yearRow);
    m_edWarnung = new QPlainTextEdit(first);
    m_edWarnung->setObjectName(QStringLiteral("EDWarnung"));
    m_edWarnung->setPlainText(QStringLiteral(
        "Das Jahr wurde bereits angelegt.\r\n"
        "Alle bereits für dieses Jahr durchgeführten Änderungen (Routen, Kehrungen, Termine ...) werden "
        "gemäß den Einstellungen im Vorjahr neu angelegt.\r\n"
        "Wollen Sie fortfahren?"));
    // Stays hidden; the edit only stores the text that ConfirmExistingYear puts into its question.
    m_edWarnung->setVisible(false);
    firstLayout->addWidget(m_edWarnung);
    firstLayout->addStretch(1);
    m_pages->addTab(first, QStringLiteral("Jahr anlegen"));
    connect(m_btnJahrAnlegen, &QAbstractButton::clicked, this, [this] { BtnJahrAnlegenClick(); });

    // The five lists.
    for (int i = 0; i < TFOJahrAktualisieren::ListenAnzahl; ++i) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("TSListe%1").arg(i));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(jahrInfoMemo(page, kInfoTexts[i + 1]));
        auto* frame = new TFRButtonGrid(page);
        frame->setObjectName(QStringLiteral("FRListe%1").arg(i));
        pageLayout->addWidget(frame, 1);
        TZPBitBtn* button = frame->BtnDoAktion();
        button->setVisible(true);
        // The last list keeps the caption its frame gives the button, but the click still goes to
        // the same handler.
        if (i != TFOJahrAktualisieren::ListeNichtErledigt) {
            button->setText(QStringLiteral("Korrigieren"));
            button->setToolTip(i == TFOJahrAktualisieren::ListeRhythmus
                                   ? QStringLiteral("Setzt für die markierten Leistungen die Kästchen gemäß dem "
                                                    "eingestellten Rhytmus")
                                   : QStringLiteral("Legt für die markierten Datensätze das Jahr neu an, bzw. "
                                                    "aktualisiert es."));
        }
        connect(button, &QAbstractButton::clicked, this, [this, i] { BtnKorrRhytmusClick(i); });
        auto* source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(kListSources[i]));
        // UpdateControls alone decides when a list opens; an automatic opening would also load
        // lists whose page is not shown.
        source->SetAutoOpen(false);
        m_sources << source;
        m_frames << frame;
        m_pages->addTab(page, QString::fromUtf8(kListPages[i]));
    }

    // "Datenbank korrigieren"
    auto* last = new QWidget(m_pages);
    last->setObjectName(QStringLiteral("TSKorrektur"));
    auto* lastLayout = new QVBoxLayout(last);
    lastLayout->addWidget(jahrInfoMemo(last, kInfoTexts[6]));
    m_btnKorrektur = new TZPBitBtn(last);
    m_btnKorrektur->setObjectName(QStringLiteral("BtnKorrektur"));
    m_btnKorrektur->setText(QStringLiteral("Korrektur ausführen"));
    m_btnKorrektur->setToolTip(QStringLiteral("Führt diverse Datenbankkorrekturen durch"));
    lastLayout->addWidget(m_btnKorrektur, 0, Qt::AlignLeft);
    lastLayout->addStretch(1);
    m_pages->addTab(last, QStringLiteral("Datenbank korrigieren"));
    connect(m_btnKorrektur, &QAbstractButton::clicked, this, [this] { BtnKorrekturClick(); });

    m_srJahr = new TZPDataSource(this);
    m_srJahr->setObjectName(QStringLiteral("SRJahr"));
    m_srJahr->SetAutoOpen(false);

    // Connected after the tabs are added, because Qt already emits currentChanged for the first
    // tab. The signal comes after the switch, so m_lastPage must still hold the page just left
    // when PageControlChanging runs, and is moved on only then. UpdateControls comes last, so that
    // a working year changed by the question already applies when the list opens.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        PageControlChanging(m_lastPage);
        m_lastPage = m_pages->currentIndex();
        UpdateControls();
    });
    // Wide enough for the captions of all seven pages: a tab bar that scrolls hides the last ones.
    const int tabsWidth = m_pages->tabBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8;
    resize(std::max(900, tabsWidth), 600);
}

TFOJahrAktualisieren::~TFOJahrAktualisieren() = default;

// Falls back to the calendar year when reading the option throws, so callers always get a usable
// year.
int TFOJahrAktualisieren::workingYear()
{
    try {
        return GetOptionInt(kOptionJahr);
    } catch (const std::exception&) {
        return Today().year();
    }
}

void TFOJahrAktualisieren::InitControls()
{
    TFOBasisMain::InitControls();
    // Proposes the year after the working year: with 2024 set, the box shows 2025.
    m_edJahr->setValue(workingYear() + 1);
    m_lblJahr->setText(QStringLiteral("Anzeige für Jahr: %1").arg(workingYear()));
    // A module attached beforehand is kept. If none can be created, m_module stays null, and the
    // handlers test for that.
    if (!GetDataModule())
        if (TDMModuleVater* module = CreateModuleOfClass(QStringLiteral("TDMJahreswechsel"), this))
            SetDataModule(module);
}

data::DataSet* TFOJahrAktualisieren::JahrRow() const
{
    return ModuleDataSet(m_module, QStringLiteral("TAMaster"));
}

// Returns null for a number outside 0 to ListenAnzahl - 1, and callers also allow for a module
// without the named set.
data::DataSet* TFOJahrAktualisieren::Liste(int Index) const
{
    if (Index < 0 || Index >= ListenAnzahl) return nullptr;
    return ModuleDataSet(m_module, QString::fromLatin1(kListSets[Index]));
}

void TFOJahrAktualisieren::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_module = GetDataModule();
    if (!m_module) return;
    m_srJahr->SetDataSet(JahrRow());
    for (int i = 0; i < m_sources.size(); ++i) {
        m_sources[i]->SetDataSet(Liste(i));
        m_frames[i]->SetDataSet(Liste(i));
    }
    UpdateControls();
}

// Reacts to the working year only. The lists are closed because they were loaded for the previous
// year; UpdateControls then opens the shown one afresh, while the others wait until their page is
// chosen.
void TFOJahrAktualisieren::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisMain::OptionChanged(Number, Value);
    if (Number != kOptionJahr) return;
    m_lblJahr->setText(QStringLiteral("Anzeige für Jahr: %1").arg(Value.toInt()));
    if (m_module)
        for (int i = 0; i < TFOJahrAktualisieren::ListenAnzahl; ++i)
            if (data::DataSet* list = Liste(i)) list->Close();
    UpdateControls();
}

void TFOJahrAktualisieren::RefreshData()
{
    TFOBasisMain::RefreshData();
    UpdateControls();
}

// Keeps at most one list open, the one on the shown page. On page 3, for example, list 2 is opened
// and the other four are closed; on the first and last page no list matches, so all are closed. An
// already open list is left as it is, so a caller that needs fresh rows must close it first.
void TFOJahrAktualisieren::UpdateControls()
{
    if (!m_module) return;
    JahrBusyCursor busy;
    if (data::DataSet* row = JahrRow()) {
        if (!row->Active()) row->Open();
        data::Field* wert = row->FindField(QStringLiteral("WERT"));
        m_lblJahrBis->setText(QStringLiteral("Die Leistungen sind angelegt bis zum Jahr ") +
                              (wert ? wert->AsString() : QString()));
    }
    const int page = m_pages->currentIndex();
    m_lblJahrBis->setVisible(page != 0);
    m_lblJahr->setVisible(page != 0);
    for (int i = 0; i < TFOJahrAktualisieren::ListenAnzahl; ++i) {
        const bool shown = page == i + 1;
        m_sources[i]->SetEnabled(shown);
        data::DataSet* list = Liste(i);
        if (!list) continue;
        if (shown && !list->Active()) list->Open();
        if (!shown && list->Active()) list->Close();
    }
}

void TFOJahrAktualisieren::BtnJahrAnlegenClick()
{
    if (ConfirmExistingYear()) CreateYear();
}

// Returns true when creation may go on. It asks only if the stored year reaches the chosen one:
// with "2025" stored, 2026 passes silently and 2025 brings up the warning. A missing row or field,
// or text that is not a number, counts as not yet created. Anything but Yes stops the creation.
bool TFOJahrAktualisieren::ConfirmExistingYear()
{
    if (!JahrRow()) return true;
    data::DataSet* row = JahrRow();
    if (!row->Active()) row->Open();
    data::Field* wert = row->FindField(QStringLiteral("WERT"));
    bool ok = false;
    const int bis = wert ? wert->AsString().trimmed().toInt(&ok) : 0;
    if (!ok || bis < m_edJahr->value()) return true;
    return MessageDlg(m_edWarnung->toPlainText(), TMsgDlgType::Warning, mbYes | mbNo | mbCancel) == mrYes;
}

void TFOJahrAktualisieren::CreateYear()
{
    if (!m_module) {
        MessageDlg(QStringLiteral("Das Jahr kann nicht angelegt werden: Das Modul für den Jahreswechsel fehlt."),
                   TMsgDlgType::Error);
        return;
    }
    const int year = m_edJahr->value();
    // A second, separate question for the current or an earlier year. In 2025, choosing 2025 asks
    // and 2026 does not, so one click can lead to both warnings.
    if (year <= Today().year() &&
        MessageDlg(QStringLiteral("ACHTUNG !\n\rSie führen den Jahreswechsel für das aktuelle oder vergangene Jahr "
                                  "durch !\n\rSämtliche Leistungen werden dabei neu angelegt !!!"),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    try {
        bool created = false;
        // The method is found by name at run time and must take an int and return a bool;
        // otherwise invokeMethod returns false and the error below is thrown. The direct
        // connection runs it within this call, so created is set when the next line reads it.
        if (!QMetaObject::invokeMethod(m_module, "JahrAnlegen", Qt::DirectConnection, Q_RETURN_ARG(bool, created),
                                       Q_ARG(int, year)))
            throw ERuVexaError(QStringLiteral("Das Jahr kann mit diesem Modul nicht angelegt werden."));
        if (created) {
            // Recorded only after the module reports success; a false result skips both the option
            // and the message.
            SetOption(kOptionJahreswechselBis, year);
            UpdateControls();
            // The rows wait in the module's transaction; without a word the clerk would see nothing
            // happen and might close the window without saving.
            MessageDlg(QStringLiteral("Das Jahr %1 wurde angelegt.\n\rMit Speichern werden die Leistungen "
                                      "übernommen.")
                           .arg(year),
                       TMsgDlgType::Information);
            return;
        }
    } catch (const std::exception& e) {
        MessageDlg(jahrMessage(e), TMsgDlgType::Error);
    }
    UpdateControls();
}

// Works on the working year, not on the spin box. If today is in 2025, 2024 is refused, 2025 needs
// a confirmation and 2026 runs at once. With marked rows it handles exactly those, otherwise only
// the current row.
void TFOJahrAktualisieren::BtnKorrRhytmusClick(int Liste)
{
    if (!m_module) return;
    const int year = workingYear();
    const int current = Today().year();
    if (year < current) {
        MessageDlg(QStringLiteral("Aktion für vergangene Jahre nicht zulässig!"), TMsgDlgType::Error);
        return;
    }
    if (year == current &&
        MessageDlg(QStringLiteral("ACHTUNG: \r\nAktion wird für das aktuelle Jahr durchgeführt! - Sind sie sicher?"),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    // The parameter hides the method of the same name, hence the explicit this.
    data::DataSet* list = this->Liste(Liste);
    TFRButtonGrid* frame = m_frames.value(Liste);
    if (!list || !frame || !list->Active() || list->IsEmpty()) return;
    const QList<quint64> marked = frame->GridMaster()->SelectedBookmarks();
    if (marked.isEmpty()) {
        try {
            // No field is changed between Edit and Post: posting the row is itself what starts the
            // correction.
            list->Edit();
            list->Post();
        } catch (const std::exception& e) {
            // A failed post can leave the row in edit state; it is cancelled so that the reload
            // below starts from browse state.
            if (list->State() != data::DataSetState::Browse) list->Cancel();
            MessageDlg(QStringLiteral("Fehler: ") + jahrMessage(e), TMsgDlgType::Error);
        }
    } else {
        JahrBusyCursor busy;
        fb::Transaction* trans = m_module->Transaction();
        // Makes the marked rows one unit: if the third of five fails, the first two are undone as
        // well and the last two are not tried. Rollback and release must use the same name.
        // Earlier work in the transaction is kept.
        trans->savepoint(QStringLiteral("GLOBRH"));
        try {
            for (list->First(); !list->Eof(); list->Next()) {
                if (!marked.contains(list->GetBookmark())) continue;
                list->Edit();
                list->Post();
            }
        } catch (const std::exception& e) {
            MessageDlg(QStringLiteral("Fehler: ") + jahrMessage(e), TMsgDlgType::Error);
            // Pending edits are dropped before the rollback, so that no half-edited row outlives
            // the database state it was based on.
            m_module->CancelEdits();
            if (list->State() != data::DataSetState::Browse) list->Cancel();
            trans->rollbackToSavepoint(QStringLiteral("GLOBRH"));
        }
        try {
            trans->releaseSavepoint(QStringLiteral("GLOBRH"));
        } catch (const std::exception&) {
            // A savepoint the rollback already ended needs no release.
        }
    }
    // Reloads after success and failure alike, so the list shows what the database now holds.
    list->Close();
    list->Open();
}

void TFOJahrAktualisieren::BtnKorrekturClick()
{
    if (!m_module) return;
    try {
        // Looked up by name at run time, so renaming the method in the module would not show up
        // when compiling. Without a queue in between, the call has finished when this line is
        // done.
        QMetaObject::invokeMethod(m_module, "ExecKorrektur", Qt::DirectConnection);
    } catch (const std::exception& e) {
        MessageDlg(jahrMessage(e), TMsgDlgType::Error);
    }
}

// Runs after the switch: From is the page left, currentIndex the one entered. It asks only on
// leaving the first page while the working year is the calendar year. Yes moves 2025 to 2026,
// after which the condition no longer holds and the question stays away. No and Cancel both keep
// the year, and neither brings the old page back.
void TFOJahrAktualisieren::PageControlChanging(int From)
{
    if (From != 0 || m_pages->currentIndex() == 0) return;
    const int current = Today().year();
    if (workingYear() != current) return;
    if (MessageDlg(QStringLiteral("Die Kontrolle ist vor allem für das neue Jahr erforderlich.\r\nSoll das "
                                  "Bearbeitungsjahr umgestellt werden ?"),
                   TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) == mrYes)
        SetOption(kOptionJahr, current + 1);
}

// Must run before the window is requested from the factory by this class name.
void RegisterJahrAktualisierenWindow()
{
    RegisterWindowClass(QStringLiteral("TFOJahrAktualisieren"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOJahrAktualisieren>(owner);
    });
}
