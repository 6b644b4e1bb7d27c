/*
 * Drives a data module that synchronises databases to mobile devices, either from the window's
 * buttons or from the program arguments. The constructor hands the module callbacks for logging,
 * refreshing and choosing a server, so a run reports back into this window while the call is still
 * in progress. Start takes the marked devices and the year from the controls; EvaluateCommandLine,
 * triggered by showing or activating the window, takes them from the arguments and closes the
 * window after success. Events are processed during a run, so handlers here must expect to be
 * entered in the middle of one.
 */
#include "programs/pvexa/windows/FormSyncPVexa.h"

#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/SmallHelpers.h"
#include "programs/pvexa/DatenSyncPVexa.h"
#include "programs/pvexa/windows/FormMobileName.h"
#include "programs/pvexa/windows/FormSyncServer.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/TMMRuvexa.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

TFOSyncPVexa::TFOSyncPVexa(QWidget* parent)
    : QWidget(parent), m_sync(CreateDataModule<TDMSyncPVexa>(this)),
      m_neu(new QPushButton(QStringLiteral("Neues Mobile"), this)),
      m_delete(new QPushButton(QStringLiteral("Mobile löschen"), this)), m_jahr(new QSpinBox(this)),
      m_schrittweise(new QCheckBox(QStringLiteral("Schrittweise"), this)),
      m_start(new QPushButton(QStringLiteral("Start"), this)),
      m_cancel(new QPushButton(QStringLiteral("Abbrechen"), this)),
      m_sqlCe(new QRadioButton(QStringLiteral("SQL Compact"), this)),
      m_sqlLite(new QRadioButton(QStringLiteral("SQL Lite"), this)), m_version(new QLabel(this)),
      m_info(new QLabel(QStringLiteral("Geräte links markieren, Jahr wählen, Start."), this)),
      m_mobile(new QListWidget(this)), m_status(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FOSyncPVexa"));
    setWindowTitle(QStringLiteral("MobileVexa Synchronisation"));
    // Closing only hides the window: the object and its m_closedItself flag survive, and the Show
    // handling in event() relies on that flag.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* input = new QWidget(this);
    input->setObjectName(QStringLiteral("PAInput"));
    m_neu->setObjectName(QStringLiteral("BtnNeu"));
    m_neu->setToolTip(QStringLiteral("Legt einen neuen Mobilecomputer an."));
    m_delete->setObjectName(QStringLiteral("BtnDelete"));
    m_delete->setToolTip(QStringLiteral("Löscht den aktuellen mobilen Computer"));
    m_jahr->setObjectName(QStringLiteral("UDJahr"));
    // The spin box clamps what setValue receives, so a year argument of 1980 arrives as 1990.
    m_jahr->setRange(1990, 2100);
    // The line edit belongs to the spin box and is reachable only as its child object.
    if (auto* edit = m_jahr->findChild<QLineEdit*>()) edit->setObjectName(QStringLiteral("EDJahr"));
    m_schrittweise->setObjectName(QStringLiteral("CBSchrittweise"));
    m_start->setObjectName(QStringLiteral("BtnStart"));
    m_start->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_sqlCe->setObjectName(QStringLiteral("RBSqlCe"));
    m_sqlLite->setObjectName(QStringLiteral("RBSQLLite"));
    m_sqlLite->setChecked(true);
    m_version->setObjectName(QStringLiteral("LbVersion"));
    m_version->setText(GetProgramVersion());
    m_info->setObjectName(QStringLiteral("LbInfo"));
    m_info->setWordWrap(true);
    // A QLabel has no clicked signal, so eventFilter watches the mouse presses.
    m_info->installEventFilter(this);
    m_mobile->setObjectName(QStringLiteral("LBMobile"));
    m_mobile->setSelectionMode(QAbstractItemView::MultiSelection);
    m_status->setObjectName(QStringLiteral("MEStatus"));
    m_status->setReadOnly(true);
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* row = new QHBoxLayout(input);
    row->addWidget(m_neu);
    row->addWidget(m_delete);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Jahr:"), input));
    row->addWidget(m_jahr);
    row->addWidget(m_schrittweise);
    row->addWidget(m_start);
    row->addWidget(m_cancel);
    row->addWidget(m_sqlCe);
    row->addWidget(m_sqlLite);
    row->addStretch();
    row->addWidget(m_version);
    for (QWidget* w :
         {static_cast<QWidget*>(m_neu), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_jahr),
          static_cast<QWidget*>(m_schrittweise), static_cast<QWidget*>(m_start),
          static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_sqlCe), static_cast<QWidget*>(m_sqlLite)})
        w->setParent(input);
    auto* left = new QVBoxLayout;
    left->addWidget(m_mobile, 1);
    left->addWidget(m_info);
    m_mobile->setMaximumWidth(260);
    m_info->setMaximumWidth(260);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(m_status, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(input);
    main->addLayout(body, 1);
    resize(900, 560);

    // Cancel appears through setRunning while a run is active; the other controls stay hidden
    // until eventFilter reveals them.
    for (QWidget* w :
         {static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_schrittweise),
          static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_sqlCe), static_cast<QWidget*>(m_sqlLite)})
        w->setVisible(false);

    connect(m_start, &QPushButton::clicked, this, &TFOSyncPVexa::Start);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_sync->Cancel(); });
    connect(m_neu, &QPushButton::clicked, this, &TFOSyncPVexa::NewDevice);
    connect(m_delete, &QPushButton::clicked, this, &TFOSyncPVexa::DeleteDevice);
    connect(m_schrittweise, &QCheckBox::toggled, this, [this](bool on) { m_sync->StepByStep = on; });

    // The callbacks are set before the first call into the module further down, and they capture
    // this, so they must not be called once the window is gone.
    m_sync->OnLog = [this](const QString& line) { appendLog(line); };
    m_sync->OnRefresh = [this] { refresh(); };
    m_sync->OnChooseServer = [this](const QStringList& names, const QString& preselected, QString& chosen) {
        return chooseServer(names, preselected, chosen);
    };
    m_jahr->setValue(GetWorkingYear());
    FillDeviceList();
}

