/*
 * Builds the installer's window at fixed pixel positions and turns the numbers reported by the
 * installation engine into row states, a gauge and a log. Control normally starts in the download
 * phase, with a blinking wait label; ShowPending or step 0 ends it and can release the install
 * button, whose click runs the engine, which answers through SetStepState. Several numbers share
 * one row, and each of the three reporting methods has its own mapping from number to row. The
 * label arrays are indexed by row, not by component number. Closing with the button also moves the
 * contents of old data folders to the configured ones.
 */
#include "programs/rvliveupdate/FormLiveUpdate.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRowTop = 200;
constexpr int kRowHeight = 22;

// Indexed by row. Entries 0 and 9 are null, so the constructor creates no labels for them and
// LblUpd and LblOK stay null there; code that picks a row must not pick these two.
const char* const kRowTexts[11] = {nullptr,           "Programmdateien", "Librarys (System32)",
                                   "Registry ",       "Befundvorlagen",  "Datendateien",
                                   "Datenbankupdate", "Reports",         "Abschließende Programme aufrufen",
                                   nullptr,           "Informationen"};

// The row position of a category: 1 to 8 in order, the information row below them.
int rowY(int row)
{
    // Row 1 lies at 200 and row 8 at 200 + 7 * 22 = 354. Row 10 takes the slot after it, 200 + 8 *
    // 22 = 376, so the missing row 9 leaves no gap.
    return kRowTop + (row == 10 ? 8 : row - 1) * kRowHeight;
}

void colour(QLabel* label, bool green)
{
    label->setStyleSheet(green ? QStringLiteral("color: #008000;") : QStringLiteral("color: #ff0000;"));
}

// Key for comparing folders: cleanPath drops a trailing slash and dot segments, and lower case
// makes "/app/SQL/" and "/app/sql" equal. Folders that differ only in case therefore count as the
// same one.
QString folderKey(const QString& folder)
{
    QString f = QDir::cleanPath(folder);
    return f.toLower();
}

// Moves one entry of an old folder to the configured one: a missing target gets it, a target read no
// later than the entry is replaced, a newer one stays (and so does the entry). Failures stay silent:
// the old folder simply keeps what could not be moved.
void moveEntry(const QFileInfo& entry, const QString& target)
{
    const QFileInfo existing(target);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too: such a
    // link still occupies the name.
    if (!existing.exists() && !existing.isSymLink()) {
        QDir().rename(entry.filePath(), target);
        return;
    }
    // Two folders are merged entry by entry, each inner entry under the same rules. The source
    // folder itself stays, even when it ends up empty.
    if (entry.isDir() && existing.isDir()) {
        const QDir dir(entry.filePath());
        for (const QFileInfo& inner :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            moveEntry(inner, target + u'/' + inner.fileName());
        return;
    }
    // Equal times do not return here, so the entry wins a tie. The target has to go first because
    // QDir::rename does not overwrite an existing one.
    if (existing.lastRead() > entry.lastRead()) return;
    if (existing.isDir())
        QDir(target).removeRecursively();
    else
        QFile::remove(target);
    QDir().rename(entry.filePath(), target);
}

} // namespace

