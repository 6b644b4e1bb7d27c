#pragma once

#include <QObject>
#include <QPointer>

class TFOTextBaustein;
class TZPMessageSource;
struct TZPMessage;

// The loader of text blocks: made once at start, it answers the text-block requests on the bus
// (insert, store, show, store by title) through the picker window, unless a receiver before it has
// answered already. Database errors go back to the sender as they came, with nothing committed.
class TLMTextbaustein : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TLMTextbaustein)

public:
    // Picker: the window it works through; none takes the one made at start.
    explicit TLMTextbaustein(QObject* owner = nullptr, TFOTextBaustein* Picker = nullptr);
    ~TLMTextbaustein() override;

    TZPMessageSource* ZPSource = nullptr;

    void ZPSourceMessage(TZPMessage& Mess);

private:
    TFOTextBaustein* Picker() const;

    void Insert(TZPMessage& Mess);
    void Store(TZPMessage& Mess);
    void Show(TZPMessage& Mess);
    void Context(TZPMessage& Mess);

    QPointer<TFOTextBaustein> m_picker;
};

void RegisterTLMTextbaustein();
