/*
 * Builds a dialog from option frames at run time and waits for it in a local event loop. AddParam
 * places each frame under m_contents, where Input finds it again by object name, so the dialog
 * keeps no list of its own. ShowModal starts the loop and hideEvent ends it.
 */
#include "shell/search/FormParameter.h"

#include "foundation/errors/MessageDlg.h"
#include "shell/options/FrameOption.h"

#include <QEventLoop>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

TParameterInput ParameterInputOf(const QString& ParamName)
{
    // The prefix is matched in either case, but the rest keeps its spelling: "jnAktiv" gives type
    // 1 and "Aktiv". "JNX" and "ZLX" both give "X", and AddParam refuses the second.
    const QString upper = ParamName.toUpper();
    if (upper.startsWith(QLatin1String("JN"))) return {1, ParamName.mid(2, 20)};
    if (upper.startsWith(QLatin1String("ZL"))) return {6, ParamName.mid(2, 20)};
    return {3, ParamName};
}

TFOParameter::TFOParameter(QWidget* owner, const QString& name)
    : TDLGBasis(owner, name), m_sb(new QScrollArea(PAOben())), m_contents(new QWidget)
{
    setWindowTitle(QStringLiteral("Parameter"));
    m_sb->setObjectName(QStringLiteral("SB"));
    m_sb->setWidgetResizable(true);
    m_sb->setFrameShape(QFrame::NoFrame);
    m_contents->setObjectName(QStringLiteral("SBContents"));
    auto* frames = new QVBoxLayout(m_contents);
    frames->setContentsMargins(4, 4, 4, 4);
    frames->setSpacing(2);
    frames->setAlignment(Qt::AlignTop);
    // The scroll area takes ownership of m_contents, which was created without a parent.
    m_sb->setWidget(m_contents);
    auto* layout = new QVBoxLayout(PAOben());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sb);
    resize(360, 300);
}

// Case is ignored, so "Datum" and "DATUM" are the same input.
TFROption* TFOParameter::Input(const QString& Name) const
{
    const QString component = QStringLiteral("FR") + Name;
    for (QObject* child : m_contents->children())
        if (child->objectName().compare(component, Qt::CaseInsensitive) == 0)
            return qobject_cast<TFROption*>(child);
    return nullptr;
}

QString TFOParameter::Value(const QString& Name) const
{
    const TFROption* input = Input(Name);
    return input ? input->GetValue() : QString();
}

TFROption* TFOParameter::AddParam(int Type, const QString& Name, const QString& Default)
{
    if (Type != 1 && Type != 3 && Type != 6) return nullptr;
    if (Input(Name)) {
        MessageDlg(QStringLiteral("Name des Parameters bereits vergeben!"), TMsgDlgType::Error, mbOK);
        return nullptr;
    }
    const QString value = Type == 1 ? QStringLiteral("J") : Default;
    return TFROption::CreateOptionOfType(Type, m_contents, Name, Name, value, QString(), QString());
}

int TFOParameter::ShowModal()
{
    // Clears the result of an earlier run, which could otherwise count as OK.
    SetModalResult(0);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    show();
    // If the dialog was hidden again during show, quit came before exec and had no effect;
    // entering the loop then would wait without end.
    if (isVisible()) loop.exec();
    // The loop is a local object, so a later hideEvent must not find its address.
    m_loop = nullptr;
    return ModalResult() == mrOk ? mrOk : mrCancel;
}

void TFOParameter::hideEvent(QHideEvent* event)
{
    TDLGBasis::hideEvent(event);
    if (m_loop) m_loop->quit();
}