TFOLiveUpdate::TFOLiveUpdate(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FOLiveUpdate"));
    setWindowTitle(QStringLiteral("Ruvexa Update Engine"));
    // CustomizeWindowHint drops the default title bar buttons and the close hint is not among
    // those added back, which leaves BtnClose as the offered way out. Qt::Window keeps this a
    // separate window even with an owner.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(600, 470);

    const auto label = [this](const char* name, const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, w, kRowHeight);
        return l;
    };
    Image1 = label("Image1", QString(), 16, 16, 96);
    Image1->setFixedSize(96, 96);
    QIcon picture = QIcon::fromTheme(QStringLiteral("system-software-update"));
    if (picture.isNull()) picture = style()->standardIcon(QStyle::SP_BrowserReload);
    Image1->setPixmap(picture.pixmap(96, 96));
    Image1->installEventFilter(this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    auto* title = label("LblTitle", QStringLiteral("Ruvexa Update Engine"), 130, 20, 300);
    title->setFont(big);
    LblVersion = label("LblVersion", QStringLiteral("3.8.0"), 130, 48, 200);
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) LblVersion->setText(version);

    QFont step = font();
    step.setBold(true);
    LblCheckUpdates = label("LblCheckUpdates", QStringLiteral("1) Updates downloaden"), 130, 90, 200);
    LblCheckUpdates->setFont(step);
    LblDownload = label("LblDownload", QStringLiteral("Bitte warten"), 340, 90, 200);
    LblBtn = label("LblBtn", QStringLiteral("2)"), 130, 125, 30);
    LblBtn->setFont(step);
    LblBtn->setEnabled(false);
    BtnInstall = new QPushButton(QStringLiteral(" Installation starten"), this);
    BtnInstall->setObjectName(QStringLiteral("BtnInstall"));
    BtnInstall->setGeometry(165, 120, 180, 30);
    BtnInstall->setEnabled(false);
    LblStart = label("LblStart", QStringLiteral("<<"), 355, 125, 40);
    LblStart->setFont(step);
    LblStart->hide();
    LblInstallUpdates = label("LblInstallUpdates", QStringLiteral("3) Updates installieren"), 130, 165, 220);
    LblInstallUpdates->setFont(step);
    LblInstallUpdates->setEnabled(false);

    for (int row = 1; row <= 10; ++row) {
        if (!kRowTexts[row]) continue;
        // The temporary byte array lives until the end of the full statement, and the lambda
        // copies the name into a QString, so no pointer outlives it.
        LblUpd[row] = label(QStringLiteral("LblUpd%1").arg(row).toLatin1().constData(),
                            QString::fromUtf8(kRowTexts[row]), 150, rowY(row), 240);
        // The form's second status label carries this spelling.
        const QString okName = row == 2 ? QStringLiteral("LbLOK2") : QStringLiteral("LblOK%1").arg(row);
        LblOK[row] = label(okName.toLatin1().constData(), QStringLiteral("......"), 400, rowY(row), 110);
        LblUpd[row]->setEnabled(false);
        LblOK[row]->setEnabled(false);
    }

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setTextVisible(false);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: navy; }"));
    Gauge->setGeometry(515, rowY(1) + 4, 70, kRowHeight - 8);
    Gauge->hide();

    EDMemo = new QPlainTextEdit(this);
    EDMemo->setObjectName(QStringLiteral("EDMemo"));
    EDMemo->setReadOnly(true);
    EDMemo->setEnabled(false);
    EDMemo->setGeometry(16, 125, 100, 270);

    LbLFertig =
        label("LbLFertig", QStringLiteral("Updatevorgang ist abgeschlossen!"), 150, rowY(10) + 30, 300);
    LbLFertig->setFont(step);
    LbLFertig->hide();

    // Created after the rows and therefore stacked above them; the filled background keeps the
    // rows from showing through.
    PANoUpdates = new QFrame(this);
    PANoUpdates->setObjectName(QStringLiteral("PANoUpdates"));
    PANoUpdates->setFrameShape(QFrame::StyledPanel);
    PANoUpdates->setAutoFillBackground(true);
    PANoUpdates->setGeometry(150, 220, 300, 90);
    auto* panelLayout = new QVBoxLayout(PANoUpdates);
    for (const char* text : {"Derzeit sind keine", "Updates verfügbar !"}) {
        auto* l = new QLabel(QString::fromUtf8(text), PANoUpdates);
        l->setFont(big);
        l->setAlignment(Qt::AlignCenter);
        panelLayout->addWidget(l);
    }
    PANoUpdates->hide();

    BtnClose = new QPushButton(QStringLiteral("Beenden"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(490, 425, 95, 30);

    connect(BtnInstall, &QPushButton::clicked, this, &TFOLiveUpdate::BtnInstallClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFOLiveUpdate::BtnCloseClick);

    // The label's own style sheet holds the blink state: empty means visible, otherwise
    // transparent. It flips every 500 ms, one full blink a second, until SetStepState(0) or
    // ShowPending stops the timer.
    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        LblDownload->setStyleSheet(LblDownload->styleSheet().isEmpty() ? QStringLiteral("color: transparent;")
                                                                       : QString());
    });
    m_blink->start();
}

TFOLiveUpdate::~TFOLiveUpdate() = default;

// Pressing the mouse on the picture with both Ctrl and Shift held enables the log, which stays
// read-only. The event is passed on in every case.
bool TFOLiveUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
            (Qt::ControlModifier | Qt::ShiftModifier))
            EDMemo->setEnabled(true);
    }
    return QWidget::eventFilter(watched, event);
}

// The row must be 1 to 8 or 10, as the others have no labels.
void TFOLiveUpdate::setRow(int row, bool Ok, const QString& text)
{
    LblUpd[row]->setEnabled(true);
    LblOK[row]->setEnabled(true);
    LblOK[row]->setText(text);
    colour(LblUpd[row], Ok);
    colour(LblOK[row], Ok);
}

