#pragma once

#include "platform/data/DataSource.h"

#include <QLabel>
#include <functional>

// Data-aware labels: TDBText shows the display text of one field; TZPDBText can hide a zero and lets
// the window change the text; TZPDBLinkText opens its text (a file or web address) with the desktop's
// program when clicked.

class TDBText : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBText)
    Q_PROPERTY(QObject* DataSource READ DataSourceObject WRITE SetDataSourceObject)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TDBText(QWidget* parent = nullptr);
    ~TDBText() override;

    data::DataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(data::DataSource* source);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString& name);
    data::Field* Field() const { return m_link.Field(); }
    data::FieldDataLink& DataLink() { return m_link; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Shows the text of the current record again.
    void DataChange();

protected:
    // The text shown for the field's value: its display text.
    virtual QString GetLabelText();

private:
    QObject* DataSourceObject() const { return m_link.DataSource(); }
    void SetDataSourceObject(QObject* source);

    data::FieldDataLink m_link;
    int m_tag = 0;
};

using TGetTextEvent = std::function<void(QObject* Sender, QString& Text)>;

class TZPDBText : public TDBText
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBText)

public:
    explicit TZPDBText(QWidget* parent = nullptr);
    ~TZPDBText() override;

    bool HideZero() const { return m_hideZero; }
    void SetHideZero(bool on);

    TGetTextEvent OnGetText;

protected:
    // The field's text, then OnGetText; with HideZero a numeric value of exactly 0 shows nothing.
    QString GetLabelText() override;

private:
    bool m_hideZero = false;
};

class TZPDBLinkText : public TZPDBText
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBLinkText)

public:
    explicit TZPDBLinkText(QWidget* parent = nullptr);
    ~TZPDBLinkText() override;

    // Clicked: the click signal, then the text opens with the desktop's default program.
    void Click();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(class QMouseEvent* e) override;
};