TFOSyncPVexa::~TFOSyncPVexa() = default;

// Shows the line at once: repaint draws without waiting for the event loop, which a running
// synchronisation holds up.
void TFOSyncPVexa::appendLog(const QString& line)
{
    m_status->appendPlainText(line);
    repaint();
    // the cancel button must answer while a run works
    QCoreApplication::processEvents();
}

// Takes over the year and devices the module has prepared. Matching rows are added to the
// selection; rows already marked stay marked.
void TFOSyncPVexa::refresh()
{
    m_jahr->setValue(m_sync->Year());
    QStringList names;
    m_sync->GetPreparedNames(names);
    for (int i = 0; i < m_mobile->count(); ++i) {
        QListWidgetItem* item = m_mobile->item(i);
        if (names.contains(item->text())) item->setSelected(true);
    }
}

// Returns false when the dialog is cancelled and then leaves chosen untouched.
bool TFOSyncPVexa::chooseServer(const QStringList& names, const QString& preselected, QString& chosen)
{
    TFOSyncServer dialog(this);
    dialog.SetNames(names, preselected);
    if (dialog.exec() != mrOk) return false;
    chosen = dialog.Chosen();
    return true;
}

// Rebuilds the list from the module. Clearing deletes the items, so selection, current row and any
// item pointers held by a caller are lost.
void TFOSyncPVexa::FillDeviceList()
{
    QStringList names;
    m_sync->FillDeviceList(names);
    m_mobile->clear();
    m_mobile->addItems(names);
}

// Start and Cancel swap places. With Start hidden, a click handled during the run cannot begin a
// second one.
void TFOSyncPVexa::setRunning(bool running)
{
    m_start->setVisible(!running);
    m_cancel->setVisible(running);
}

void TFOSyncPVexa::Start()
{
    // The names are copied as text before the run, so a list rebuilt in the meantime does not
    // change what is synchronised.
    QStringList names;
    for (int i = 0; i < m_mobile->count(); ++i) {
        if (m_mobile->item(i)->isSelected()) names << m_mobile->item(i)->text();
    }
    if (names.isEmpty()) {
        MessageDlg(
            QStringLiteral(
                "Bitte markieren Sie links alle Geräte, für die die Datenbank aktualisiert werden soll."),
            TMsgDlgType::Information, mbOK);
        return;
    }
    // Year and database kind must reach the module before SyncDevices is called.
    m_sync->SetYear(m_jahr->value());
    setRunning(true);
    m_sync->SetSQLite(m_sqlLite->isChecked());
    try {
        // The first argument is true for a run started by hand and false for one started from the
        // arguments.
        m_sync->SyncDevices(true, names);
    } catch (const std::exception& e) {
        setRunning(false);
        ShowExceptionMessage(e);
        return;
    }
    setRunning(false);
}

