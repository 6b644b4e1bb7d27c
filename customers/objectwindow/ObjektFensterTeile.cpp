#include "customers/objectwindow/ObjektFensterTeile.h"

#include "components/ZPButton.h"
#include "components/ZPCheckComponents.h"
#include "shell/windows/FormBasis.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSizePolicy>
#include <algorithm>
#include <utility>

namespace {

// Moves the captions whenever a column or the row moves or changes its size.
class TSpaltenKoepfe : public QObject
{
public:
    TSpaltenKoepfe(QWidget* row, QList<std::pair<QLabel*, QPointer<QWidget>>> paare)
        : QObject(row), m_row(row), m_paare(std::move(paare))
    {
        row->installEventFilter(this);
        for (const auto& [label, spalte] : m_paare)
            if (spalte) spalte->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            platziere();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void platziere()
    {
        const QPoint ursprung = m_row->mapTo(m_row->window(), QPoint());
        for (const auto& [label, spalte] : m_paare) {
            if (!spalte) continue;
            const int x = spalte->mapTo(spalte->window(), QPoint()).x() - ursprung.x();
            label->setGeometry(x, 0, spalte->width(), m_row->height());
        }
    }

    QWidget* m_row;
    QList<std::pair<QLabel*, QPointer<QWidget>>> m_paare;
};

} // namespace

namespace objektfenster {

void SpaltenKoepfe(QWidget* Row, QWidget* Panel, std::initializer_list<const char*> Spalten)
{
    const QList<QLabel*> koepfe = Row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QList<std::pair<QLabel*, QPointer<QWidget>>> paare;
    int hoehe = 0;
    auto name = Spalten.begin();
    for (QLabel* kopf : koepfe) {
        hoehe = std::max(hoehe, kopf->sizeHint().height());
        QWidget* spalte =
            name != Spalten.end() ? Panel->findChild<QWidget*>(QString::fromLatin1(*name)) : nullptr;
        if (name != Spalten.end()) ++name;
        if (!spalte) continue;
        spalte->setMinimumWidth(std::max(spalte->minimumSizeHint().width(), kopf->sizeHint().width()));
        QSizePolicy policy = spalte->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        spalte->setSizePolicy(policy);
        paare << std::pair{kopf, QPointer<QWidget>(spalte)};
    }
    Row->setFixedHeight(hoehe);
    new TSpaltenKoepfe(Row, std::move(paare));
}

QFrame* Panel(QWidget* Parent, const char* Name)
{
    auto* panel = new QFrame(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return panel;
}

TZPBitBtn* Knopf(QWidget* Parent, const char* Name, const char* Hint, const char* Icon)
{
    TZPBitBtn* button = ThemeGlyphButton(Name, Hint, Icon, Parent);
    if (Parent->layout()) Parent->layout()->addWidget(button);
    return button;
}

TZPDBCheckBox* JNBox(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field)
{
    auto* box = new TZPDBCheckBox(Parent);
    box->SetValueChecked(QStringLiteral("J"));
    box->SetValueUnchecked(QStringLiteral("N"));
    if (Name) box->setObjectName(QString::fromLatin1(Name));
    box->SetDataSource(Source);
    box->SetDataField(QString::fromLatin1(Field));
    return box;
}

} // namespace objektfenster
