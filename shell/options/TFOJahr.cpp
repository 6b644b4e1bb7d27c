#include "shell/options/TFOJahr.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/windows/UpDown.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

TFOJahr* g_jahr = nullptr;

constexpr int kJahrOptionJahr = 1;
constexpr int kJahrOptionWechselBis = 104;
// room beside the title for the window manager's icon and buttons (menu, close)
constexpr int kTitleButtonsWidth = 110;

} // namespace

TFOJahr::TFOJahr(QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOJahr")), m_edJahr(new QLineEdit(this)), m_udJahr(new TUpDown(this)),
      m_zpSource(new TZPMessageSource(this))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Bearbeitungsjahr"));
    SetFormStorageActive(true);

    auto* label = new QLabel(QStringLiteral("Bearbeitungsjahr:"), this);
    m_edJahr->setObjectName(QStringLiteral("EDJahr"));
    m_edJahr->setToolTip(QStringLiteral("Aktuelles Bearbeitungsjahr"));
    m_edJahr->setMaxLength(4);
    m_edJahr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_edJahr));
    m_udJahr->setObjectName(QStringLiteral("UDJahr"));
    m_udJahr->SetRange(1999, 2100);
    m_udJahr->SetAssociate(m_edJahr);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(label);
    layout->addWidget(m_edJahr, 1);
    layout->addWidget(m_udJahr);
    // The window manager writes the title beside its buttons: the window is wide enough for the whole
    // title, however large the desktop's title font (taken here as the window's bold one).
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleButtonsWidth;
    setMinimumWidth(std::max(203, titleWidth));
    resize(minimumWidth(), 43);

    m_edJahr->setText(GetOptionStr(kJahrOptionJahr));
    connect(m_edJahr, &QLineEdit::textChanged, this, [this] { EDJahrChange(); });

    m_zpSource->setObjectName(QStringLiteral("ZPSource"));
    if (TMM* mm = TMM::instance()) m_zpSource->SetMessageHandler(mm->ZP());
    m_zpSource->SetOnMessage(this, &TFOJahr::ZPSourceMessage);

    g_jahr = this;
}

TFOJahr::~TFOJahr()
{
    if (g_jahr == this) g_jahr = nullptr;
}

TFOJahr* TFOJahr::instance()
{
    return g_jahr;
}

void TFOJahr::showInEdit(int year)
{
    m_settingEdit = true;
    m_edJahr->setText(QString::number(year));
    m_settingEdit = false;
}

void TFOJahr::EDJahrChange()
{
    if (m_settingEdit) return;
    const QString text = m_edJahr->text();
    // An emptied field is a year still being typed, not a wrong one.
    if (text.isEmpty()) return;
    try {
        bool ok = false;
        int year = text.toInt(&ok);
        if (!ok) throw EConvertError::invalidInteger(text);
        // A database without a year change on record (option empty) sets no limit: taking it as year
        // 0 would turn every typed year into 0.
        if (year > 1995 && !GetOptionStr(kJahrOptionWechselBis).trimmed().isEmpty()) {
            const int preparedUpTo = GetOptionInt(kJahrOptionWechselBis);
            if (preparedUpTo < year) {
                year = preparedUpTo;
                showInEdit(year);
            }
        }
        if (year > 1990) SetOption(kJahrOptionJahr, year);
    } catch (const EConvertError& e) {
        // The working year keeps its value; the user sees why the text was not taken.
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
    }
}

void TFOJahr::ZPSourceMessage(TZPMessage& Mess)
{
    if (Mess.Msg != MSG_OPTION_CHANGED) return;
    TOptionPayload option;
    if (!ReadOptionPayload(Mess.Value, option) || option.Number != kJahrOptionJahr) return;
    bool ok = false;
    const int year = option.Value.toInt(&ok);
    if (!ok) return;
    // The year is already the working year: the edit follows without setting it once more. It shows
    // the year itself also where the up-down's range ends before it.
    m_settingEdit = true;
    m_udJahr->SetPosition(year);
    if (m_edJahr->text() != QString::number(year)) m_edJahr->setText(QString::number(year));
    m_settingEdit = false;
}

void TFOJahr::closeEvent(QCloseEvent* event)
{
    if (TMM* mm = TMM::instance()) mm->Send(MSG_WINDOW_CLOSED, QVariant(), this);
    TFOVater::closeEvent(event);
}