void TFOLiveUpdate::SetStepState(int Step, bool Working, bool Ok)
{
    // Working takes precedence over Ok in the text, while the colour follows Ok alone: Working
    // with Ok false reads "Working" in red.
    const QString text = Working ? QStringLiteral("Working")
                         : Ok    ? QStringLiteral("OK")
                                 : QStringLiteral("--> Fehler");
    if (Step == 0) {
        LblDownload->hide();
        m_blink->stop();
        BtnInstall->setEnabled(true);
        LblBtn->setEnabled(true);
        LblCheckUpdates->setEnabled(false);
    } else if (Step == 1) {
        LblBtn->setEnabled(false);
        BtnInstall->setEnabled(false);
        LblInstallUpdates->setEnabled(true);
    } else if (Step == 2 || Step == 10 || Step >= 20) {
        // Steps from 2 to 9 are one ahead of their row: step 2 is row 1, step 4 is row 3
        // (registry). Step 10 and those from 20 on also report in row 1; 12 to 19 change nothing.
        setRow(1, Ok, text);
    } else if (Step >= 3 && Step <= 9) {
        setRow(Step - 1, Ok, text);
    } else if (Step == 11) {
        LbLFertig->show();
        EDMemo->hide();
    }
    // Paints at once instead of waiting for the event loop, so the state shows even while the
    // caller keeps the main thread busy.
    repaint();
}

// Here Nr equals the row for 1 to 8, without the offset of SetStepState. Any call ends the waiting
// display.
void TFOLiveUpdate::ShowPending(int Nr, bool Enabled)
{
    LblDownload->hide();
    m_blink->stop();
    LblStart->show();
    int row = 0;
    if (Nr == 1 || Nr == 9 || Nr >= 20)
        row = 1;
    else if (Nr >= 2 && Nr <= 8)
        row = Nr;
    if (row) {
        LblUpd[row]->setEnabled(Enabled);
        LblOK[row]->setEnabled(Enabled);
    } else if (Nr == 10) {
        // Number 10 closes the list and is no category: Enabled then means that nothing is
        // waiting, so the panel appears and the install button stays off. Listed goes out for this
        // number alone.
        LblCheckUpdates->setEnabled(false);
        BtnInstall->setEnabled(!Enabled);
        LblBtn->setEnabled(BtnInstall->isEnabled());
        PANoUpdates->setVisible(Enabled);
        emit Listed();
    }
}

// The row beside which the gauge is drawn. Unlike in ShowPending, 10 to 19 belong to the
// information row; 0 has no row and gives null, which hides the gauge.
QLabel* TFOLiveUpdate::rowLabel(int Nr) const
{
    if (Nr == 1 || Nr == 9) return LblUpd[1];
    if (Nr >= 2 && Nr <= 8) return LblUpd[Nr];
    if (Nr >= 10 && Nr <= 19) return LblUpd[10];
    return Nr == 0 ? nullptr : LblUpd[1];
}

void TFOLiveUpdate::ShowProgress(int Nr, const QString& FileName, int Percent, const QString& /*Text*/)
{
    // Progress arrives repeatedly for one file, so a name is logged only when it changes. For
    // number 0 a fixed text is remembered instead of the name, so successive calls with 0 add a
    // single line.
    if (FileName != m_lastText) {
        if (Nr != 0) {
            EDMemo->appendPlainText(FileName);
            m_lastText = FileName;
        } else {
            if (m_lastText != QLatin1String("Updateinformationen"))
                EDMemo->appendPlainText(QStringLiteral("Download Updateinformationen"));
            m_lastText = QStringLiteral("Updateinformationen");
        }
    }
    QLabel* level = rowLabel(Nr);
    Gauge->setVisible(Percent < 100 && level);
    if (level) Gauge->move(Gauge->x(), level->y() + 4);
    Gauge->setValue(qBound(0, Percent, 100));
    Gauge->repaint();
}

void TFOLiveUpdate::BtnInstallClick()
{
    if (Installer) {
        // Exceptions must not leave a slot into Qt's event loop, so an error from the installation
        // ends here as a message.
        try {
            Installer->Install();
        } catch (const std::exception& e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
        }
    }
    LblStart->hide();
}

void TFOLiveUpdate::BtnCloseClick()
{
    // The result of close() is not checked; the folders are moved in either case.
    close();
    MoveFolders();
}

void TFOLiveUpdate::MoveFolders()
{
    const QString app = GetAppPath(apApplication);
    if (app.isEmpty()) return;
    const struct
    {
        const char* old;
        QString configured;
    } folders[] = {
        {"Serienbriefe", GetProgramSettingStr(QStringLiteral("SERIENBRIEFE"))},
        {"Vorlagen", GetProgramSettingStr(QStringLiteral("VORLAGEN"))},
        {"Script", GetAppPath(apScript)},
        {"SQL", GetAppPath(apSQL)},
        {"Reports", GetAppPath(apReports)},
    };
    for (const auto& f : folders) {
        // Joined without a separator, so this relies on the application path ending in one.
        const QString old = app + QString::fromLatin1(f.old);
        // Skips a folder without a configured target, one that does not exist, and one that
        // already is its own target, where each entry would otherwise meet itself.
        if (f.configured.isEmpty() || !QFileInfo(old).isDir() || folderKey(old) == folderKey(f.configured))
            continue;
        QDir().mkpath(f.configured);
        const QDir dir(old);
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            moveEntry(entry, QDir(f.configured).filePath(entry.fileName()));
    }
}
