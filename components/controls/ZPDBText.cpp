/*
 * Labels bound to a data link: a change of the field or of the link's active state runs
 * DataChange, which shows whatever the virtual GetLabelText returns. Derived labels change the
 * text by overriding that one step, so a setter that affects the text has to end in DataChange.
 * The link label reads its shown text back on a left click and passes it to the desktop.
 */
#include "components/controls/ZPDBText.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QMouseEvent>

// ------------------------------------------------------------------------------------------- TDBText

TDBText::TDBText(QWidget* parent) : QLabel(parent)
{
    m_link.OnDataChange = [this] { DataChange(); };
    m_link.OnActiveChange = [this] { DataChange(); };
}

TDBText::~TDBText()
{
    // The link is a member and outlives this body; with its callbacks cleared, its teardown cannot
    // call into a label that is already half destroyed.
    m_link.OnDataChange = nullptr;
    m_link.OnActiveChange = nullptr;
}

void TDBText::SetDataSource(data::DataSource* source)
{
    m_link.SetDataSource(source);
    DataChange();
}

void TDBText::SetDataSourceObject(QObject* source)
{
    SetDataSource(qobject_cast<data::DataSource*>(source));
}

void TDBText::SetDataField(const QString& name)
{
    m_link.SetFieldName(name);
    DataChange();
}

void TDBText::DataChange()
{
    setText(GetLabelText());
}

QString TDBText::GetLabelText()
{
    data::Field* f = m_link.Field();
    // A closed link blanks the label instead of leaving the last record's text.
    if (!f || !m_link.Active()) return {};
    return f->DisplayText();
}

// ----------------------------------------------------------------------------------------- TZPDBText

TZPDBText::TZPDBText(QWidget* parent) : TDBText(parent) {}

TZPDBText::~TZPDBText() = default;

void TZPDBText::SetHideZero(bool on)
{
    m_hideZero = on;
    DataChange();
}

QString TZPDBText::GetLabelText()
{
    QString text = TDBText::GetLabelText();
    // The handler runs even when there is no field, and before the zero test, so a text it
    // supplies for a zero value is still cleared while m_hideZero is on.
    if (OnGetText) OnGetText(this, text);
    data::Field* f = Field();
    // The value decides, not the text: 0.004 displayed as "0.00" stays visible. Null is excluded
    // first, so it keeps the text it has.
    if (m_hideZero && f && DataLink().Active() && !f->IsNull() && dynamic_cast<data::NumericField*>(f) &&
        f->AsFloat() == 0.0)
        text.clear();
    return text;
}

// ------------------------------------------------------------------------------------- TZPDBLinkText

TZPDBLinkText::TZPDBLinkText(QWidget* parent) : TZPDBText(parent)
{
    setCursor(Qt::PointingHandCursor);
}

TZPDBLinkText::~TZPDBLinkText() = default;

void TZPDBLinkText::Click()
{
    // The signal goes out before the text is read, so a directly connected slot can still change
    // what gets opened.
    emit clicked();
    const QString target = text().trimmed();
    if (target.isEmpty()) return;
    // A text from the database names a document or an address; a program file is never started
    // from a label.
    if (!Shell::isUrl(target)) {
        const QFileInfo info(target);
        if (info.isFile() && info.isExecutable()) return;
    }
    Shell::open(target);
}

void TZPDBLinkText::mouseReleaseEvent(QMouseEvent* e)
{
    TZPDBText::mouseReleaseEvent(e);
    // Releasing outside the label cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Click();
}
