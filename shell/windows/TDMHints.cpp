#include "shell/windows/TDMHints.h"

#include "platform/registry/Registry.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

#include <string>

namespace {

// Where the balloon of a control stands: its corner at the middle of the control's lower edge.
QPoint balloonPlace(const QWidget* control)
{
    return control->mapToGlobal(QPoint(control->width() / 2, control->height()));
}

// Keeps a balloon at its control while the control's window moves: a window manager frames a window
// after it was shown and moves it by its title bar, which would leave the balloon over the window.
class BalloonFollower : public QObject
{
public:
    BalloonFollower(QWidget* balloon, QWidget* control)
        : QObject(balloon), m_balloon(balloon), m_control(control)
    {
        control->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move && m_control && m_control->window() == watched &&
            m_balloon->isVisible())
            m_balloon->move(balloonPlace(m_control));
        return false;
    }

private:
    QWidget* m_balloon;
    QPointer<QWidget> m_control;
};

TDMHints* g_hints = nullptr;

const char* const kCounterKey = "\\Software\\Ruvexa\\Hints";
constexpr int kMaxShows = 5;
constexpr int kBalloonMilliseconds = 10000;

const char* const kTips[] = {
    "Jetzt können auch Infinity-ZIP-Dateien geöffnet werden!",
    "Kopieren des Kunden-IBAN über Popup-Menü (rechte Maustaste)!",
    "Bei unterschiedlichen Parteien an einem Sammelfang werden Feuerstätten anders eingefärbt!",
    "Gewünschte Anzeigefenster können nun über Menü \"Anzeige\" ausgewählt werden!",
    "Unerwünschte Einträge können in aufgeklapptem Zustand durch Klick auf \"Entf\" entfernt werden!",
    "Durchgeführte Sonderarbeiten können hier bearbeitet werden (Wurde schon ein Befund / eine Rechnung "
    "erstellt?)",
    "Hier kann eingestellt werden, welche Sonderarbeiten in der Liste angezeigt werden.",
    "Um alle Kästchen auf einmal umzustellen, den Buchstaben mit der RECHTEN Maustaste anklicken!",
    "Spezialfilterung aktivieren und Feld anklicken, um die Tabelle auf einen speziellen Wert zu filtern!",
    "NEU: Hier klicken um eine neue Tour einzufügen.",
};

} // namespace

TDMHints::TDMHints(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMHints"));
    g_hints = this;
}

TDMHints::~TDMHints()
{
    // The balloon is a top-level window without a widget parent: the module frees it.
    delete m_balloon;
    if (g_hints == this) g_hints = nullptr;
}

TDMHints* TDMHints::instance()
{
    return g_hints;
}

QString TDMHints::TipText(int Number)
{
    if (Number < 1 || Number > int(std::size(kTips))) return {};
    return QString::fromUtf8(kTips[Number - 1]);
}

bool TDMHints::MayShowTip(int Number)
{
    try {
        Registry reg(RegistryRoot::CurrentUser);
        if (!reg.OpenKey(kCounterKey, true)) return false;
        const std::string name = std::to_string(Number);
        const int shown = reg.ValueExists(name) ? reg.ReadInteger(name) : 0;
        if (shown >= kMaxShows) return false;
        reg.WriteInteger(name, shown + 1);
        return true;
    } catch (const RegistryError&) {
        // A counter that cannot be kept would show the tip at every occasion: better no tip at all.
        return false;
    }
}

void TDMHints::ShowTip(int Number, QWidget* Control)
{
    const QString text = TipText(Number);
    if (text.isEmpty() || !MayShowTip(Number)) return;
    showBalloon(text, Control, kBalloonMilliseconds);
}

QString TDMHints::BalloonHeader() const
{
    return m_header ? m_header->text() : QString();
}

QString TDMHints::BalloonText() const
{
    return m_text ? m_text->text() : QString();
}

void TDMHints::showBalloon(const QString& text, QWidget* control, int milliseconds)
{
    if (!m_balloon) {
        // A tool window of the program's window, not a tooltip: a tooltip window stands above every
        // program's windows, while the tip belongs to the control of this program it points at.
        auto* frame = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        frame->setObjectName(QStringLiteral("BalloonHint"));
        frame->setFrameShape(QFrame::Box);
        frame->setAutoFillBackground(true);
        frame->setBackgroundRole(QPalette::ToolTipBase);
        frame->setForegroundRole(QPalette::ToolTipText);
        m_header = new QLabel(QStringLiteral("Hinweis"), frame);
        QFont bold = m_header->font();
        bold.setBold(true);
        m_header->setFont(bold);
        m_text = new QLabel(frame);
        m_text->setWordWrap(true);
        m_text->setMaximumWidth(360);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->addWidget(m_header);
        layout->addWidget(m_text);
        m_hideTimer = new QTimer(this);
        m_hideTimer->setSingleShot(true);
        connect(m_hideTimer, &QTimer::timeout, frame, &QWidget::hide);
        m_balloon = frame;
    }
    m_text->setText(text);
    m_balloon->adjustSize();
    // The balloon points at the middle of the control's lower edge; without a control it stands at the
    // mouse.
    QPoint at = QCursor::pos();
    if (control) at = balloonPlace(control);
    m_balloon->move(at);
    // one follower at a time, for the control of the tip shown now
    const QObjectList formers = m_balloon->children();
    for (QObject* former : formers)
        if (dynamic_cast<BalloonFollower*>(former)) delete former;
    if (control) new BalloonFollower(m_balloon, control);
    // Kept above the window of its control only, as a dialog of that window is.
    m_balloon->winId();
    if (QWindow* balloon = m_balloon->windowHandle())
        balloon->setTransientParent(control ? control->window()->windowHandle() : nullptr);
    m_balloon->show();
    m_balloon->raise();
    m_hideTimer->start(milliseconds);
}
