/*
 * Adds a tick box and a watcher on the list's ID field to the letter grid. A click on the box and
 * a change of the watched ID both end in OpenCurrentRecord(), the second only while the box is
 * ticked.
 */
#include "shell/search/FrameGridListe.h"

#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"

#include <QHBoxLayout>
#include <QPalette>

TFRGridListe::TFRGridListe(QWidget* parent) : TFRGridSerienbrief(parent), m_dbField1(new TDBField(this))
{
    setObjectName(QStringLiteral("FRGridListe"));
    auto* toolBar = findChild<QWidget*>(QStringLiteral("PanelTools"));
    m_cbPosition = new TZPCheckBox(QStringLiteral("Objekt immer positionieren"), toolBar ? toolBar : this);
    m_cbPosition->setObjectName(QStringLiteral("CBPosition"));
    if (auto* bar = toolBar ? qobject_cast<QHBoxLayout*>(toolBar->layout()) : nullptr)
        bar->addWidget(m_cbPosition);
    UpdatePositionColor();
    // Qt sends clicked for user clicks but not for setChecked(), so ticking the box from code
    // neither recolours it nor positions.
    connect(m_cbPosition, &QAbstractButton::clicked, this, [this] { CBPositionClick(); });

    m_dbField1->setObjectName(QStringLiteral("DBField1"));
    m_dbField1->SetDelay(0);
    m_dbField1->SetDataSource(MasterSource());
    m_dbField1->SetDataField(QStringLiteral("ID"));
    // Set only after source and field are bound, so that the binding itself cannot call the
    // handler.
    m_dbField1->OnFieldChanged = [this](QObject* sender, data::DataSet* ds, const QVariant& value) {
        DBField1FieldChanged(sender, ds, value);
    };
    GridMaster()->SetMultiSelect(true);
}

TFRGridListe::~TFRGridListe()
{
    // The base frees the master source before the field watcher; the watcher then tells its change,
    // which must not call back into this part any more.
    m_dbField1->OnFieldChanged = nullptr;
}

void TFRGridListe::UpdatePositionColor()
{
    // Works on a copy of the box's own palette, which keeps its other colours; only the caption
    // turns black or gray.
    QPalette pal = m_cbPosition->palette();
    pal.setColor(QPalette::WindowText, m_cbPosition->isChecked() ? QColor(Qt::black) : QColor(Qt::gray));
    m_cbPosition->setPalette(pal);
}

void TFRGridListe::CBPositionClick()
{
    UpdatePositionColor();
    OpenCurrentRecord();
}

void TFRGridListe::DBField1FieldChanged(QObject*, data::DataSet*, const QVariant&)
{
    if (m_cbPosition->isChecked()) OpenCurrentRecord();
}