void TFOSyncPVexa::NewDevice()
{
    TFOMobileName dialog(this);
    if (dialog.exec() != mrOk) return;
    m_sync->AddDevice(dialog.DeviceId(), dialog.EDUser()->text(), dialog.EDPasswort()->text());
    FillDeviceList();
}

void TFOSyncPVexa::DeleteDevice()
{
    // Several rows can be marked, but only the current row is deleted, whether it is marked or
    // not.
    const QListWidgetItem* item = m_mobile->currentItem();
    if (!item) return;
    m_sync->DeleteDevice(item->text());
    FillDeviceList();
}

// The flag is set before closing, so an evaluation still queued by a timer returns at once and a
// later show closes the window again.
void TFOSyncPVexa::closeItself()
{
    m_closedItself = true;
    close();
}

// Expects the device names or a request file in argument 1 and the year in argument 2. With "A;B"
// and "2023", devices A and B are synchronised for 2023.
void TFOSyncPVexa::EvaluateCommandLine()
{
    // a run processes events: an activation then must not start a second one
    if (m_evaluating || m_closedItself) return;
    m_evaluating = true;
    // The destructor clears the flag on every way out, including the early returns below.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_evaluating};

    if (Arguments.size() >= 3) {
        bool ok = false;
        const int year = Arguments.at(2).trimmed().toInt(&ok);
        if (ok) m_jahr->setValue(year);
    }
    // Done before the argument check, so the module knows the year shown even when there is
    // nothing to run. A year that is not a number leaves the spin box as it was.
    m_sync->SetYear(m_jahr->value());
    if (Arguments.size() < 2) return;

    setRunning(true);
    show();
    const QString what = Arguments.at(1);
    if (what.startsWith(QLatin1String("/F:"))) {
        try {
            // Skips the three characters of "/F:" and passes on at most 100 characters after them.
            m_sync->ProcessRequestFile(what.mid(3, 100));
        } catch (const std::exception& e) {
            ShowExceptionMessage(e);
            return;
        }
        closeItself();
        return;
    }
    const QStringList wanted = what.split(QLatin1Char(';'));
    QStringList names;
    for (int i = 0; i < m_mobile->count(); ++i) {
        QListWidgetItem* item = m_mobile->item(i);
        if (wanted.contains(item->text())) item->setSelected(true);
        // Tests the selection rather than the wanted names, so rows marked earlier are included
        // too. Wanted names absent from the list are ignored.
        if (item->isSelected()) names << item->text();
    }
    if (names.isEmpty()) return;
    bool ok = false;
    try {
        ok = m_sync->SyncDevices(false, names);
    } catch (const std::exception& e) {
        // The error goes to the log instead of a message box; ok stays false, so the failure files
        // are still written below.
        appendLog(QString::fromUtf8(e.what()));
    }
    if (ok) {
        closeItself();
        return;
    }
    try {
        m_sync->WriteFailureFiles(names);
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFOSyncPVexa::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The base class handles the event first, because only then is it known whether the close was
    // accepted.
    if (e->isAccepted()) emit Closed();
}

bool TFOSyncPVexa::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        if (m_closedItself) {
            // Queued so that the show event is finished before the window closes.
            QTimer::singleShot(0, this, &QWidget::close);
        } else if (!m_shownOnce && QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // a window there is never activated: the first show stands for the first activation
            m_showEvaluationPending = true;
            QTimer::singleShot(0, this, [this] {
                // A real activation that came first has cleared the flag, which keeps one show
                // from being evaluated twice.
                if (!m_showEvaluationPending) return;
                m_showEvaluationPending = false;
                EvaluateCommandLine();
            });
        }
        m_shownOnce = true;
        break;
    case QEvent::WindowActivate:
        m_showEvaluationPending = false;
        // Evaluation waits for the event loop, so a long run does not start inside the activation
        // event. Repeated activations are sorted out by the guard in EvaluateCommandLine.
        QTimer::singleShot(0, this, &TFOSyncPVexa::EvaluateCommandLine);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TFOSyncPVexa::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_info && e->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(e);
        // A left click with Shift and Ctrl held reveals the controls hidden by the constructor.
        // The press is still passed on, and nothing here hides them again.
        if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ShiftModifier) &&
            (me->modifiers() & Qt::ControlModifier)) {
            for (QWidget* w : {static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_schrittweise),
                               static_cast<QWidget*>(m_sqlCe), static_cast<QWidget*>(m_sqlLite)})
                w->setVisible(true);
        }
    }
    return QWidget::eventFilter(watched, e);
}
